// CRightDlg: the right-hand panel inside the tab bar window (template 138, skin
// RightDlgRes/RightDlgSkin.ini). It has four modes, set only by the tab bar's messages: effects (a column of
// five tabs opens one effect page at a time beside the selected-effects list), sources (three buttons choose
// the video source and show the source module's panel), online library (the panel hides behind the library
// window) and my music (song lists, playlists and the search box). This file holds the frame the panel's
// parts share: its controls and members, the modes, the effect tabs and their type lists, page hosting (pages
// come from RightNeighbours), the play modes, painting, the shut-down order and the whole message map.
// Entries whose parts are not built answer 0 and free any heap parameter. A single instance (Instance,
// Release, Exists) whose window the tab bar creates. UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "karaoke/SongPlayState.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CImageList.h"
#include "rightpanel/RightDlgHosts.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightPanelHost.h"
#include "skin/BmpBkDlg.h"
#include "skin/EditListCtrl.h"
#include "skin/MenuEx.h"
#include "skin/PictureEx.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinListCtrlEx.h"
#include "skin/StaticLink.h"

class IEffectPanel;
class IPageServices;
class CSpecialEffects;
class CSelectedEffects;
class CVideoSourceSelection;
class CFrameOverlay;
class CSongDownloadQueue;
class CSongStore;
class ISongRowView;
class CSongListView;
class CRightMenuDlg;
class ISongListHost;
class CSearchDlg;
class CSongSession;
class ISongSessionLists;
class CMediaSession;
class IPlayerVideoListener;

constexpr UINT IDD_RIGHT_PANEL = 138;
constexpr wchar_t kRightPanelClass[] = L"VexaRightPanel";

// Modes (the tab bar's tab ids).
constexpr int PANEL_MODE_EFFECTS = 65377;
constexpr int PANEL_MODE_SOURCES = 65378;
constexpr int PANEL_MODE_LIBRARY = 65379;
constexpr int PANEL_MODE_MYMUSIC = 65380;

// Controls of template 138.
constexpr int IDC_EFFECT_TYPES = 1218;
constexpr int IDC_NO_TYPE_LIST = 1219;
// 1221 (IDC_SELECTED_EFFECTS) and 1224 (IDC_PICTURE_TYPES) come with RightPanelHost.h, which the parts share.
constexpr int IDC_SPECIAL_TYPES = 1225;
constexpr int IDC_VIDEO_TYPES = 1223;
constexpr int IDC_SONG_LIST = 1220;
constexpr int IDC_PLAYLISTS = 5000;
constexpr int IDC_EFFECT_EDIT = 1154;
constexpr int IDC_EFFECT_REDETECT = 1160;
constexpr int IDC_EFFECT_DELETE = 1156;
constexpr int IDC_EFFECT_CLEAR = 1157;
constexpr int IDC_SEARCH_BOX = 1428;
constexpr int IDC_EMPTY_HINT = 1443;
constexpr int IDC_SEARCH_HINT = 1536;
constexpr int IDC_OR_TEXT = 1455;
constexpr int IDC_LINK_LIBRARY = 1444;
constexpr int IDC_LINK_LIBRARY2 = 1537;
constexpr int IDC_LINK_ADDMUSIC = 1445;
constexpr int IDC_SEARCH_LINE = 1434;
constexpr int IDC_SEARCH_TOP = 1435;
constexpr int IDC_SEARCH_LEFT = 1436;
constexpr int IDC_SEARCH_BOTTOM = 1437;
constexpr int IDC_DROP_GIF = 1558;
constexpr int IDC_DROP_HINT = 1559;

// Skin buttons: effect tabs, source buttons, play modes and the my-music row.
constexpr int ID_EFFECT_TAB_GENERAL = 65377;
constexpr int ID_EFFECT_TAB_SPECIAL = 65378;
constexpr int ID_EFFECT_TAB_TEXT = 65379;
constexpr int ID_EFFECT_TAB_COLOUR = 65380;
constexpr int ID_EFFECT_TAB_BEAUTY = 65381;
constexpr int ID_MODE_LOOP_BUTTON = 65386;
constexpr int ID_MODE_RANDOM_BUTTON = 65387;
constexpr int ID_MODE_LOOPONE_BUTTON = 65388;
constexpr int ID_MODE_INTURN_BUTTON = 65389;
constexpr int ID_ADD_PLAYLIST = 65390;
constexpr int ID_DECORATION = 65391;
constexpr int ID_ADD_LOCAL_SONGS = 65392;
constexpr int ID_SONG_UP = 65393;
constexpr int ID_SONG_DOWN = 65394;
constexpr int ID_CLEAR_PLAYLIST = 65395;
constexpr int ID_DECORATION3 = 65397;
constexpr int ID_SEARCH_NEXT = 65398;
constexpr int ID_SEARCH_CLEAR = 65399;
// The play-mode menu.
constexpr int ID_PLAY_INTURN = 65281;
constexpr int ID_PLAY_LOOP = 65282;
constexpr int ID_PLAY_RANDOM = 65283;
constexpr int ID_PLAY_LOOPONE = 65284;

// The panel's timer whose first tick restores the selected effects.
constexpr UINT_PTR kTimerRestoreEffects = 403;
// The panel's timer whose tick shows the song list or its empty-list hint.
constexpr UINT_PTR kTimerEmptyListHint = 5;

// The panel hosts its parts (video sources, selected and special effects, the logo overlay) and answers what
// they ask of it through IRightPanelHost; the parts are its own, made with it and gone with it.
class CRightDlg : public CBmpBkDlg, private IRightPanelHost {
public:
    // The panel, made over session when missing. A panel made without one (Instance()) plays its songs on
    // a song session of its own, which no other part sees.
    static CRightDlg* Instance(CSongSession& session);
    static CRightDlg* Instance();
    static void Release();
    static BOOL Exists();

    // session outlives the panel: the panel lends it its song lists while its window lives.
    explicit CRightDlg(CSongSession& session);
    ~CRightDlg() override;

    // The windows around the panel, handed in by its owner before the panel's window is made: the tab bar
    // passes on what the shell gave it, and itself (it destroys the panel before it goes). Until then the
    // panel acts as if none of them were there.
    void AttachHosts(const CRightDlgHosts& hosts, CRightMenuDlg& tabBar) {
        m_hosts.emplace(hosts);
        m_tabBar = &tabBar;
    }
    const CRightDlgHosts& Hosts() const;

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;

    void RefreshModeControls() override;
    void ShowPage(int pageId);
    void HidePage(int pageId) override;
    void ReleaseEffectPages(int keep);
    void HideSourcePage(int sourcePage);
    void ReleaseSourcePanels(int keep);
    void MarkEffectTab(int commandId);
    void MarkSourceTab(int commandId) override;
    static bool IsSceneCategory(int category) { return category >= 100 && category <= 108; }

    // The members the panel's parts give callers (bodies in RightDlgParts.cpp).
    int GetVideoSource() override;
    // The main window's advertisement effect is switched off once the user picks effects of their own.
    void SetAdEffectDisabled(int disabled) override;
    // The main window's advertisement effect goes and a feature's use is marked, through the neighbours.
    void RemoveAdEffect() override;
    void MarkFeatureUsed(int index) override;
    // Once, at start: the camera with the "-v" switch, else the still image.
    void SelectInitialSource();
    void ShowSourcePage(int page, int show);
    void AddSelectedEffect(int kind, const CString& path, const CString& name);
    void RemoveSelectedEffect(const CString& path);
    void EnableSpecialEffect(int kind);
    void DisableSpecialEffect(int kind);
    int SetEffectTransparency(int kind, BOOL on);
    void ClearSelectedEffects();
    void EnforceEffectLimit(int kind);
    bool DeleteSelectedEffectAt(int row);
    void DeleteAllSelectedEffects();
    void InitSelectedEffectList();
    void RestoreSelectedEffects();
    void SaveSelectedEffects();
    unsigned GetEffectCount(int kind) const;
    bool GetProtectAd() const;
    void SetProtectAd(bool protect);

    // What tests and neighbours read.
    int GetMode() const { return m_nMode; }
    int GetMode() override { return m_nMode; }
    int GetEffectPage() const { return m_nEffectPage; }
    int GetSpecialPage() const { return m_nSpecialPage; }
    int GetShownPage() const { return m_nShownPage; }
    int GetShownPage() override { return m_nShownPage; }
    int GetTypeList() const { return m_nTypeList; }
    bool IsSpecialTab() const { return m_bSpecialTab; }
    int GetGeneralCategory() const { return m_nGeneralCategory; }
    void SetGeneralCategory(int category) { m_nGeneralCategory = category; }
    int GetPlayMode() const { return m_nPlayMode; }
    int GetSourcePage() const;
    int GetSourceList() const;
    int GetSourceId() const;
    CSelectedEffects& SelectedEffects() { return *m_selectedEffects; }
    CVideoSourceSelection& Sources() { return *m_sources; }
    CFrameOverlay& Overlay() { return *m_overlay; }
    CSkinListCtrl& GetEffectTypeList() { return m_effectTypes; }
    CSkinListCtrl& GetSpecialTypeList() { return m_specialTypes; }
    CSkinListCtrl& GetSelectedList() { return m_selectedList; }
    CEdit& GetSearchBox() { return m_searchBox; }
    CMenuEx* GetPlayModeMenu() const { return m_playModeMenu.get(); }
    const CPictureEx& GetDropPicture() const { return m_dropGif; }
    // The my-songs page's lists over the song store (RightDlgSongs.cpp).
    CSongListView& SongLists() { return *m_songView; }
    // The songs of my songs whose download runs, waits or was cut off: the count on the tab bar's badge.
    int CountPendingSongs() const;
    // A local file's path (kind 1) or a tagged library text for the current playlist.
    void AddToMySongs(const CString& text, int kind);
    // Set after the song library added a song: the next my-music entry shows the list's last row.
    void SetSelectLastSong(bool select) { m_selectLastSong = select; }
    bool GetSelectLastSong() const { return m_selectLastSong; }
    // The manual-reset event that stops the running song downloads (the download threads poll it).
    HANDLE GetSongDownloadStopEvent() const;
    const RECT& GetTabGeometry() const { return m_tab; }
    int GetTypeListHeight() const { return m_typeListHeight; }

    // The render panel's play state (0 without it).
    int GetSongPlayState() const;
    // The mixer page of the settings window owns the devices: the user is asked to close it first. False
    // when the user keeps it.
    bool ConfirmMixerClosed();
    // The song session the panel was given (the shell's), which plays the songs of its lists, and the song's
    // play state.
    CSongSession& SongSession() { return m_session; }
    CSongPlayState& PlayState() { return m_playState; }
    // With the "-t" start flag set: the sound test, run modally, and the flag cleared, so it opens once.
    void ShowSoundTestOnce();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnTimer(UINT_PTR id) override;

private:
    void RegisterButtons();
    void CreatePlayModeMenu();
    // Places static 1559 and picture 1558 and starts the picture's GIF.
    void PlaceDropHint();
    void FillEffectTypeList();
    void FillSpecialTypeList();
    void SelectRow(CSkinListCtrl& list, int row);
    void PlaceEffectTabs(int tab);
    void EffectTab(int tab, int page, int typeList, bool special);
    // The user's song lists read, their rows made and the player buttons enabled for them, once (at the
    // panel's start; the my-songs page finds them ready).
    void PrepareMySongs();
    void EnterMyMusic();
    // With the "-m" start flag and no song in the store: the online library's tab, on its score page.
    void OpenLibraryIfNoSongs();
    // The library page shown, as the tab bar's song-library button does.
    void OpenSongLibrary();
    void UpdateEmptySongListHint();
    void ApplyPlayMode(int command);
    void ShowControl(int id, bool show);
    void ShowButtonOf(int id, bool show);

    // Mode messages and the tabs.
    LRESULT OnModeEffects(WPARAM, LPARAM);
    LRESULT OnModeSources(WPARAM, LPARAM);
    LRESULT OnModeLibrary(WPARAM, LPARAM);
    LRESULT OnModeMyMusic(WPARAM, LPARAM);
    void OnTabGeneral();
    void OnTabSpecial();
    void OnTabColour();
    void OnTabBeauty();
    void OnTabText();
    void OnClickEffectType(NMHDR* header, LRESULT* result);
    void OnClickSpecialType(NMHDR* header, LRESULT* result);
    void OnPlayModeInTurn() { ApplyPlayMode(ID_PLAY_INTURN); }
    void OnPlayModeLoop() { ApplyPlayMode(ID_PLAY_LOOP); }
    void OnPlayModeRandom() { ApplyPlayMode(ID_PLAY_RANDOM); }
    void OnPlayModeLoopOne() { ApplyPlayMode(ID_PLAY_LOOPONE); }
    void OnPlayModeButton(UINT id);

    // IRightPanelHost: what the parts ask of the panel (RightDlgParts.cpp).
    HWND GetPanelWnd() override { return m_hWnd; }
    CSkinListCtrl* GetList(int id) override;
    void EnableControl(int id, bool enable) override;
    void SetMode(int mode) override { m_nMode = mode; }
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
    void InvalidatePanel() override { Invalidate(); }
    void AddChildLayout(HWND child) override;
    void RemoveChildLayout(HWND child) override;
    void ApplyLayouts() override { CBmpBkDlg::ApplyLayouts(); }
    void MovePictureSourceButton(int extra) override;
    int GetMediaTypeListHeight() override { return m_sourceListHeight; }
    bool IsAppClosing() override;
    void EnableRenderButtons() override;
    bool IsScreenCaptureRunning() override;
    bool IsHostPipOn() override;
    void EnableRenderSourceButton() override;
    void NotifySourceKind(int sourceId) override;
    void CloseRenderPopup() override;
    void AddTextPreviewItem(int order) override;
    void EnableSpecialPageControls(int kind, bool enable) override;
    void SetTextHiddenBox(bool checked) override;
    void ApplyColorPreset(int preset) override;
    void OpenEffectPage(const EffectPageChoice& choice) override;
    void EditMask(std::uint64_t id) override;
    // The double-image, multi-channel and beauty pages' controls (RightDlgEffectPages.cpp).
    void ResetBeautyControls(int kind) override;
    // What the logo overlay asks: the lyric show type (2 hides the logo) and the render panel's play state.
    int GetLyricShowType() override;
    int GetSongPlayerState() override { return GetSongPlayState(); }
    void EnableOverlayPageControls(int kind, bool enable);

    // The source and selected-effect entries of the message map, forwarded to the parts; entries of the parts
    // not built yet answer 0, and those whose parameter is heap data take it and free it.
    LRESULT OnSelectCameraPage(WPARAM, LPARAM);
    LRESULT OnSelectSlideShowPage(WPARAM, LPARAM);
    LRESULT OnSwitchSource(WPARAM, LPARAM);
    LRESULT OnSetWaitPicture(WPARAM, LPARAM);
    LRESULT OnOpenMediaSource(WPARAM, LPARAM);
    LRESULT OnOpenSlideShowSource(WPARAM, LPARAM);
    LRESULT OnExternalEffectUsed(WPARAM, LPARAM);
    void OnClickMediaType(NMHDR* header, LRESULT* result);
    void OnClickPictureType(NMHDR* header, LRESULT* result);
    LRESULT OnHeapTextMessage(WPARAM, LPARAM);
    LRESULT OnDeleteObject(WPARAM, LPARAM);
    LRESULT OnAnswerZero(WPARAM, LPARAM);
    void OnSourceButton(UINT id);
    void OnSelectedEffectCommand(UINT id);
    void OnSongCommand(UINT id);
    void OnSearchTextChanged();
    void OnSelectedEffectNotify(NMHDR* header, LRESULT* result);

    // Members shared by the panel's parts.
    int m_nMode = 0;
    int m_nEffectPage = 133;
    int m_nSpecialPage = 272;
    int m_nShownPage = 0;
    int m_nTypeList = 0;
    bool m_bSpecialTab = false;
    int m_nGeneralCategory = 0;
    int m_nPlayMode = ID_PLAY_LOOP;
    RECT m_tab{};  // x, y, width, height of tab 65377 (right and bottom hold width and height)
    int m_typeListHeight = 0;
    int m_sourceListHeight = 0;
    bool m_effectTypesFilled = false;
    bool m_specialTypesFilled = false;
    bool m_selectedListFilled = false;
    bool m_paintFlag = true;
    bool m_searchRectSet = false;
    bool m_myMusicEntered = false;
    bool m_selectLastSong = false;

    CSkinListCtrl m_effectTypes, m_specialTypes, m_selectedList, m_videoTypes, m_pictureTypes;
    CSkinListCtrlEx m_songList;
    CEditListCtrl m_playlists;
    CEdit m_searchBox;
    std::array<CStaticLink, 3> m_links;
    // Picture 1558: the animated GIF resource 1538 on white.
    CPictureEx m_dropGif;
    std::array<HBITMAP, 4> m_frameBitmaps{};
    std::unique_ptr<CMenuEx> m_playModeMenu;
    CImageList m_menuImages;
    // What the effect pages reach as their panel (PanelNeighbours) while this window lives.
    std::unique_ptr<IEffectPanel> m_pageLink;
    std::unique_ptr<IPageServices> m_pageServices;
    // Window objects for source-module panels in the layout that came without one (detached, never
    // destroyed).
    std::map<HWND, std::unique_ptr<CWnd>> m_childWrappers;
    // The parts, after the lists they fill so that they go first; the selected effects hold a reference to
    // the special effects, which therefore go last.
    std::optional<CRightDlgHosts> m_hosts;
    // The tab bar that made the panel; null for a panel made on its own.
    CRightMenuDlg* m_tabBar = nullptr;
    std::unique_ptr<CSpecialEffects> m_specialEffects;
    std::unique_ptr<CSelectedEffects> m_selectedEffects;
    std::unique_ptr<CVideoSourceSelection> m_sources;
    std::unique_ptr<CFrameOverlay> m_overlay;

    // My songs: the song session's download queue over the song store (RightDlgSongs.cpp). The owner of the
    // store attaches it with the song list's rows and it goes with the window; until then the downloads' and
    // the lyric results' messages at the session's window change nothing.
    CSongDownloadQueue& AttachSongQueue(CSongStore& store, ISongRowView* rows);
    // A more-downloads item asks for the effect catalogue of its kind (EffectSourcePage.cpp).
    LRESULT OnOpenEffectSource(WPARAM, LPARAM);
    // Effect downloads the pages ask for, and their states relayed to the pages (EffectDownloadRelay.h).
    LRESULT OnEffectDownload(WPARAM, LPARAM);
    LRESULT OnEffectDownloadStarted(WPARAM, LPARAM);
    LRESULT OnEffectDownloadProgress(WPARAM, LPARAM);
    LRESULT OnEffectDownloadFinished(WPARAM, LPARAM);
    LRESULT OnEffectDownloadFailed(WPARAM, LPARAM);
    // The my-songs page (RightDlgSongs.cpp): the lists over the song store and the panel's answers to them;
    // made with the panel, gone before the list controls they fill.
    class PanelSongHost;
    void CreateSongLists();
    void InitMySongs();
    LRESULT OnSongListRefresh(WPARAM, LPARAM);
    LRESULT OnPlaylistEdited(WPARAM, LPARAM);
    LRESULT OnSongRowsDragged(WPARAM, LPARAM);
    LRESULT OnDropFilesMessage(WPARAM, LPARAM);
    void OnSongListClick(NMHDR* header, LRESULT* result);
    void OnSongListDblClk(NMHDR* header, LRESULT* result);
    void OnSongListReturn(NMHDR* header, LRESULT* result);
    void OnSongListRightClick(NMHDR* header, LRESULT* result);
    void OnPlaylistClick(NMHDR* header, LRESULT* result);
    void OnPlaylistRightClick(NMHDR* header, LRESULT* result);
    std::unique_ptr<ISongListHost> m_ownSongHost;
    std::unique_ptr<CSongListView> m_songView;

    // The song search with its suggestions, songs dragged onto a playlist (RightDlgSearch.cpp), the account
    // switch and the effect pages' preview request (RightDlgAccount.cpp).
public:
    // The panel's message filter: the search box's keys and clicks, the library links and the drag.
    BOOL PreTranslateMessage(MSG* msg) override;
    void HideSearchSuggestions();
    // The suggestion window once the first text was typed; null before.
    CSearchDlg* GetSearchSuggestions() const { return m_searchDlg.get(); }
    // The last search text that matched no song, which link 1537 looks up in the library.
    const CString& GetWebSearchText() const { return m_webSearchText; }
    bool IsDraggingSongs() const { return m_songDrag; }
    // The lists and the source modules go over to the user the settings store holds now; while song downloads
    // run they are stopped first by the login library's wait window and its worker (login/ExchangeLogin.h).
    void SwitchAccount(const CString& account);
    void ApplyAccountSwitch(const CString& account);

private:
    void OnBtnSearchNext();
    void OnBtnSearchClear();
    LRESULT OnSearchPick(WPARAM, LPARAM);
    LRESULT OnExchangeLoginDone(WPARAM, LPARAM);
    // The wait window of a switch still waiting goes with the panel, once its worker has returned.
    void EndAccountSwitch();
    LRESULT OnShowEffectPreview(WPARAM, LPARAM);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    bool FilterSearchBox(const MSG& msg);
    void TrackSongDrag(const MSG& msg);
    void DropSongsOnPlaylist(const MSG& msg);
    void UnselectSongRows();
    void SelectSongRow(int row);
    CString SearchBoxText() const;
    std::unique_ptr<CSearchDlg> m_searchDlg;
    int m_searchNext = 0;
    CString m_webSearchText;
    bool m_songDrag = false;
    HCURSOR m_dragCursor = nullptr;
    // Song playback (RightDlgPlayback.cpp): the shell's song session, which owns the drive, the player's
    // status relay, the worker and the feeds; the panel lends it its song lists from its initialisation to
    // its window's end.
    class PanelSongLists;
    void StartSongPlayback();
    void StopSongPlayback();
    LRESULT OnConfirmMixerClosed(WPARAM, LPARAM);
    CSongSession& m_session;
    CSongPlayState& m_playState;
    std::unique_ptr<ISongSessionLists> m_sessionLists;
    // The media file's entries (RightDlgFeeds.cpp): the source switch's stop and the media route the effect
    // pages and the login use, each the media session's (handed with the panel's hosts); then the lyric and
    // score feeds and the play-count upload.
public:
    void StopMedia() override;
    void StopVideoFile() override;
    void LoadLyricStyle() override;
    void RegisterPlayerListeners();
    void InitGradeModule();
    // At the panel's shut-down: the play counts of the song map, waiting at most 1500 ms for the upload.
    void UploadPlayCounts();
    CMediaSession& Media() const;

private:
    LRESULT OnMediaMute(WPARAM, LPARAM);
    LRESULT OnMediaPlayRow(WPARAM, LPARAM);
    LRESULT OnMediaPlayMode(WPARAM, LPARAM);
    LRESULT OnMediaLists(WPARAM, LPARAM);
    // The media page's list (the media type row) goes to the media session, which counts it for the bar.
    void ShowMediaList();
};

/*
 * Runs the right-hand panel, a skinned dialog of which the program holds one, whose mode (effects,
 * sources, library, my music) decides what shows. Messages and commands come in through one static
 * table; their handlers set the mode, tab or page, and RefreshModeControls then makes the controls
 * follow. Effect pages are made on demand and released when another takes their place, while video
 * sources, overlay and selected effects are left to parts the panel owns. OnInitDialog builds the
 * window and publishes the links that pages use to reach the panel; DestroyWindow saves the lists
 * first and then takes everything down again.
 */
#include "rightpanel/RightDlg.h"

#include <memory>
#include <vector>

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/PageServices.h"
#include "effectpanels/PanelNeighbours.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/AbsentSongSessionHost.h"
#include "karaoke/MediaSession.h"
#include "karaoke/MediaSessionHost.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongSessionLists.h"
#include "platform/audio/PlaySound.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "rightpanel/FrameOverlay.h"
#include "rightpanel/MediaLists.h"
#include "rightpanel/RenderControlsHost.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightMenuDlgMessages.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SearchDlg.h"
#include "rightpanel/SelectedEffects.h"
#include "rightpanel/ShellPartsHost.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/SpecialEffects.h"
#include "rightpanel/VideoSourceSelection.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

// The panel's answers while its owner has handed it nothing (a panel made on its own): none of the windows
// around it is there. Each kind of call is logged once at Error, under its role's name.
class CNoWindowsAround final : public IRenderControlsHost, public IMediaSessionHost, public IShellPartsHost {
public:
    bool Exists() override { return AbsentAnswer(kControls, __func__, false); }
    void EnableControlButton(int /*id*/) override { LogAbsentNeighbour(kControls, __func__); }
    void EnableSourceButton() override { LogAbsentNeighbour(kControls, __func__); }
    void NotifySourceKind(int /*sourceButton*/) override { LogAbsentNeighbour(kControls, __func__); }
    void ClosePopup() override { LogAbsentNeighbour(kControls, __func__); }
    bool AddPreviewItem(PreviewItem* /*item*/, const CString& /*key*/) override {
        return AbsentAnswer(kControls, __func__, false);
    }
    void EnablePlayerButtons(int /*storeCount*/, bool /*local*/) override {
        LogAbsentNeighbour(kControls, __func__);
    }
    int GetMediaBarState() override { return AbsentAnswer(kMediaSession, __func__, 0); }
    void PostMediaStopped(WPARAM /*wParam*/) override { LogAbsentNeighbour(kMediaSession, __func__); }
    // The path is destroyed with the argument; false tells the caller that no task was queued, so
    // no result will come.
    bool PostVideoTask(std::unique_ptr<CString> /*path*/) override {
        return AbsentAnswer(kMediaSession, __func__, false);
    }
    void SetMediaBarMute(bool /*on*/) override { LogAbsentNeighbour(kMediaSession, __func__); }
    void DisableAd() override { LogAbsentNeighbour(kShellParts, __func__); }
    bool IsScreenCaptureRecording() override { return AbsentAnswer(kShellParts, __func__, false); }
    HWND GetSettingsWnd() override { return AbsentAnswer(kShellParts, __func__, HWND{nullptr}); }
    int GetSettingsTab() override { return AbsentAnswer(kShellParts, __func__, 0); }
    void ShowSettingsWnd(bool /*show*/) override { LogAbsentNeighbour(kShellParts, __func__); }
    void CloseSettingsDialog() override { LogAbsentNeighbour(kShellParts, __func__); }

private:
    static constexpr char kControls[] = "IRenderControlsHost";
    static constexpr char kMediaSession[] = "IMediaSessionHost";
    static constexpr char kShellParts[] = "IShellPartsHost";
};

// At namespace scope, so that they outlive a panel still there when the program's statics go.
CNoWindowsAround g_noWindowsAround;
// A media session no other part sees, over the program's media route.
CSongPlayState g_noPlayState;
// Has to stay below g_noPlayState and g_noWindowsAround, which it is handed: objects at namespace
// scope in one source file are built in the order of their definitions and destroyed in reverse.
CMediaSession g_noMedia{g_noPlayState, g_noWindowsAround, FrameNeighbours::MediaRoute()};
const CRightDlgHosts g_noHosts{g_noWindowsAround, g_noWindowsAround, g_noMedia};

// A COLORREF keeps blue in the high byte and red in the low one, so the frame line's 0xB58555 is
// red 0x55, green 0x85 and blue 0xB5.
constexpr COLORREF kListCorner = 0xFFFBF4;
constexpr COLORREF kFrameLine = 0xB58555;
constexpr COLORREF kCueText = 0xC0C0C0;
constexpr UINT IDR_DROP_GIF = 1538;
constexpr int kRowIndent = 9;

// A song session of a panel made alone shows its message boxes without an owner.
class CPanelAloneSessionHost final : public CAbsentSongSessionHost {
public:
    int ShowMessage(bool, const CString& text, const CString& caption, UINT type) override {
        return CMessageBoxEx::Show(nullptr, text.GetString(), caption.GetString(), type);
    }
};

CSongSession& PanelAloneSession() {
    static CSongPlayState state;
    static CPanelAloneSessionHost host;
    static CSongSession session{state, host, g_noMedia};
    return session;
}

// The one place the panel lives: both Instance functions fill it, Release empties it, and Exists
// looks at it without making a panel.
std::unique_ptr<CRightDlg>& Slot() {
    static std::unique_ptr<CRightDlg> instance;
    return instance;
}

CString PanelSkinFile() {
    return GetSkinFolder() + L"/RightDlgRes/RightDlgSkin.ini";
}

CString GeneralRes(const wchar_t* name) {
    return GetSkinFolder() + L"/GeneralRes/" + name;
}

// The names of a string-table entry split at ";".
std::vector<CString> SplitNames(UINT id) {
    std::vector<CString> names;
    const CString text = LoadResString(id);
    int start = 0;
    // Empty names are dropped. For "A;;B" (length 4), start 0 finds the first ";" at 1 and takes
    // "A"; start 2 finds the second at 2, so nothing lies between; start 3 finds none, end becomes
    // 4 and "B" is taken; start 5 ends the loop. Callers use a name's index in the result as its
    // category number, so an empty name in the entry would shift the numbers of those after it.
    while (start <= text.GetLength()) {
        int end = text.Find(L';', start);
        if (end < 0) end = text.GetLength();
        if (end > start) names.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return names;
}

CString Indented(const CString& name) {
    CString text;
    for (int i = 0; i < kRowIndent; ++i) text += L" ";
    return text + name;
}

// The controls each mode shows; every other mode's controls are hidden.
constexpr int kEffectsControls[] = {IDC_SELECTED_EFFECTS, IDC_EFFECT_EDIT, IDC_EFFECT_DELETE,
                                    IDC_EFFECT_CLEAR, IDC_EFFECT_REDETECT};
constexpr int kEffectsButtons[] = {ID_EFFECT_TAB_GENERAL, ID_EFFECT_TAB_COLOUR, ID_EFFECT_TAB_BEAUTY,
                                   ID_EFFECT_TAB_SPECIAL, ID_EFFECT_TAB_TEXT,   ID_DECORATION};
constexpr int kSourceButtons[] = {SOURCE_CMD_MEDIA, SOURCE_CMD_SLIDESHOW, SOURCE_CMD_CAMERA};
constexpr int kMyMusicControls[] = {IDC_SEARCH_BOX, IDC_PLAYLISTS,   IDC_SEARCH_LINE,
                                    IDC_SEARCH_TOP, IDC_SEARCH_LEFT, IDC_SEARCH_BOTTOM};
constexpr int kMyMusicButtons[] = {
    ID_SEARCH_NEXT, ID_ADD_PLAYLIST,     ID_ADD_LOCAL_SONGS,    ID_CLEAR_PLAYLIST,      ID_SONG_UP,
    ID_SONG_DOWN,   ID_MODE_LOOP_BUTTON, ID_MODE_RANDOM_BUTTON, ID_MODE_LOOPONE_BUTTON, ID_MODE_INTURN_BUTTON,
    ID_SEARCH_CLEAR};
constexpr int kPlayModeButtons[] = {ID_MODE_INTURN_BUTTON, ID_MODE_LOOP_BUTTON, ID_MODE_RANDOM_BUTTON,
                                    ID_MODE_LOOPONE_BUTTON};
// ReleaseEffectPages walks this table and touches no page outside it, so a new effect page has to
// be added here or it stays open when another page is shown.
constexpr int kEffectPagesInReleaseOrder[] = {PAGE_GENERAL, PAGE_MASK,         PAGE_TEXT,
                                              PAGE_COLOUR,  PAGE_DIGIMAGE,     PAGE_DOUBLEIMAGE,
                                              PAGE_XRAY,    PAGE_MULTICHANNEL, PAGE_BEAUTY};

// The effect pages' way to the tab bar's source pages (the beauty page's photos button), the desktop's folder
// opener and the short sounds.
class PanelPageServices final : public IPageServices {
public:
    void PressSourceTab(int page) override {
        if (!CRightMenuDlg::Exists()) return;
        const HWND bar = CRightMenuDlg::Instance()->m_hWnd;
        if (bar != nullptr)
            (void)::PostMessage(bar, tabbar::WM_USER_PRESS_SOURCE_TAB, static_cast<WPARAM>(page), 0);
    }
    void OpenFolder(const CString& folder) override {
        (void)ShellExecute(nullptr, L"open", folder.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    void PlaySoundAsync(const CString& file) override {
        (void)PlaySound(file.GetString(), nullptr, SND_ASYNC | SND_FILENAME);
    }
};

// The panel as the effect pages see it: their calls go to the panel's members.
class PageLink : public IEffectPanel {
public:
    explicit PageLink(CRightDlg& panel) : m_panel(panel) {}
    HWND GetPanelWindow() override { return m_panel.m_hWnd; }
    void AddSelectedEffect(int kind, const CString& path, const CString& name) override {
        m_panel.AddSelectedEffect(kind, path, name);
    }
    void RemoveSelectedEffect(const CString& path) override { m_panel.RemoveSelectedEffect(path); }
    void EnableSpecialEffect(int kind) override { m_panel.EnableSpecialEffect(kind); }
    void SetEffectTransparency(int kind, int on) override {
        (void)m_panel.SetEffectTransparency(kind, on != 0 ? TRUE : FALSE);
    }
    int GetVideoSource() override { return m_panel.GetVideoSource(); }
    // The list belongs to this link: it starts empty with each OnInitDialog, and the reference
    // ends when DestroyWindow resets the link.
    std::vector<EffectEntry>& GetUsageList() override { return m_usage; }

private:
    CRightDlg& m_panel;
    std::vector<EffectEntry> m_usage;
};

}  // namespace

const CMessageTable& CRightDlg::MessageTable() {
    using namespace rightpanel;
    // Built on the first call and shared from then on. The base dialog's table is handed to the
    // builder, so the entries here add to the skinned dialog's own. Several notifications or
    // commands may share one handler, as the click and double click on the selected effects do,
    // and such a handler has to tell them apart itself.
    static const CMessageTable table =
        CMessageTable::Builder<CRightDlg>(&CBmpBkDlg::MessageTable())
            .Message(WM_USER_SELECT_CAMERA_PAGE, &CRightDlg::OnSelectCameraPage)
            .Message(WM_USER_SELECT_SLIDESHOW_PAGE, &CRightDlg::OnSelectSlideShowPage)
            .Message(WM_USER_MODE_EFFECTS, &CRightDlg::OnModeEffects)
            .Message(WM_USER_MODE_SOURCES, &CRightDlg::OnModeSources)
            .Message(WM_USER_MODE_LIBRARY, &CRightDlg::OnModeLibrary)
            .Message(WM_USER_MODE_MYMUSIC, &CRightDlg::OnModeMyMusic)
            .Message(WM_USER_MEDIA_MUTE, &CRightDlg::OnMediaMute)
            .Message(rightpanel::WM_USER_OPEN_EFFECT_SOURCE, &CRightDlg::OnOpenEffectSource)
            .Message(WM_USER_MEDIA_PLAY_ROW, &CRightDlg::OnMediaPlayRow)
            .Message(WM_USER_MEDIA_PLAY_MODE, &CRightDlg::OnMediaPlayMode)
            .Message(WM_USER_MEDIA_LISTS, &CRightDlg::OnMediaLists)
            .Message(WM_USER_SHOW_EFFECT_PREVIEW, &CRightDlg::OnShowEffectPreview)
            .Message(WM_USER_DELETE_OBJECT, &CRightDlg::OnDeleteObject)
            .Message(WM_USER_PLAYLIST_EDITED, &CRightDlg::OnPlaylistEdited)
            .Message(WM_USER_CONFIRM_MIXER_CLOSED, &CRightDlg::OnConfirmMixerClosed)
            .Message(WM_USER_SWITCH_SOURCE, &CRightDlg::OnSwitchSource)
            .Message(WM_USER_SET_WAIT_PICTURE, &CRightDlg::OnSetWaitPicture)
            .Message(WM_USER_EXCHANGE_LOGIN_DONE, &CRightDlg::OnExchangeLoginDone)
            .Message(WM_USER_PANEL_UNUSED_100, &CRightDlg::OnAnswerZero)
            .Message(WM_USER_ROWS_DRAGGED, &CRightDlg::OnSongRowsDragged)
            .Message(WM_USER_SONG_LIST_REFRESH, &CRightDlg::OnSongListRefresh)
            .Message(WM_DROPFILES, &CRightDlg::OnDropFilesMessage)
            .Message(WM_USER_EFFECT_DOWNLOAD, &CRightDlg::OnEffectDownload)
            .Message(WM_USER_EFFECT_DL_STATE_FIRST, &CRightDlg::OnEffectDownloadStarted)
            .Message(WM_USER_EFFECT_DL_STATE_FIRST + 1, &CRightDlg::OnEffectDownloadProgress)
            .Message(WM_USER_EFFECT_DL_STATE_FIRST + 2, &CRightDlg::OnEffectDownloadFinished)
            .Message(WM_USER_EFFECT_DL_STATE_LAST, &CRightDlg::OnEffectDownloadFailed)
            .Message(WM_USER_DOWNLOAD_ERROR, &CRightDlg::OnAnswerZero)
            .Message(WM_USER_DOWNLOAD_PROGRESS, &CRightDlg::OnAnswerZero)
            .Message(WM_USER_LYRIC_DOWNLOAD_FAILED, &CRightDlg::OnAnswerZero)
            .Message(WM_USER_SONG_DL_STATE_LAST, &CRightDlg::OnAnswerZero)
            .Message(WM_USER_SEARCH_PICK, &CRightDlg::OnSearchPick)
            .Message(WM_USER_EXTERNAL_EFFECT_USED, &CRightDlg::OnExternalEffectUsed)
            .Message(WM_USER_OPEN_MEDIA_SOURCE, &CRightDlg::OnOpenMediaSource)
            .Message(WM_USER_OPEN_SLIDESHOW_SOURCE, &CRightDlg::OnOpenSlideShowSource)
            .Command(ID_EFFECT_TAB_GENERAL, &CRightDlg::OnTabGeneral)
            .Command(ID_EFFECT_TAB_SPECIAL, &CRightDlg::OnTabSpecial)
            .Command(ID_EFFECT_TAB_COLOUR, &CRightDlg::OnTabColour)
            .Command(ID_EFFECT_TAB_BEAUTY, &CRightDlg::OnTabBeauty)
            .Command(ID_EFFECT_TAB_TEXT, &CRightDlg::OnTabText)
            .CommandRange(SOURCE_CMD_MEDIA, SOURCE_CMD_SLIDESHOW, &CRightDlg::OnSourceButton)
            .Command(ID_PLAY_INTURN, &CRightDlg::OnPlayModeInTurn)
            .Command(ID_PLAY_LOOP, &CRightDlg::OnPlayModeLoop)
            .Command(ID_PLAY_RANDOM, &CRightDlg::OnPlayModeRandom)
            .Command(ID_PLAY_LOOPONE, &CRightDlg::OnPlayModeLoopOne)
            .CommandRange(ID_MODE_LOOP_BUTTON, ID_MODE_INTURN_BUTTON, &CRightDlg::OnPlayModeButton)
            .CommandRange(IDC_EFFECT_EDIT, IDC_EFFECT_EDIT, &CRightDlg::OnSelectedEffectCommand)
            .CommandRange(IDC_EFFECT_DELETE, IDC_EFFECT_CLEAR, &CRightDlg::OnSelectedEffectCommand)
            .CommandRange(IDC_EFFECT_REDETECT, IDC_EFFECT_REDETECT, &CRightDlg::OnSelectedEffectCommand)
            .CommandRange(ID_ADD_PLAYLIST, ID_ADD_PLAYLIST, &CRightDlg::OnSongCommand)
            .CommandRange(65294, 65297, &CRightDlg::OnSongCommand)
            .CommandRange(ID_ADD_LOCAL_SONGS, ID_CLEAR_PLAYLIST, &CRightDlg::OnSongCommand)
            .Command(ID_SEARCH_NEXT, &CRightDlg::OnBtnSearchNext)
            .Command(ID_SEARCH_CLEAR, &CRightDlg::OnBtnSearchClear)
            .Control(EN_UPDATE, IDC_SEARCH_BOX, &CRightDlg::OnSearchTextChanged)
            .Notify(NM_CLICK, IDC_EFFECT_TYPES, &CRightDlg::OnClickEffectType)
            .Notify(NM_CLICK, IDC_SPECIAL_TYPES, &CRightDlg::OnClickSpecialType)
            .Notify(NM_CLICK, IDC_SELECTED_EFFECTS, &CRightDlg::OnSelectedEffectNotify)
            .Notify(NM_DBLCLK, IDC_SELECTED_EFFECTS, &CRightDlg::OnSelectedEffectNotify)
            .Notify(NM_CLICK, IDC_VIDEO_TYPES, &CRightDlg::OnClickMediaType)
            .Notify(NM_CLICK, IDC_PICTURE_TYPES, &CRightDlg::OnClickPictureType)
            .Notify(NM_DBLCLK, IDC_SONG_LIST, &CRightDlg::OnSongListDblClk)
            .Notify(NM_RETURN, IDC_SONG_LIST, &CRightDlg::OnSongListReturn)
            .Notify(NM_CLICK, IDC_SONG_LIST, &CRightDlg::OnSongListClick)
            .Notify(NM_RCLICK, IDC_SONG_LIST, &CRightDlg::OnSongListRightClick)
            .Notify(NM_CLICK, IDC_PLAYLISTS, &CRightDlg::OnPlaylistClick)
            .Notify(NM_RCLICK, IDC_PLAYLISTS, &CRightDlg::OnPlaylistRightClick)
            .Build();
    return table;
}

// The session counts only when this call makes the panel. If a panel is already there with another
// session, that one is kept, the mismatch is logged and the old panel is returned, so the owner
// has to call this before anything calls Instance without arguments.
CRightDlg* CRightDlg::Instance(CSongSession& session) {
    if (!Slot()) Slot() = std::make_unique<CRightDlg>(session);
    if (&Slot()->m_session != &session)
        LOG_AT(LOG_ERROR, "The right-hand panel was made before the song session was handed to it.");
    return Slot().get();
}

CRightDlg* CRightDlg::Instance() {
    // With no panel yet, one is made over a private session that is not the program's; later
    // callers get that same panel. Code that only wants to look should ask Exists first.
    if (!Slot()) {
        LOG_AT(LOG_ERROR, "The right-hand panel is made without the program's song session.");
        Slot() = std::make_unique<CRightDlg>(PanelAloneSession());
    }
    return Slot().get();
}

void CRightDlg::Release() {
    Slot().reset();
}

BOOL CRightDlg::Exists() {
    return Slot() ? TRUE : FALSE;
}

CRightDlg::CRightDlg(CSongSession& session)
    : CBmpBkDlg(IDD_RIGHT_PANEL, nullptr), m_session(session), m_playState(m_session.PlayState()) {
    // The parts know the panel only as IRightPanelHost. CSpecialEffects is made before
    // CSelectedEffects because the latter is constructed with a reference to it.
    IRightPanelHost& host = *this;
    m_specialEffects = std::make_unique<CSpecialEffects>(host);
    m_selectedEffects = std::make_unique<CSelectedEffects>(host, *m_specialEffects);
    m_sources = std::make_unique<CVideoSourceSelection>(host);
    m_overlay = std::make_unique<CFrameOverlay>(&host);
    CreateSongLists();
    (void)m_overlay->LoadLogo(DefaultLogoPath());
    m_sources->SetWaitPicturePath(GetRootPath() + L"waitvideo/蓝色乐章.jpg");
    // Template 138 names its own class, so that other processes' messages are judged by this panel's list.
    if (!RegisterDialogClassAs(kRightPanelClass))
        LOG_AT(LOG_ERROR, "The right-hand panel's class is missing.");
}

const CRightDlgHosts& CRightDlg::Hosts() const {
    return m_hosts ? *m_hosts : g_noHosts;
}

// As the tab bar's song-library button does.
void CRightDlg::OpenSongLibrary() {
    if (m_tabBar != nullptr)
        m_tabBar->OnBtnKtvLink();
    else
        LogAbsentNeighbour("CRightMenuDlg", __func__);
}

CRightDlg::~CRightDlg() {
    // The window has to go while the panel's members still exist, because DestroyWindow saves
    // lists and releases pages through them; a base class destructor would run after they are
    // gone.
    if (m_hWnd != nullptr) DestroyWindow();
    // A queue attached while no window was made goes with the store it runs over.
    m_session.DetachDownloads();
    for (auto& wrapper : m_childWrappers) (void)wrapper.second->Detach();
    m_childWrappers.clear();
    // A link is withdrawn only if it is the one installed, so one installed by somebody else
    // stays. DestroyWindow does the same, but it returns at once when there is no window; this
    // covers links still installed in that case.
    if (m_pageLink && &PanelNeighbours::Panel() == m_pageLink.get()) PanelNeighbours::Install(nullptr);
    if (m_pageServices && &PageServices::Get() == m_pageServices.get()) PageServices::Install(nullptr);
    if (&EffectDownloadPages::Get() == &PanelEffectDownloadPages()) EffectDownloadPages::Install(nullptr);
    // LoadImage without LR_SHARED leaves the bitmaps to the caller to delete. That happens only
    // here, after the window and the static controls that show them are gone.
    for (HBITMAP& bitmap : m_frameBitmaps) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

CString CRightDlg::GetSkinFile() {
    return GeneralRes(L"skin.ini");
}

void CRightDlg::SetLanguageTexts() {
    const int buttons[4][2] = {{IDC_EFFECT_EDIT, 621},
                               {IDC_EFFECT_REDETECT, 622},
                               {IDC_EFFECT_DELETE, 623},
                               {IDC_EFFECT_CLEAR, 624}};
    for (const auto& button : buttons) {
        CWnd* control = GetDlgItem(button[0]);
        if (control != nullptr) control->SetWindowText(LoadResString(static_cast<UINT>(button[1])));
    }
    if (m_hWnd != nullptr) LoadButtonTexts(PanelSkinFile());
}

// The steps build on each other. Controls are subclassed before the base call, skinned after it,
// and given layouts; the buttons are created and ApplyLayouts puts everything in place. Only then
// are the first tab and the type lists measured, since PlaceEffectTabs computes with those final
// sizes. The menu, mode and first source follow, and RefreshModeControls shows what belongs to the
// mode. Song playback starts before PrepareMySongs reads the lists. A new control needs its place
// in this order too.
BOOL CRightDlg::OnInitDialog() {
    // The logo is drawn on the camera's frames while the window lives.
    m_overlay->JoinFrameOutput();
    // Other processes may send only what the list names (see the messages' header).
    (void)ui::AcceptMessagesFromOutside(kRightPanelClass, rightpanel::kAcceptedFromOutside.data(),
                                        rightpanel::kAcceptedFromOutside.size());
    const CString ini = PanelSkinFile();

    struct ListOf {
        CSkinListCtrl* list;
        int id;
        const wchar_t* skin;
    };
    const ListOf lists[] = {
        {&m_effectTypes, IDC_EFFECT_TYPES, L"EffectListSkin.ini"},
        {&m_specialTypes, IDC_SPECIAL_TYPES, L"EffectListSkin.ini"},
        {&m_selectedList, IDC_SELECTED_EFFECTS, L"SelectedListSkin.ini"},
        {&m_videoTypes, IDC_VIDEO_TYPES, L"SourceListSkin.ini"},
        {&m_pictureTypes, IDC_PICTURE_TYPES, L"SourceListSkin.ini"},
        {&m_songList, IDC_SONG_LIST, L"KtvLstSkin.ini"},
        {&m_playlists, IDC_PLAYLISTS, L"ListClassKtvSkin.ini"},
    };
    for (const ListOf& entry : lists) (void)entry.list->SubclassDlgItem(static_cast<UINT>(entry.id), this);
    m_songList.SetTextOffset(0, 3);
    (void)m_searchBox.SubclassDlgItem(IDC_SEARCH_BOX, this);
    const int linkIds[3] = {IDC_LINK_LIBRARY, IDC_LINK_LIBRARY2, IDC_LINK_ADDMUSIC};
    for (std::size_t i = 0; i < m_links.size(); ++i) (void)m_links[i].SubclassDlgItem(linkIds[i], this);
    (void)m_dropGif.SubclassDlgItem(IDC_DROP_GIF, this);

    // The skinned dialog wraps the controls that nobody subclassed, so ours are subclassed first.
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    m_pageLink = std::make_unique<PageLink>(*this);
    PanelNeighbours::Install(m_pageLink.get());
    m_pageServices = std::make_unique<PanelPageServices>();
    PageServices::Install(m_pageServices.get());
    EffectDownloadPages::Install(&PanelEffectDownloadPages());
    for (const ListOf& entry : lists) {
        if (entry.list->m_hWnd == nullptr) continue;
        entry.list->LoadSkin(GeneralRes(entry.skin));
        entry.list->CreateScrollBars(kListCorner);
    }
    if (m_specialTypes.m_hWnd != nullptr) m_specialTypes.ShowScrollBars(FALSE);

    const int frames[4][2] = {
        {IDC_SEARCH_LINE, 359}, {IDC_SEARCH_TOP, 364}, {IDC_SEARCH_LEFT, 428}, {IDC_SEARCH_BOTTOM, 427}};
    for (std::size_t i = 0; i < m_frameBitmaps.size(); ++i) {
        const HWND control = ::GetDlgItem(m_hWnd, frames[i][0]);
        m_frameBitmaps[i] = reinterpret_cast<HBITMAP>(
            ::LoadImage(nullptr, MAKEINTRESOURCE(frames[i][1]), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        // The low five bits of a static control's style are one number, the type, and not separate
        // flags, so they are cleared before SS_BITMAP goes in. Otherwise SS_CENTER (1) combined
        // with SS_BITMAP (14) would give 15, which is another type.
        if (control == nullptr || m_frameBitmaps[i] == nullptr) continue;
        ::SetWindowLong(control, GWL_STYLE, (::GetWindowLong(control, GWL_STYLE) & ~0x1F) | SS_BITMAP);
        ::SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_frameBitmaps[i]));
    }

    const struct {
        int id;
        const wchar_t* layout;
        BOOL exclude;
    } layouts[] = {
        {IDC_EFFECT_TYPES, L"LV_EFCTYPE", TRUE},
        {IDC_SPECIAL_TYPES, L"LV_SPECIALEFCTYPE", TRUE},
        {IDC_SELECTED_EFFECTS, L"LV_SELEFCLIST", TRUE},
        {IDC_VIDEO_TYPES, L"LV_VIDEOTYPE", TRUE},
        {IDC_PICTURE_TYPES, L"LV_PICTYPE", TRUE},
        {IDC_SONG_LIST, L"LV_KTVLIST", TRUE},
        {IDC_PLAYLISTS, L"LV_CLASSLIST", TRUE},
        // The selected effects' four buttons sit on the painted background.
        {IDC_EFFECT_EDIT, L"BTN_EFCMDF", FALSE},
        {IDC_EFFECT_REDETECT, L"BTN_REDETECT", FALSE},
        {IDC_EFFECT_DELETE, L"BTN_DEL", FALSE},
        {IDC_EFFECT_CLEAR, L"BTN_CLEAR", FALSE},
        {IDC_SEARCH_BOX, L"EDIT_INPUTSEARCH", TRUE},
        {IDC_EMPTY_HINT, L"STATIC_MUMUSICTEXT", TRUE},
        {IDC_SEARCH_HINT, L"STATIC_SEARCHTEXT", TRUE},
        {IDC_OR_TEXT, L"STATIC_OR", TRUE},
        {IDC_LINK_LIBRARY, L"STATIC_LINKTOKTV", TRUE},
        {IDC_LINK_LIBRARY2, L"STATIC_LINKTOKTV2", TRUE},
        {IDC_LINK_ADDMUSIC, L"STATIC_LINKADDMUSIC", TRUE},
        {IDC_SEARCH_LINE, L"STATIC_LINE", TRUE},
        {IDC_SEARCH_TOP, L"STATIC_EDITTOP", TRUE},
        {IDC_SEARCH_LEFT, L"STATIC_EDITLEFT", TRUE},
        {IDC_SEARCH_BOTTOM, L"STATIC_EDITBOTTOM", TRUE},
    };
    for (const auto& layout : layouts) {
        CWnd* control = GetDlgItem(layout.id);
        if (control != nullptr) AddLayout(ini, layout.layout, control, layout.exclude);
    }
    RegisterButtons();
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    if (CWnd* edit = GetDlgItem(IDC_EFFECT_EDIT)) edit->EnableWindow(FALSE);
    if (CWnd* redetect = GetDlgItem(IDC_EFFECT_REDETECT)) redetect->EnableWindow(FALSE);
    int x = 0, y = 0, width = 0, height = 0;
    (void)GetButtonPos(ID_EFFECT_TAB_GENERAL, &x, &y);
    (void)GetButtonSize(ID_EFFECT_TAB_GENERAL, &width, &height);
    // Not a true rectangle: right holds the width and bottom the height of the first tab.
    // PlaceEffectTabs reads bottom as the height of one tab, so Width() or Height() arithmetic on
    // m_tab would be wrong.
    m_tab = RECT{x, y, width, height};
    EnableButton(ID_DECORATION, FALSE);
    EnableButton(ID_DECORATION3, FALSE);
    CRect listRect;
    if (m_effectTypes.m_hWnd != nullptr) {
        m_effectTypes.GetWindowRect(&listRect);
        // The space an open type list takes between two tabs: its laid-out height less 6, so a
        // list 126 high moves the tabs below it by 120. It stays 0 or at its former value if the
        // list has no window.
        m_typeListHeight = listRect.Height() - 6;
    }
    if (m_videoTypes.m_hWnd != nullptr) {
        m_videoTypes.GetWindowRect(&listRect);
        m_sourceListHeight = listRect.Height() - 6;
    }

    (void)CMenuEx::LoadImageStrip(m_menuImages, IDB_MENU_IMAGES);
    CreatePlayModeMenu();

    OnPlayModeLoop();
    m_nMode = PANEL_MODE_EFFECTS;
    SelectInitialSource();
    SetTimer(kTimerRestoreEffects, 2000, nullptr);
    // The cue is real text in the box, not a drawn overlay. Code that reads the box therefore
    // compares with string 994 and treats a match as empty, as RefreshModeControls and OnCtlColor
    // do; changing the entry here means changing it there.
    if (m_searchBox.m_hWnd != nullptr) m_searchBox.SetWindowText(LoadResString(994));
    PlaceDropHint();
    RefreshModeControls();
    // Audio files dropped on the song list join the current playlist.
    DragAcceptFiles(m_hWnd, TRUE);
    StartSongPlayback();
    // The user's songs are there from the start, so that the render panel's play button plays them before
    // the my-songs page was ever opened.
    PrepareMySongs();
    return TRUE;
}

void CRightDlg::PlaceDropHint() {
    // The hint "支持拖拽添加" and its playing picture (a still first frame where it cannot play) share the
    // gap of the button row below the songs, between the new-playlist button and the clear button: the
    // picture alone would be a control nobody can place.
    if (CWnd* hint = GetDlgItem(IDC_DROP_HINT)) hint->MoveWindow(266, 552, 75, 18, FALSE);
    if (m_dropGif.m_hWnd == nullptr) return;
    // Hint and picture stand side by side: the hint covers x 266 to 341, the picture 346 to 376,
    // which leaves 5 pixels between them.
    m_dropGif.MoveWindow(346, 550, 30, 18, FALSE);
    if (m_dropGif.LoadFromResource(MAKEINTRESOURCE(IDR_DROP_GIF), L"GIF")) {
        m_dropGif.SetBkColor(RGB(255, 255, 255));
        (void)m_dropGif.Draw();
    }
}

void CRightDlg::RegisterButtons() {
    struct Entry {
        int id;
        const wchar_t* section;
        UINT tip;  // a string-table tip, or 0
        const wchar_t* text;
    };
    static constexpr Entry kButtons[] = {
        {ID_EFFECT_TAB_GENERAL, L"BT_GENERALEFFECT", 0, L"常规特效"},
        {ID_EFFECT_TAB_SPECIAL, L"BT_SPECIALEFFECT", 0, L"特殊特效"},
        {ID_EFFECT_TAB_COLOUR, L"BT_SETCOLOR", 0, L"色彩调节"},
        {ID_EFFECT_TAB_BEAUTY, L"BT_MASKEFFECT", 0, L"美颜"},
        {ID_EFFECT_TAB_TEXT, L"BT_TEXTEFFECT", 0, L"文字特效"},
        {SOURCE_CMD_MEDIA, L"BT_MEDIAPLAY", 0, L"媒体文件"},
        {SOURCE_CMD_SLIDESHOW, L"BT_PICVIEW", 0, L"图片幻灯"},
        {SOURCE_CMD_CAMERA, L"BT_CAMSETUP", 0, L"摄像头"},
        {ID_MODE_LOOP_BUTTON, L"BTN_MODELOOP", 774, nullptr},
        {ID_MODE_RANDOM_BUTTON, L"BTN_MODERANDOM", 775, nullptr},
        {ID_MODE_LOOPONE_BUTTON, L"BTN_MODELOOPONE", 776, nullptr},
        {ID_MODE_INTURN_BUTTON, L"BTN_MODEINTURN", 773, nullptr},
        {ID_CLEAR_PLAYLIST, L"BTN_CLEARMUSIC", 624, nullptr},
        {ID_DECORATION, L"BT_STATIC", 0, L"已选特效"},
        {ID_ADD_LOCAL_SONGS, L"BTN_LOCAL_MUSIC", 806, nullptr},
        {ID_ADD_PLAYLIST, L"BTN_ADDCLASS", 0, L"新建歌单"},
        {ID_DECORATION3, L"BT_STATIC3", 0, nullptr},
        {ID_SONG_UP, L"BT_UP", 785, nullptr},
        {ID_SONG_DOWN, L"BT_DOWN", 786, nullptr},
        {ID_SEARCH_CLEAR, L"BT_SEARCHCLEAR", 0, nullptr},
        {ID_SEARCH_NEXT, L"BT_KTVSEARCHE", 0, nullptr},
    };
    // All buttons are registered first and CreateButtons then makes them, so GetButton has
    // something to find in the loop below. An entry's fixed text wins over its tip:
    // ID_CLEAR_PLAYLIST has no text and shows string 624 both as tip and as name, while
    // ID_DECORATION3 has neither and gets no text.
    for (const Entry& entry : kButtons) {
        const CString tip = entry.tip != 0 ? LoadResString(entry.tip) : CString();
        AddButton(entry.id, entry.section, tip.GetString());
    }
    CreateButtons(this, PanelSkinFile());
    // Our skin draws no words into its pictures: the buttons show their names (or tips) as window texts.
    for (const Entry& entry : kButtons) {
        CSkinButton* button = GetButton(entry.id);
        if (button == nullptr) continue;
        if (entry.text != nullptr)
            button->SetWindowText(entry.text);
        else if (entry.tip != 0)
            button->SetWindowText(LoadResString(entry.tip));
    }
}

void CRightDlg::CreatePlayModeMenu() {
    m_playModeMenu = std::make_unique<CMenuEx>(80, 20, 30);
    // On failure the menu object stays but has no handle, which is why ApplyPlayMode tests
    // GetSafeHmenu as well as the pointer.
    if (!m_playModeMenu->CreatePopupMenu()) return;
    const int items[4][2] = {
        {ID_PLAY_INTURN, 773}, {ID_PLAY_LOOP, 774}, {ID_PLAY_RANDOM, 775}, {ID_PLAY_LOOPONE, 776}};
    for (const auto& item : items)
        m_playModeMenu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(item[0]),
                                   LoadResString(static_cast<UINT>(item[1])).GetString());
    // Each mode shows the ring; the mode in use, the ring with its tick.
    for (UINT i = 0; i < 4; ++i) m_playModeMenu->SetImageIndex(i, kMenuImageRing);
    m_playModeMenu->SetImageList(&m_menuImages);
    m_playModeMenu->SetFont(GetInterfaceGdiFont());
    m_playModeMenu->ChangeToOwnerDraw(m_playModeMenu.get());
}

void CRightDlg::ShowControl(int id, bool show) {
    CWnd* control = GetDlgItem(id);
    if (control != nullptr) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CRightDlg::ShowButtonOf(int id, bool show) {
    ShowButton(id, show ? SW_SHOW : SW_HIDE);
}

// Works out each control's visibility from m_nMode, m_nTypeList and the source part's page and
// list, so callers set those before calling. It can be called at any time and as often as needed,
// as it keeps no state of its own. An m_nTypeList that names neither type list, as the colour,
// text and beauty tabs pass, hides both. In the sources mode page 146 hides both source lists
// whatever the source list is.
void CRightDlg::RefreshModeControls() {
    HideSearchSuggestions();
    const bool effects = m_nMode == PANEL_MODE_EFFECTS;
    const bool sources = m_nMode == PANEL_MODE_SOURCES;
    const bool myMusic = m_nMode == PANEL_MODE_MYMUSIC;
    ShowControl(IDC_EFFECT_TYPES, effects && m_nTypeList == IDC_EFFECT_TYPES);
    ShowControl(IDC_SPECIAL_TYPES, effects && m_nTypeList == IDC_SPECIAL_TYPES);
    for (const int id : kEffectsControls) ShowControl(id, effects);
    for (const int id : kEffectsButtons) ShowButtonOf(id, effects);
    for (const int id : kSourceButtons) ShowButtonOf(id, sources);
    const int sourcePage = m_sources->GetSourcePage(), sourceList = m_sources->GetSourceList();
    ShowControl(IDC_VIDEO_TYPES, sources && sourcePage != 146 && sourceList == IDC_VIDEO_TYPES);
    ShowControl(IDC_PICTURE_TYPES, sources && sourcePage != 146 && sourceList == IDC_PICTURE_TYPES);
    for (const int id : kMyMusicControls) ShowControl(id, myMusic);
    for (const int id : kMyMusicButtons) ShowButtonOf(id, myMusic);
    ShowButtonOf(ID_DECORATION3, myMusic);
    // The drop picture goes with the songs, where files are dropped; elsewhere it would float over nothing.
    ShowControl(IDC_DROP_GIF, myMusic);
    ShowControl(IDC_DROP_HINT, myMusic);
    if (myMusic) {
        CString text;
        if (m_searchBox.m_hWnd != nullptr) m_searchBox.GetWindowText(text);
        // The clear button works only when there is something of the user's to clear: an empty box
        // and one that shows the cue text both disable it.
        EnableButton(ID_SEARCH_CLEAR, !text.IsEmpty() && text != LoadResString(994) ? TRUE : FALSE);
    }
    UpdateEmptySongListHint();
    // The library window fills the body in its mode; showing the panel there would cover it.
    if (m_nMode != PANEL_MODE_LIBRARY) CSkinDialog::ShowWindow(SW_SHOW);
}

// Shows either the song list or the hint with its links, not both; a list without a window counts
// as empty. Outside the my-music mode everything here is hidden. It has to run again whenever the
// number of rows changes between none and some.
void CRightDlg::UpdateEmptySongListHint() {
    const bool myMusic = m_nMode == PANEL_MODE_MYMUSIC;
    const bool hasSongs = m_songList.m_hWnd != nullptr && m_songList.GetItemCount() > 0;
    ShowControl(IDC_SONG_LIST, myMusic && hasSongs);
    for (const int id : {IDC_EMPTY_HINT, IDC_LINK_LIBRARY, IDC_LINK_ADDMUSIC, IDC_OR_TEXT})
        ShowControl(id, myMusic && !hasSongs);
    ShowControl(IDC_SEARCH_HINT, false);
    ShowControl(IDC_LINK_LIBRARY2, false);
}

LRESULT CRightDlg::OnModeEffects(WPARAM, LPARAM) {
    m_nMode = PANEL_MODE_EFFECTS;
    ShowPage(m_nEffectPage);
    RefreshModeControls();
    return 0;
}

LRESULT CRightDlg::OnModeSources(WPARAM, LPARAM) {
    m_nMode = PANEL_MODE_SOURCES;
    ReleaseEffectPages(0);
    // The last source page comes back; the slide show's is the first one.
    switch (m_sources->GetSourcePage()) {
        case SOURCE_PAGE_CAMERA:
            m_sources->OnBtnCamera();
            break;
        case SOURCE_PAGE_MEDIA:
            m_sources->OnBtnMediaSource();
            break;
        default:
            m_sources->OnBtnPictureSource();
            break;
    }
    RefreshModeControls();
    return 0;
}

// The panel's own window is not hidden here. RefreshModeControls hides the controls of the other
// modes and, for this mode alone, leaves out the call that shows the panel.
LRESULT CRightDlg::OnModeLibrary(WPARAM, LPARAM) {
    m_nMode = PANEL_MODE_LIBRARY;
    RefreshModeControls();
    return 0;
}

LRESULT CRightDlg::OnModeMyMusic(WPARAM, LPARAM) {
    if (!m_searchRectSet && m_searchBox.m_hWnd != nullptr) {
        m_searchRectSet = true;
        CRect rect;
        m_searchBox.GetClientRect(&rect);
        // Moves the text area without resizing it: a client area of 0,0 to 100,20 becomes 3,5 to
        // 103,25. m_searchRectSet keeps this to the first visit on which the box has a window.
        rect.OffsetRect(3, 5);
        m_searchBox.SetRect(&rect);
    }
    m_nMode = PANEL_MODE_MYMUSIC;
    EnterMyMusic();
    return 0;
}

void CRightDlg::PrepareMySongs() {
    // The grade view and the lyric worker come first: a song started from the page or from the render
    // panel's play button needs both for its lyric and its score.
    LoadLyricStyle();
    if (!m_myMusicEntered) {
        // Both OnInitDialog and EnterMyMusic come through here, so the flag is set before loading
        // and the lists are read from file once; a second read could replace songs added since.
        // InitMySongs below has its own test and is tried again on each visit until the store is
        // ready.
        m_myMusicEntered = true;
        SongLists().Store().LoadSongLists();
        m_ownSongHost->EnablePlayerButtons(int(SongLists().Store().GetSongs().size()), false);
    }
    if (!SongLists().Store().IsReady()) InitMySongs();
    // The scoring part starts with the song lists; one the sound module could not give then starts now.
    InitGradeModule();
}

void CRightDlg::EnterMyMusic() {
    LoadLyricStyle();
    HideSourcePage(m_sources->GetSourcePage());
    ReleaseEffectPages(0);
    RefreshModeControls();
    if (m_selectLastSong) {
        // A song the library added since the last visit: its row is brought into view, not left selected.
        m_selectLastSong = false;
        const int last = m_songList.m_hWnd != nullptr ? m_songList.GetItemCount() - 1 : -1;
        if (last >= 0) {
            (void)m_songList.SetItemState(last, LVIS_SELECTED, LVIS_SELECTED);
            (void)m_songList.EnsureVisible(last, FALSE);
            m_songList.RepositionScrollBars();
            (void)m_songList.SetItemState(last, 0, LVIS_SELECTED);
        }
        // The choice between list and hint is made once more 50 ms later in OnTimer, which kills
        // the timer so that it fires a single time.
        SetTimer(kTimerEmptyListHint, 50, nullptr);
    }
    PrepareMySongs();
    // RefreshModeControls above has shown all of kMyMusicButtons, and the four play-mode buttons
    // are among them. This call hides all but the one for the current mode, so it has to come
    // after.
    ApplyPlayMode(m_nPlayMode);
    if (startKtvMode != 0) {
        OpenLibraryIfNoSongs();
        startKtvMode = 0;
    }
}

// The current tab is marked by being disabled, which also keeps it from being pressed again; the
// other four are enabled. An id that is none of the five enables them all.
void CRightDlg::MarkEffectTab(int commandId) {
    for (const int id : {ID_EFFECT_TAB_GENERAL, ID_EFFECT_TAB_SPECIAL, ID_EFFECT_TAB_COLOUR,
                         ID_EFFECT_TAB_BEAUTY, ID_EFFECT_TAB_TEXT})
        EnableButton(id, id != commandId ? TRUE : FALSE);
}

void CRightDlg::MarkSourceTab(int commandId) {
    for (const int id : kSourceButtons) EnableButton(id, id != commandId ? TRUE : FALSE);
}

// Stacks the tabs below the first one and leaves room for the open type list under its own tab.
// With y 10, tab height 30 and list height 120, the general tab puts the others at 160, 190, 220
// and 250. The special tab leaves itself at 40 and puts the rest at 201, 231 and 261, 11 further
// down than the list alone would need. With any other tab no list is open and they sit at 40, 70,
// 100 and 130.
void CRightDlg::PlaceEffectTabs(int tab) {
    const int x = m_tab.left, y = m_tab.top, h = m_tab.bottom, l = m_typeListHeight;
    int special = y + h, colour = y + 2 * h, beauty = y + 3 * h, text = y + 4 * h;
    if (tab == ID_EFFECT_TAB_GENERAL) {
        special = y + h + l;
        colour = y + 2 * h + l;
        beauty = y + 3 * h + l;
        text = y + 4 * h + l;
    } else if (tab == ID_EFFECT_TAB_SPECIAL) {
        colour = y + 2 * h + l + 11;
        beauty = y + 3 * h + l + 11;
        text = y + 4 * h + l + 11;
    }
    const int places[4][2] = {{ID_EFFECT_TAB_SPECIAL, special},
                              {ID_EFFECT_TAB_COLOUR, colour},
                              {ID_EFFECT_TAB_BEAUTY, beauty},
                              {ID_EFFECT_TAB_TEXT, text}};
    for (const auto& place : places) {
        (void)SetButtonPos(place[0], x, place[1]);
        RepositionButton(place[0]);
    }
}

// The common path of the five tabs. m_bSpecialTab is set before ShowPage, which reads it to choose
// the general page's category, and m_nTypeList before RefreshModeControls, which reads it to
// choose the list. Type lists are filled when first needed. m_nEffectPage is kept so that
// OnModeEffects can bring the same page back after another mode.
void CRightDlg::EffectTab(int tab, int page, int typeList, bool special) {
    if (tab == ID_EFFECT_TAB_GENERAL && !m_effectTypesFilled) FillEffectTypeList();
    if (tab == ID_EFFECT_TAB_SPECIAL && !m_specialTypesFilled) FillSpecialTypeList();
    if (tab == ID_EFFECT_TAB_GENERAL || tab == ID_EFFECT_TAB_SPECIAL) m_bSpecialTab = special;
    ShowPage(page);
    m_nEffectPage = page;
    MarkEffectTab(tab);
    PlaceEffectTabs(tab);
    m_nTypeList = typeList;
    RefreshModeControls();
}

void CRightDlg::OnTabGeneral() {
    EffectTab(ID_EFFECT_TAB_GENERAL, PAGE_GENERAL, IDC_EFFECT_TYPES, false);
}

void CRightDlg::OnTabSpecial() {
    // Returns to the special page last chosen from the list and not to a fixed one;
    // OnClickSpecialType keeps m_nSpecialPage up to date.
    EffectTab(ID_EFFECT_TAB_SPECIAL, m_nSpecialPage, IDC_SPECIAL_TYPES, true);
}

void CRightDlg::OnTabColour() {
    EffectTab(ID_EFFECT_TAB_COLOUR, PAGE_COLOUR, 0, m_bSpecialTab);
}

void CRightDlg::OnTabBeauty() {
    EffectTab(ID_EFFECT_TAB_BEAUTY, PAGE_BEAUTY, IDC_NO_TYPE_LIST, m_bSpecialTab);
}

void CRightDlg::OnTabText() {
    EffectTab(ID_EFFECT_TAB_TEXT, PAGE_TEXT, 0, m_bSpecialTab);
}

void CRightDlg::FillEffectTypeList() {
    // Without a window the filled flag stays false, so the next press of the tab tries again. The
    // flag is what keeps later presses from adding the rows twice.
    if (m_effectTypes.m_hWnd == nullptr) return;
    CRect client;
    m_effectTypes.GetFullClientRect(&client);
    m_effectTypes.InsertColumn(0, L"", LVCFMT_LEFT, client.Width());
    const std::vector<CString> names = SplitNames(514);
    // Of the first seven categories the list leaves out the newest (5) and the host's (6).
    for (int i = 0; i < static_cast<int>(names.size()) && i < 5; ++i) {
        const int row = m_effectTypes.InsertItem(i, Indented(names[static_cast<std::size_t>(i)]));
        (void)m_effectTypes.SetItemData(row, reinterpret_cast<const void*>(static_cast<std::intptr_t>(i)));
    }
    m_effectTypesFilled = true;
}

void CRightDlg::FillSpecialTypeList() {
    if (m_specialTypes.m_hWnd == nullptr) return;
    CRect client;
    m_specialTypes.GetFullClientRect(&client);
    m_specialTypes.InsertColumn(0, L"", LVCFMT_LEFT, client.Width());
    const std::vector<CString> names = SplitNames(944);
    // The order of the names in string 944 is part of the program's logic: each row carries its
    // index as item data, OnClickSpecialType turns 0 to 3 into a page through kPages and handles 4
    // and 5 by themselves, and ShowPage selects rows by the same numbers. All three have to change
    // together.
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const int row = m_specialTypes.InsertItem(i, Indented(names[static_cast<std::size_t>(i)]));
        (void)m_specialTypes.SetItemData(row, reinterpret_cast<const void*>(static_cast<std::intptr_t>(i)));
    }
    m_specialTypesFilled = true;
}

void CRightDlg::SelectRow(CSkinListCtrl& list, int row) {
    if (list.m_hWnd == nullptr || row < 0 || row >= list.GetItemCount()) return;
    (void)list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CRightDlg::OnClickEffectType(NMHDR* header, LRESULT* result) {
    *result = 0;
    // A click on the empty part of a list arrives with item -1, so the row is tested before its
    // data is read.
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (row < 0 || row >= m_effectTypes.GetItemCount()) return;
    CSkinDialog* page = EffectPages::Find(PAGE_GENERAL);
    if (page == nullptr) return;
    // The category is remembered only when the general page exists; ShowPage uses it to restore
    // the same category when the page is made again.
    m_nGeneralCategory = static_cast<int>(reinterpret_cast<std::intptr_t>(m_effectTypes.GetItemData(row)));
    if (auto* general = dynamic_cast<CGeneralEffectDlg*>(page))
        (void)general->ShowCategory(m_nGeneralCategory);
}

void CRightDlg::OnClickSpecialType(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (row < 0 || row >= m_specialTypes.GetItemCount()) return;
    const int item = static_cast<int>(reinterpret_cast<std::intptr_t>(m_specialTypes.GetItemData(row)));
    const auto choose = [this](int page) {
        ShowPage(page);
        m_nEffectPage = page;
        m_nSpecialPage = page;
    };
    static constexpr int kPages[4] = {PAGE_XRAY, PAGE_MULTICHANNEL, PAGE_DOUBLEIMAGE, PAGE_DIGIMAGE};
    if (item >= 0 && item < 4) {
        choose(kPages[item]);
    } else if (item == 4) {
        // This entry has no page of its own but is a category of the general page. If that page is
        // already there, only its category changes; if not, it is made first and looked up again,
        // because making it can fail and leave null.
        if (EffectPages::Find(PAGE_GENERAL) == nullptr) choose(PAGE_GENERAL);
        auto* page = dynamic_cast<CGeneralEffectDlg*>(EffectPages::Find(PAGE_GENERAL));
        if (page != nullptr) (void)page->ShowCategory(GENERAL_CATEGORY_SPECIAL);
    } else if (item == 5) {
        // The restore timer fires two seconds after the window is made, and a click can come
        // sooner. The selected effects are therefore restored here before the mask page opens.
        m_selectedEffects->InitAndRestoreOnce();
        choose(PAGE_MASK);
    }
}

// Puts one effect page in the panel. The source page is hidden and the other effect pages are
// released first; an existing page is then simply shown, and a missing one is made, created as a
// child window and given its layout. Afterwards the type list's row is selected to match. If the
// page cannot be made, the call returns early with m_nShownPage unchanged, although the former
// page is already gone.
void CRightDlg::ShowPage(int pageId) {
    IRightNeighbours& n = RightNeighbours::Get();
    HideSourcePage(m_sources->GetSourcePage());
    ReleaseEffectPages(pageId);
    CSkinDialog* page = EffectPages::Find(pageId);
    bool made = false;
    if (page != nullptr && page->m_hWnd != nullptr) {
        page->ShowWindow(SW_SHOWNORMAL);
    } else {
        page = EffectPages::Make(pageId, this);
        // A page that is not built, or whose window cannot be made, leaves the panel without a page.
        if (page == nullptr) return;
        if (page->m_hWnd == nullptr && !page->Create(static_cast<UINT>(pageId), this)) {
            // Drops the object whose window failed, so that the next ShowPage makes a new one
            // instead of finding a page without a window.
            EffectPages::Release(pageId);
            return;
        }
        made = true;
        page->ShowWindow(SW_SHOWNORMAL);
        AddLayout(PanelSkinFile(), L"ChildWindowPosition", page, TRUE);
    }
    switch (pageId) {
        case PAGE_GENERAL:
            if (auto* general = dynamic_cast<CGeneralEffectDlg*>(page)) {
                // The general page serves two tabs. Under the special tab it shows the special
                // category and row 4 of that list; under any other it returns to the last category
                // clicked. With a negative category and no special tab it is left as it opened.
                if (!m_bSpecialTab && m_nGeneralCategory >= 0) {
                    (void)general->ShowCategory(m_nGeneralCategory);
                    SelectRow(m_effectTypes, m_nGeneralCategory);
                } else if (m_bSpecialTab) {
                    (void)general->ShowCategory(GENERAL_CATEGORY_SPECIAL);
                    SelectRow(m_specialTypes, 4);
                }
            }
            break;
        case PAGE_MASK:
            SelectRow(m_specialTypes, 5);
            break;
        case PAGE_DIGIMAGE:
        case PAGE_DOUBLEIMAGE:
        case PAGE_XRAY:
        case PAGE_MULTICHANNEL: {
            // Only a page made just now has its module set up again; one that was merely shown
            // keeps its state. The row numbers below are the reverse of kPages in
            // OnClickSpecialType, so PAGE_XRAY gives 0 and PAGE_DIGIMAGE gives 3.
            if (made) n.ReinitPageModule(pageId);
            const int row = pageId == PAGE_DIGIMAGE      ? 3
                            : pageId == PAGE_DOUBLEIMAGE ? 2
                            : pageId == PAGE_XRAY        ? 0
                                                         : 1;
            SelectRow(m_specialTypes, row);
            break;
        }
        default:
            break;
    }
    ApplyLayouts();
    m_nShownPage = pageId;
}

void CRightDlg::HidePage(int pageId) {
    CSkinDialog* page = EffectPages::Find(pageId);
    if (page != nullptr && page->m_hWnd != nullptr) page->ShowWindow(SW_HIDE);
}

// Releases all effect pages but the one whose id is keep; callers pass 0 to keep none.
void CRightDlg::ReleaseEffectPages(int keep) {
    IRightNeighbours& n = RightNeighbours::Get();
    for (const int id : kEffectPagesInReleaseOrder) {
        if (id == keep) continue;
        CSkinDialog* page = EffectPages::Find(id);
        if (page == nullptr) continue;
        // A running text effect keeps its text: the text page only hides while it holds some.
        if (id == PAGE_TEXT && !FrameNeighbours::AppClosing() && EffectPages::HoldsText(id)) {
            // The hidden page stays registered with its window, so ShowPage finds it later and
            // shows it without making it again.
            HidePage(id);
            continue;
        }
        // The order matters for each page: its layout entry goes first, so that a later
        // ApplyLayouts does not reach a page that is gone, then its window, then the object. The
        // colour page's filter dialog is released ahead of all three.
        if (id == PAGE_COLOUR) n.ReleaseFilterDialog();
        (void)RemoveLayout(page);
        if (page->m_hWnd != nullptr) page->DestroyWindow();
        EffectPages::Release(id);
    }
}

void CRightDlg::HideSourcePage(int sourcePage) {
    m_sources->HideSourcePage(sourcePage);
}

void CRightDlg::ReleaseSourcePanels(int keep) {
    m_sources->ReleaseSourcePanels(keep);
}

// Turns a menu command into the mode's button, the menu's tick and the stored mode. Any command
// that is not one of the other three, such as 0, becomes loop, so m_nPlayMode holds one of the
// four known modes afterwards.
void CRightDlg::ApplyPlayMode(int command) {
    int button = ID_MODE_LOOP_BUTTON;
    switch (command) {
        case ID_PLAY_INTURN:
            button = ID_MODE_INTURN_BUTTON;
            break;
        case ID_PLAY_RANDOM:
            button = ID_MODE_RANDOM_BUTTON;
            break;
        case ID_PLAY_LOOPONE:
            button = ID_MODE_LOOPONE_BUTTON;
            break;
        default:
            command = ID_PLAY_LOOP;
            break;
    }
    // The radio call ticks the given item and clears the others of the range; it is left out while
    // there is no usable menu, and the button and the stored mode still change.
    if (m_playModeMenu && m_playModeMenu->GetSafeHmenu() != nullptr)
        (void)m_playModeMenu->CheckMenuRadioItem(ID_PLAY_INTURN, ID_PLAY_INTURN + 4,
                                                 static_cast<UINT>(command), MF_BYCOMMAND);
    // The mode's button shows in my-music mode only; the others never show.
    for (const int id : kPlayModeButtons) ShowButtonOf(id, id == button && m_nMode == PANEL_MODE_MYMUSIC);
    m_nPlayMode = command;
}

// Pressing the visible mode button does not step to the next mode but opens the menu at the
// cursor. GetCursorPos gives screen coordinates, which is what a popup menu expects, and the
// chosen item comes back to this window as a command.
void CRightDlg::OnPlayModeButton(UINT) {
    if (!m_playModeMenu) return;
    POINT cursor{};
    (void)::GetCursorPos(&cursor);
    (void)m_playModeMenu->TrackPopupMenu(0, cursor.x, cursor.y, m_hWnd);
}

void CRightDlg::OnPaint() {
    // The background first: painted after it, the frame line is not covered by it.
    CBmpBkDlg::OnPaint();
    CRect client;
    GetClientRect(&client);
    if (m_nMode == PANEL_MODE_EFFECTS) {
        CClientDC dc(this);
        CPen pen(PS_SOLID, 1, kFrameLine);
        CPen* old = dc.SelectObject(&pen);
        // Only the left, bottom and right sides are drawn; the top stays open. In a client area
        // 400 by 600 they run from (221, 306) down to 566, across to 391 and up again. LineTo
        // leaves out its end point, so the last line goes to top - 1 in order to colour the pixel
        // at top.
        const int left = client.right - 179, top = 306, right = client.right - 9, bottom = client.bottom - 34;
        dc.MoveTo(left, top);
        dc.LineTo(left, bottom);
        dc.LineTo(right, bottom);
        dc.LineTo(right, top - 1);
        // The old pen goes back before pen is destroyed, because GDI does not delete an object
        // that is still selected.
        dc.SelectObject(old);
        m_paintFlag = true;
    } else if (m_nMode == PANEL_MODE_SOURCES) {
        // The first paint in the sources mode after another mode asks for one more, which clears
        // away what that mode left. Clearing the flag is what ends this: without it each paint
        // would ask for the next without end. The other modes set the flag again.
        if (m_paintFlag) {
            Invalidate();
            m_paintFlag = false;
        }
    } else {
        m_paintFlag = true;
    }
}

BOOL CRightDlg::OnEraseBkgnd(CDC* dc) {
    return CBmpBkDlg::OnEraseBkgnd(dc);
}

HBRUSH CRightDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    const HBRUSH brush = CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
    // The cue text is grey; what the user types is drawn in the box's own colour.
    if (wnd != nullptr && dc != nullptr && wnd->GetDlgCtrlID() == IDC_SEARCH_BOX) {
        CString text;
        wnd->GetWindowText(text);
        if (text == LoadResString(994)) dc->SetTextColor(kCueText);
    }
    return brush;
}

void CRightDlg::OnTimer(UINT_PTR id) {
    if (id == kTimerEmptyListHint) {
        KillTimer(kTimerEmptyListHint);
        UpdateEmptySongListHint();
        return;
    }
    if (id == kTimerRestoreEffects) {
        // One tick: the selected effects come back, then the sound test the start flag asked for; on a first
        // run the guide's closing opens it instead.
        KillTimer(kTimerRestoreEffects);
        // The mask row of the special list may have made this call already, before the timer
        // fired.
        m_selectedEffects->InitAndRestoreOnce();
        m_selectedListFilled = true;
        if (startSoundTest != 0 && !UserSettings::Instance()->IsFirstRun()) ShowSoundTestOnce();
        return;
    }
    CBmpBkDlg::OnTimer(id);
}

// Everything that reads the lists comes first: the selected effects and the song lists are saved
// while their controls still hold rows. Then playback and downloads stop, so that nothing new
// arrives, and the rows, images and menu go. Sources and pages follow, then the links they use,
// and the base call destroys the window last. Without a window the call returns FALSE and does
// none of this, so a second call has no effect.
BOOL CRightDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    IRightNeighbours& n = RightNeighbours::Get();
    EndAccountSwitch();
    SaveSelectedEffects();
    // The one-shot masks' removals must not outlive the pools they remove from.
    m_selectedEffects->CancelDelayedRemovals();
    KillTimer(kTimerRestoreEffects);
    // Only lists that were read are written back: an unread store would empty the user's file.
    if (SongLists().Store().IsLoaded()) (void)SongLists().Store().SaveSongLists();
    UploadPlayCounts();
    StopSongPlayback();
    // The downloads' messages go with the window, as the song session's queue over this panel's store does.
    m_session.DetachDownloads();
    for (CSkinListCtrl* list :
         {&m_effectTypes, &m_specialTypes, &m_selectedList, static_cast<CSkinListCtrl*>(&m_songList)})
        if (list->m_hWnd != nullptr) (void)list->DeleteAllItems();
    (void)m_menuImages.DeleteImageList();
    m_dropGif.Unload();
    if (m_playModeMenu) (void)m_playModeMenu->DestroyMenu();
    m_playModeMenu.reset();
    m_sources->ReleaseSources();
    // The media lists are the source module's windows, which go with the panel.
    Media().DropLists();
    ReleaseEffectPages(0);
    ReleaseSourcePanels(0);
    n.ReleaseSoundTest();
    // Withdrawn only after the pages are released, since a page may still call the panel while it
    // closes. Each Install(nullptr) also has to come before the reset below, or the installed
    // pointer would name a destroyed link.
    if (m_pageLink && &PanelNeighbours::Panel() == m_pageLink.get()) PanelNeighbours::Install(nullptr);
    if (m_pageServices && &PageServices::Get() == m_pageServices.get()) PageServices::Install(nullptr);
    if (&EffectDownloadPages::Get() == &PanelEffectDownloadPages()) EffectDownloadPages::Install(nullptr);
    m_pageLink.reset();
    // Undoes the JoinFrameOutput of OnInitDialog, so the logo is drawn on frames only while there
    // is a window.
    m_overlay->LeaveFrameOutput();
    return CBmpBkDlg::DestroyWindow();
}

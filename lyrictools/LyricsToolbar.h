// CLyricsToolbar (template 387): the strip of sixteen skinned buttons beside the desktop lyrics, shown while
// the mouse is over them. It stands above the window when there is room, else below; the buttons change the
// look of the desktop lyrics, lock them and switch the vocal track; which ones are enabled follows the
// current song's quality. The desktop lyrics reach it through their toolbar interface; the shell makes its
// window when the desktop lyrics ask and releases it when they go. UI thread.
#pragma once

#include <memory>

#include "core/Singleton.h"
#include "desklyrics/DeskLyricToolbar.h"
#include "online/HttpRequestTask.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"

class CMenu;
struct SongInfo;

constexpr UINT IDD_LYRICS_TOOLBAR = 387;
constexpr int IDC_TOOLBAR_LINE1 = 1552;
constexpr int IDC_TOOLBAR_LINE2 = 1553;

namespace lyrictools {

constexpr int ID_BTN_ADDFONTSIZE = 65377;
constexpr int ID_BTN_REDUCTIONFONTSIZE = 65378;
constexpr int ID_BTN_SHAKELIGHT = 65379;
constexpr int ID_BTN_SETTING = 65380;
constexpr int ID_BTN_CLOSEDLG = 65381;
constexpr int ID_BTN_SETCOLOR = 65382;
constexpr int ID_BTN_ADDSECONDS = 65383;
constexpr int ID_BTN_REDUCESECONDS = 65384;
constexpr int ID_BTN_LASTSONG = 65385;
constexpr int ID_BTN_NEXTSONG = 65386;
constexpr int ID_BTN_PLAY = 65387;
constexpr int ID_BTN_LOG = 65388;
constexpr int ID_BTN_SEARCHLRC = 65389;
constexpr int ID_BTN_LOCK = 65390;
constexpr int ID_BTN_LRCWRONG = 65391;
constexpr int ID_BTN_LOCALLRC = 65392;

// The buttons' enabled states for a current song (null: none), as the toolbar sets them when it is made and
// the right-hand panel when the song changes: play, lyric search, lyric error, time shift, previous/next.
struct ButtonRule {
    bool play = false;
    bool lyricSearch = false;
    bool lyricError = false;
    bool timeShift = false;
    bool prevNext = false;
};
ButtonRule ButtonRuleFor(const SongInfo* song);
// The local-lyric button shows "linked" when the song's saved lyric location is neither empty nor "Second"
// (in any case).
bool HasSavedLyric(const SongInfo& song);

constexpr UINT IDR_COLOUR_MENU = 388;
constexpr UINT IDR_OPTIONS_MENU = 389;
constexpr UINT IDR_REPORT_MENU = 391;
// From the lyric manager's worker once a linked lyric file is loaded: wParam a heap LyricFileLoad (the
// receiver frees it) whose tag is the link value. The toolbar's own reply, apart from the lyric search's
// (lyricsearchid::WM_USER_LOCAL_LYRIC_LOADED), which asks the same worker with its own number.
constexpr UINT WM_USER_LINK_LOADED = WM_USER + 134;
// The error kind a command of the report menu names; empty for any other command.
CString ReportKindForCommand(UINT id);
// The report's form text: Error, Location, Song and Singer, in this order.
CString LyricReportForm(const CString& kind, const SongInfo* song);
// The colour template a command of the colour menu picks; -1 for any other command.
int ColourTemplateForCommand(UINT id);

}  // namespace lyrictools

class CLyricsToolbar : public CBmpBkDlg, public IDeskLyricToolbar, public Singleton<CLyricsToolbar> {
public:
    ~CLyricsToolbar() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;

    // IDeskLyricToolbar.
    void MoveBeside(int left, int top, int width, int height, BOOL show) override;
    bool IsAbove() const override { return m_above; }
    bool IsShown() const override;
    void Show(bool show) override;
    RECT ScreenRect() const override;
    void SetTrackButton(int state) override;

    // What the right-hand panel calls when the song changes (null: none): the buttons enabled by the song's
    // quality and the local-lyric button's state, as the toolbar sets them when it is made.
    void ApplySongState(const SongInfo* song);
    void SetPlayButtonState(int state);
    void SetLocalLyricButtonState(int state);
    void EnableButtons(BOOL play, BOOL lyricSearch, BOOL lyricError, BOOL timeShift, BOOL prevNext);

    // Where a button's menu opens, in screen pixels, and the flags that open it there: up from the button's
    // top edge while the toolbar stands above the lyrics, else down from its bottom edge.
    POINT MenuAnchor(int buttonId, UINT* flags) const;

    // Posts the report unless one still runs (then it is dropped): a song from a local file is never
    // reported.
    void SubmitLyricReport(const CString& form, const SongInfo* song);
    const CString& ReportText() const { return m_report; }
    bool ReportPending() const { return m_pendingReport != nullptr; }

    // Links a lyric file from disk to the current song (link 1) or gives the song back its saved lyric (0):
    // a missing file is ignored, an unknown format is refused with a warning, otherwise the lyric manager's
    // worker (when it runs) reads and parses the file, and the right-hand panel is told once it is loaded.
    // False when nothing was linked.
    bool LoadLocalLyric(const CString& path, int link);

    BOOL DestroyWindow() override;

    int MinWidth() const { return m_minWidth; }
    int MinHeight() const { return m_minHeight; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    friend class Singleton<CLyricsToolbar>;
    CLyricsToolbar();

    void PlaceByLyricsWindow();
    void InitButtons();
    void PlaceDivisionLines();

    void OnBigger();
    void OnSmaller();
    void OnTrack();
    void OnCloseLyrics();
    void OnLock();
    void OnPrevious();
    void OnPlay();
    void OnNext();
    void OnMainWindow();
    void OnColourMenu();
    void OnReportMenu();
    void SendLyricReport();
    LRESULT OnHttpDone(WPARAM wParam, LPARAM lParam);
    void OnOptionsMenu();
    void OnEarlier();
    void OnLater();
    void OnSearchLyric();
    void OnLocalLyric();
    LRESULT OnLinkLoaded(WPARAM wParam, LPARAM lParam);
    // Tells the right-hand panel of a linked lyric file.
    void PostLink(const CString& path, int link);
    // Holds the desktop lyrics visible and tracks the menu's first pop-up beside the button; returns the
    // command, or 0 when the menu was dismissed (the hold then ends unless the cursor is over the lyrics).
    UINT TrackButtonMenu(int buttonId, UINT menuId, void (*prepare)(CMenu& popup));

    RECT m_lyrics{};
    int m_minWidth = 0;
    int m_minHeight = 0;
    bool m_above = true;
    CBitmapStatic m_lines[2];
    CString m_report;
    std::unique_ptr<HttpRequestTask> m_pendingReport;
};

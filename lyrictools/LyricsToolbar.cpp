/*
 * Runs the button bar that sits above or below the desktop lyrics and turns its clicks into player
 * commands, changes to the lyric display, lyric reports and links to lyric files. The free
 * functions at the top hold the rules: which buttons a song allows and what a menu command means.
 * OnInitDialog sizes and places the bar and creates its buttons; later MoveBeside follows the
 * lyrics window and ApplySongState follows the song. Placement records the side in m_above, which
 * also decides which way the popup menus open. Reports and lyric file loads finish later, through
 * OnHttpDone and OnLinkLoaded.
 */
#include "lyrictools/LyricsToolbar.h"

#include <iterator>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "desklyrics/DeskLyricMenu.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/TabBarMessages.h"
#include "lyrics/LyricMessages.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrics/SongInfo.h"
#include "lyrictools/LyricSearchModel.h"
#include "lyrictools/LyricToolNeighbours.h"
#include "online/FormText.h"
#include "online/ServiceSettings.h"
#include "platform/mfc/CMenu.h"
#include "platform/sys/Files.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "skin/SkinFile.h"

namespace lyrictools {

// Chooses by the song's quality alone; no song gives a default-constructed rule. ApplySongState
// hands the result on to EnableButtons, so a new quality value falls into the default case until
// it gets one of its own here.
ButtonRule ButtonRuleFor(const SongInfo* song) {
    if (song == nullptr) return ButtonRule{};
    switch (song->quality) {
        case 0:  // a song from a local file: never reported
            return ButtonRule{true, true, false, true, true};
        case 4:
            return ButtonRule{true, false, false, true, true};
        case 3:  // a scoring song: the scoring view runs its own clock and lyric
            return ButtonRule{false, false, true, false, true};
        default:
            return ButtonRule{true, false, true, true, true};
    }
}

// A local path of "Second", in any letter case, is a marker and not a file, so it counts as no
// saved lyric, just as an empty path does.
bool HasSavedLyric(const SongInfo& song) {
    return !song.localPath.IsEmpty() && song.localPath.CompareNoCase(L"Second") != 0;
}

// The position in the table is the template number: 32775 gives 0, 32773 gives 2 and 32799 gives
// 8. Reordering the entries would change the colours the commands select. An id outside the table,
// including the 0 of a dismissed menu, gives -1.
int ColourTemplateForCommand(UINT id) {
    static constexpr UINT kCommands[] = {32775, 32774, 32773, 32794, 32795, 32796, 32797, 32798, 32799};
    for (int i = 0; i < static_cast<int>(std::size(kCommands)); ++i)
        if (kCommands[i] == id) return i;
    return -1;
}

// The returned text is sent as the report's "Error" field, so it is service data and not just a
// label. An unknown id, or 0 from a dismissed menu, gives an empty string, on which OnReportMenu
// stops.
CString ReportKindForCommand(UINT id) {
    switch (id) {
        case 32787:
            return L"无歌词";
        case 32783:  // "歌词有误" reaches the service under its older name
            return L"歌词错误";
        case 32785:
            return L"词曲不同步";
        default:
            return CString();
    }
}

namespace {

// The song's place on the song server: the media address's last folder and file name.
CString ServerLocation(const SongInfo& song) {
    // For "x/a/b.mp3" the last slash is at 3, the one before it at 1, and the result is "a/b.mp3".
    // With only one slash, as in "a/b.mp3", the second search gives -1 and Mid(0) keeps the whole
    // text. An address with no slash, or with its only slash in front, is returned unchanged.
    const int last = song.media.ReverseFind(L'/');
    if (last <= 0) return song.media;
    const int folder = song.media.Left(last).ReverseFind(L'/');
    return song.media.Mid(folder + 1);
}

}  // namespace

// All four fields are present even without a song; Location, Song and Singer are then empty.
CString LyricReportForm(const CString& kind, const SongInfo* song) {
    return BuildFormText({{L"Error", kind},
                          {L"Location", song != nullptr ? ServerLocation(*song) : CString()},
                          {L"Song", song != nullptr ? song->name : CString()},
                          {L"Singer", song != nullptr ? song->singer : CString()}});
}

}  // namespace lyrictools

using namespace lyrictools;

// The table is a function-local static, built on the first call and then shared by all toolbars.
// The base dialog's table is passed in as its parent, so that one is obtained first.
const CMessageTable& CLyricsToolbar::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CLyricsToolbar>(&CBmpBkDlg::MessageTable())
                                           .Command(ID_BTN_ADDFONTSIZE, &CLyricsToolbar::OnBigger)
                                           .Command(ID_BTN_REDUCTIONFONTSIZE, &CLyricsToolbar::OnSmaller)
                                           .Command(ID_BTN_SHAKELIGHT, &CLyricsToolbar::OnTrack)
                                           .Command(ID_BTN_CLOSEDLG, &CLyricsToolbar::OnCloseLyrics)
                                           .Command(ID_BTN_LOCK, &CLyricsToolbar::OnLock)
                                           .Command(ID_BTN_SETCOLOR, &CLyricsToolbar::OnColourMenu)
                                           .Command(ID_BTN_LRCWRONG, &CLyricsToolbar::OnReportMenu)
                                           .Message(WM_USER_HTTP_DONE, &CLyricsToolbar::OnHttpDone)
                                           .Command(ID_BTN_LASTSONG, &CLyricsToolbar::OnPrevious)
                                           .Command(ID_BTN_PLAY, &CLyricsToolbar::OnPlay)
                                           .Command(ID_BTN_NEXTSONG, &CLyricsToolbar::OnNext)
                                           .Command(ID_BTN_LOG, &CLyricsToolbar::OnMainWindow)
                                           .Command(ID_BTN_SETTING, &CLyricsToolbar::OnOptionsMenu)
                                           .Command(ID_BTN_ADDSECONDS, &CLyricsToolbar::OnEarlier)
                                           .Command(ID_BTN_REDUCESECONDS, &CLyricsToolbar::OnLater)
                                           .Command(ID_BTN_SEARCHLRC, &CLyricsToolbar::OnSearchLyric)
                                           .Command(ID_BTN_LOCALLRC, &CLyricsToolbar::OnLocalLyric)
                                           .Message(WM_USER_LINK_LOADED, &CLyricsToolbar::OnLinkLoaded)
                                           .Build();
    return table;
}

CLyricsToolbar::CLyricsToolbar() : CBmpBkDlg(IDD_LYRICS_TOOLBAR, nullptr) {}

// Inside the destructor this call reaches the class's own DestroyWindow, so a pending report is
// ended before the window goes.
CLyricsToolbar::~CLyricsToolbar() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CLyricsToolbar::GetSkinFile() {
    return GetSkinFolder() + L"/DeskRes/LyricsToolbar.ini";
}

BOOL CLyricsToolbar::OnInitDialog() {
    const CString skinFile = GetSkinFile();
    (void)m_lines[0].SubclassDlgItem(IDC_TOOLBAR_LINE1, this);
    (void)m_lines[1].SubclassDlgItem(IDC_TOOLBAR_LINE2, this);
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinFile);
    // A key absent from the skin file reads as 0. Both values must be known before
    // PlaceByLyricsWindow, which uses them as the bar's actual size and to decide between above
    // and below.
    m_minWidth = SkinReadInt(skinFile, L"Background", L"MinWidth", 0);
    m_minHeight = SkinReadInt(skinFile, L"Background", L"MinHeight", 0);
    PlaceByLyricsWindow();
    InitButtons();
    // The lines are positioned from button rectangles, so this has to follow InitButtons.
    PlaceDivisionLines();
    // The system-wide "show window contents while dragging" setting is left as the user has it: it would
    // change every program's dragging.
    return TRUE;
}

// First placement, taken from the parent window's screen rectangle; the bar is left hidden until
// Show or MoveBeside shows it. Later moves come through MoveBeside, which applies the same
// centring and the same choice of side.
void CLyricsToolbar::PlaceByLyricsWindow() {
    CWnd* lyrics = GetParent();
    RECT r{};
    if (lyrics != nullptr) lyrics->GetWindowRect(&r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The right and bottom members of m_lyrics hold a width and a height, so only left and top can
    // be compared directly with a window rectangle.
    if (m_lyrics.left == r.left && m_lyrics.top == r.top) return;
    // Kept as left, top, width and height.
    m_lyrics = RECT{r.left, r.top, width, height};
    // Centres the bar on the lyrics: with the lyrics at left 100, 800 wide, and a bar of 600, x is
    // 100 + 200 / 2 = 200. A bar wider than the lyrics sticks out equally on both sides.
    const int x = r.left + (width - m_minWidth) / 2;
    int y = r.bottom;
    // The bar goes above only when it fits with room to spare. With a height of 40, a lyrics top
    // of 50 puts it at y 10, while a top of 40 or less puts it under the lyrics.
    m_above = m_minHeight < r.top;
    if (m_above) y = r.top - m_minHeight;
    SetWindowPos(nullptr, x, y, m_minWidth, m_minHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

// The buttons are first described with AddButton, then created together by CreateButtons from the
// skin file. The enabling and the states come last because they act on buttons that exist by then.
void CLyricsToolbar::InitButtons() {
    const CString skinFile = GetSkinFile();
    AddButton(ID_BTN_ADDFONTSIZE, L"BTN_ADDFONTSIZE", L"放大歌词");
    AddButton(ID_BTN_REDUCTIONFONTSIZE, L"BTN_REDUCTIONFONTSIZE", L"缩小歌词");
    AddButton(ID_BTN_SHAKELIGHT, L"BTN_SHAKELIGHT", L"");
    AddButton(ID_BTN_SETTING, L"BTN_SETTING", L"设置");
    AddButton(ID_BTN_CLOSEDLG, L"BTN_CLOSEDLG", L"关闭");
    AddButton(ID_BTN_SETCOLOR, L"BTN_SETCOLOR", L"设置歌词颜色");
    AddButton(ID_BTN_ADDSECONDS, L"BTN_ADDSECONDS", L"歌词前进0.5秒");
    AddButton(ID_BTN_REDUCESECONDS, L"BTN_REDUCESECONDS", L"歌词延后0.5秒");
    AddButton(ID_BTN_LASTSONG, L"BTN_LASTSONG", L"上一首");
    AddButton(ID_BTN_NEXTSONG, L"BTN_NextSONG", L"下一首");
    CStringArray playTips;
    playTips.Add(L"播放");
    playTips.Add(L"暂停");
    AddButtonWithTips(ID_BTN_PLAY, L"BTN_PLAY", playTips);
    AddButton(ID_BTN_LOG, L"BTN_LOG", L"打开主界面");
    AddButton(ID_BTN_SEARCHLRC, L"BTN_SEARCHLRC", L"");
    AddButton(ID_BTN_LOCK, L"BTN_LOCK", L"锁定歌词");
    AddButton(ID_BTN_LRCWRONG, L"BTN_LRCWRONG", L"");
    AddButton(ID_BTN_LOCALLRC, L"BTN_LOACLLRCRELEVANCE", L"");
    CreateButtons(this, skinFile);

    IDeskLyricNeighbours& n = DeskLyricNeighbours::Get();
    SongInfo song;
    // Without a current song a null pointer is passed on, so the empty SongInfo is not mistaken
    // for a song of some quality.
    const bool hasSong = n.GetCurrentSong(song);
    ApplySongState(hasSong ? &song : nullptr);
    EnableButton(ID_BTN_SHAKELIGHT, n.IsTrackButtonEnabled() ? TRUE : FALSE);
    SetTrackButton(n.GetTrackButtonState());
}

void CLyricsToolbar::PlaceDivisionLines() {
    const CString picture = GetSkinFolder() + L"/DeskRes/DivisionLine.bmp";
    const int after[2] = {ID_BTN_SHAKELIGHT, ID_BTN_SETTING};
    for (int i = 0; i < 2; ++i) {
        if (m_lines[i].m_hWnd == nullptr) continue;
        m_lines[i].SetBitmapPath(picture);
        CRect button;
        GetButtonRect(after[i], &button);
        m_lines[i].SetWindowPos(&CWnd::wndTop, button.right + 2, 3, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
}

// Called with the lyrics window's position and size. An unchanged rectangle returns at once, and
// show is then not looked at; a change of visibility alone goes through Show.
void CLyricsToolbar::MoveBeside(int left, int top, int width, int height, BOOL show) {
    if (m_lyrics.left == left && m_lyrics.top == top && m_lyrics.right == width && m_lyrics.bottom == height)
        return;
    // The rectangle and the side are recorded even while the bar has no window; only the move and
    // the showing need one.
    m_lyrics = RECT{left, top, width, height};
    m_above = m_minHeight < top;
    const int y = m_above ? top - m_minHeight : top + height;
    if (m_hWnd == nullptr) return;
    SetWindowPos(nullptr, left + (width - m_minWidth) / 2, y, m_minWidth, m_minHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(show != FALSE ? SW_SHOW : SW_HIDE);
}

// IsWindowVisible also takes the parent windows into account, so a bar that is itself shown counts
// as not shown while a parent is hidden.
bool CLyricsToolbar::IsShown() const {
    return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd) != FALSE;
}

void CLyricsToolbar::Show(bool show) {
    if (m_hWnd != nullptr) ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// An all-zero rectangle when there is no window. TrackButtonMenu uses this to tell whether the
// cursor is over the bar.
RECT CLyricsToolbar::ScreenRect() const {
    RECT r{};
    if (m_hWnd != nullptr) ::GetWindowRect(m_hWnd, &r);
    return r;
}

void CLyricsToolbar::SetTrackButton(int state) {
    SetButtonState(ID_BTN_SHAKELIGHT, state != 0 ? 1 : 0);
}

// The local-lyric button is down only for a local song (quality 0) with a saved lyric. The null
// test comes first, since HasSavedLyric needs a song.
void CLyricsToolbar::ApplySongState(const SongInfo* song) {
    const ButtonRule rule = ButtonRuleFor(song);
    EnableButtons(rule.play, rule.lyricSearch, rule.lyricError, rule.timeShift, rule.prevNext);
    SetLocalLyricButtonState(song != nullptr && song->quality == 0 && HasSavedLyric(*song) ? 1 : 0);
}

void CLyricsToolbar::SetPlayButtonState(int state) {
    SetButtonState(ID_BTN_PLAY, state);
}

void CLyricsToolbar::SetLocalLyricButtonState(int state) {
    SetButtonState(ID_BTN_LOCALLRC, state);
}

// Five flags cover eight buttons: timeShift, lyricSearch and prevNext each switch a pair together.
void CLyricsToolbar::EnableButtons(BOOL play, BOOL lyricSearch, BOOL lyricError, BOOL timeShift,
                                   BOOL prevNext) {
    EnableButton(ID_BTN_PLAY, play);
    EnableButton(ID_BTN_ADDSECONDS, timeShift);
    EnableButton(ID_BTN_REDUCESECONDS, timeShift);
    EnableButton(ID_BTN_LRCWRONG, lyricError);
    EnableButton(ID_BTN_LOCALLRC, lyricSearch);
    EnableButton(ID_BTN_SEARCHLRC, lyricSearch);
    EnableButton(ID_BTN_LASTSONG, prevNext);
    EnableButton(ID_BTN_NEXTSONG, prevNext);
}

void CLyricsToolbar::OnBigger() {
    if (CDesktopLyrics::Exists()) CDesktopLyrics::Instance()->ChangeFontSize(1);
}

void CLyricsToolbar::OnSmaller() {
    if (CDesktopLyrics::Exists()) CDesktopLyrics::Instance()->ChangeFontSize(-1);
}

void CLyricsToolbar::OnTrack() {
    // The button has taken its new state when the command arrives.
    DeskLyricNeighbours::Get().SetTrackButtonState(GetButtonState(ID_BTN_SHAKELIGHT) != 0 ? 1 : 0);
}

void CLyricsToolbar::OnCloseLyrics() {
    DeskLyricNeighbours::Get().RequestClose();
}

void CLyricsToolbar::OnPrevious() {
    DeskLyricNeighbours::Get().PlayerCommand(DeskPlayerCommand::Previous);
}

void CLyricsToolbar::OnPlay() {
    DeskLyricNeighbours::Get().PlayerCommand(DeskPlayerCommand::PlayPause);
}

void CLyricsToolbar::OnNext() {
    DeskLyricNeighbours::Get().PlayerCommand(DeskPlayerCommand::Next);
}

void CLyricsToolbar::OnMainWindow() {
    DeskLyricNeighbours::Get().ShowMainWindow();
}

// The bar hides itself first, even if the lyrics window is gone. The lyrics are then held visible
// before they are locked.
void CLyricsToolbar::OnLock() {
    Show(false);
    if (!CDesktopLyrics::Exists()) return;
    CDesktopLyrics::Instance()->HoldVisible();
    CDesktopLyrics::Instance()->Lock();
}

// Gives the button's corner on the side away from the lyrics, in screen coordinates. With the bar
// above, that is the top left corner and TPM_BOTTOMALIGN makes the menu grow upwards; below, it is
// the bottom left corner and the menu drops down. Either way the menu stays off the lyrics.
POINT CLyricsToolbar::MenuAnchor(int buttonId, UINT* flags) const {
    CRect button;
    GetButtonRect(buttonId, &button);
    POINT at{button.left, m_above ? button.top : button.bottom};
    if (m_hWnd != nullptr) ::ClientToScreen(m_hWnd, &at);
    if (flags != nullptr) *flags = TPM_RETURNCMD | (m_above ? TPM_BOTTOMALIGN : 0u);
    return at;
}

// Shows the first submenu of menuId at a button and returns the chosen command, or 0 when the menu
// is dismissed or cannot be loaded. The menu is loaded afresh each time, so prepare starts from
// unmarked items. It is a plain function pointer, so a lambda passed here cannot capture anything.
UINT CLyricsToolbar::TrackButtonMenu(int buttonId, UINT menuId, void (*prepare)(CMenu& popup)) {
    CDesktopLyrics* lyrics = CDesktopLyrics::Exists() ? CDesktopLyrics::Instance() : nullptr;
    if (lyrics != nullptr) lyrics->HoldVisible();
    CMenu menu;
    if (!menu.LoadMenu(menuId)) return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) return 0;
    prepare(*popup);
    UINT flags = 0;
    const POINT at = MenuAnchor(buttonId, &flags);
    // TPM_RETURNCMD makes the call return the id instead of sending WM_COMMAND, so the caller
    // carries out the command. On a choice the hold on the lyrics is still in place; OnOptionsMenu
    // and SubmitLyricReport release it themselves.
    const UINT id = static_cast<UINT>(popup->TrackPopupMenu(flags, at.x, at.y, m_hWnd, nullptr));
    if (id != 0) return id;
    PostMessage(WM_CANCELMODE, 0, 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    // After a dismissed menu the hold ends only if the cursor has left the bar; over the bar the
    // lyrics stay held.
    if (!CRect(ScreenRect()).PtInRect(cursor) && lyrics != nullptr) lyrics->ReleaseHold(&cursor);
    return 0;
}

// The check mark is set by position, so the menu's items must stand in the order of the template
// numbers: template 2 marks the third item. A dismissed menu gives -1 and changes nothing.
void CLyricsToolbar::OnColourMenu() {
    const UINT id = TrackButtonMenu(ID_BTN_SETCOLOR, IDR_COLOUR_MENU, [](CMenu& popup) {
        if (CDesktopLyrics::Exists())
            popup.CheckMenuItem(static_cast<UINT>(CDesktopLyrics::Instance()->GetColourTemplate()),
                                MF_BYPOSITION | MF_CHECKED);
    });
    const int colourTemplate = ColourTemplateForCommand(id);
    if (colourTemplate >= 0 && CDesktopLyrics::Exists())
        CDesktopLyrics::Instance()->SetColourTemplate(colourTemplate);
}

void CLyricsToolbar::OnOptionsMenu() {
    // The options are the desktop lyrics' own context menu, prepared and carried out as there.
    const UINT id = TrackButtonMenu(ID_BTN_SETTING, IDR_OPTIONS_MENU, [](CMenu& popup) {
        desklyrics::PrepareMenu(popup,
                                CDesktopLyrics::Exists() && CDesktopLyrics::Instance()->IsDoubleLine() != 0);
    });
    // The menu runs its own message loop, so the lyrics window is looked up again after it. From
    // RunMenuCommand on, this object may be gone and none of its members may be used.
    if (id == 0 || !CDesktopLyrics::Exists()) return;
    CDesktopLyrics& lyrics = *CDesktopLyrics::Instance();
    desklyrics::RunMenuCommand(id, lyrics);
    // The close command may have taken the window, and this toolbar, along.
    if (CDesktopLyrics::Exists()) CDesktopLyrics::Instance()->ReleaseHold(nullptr);
}

BOOL CLyricsToolbar::DestroyWindow() {
    // A running report is cancelled and waited for before the window it reports to goes.
    m_pendingReport.reset();
    return CBmpBkDlg::DestroyWindow();
}

void CLyricsToolbar::OnReportMenu() {
    const UINT id = TrackButtonMenu(ID_BTN_LRCWRONG, IDR_REPORT_MENU, [](CMenu&) {});
    m_report.Empty();
    const CString kind = ReportKindForCommand(id);
    if (kind.IsEmpty()) return;
    // The song is read after the menu closes, so the report names the one current when the choice
    // is made.
    SongInfo song;
    const bool hasSong = DeskLyricNeighbours::Get().GetCurrentSong(song);
    SubmitLyricReport(LyricReportForm(kind, hasSong ? &song : nullptr), hasSong ? &song : nullptr);
}

// Keeps the form and ends the hold in every case, but sends nothing for a local song. With no song
// at all the report is still sent, with its song fields empty.
void CLyricsToolbar::SubmitLyricReport(const CString& form, const SongInfo* song) {
    m_report = form;
    if (CDesktopLyrics::Exists()) CDesktopLyrics::Instance()->ReleaseHold(nullptr);
    if (song == nullptr || song->quality != 0) SendLyricReport();
}

// One report runs at a time: while one is unfinished a new one is dropped, not queued. A finished
// task is kept until the next report or DestroyWindow, so OnHttpDone can still read its result.
void CLyricsToolbar::SendLyricReport() {
    if (m_pendingReport != nullptr) {
        if (m_pendingReport->IsFinished() == 0) return;
        m_pendingReport.reset();
    }
    // The task must be stored before it is started, because OnHttpDone returns early when
    // m_pendingReport is null.
    m_pendingReport = std::make_unique<HttpRequestTask>(GetServiceBase(ServiceServer::Account),
                                                        service_path::kLyricError, m_report, m_hWnd, 1);
    // Without a worker no message comes: the main window hears of the failure at once.
    if (StartHttpRequest(m_pendingReport.get()) == 0) OnHttpDone(0, 0);
}

// Passes 1 to the main window for a result of exactly 1 and 0 for anything else. A completion
// message that arrives after the task was dropped finds no task and is ignored.
LRESULT CLyricsToolbar::OnHttpDone(WPARAM, LPARAM) {
    if (m_pendingReport == nullptr) return 0;
    const HWND main = DeskLyricNeighbours::Get().GetMainWnd();
    if (main != nullptr)
        ::PostMessage(main, mainwnd::WM_USER_FEEDBACK_RESULT, m_pendingReport->result == 1 ? 1 : 0, 0);
    return 0;
}

// A positive shift brings the lyrics forward: after one press, a line due at 10.0 seconds comes at
// 9.5. Further presses add up.
void CLyricsToolbar::OnEarlier() {
    LyricToolNeighbours::Get().ShiftLyricOffset(0.5);
}

void CLyricsToolbar::OnLater() {
    LyricToolNeighbours::Get().ShiftLyricOffset(-0.5);
    if (CDesktopLyrics::Exists()) CDesktopLyrics::Instance()->SetDirty(1);
}

// Tests the quality again instead of relying on the button being disabled, so the tab bar is asked
// only about local songs.
void CLyricsToolbar::OnSearchLyric() {
    SongInfo song;
    if (!DeskLyricNeighbours::Get().GetCurrentSong(song) || song.quality != 0) return;
    const HWND tabBar = LyricNeighbours::Get().GetTabBarWnd();
    if (tabBar != nullptr) ::PostMessage(tabBar, tabbar::WM_USER_LYRIC_SEARCH_CURRENT, 0, 0);
}

namespace {

// The common file dialog's filter form: a label, a bar, the patterns separated by semicolons, and
// a double bar at the end.
constexpr wchar_t kLyricFilter[] = L"文件类型(*.lrc;*.rar;*.ksc;*yxlrc)|*.lrc;*.rar;*.ksc;*yxlrc||";

// A lyric linked anew is shown from its start at the next song tick.
void RedrawDesktopLyrics() {
    if (!CDesktopLyrics::Exists()) return;
    CDesktopLyrics::Instance()->ResetFirstLineTime();
    CDesktopLyrics::Instance()->SetDirty(1);
}

}  // namespace

// Pressed in, the button picks a file and links it; released, it sends the song's saved path with
// link 0. A cancelled dialog, or a current song that is not local, puts the button back up.
void CLyricsToolbar::OnLocalLyric() {
    // The button has taken its new state when the command arrives.
    SongInfo song;
    const bool hasSong = DeskLyricNeighbours::Get().GetCurrentSong(song);
    if (GetButtonState(ID_BTN_LOCALLRC) != 0) {
        CString path;
        if (!LyricToolNeighbours::Get().ChooseLyricFile(this, kLyricFilter, path) ||
            (hasSong && song.quality != 0)) {
            SetLocalLyricButtonState(0);
            return;
        }
        const bool linked = LoadLocalLyric(path, 1);
        RedrawDesktopLyrics();
        // Here linked means that the load was accepted or the link posted, not that the file has
        // been parsed; OnLinkLoaded follows later.
        SetLocalLyricButtonState(linked ? 1 : 0);
        return;
    }
    if (hasSong) LoadLocalLyric(song.localPath, 0);
    RedrawDesktopLyrics();
}

// Returns false for an empty path, a missing file, an unplayable type (after a message box) or a
// load that cannot be started. The link value is not interpreted here; it goes along to PostLink,
// directly or through the load's tag.
bool CLyricsToolbar::LoadLocalLyric(const CString& path, int link) {
    if (path.IsEmpty() || !PathFileExists(path.GetString())) return false;
    const int type = LyricTypeCode(path);
    if (!IsPlayableLyricType(type)) {
        CMessageBoxEx::Show(m_hWnd, L"未知歌词格式,无法播放!", LoadResString(638), MB_ICONEXCLAMATION);
        return false;
    }
    // The file may be large: the lyric manager's worker reads and parses it, and the panel hears of the link
    // when it is loaded.
    LyricFileLoad load;
    load.path = path;
    load.lrc = type == kLyricTypeLrc;
    load.format = type;
    load.replyTo = m_hWnd;
    load.replyMessage = WM_USER_LINK_LOADED;
    load.tag = link;
    // A return of 0 from PostLoadFile counts as accepted, and the link is then posted by
    // OnLinkLoaded. Posting it here as well would link the song twice.
    if (CLyricMgr::Exists() != 0 && CLyricMgr::Instance()->PostLoadFile(load, m_hWnd) == 0) return true;
    // Without the manager an .lrc is still linked: the panel loads it with the song.
    if (type != kLyricTypeLrc) return false;
    PostLink(path, link);
    return true;
}

// The path travels as a heap string in wParam and the link value in lParam, because the message is
// handled after this call has returned and path may be gone by then.
void CLyricsToolbar::PostLink(const CString& path, int link) {
    (void)ui::PostOwnedWParam(LyricNeighbours::Get().GetSongSessionWnd(), WM_USER_LYRIC_RELINK,
                              std::make_unique<CString>(path), static_cast<LPARAM>(link));
}

// Takes over the load record carried in wParam, which is freed on return. Its tag brings back the
// link value given to LoadLocalLyric.
LRESULT CLyricsToolbar::OnLinkLoaded(WPARAM wParam, LPARAM) {
    const std::unique_ptr<LyricFileLoad> load = ui::AdoptPayload<LyricFileLoad>(wParam);
    if (load == nullptr) return 0;
    PostLink(load->path, static_cast<int>(load->tag));
    // The lyric now holds the file's lines: shown from its start.
    RedrawDesktopLyrics();
    return 0;
}

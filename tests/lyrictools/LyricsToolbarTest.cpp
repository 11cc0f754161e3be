// The lyric toolbar with the default skin: its place above or below the desktop lyrics, MoveBeside's
// repeated rectangle, the enabled buttons by the current song's quality, and, beside a real desktop-lyrics
// window, shown with the hover and its size and lock buttons. Rendered for review.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/TabBarMessages.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/LyricToolNeighbours.h"
#include "lyrictools/LyricsToolbar.h"
#include "online/FormText.h"
#include "platform/sys/Profile.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/common/NullDeskLyricNeighbours.h"
#include "tests/common/NullLyricNeighbours.h"
#include "tests/lyrictools/RunningLyricManager.h"
#include "tests/skin/SkinUiFixture.h"

using namespace lyrictools;

namespace {

// The right-hand panel's song and the render panel's track button as a test sets them; the toolbar is made
// for the desktop lyrics as the shell makes it.
class ToolbarNeighbours : public testing_support::NullDeskLyricNeighbours {
public:
    bool GetCurrentSong(SongInfo& out) override {
        // With no song the caller's SongInfo is left as it was, and the result alone tells that
        // there is none.
        if (!hasSong) return false;
        out = song;
        return true;
    }
    int GetTrackButtonState() override { return track; }
    bool IsTrackButtonEnabled() override { return true; }
    void SetTrackButtonState(int state) override { track = state; }
    void RequestClose() override { ++closeRequests; }
    IDeskLyricToolbar* OpenToolbar(HWND lyrics) override {
        CLyricsToolbar* bar = CLyricsToolbar::Instance();
        if (bar->Create(IDD_LYRICS_TOOLBAR, CWnd::FromHandle(lyrics)) == FALSE) {
            // Instance() has already made the object when Create fails, so it is released here;
            // otherwise Exists() would report a toolbar that has no window.
            CLyricsToolbar::Release();
            return nullptr;
        }
        return bar;
    }
    void CloseToolbar() override { CLyricsToolbar::Release(); }
    // Player commands and the main window's -1 go into one list, so a test can check their order
    // across both kinds.
    void PlayerCommand(DeskPlayerCommand command) override { commands.push_back(static_cast<int>(command)); }
    void ShowMainWindow() override { commands.push_back(-1); }
    HWND GetMainWnd() override { return mainWnd; }

    bool hasSong = false;
    SongInfo song;
    int track = 0;
    int closeRequests = 0;
    std::vector<int> commands;
    HWND mainWnd = nullptr;
};

class LyricsToolbarTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        // The rectangles in these tests are 683 wide, half of this screen.
        ui::headless::SetScreenSize(1366, 768);
        // Installed before a test makes a window, because the desktop lyrics open their toolbar
        // through these neighbours.
        DeskLyricNeighbours::Install(&m_neighbours);
    }
    void TearDown() override {
        // Windows go before the neighbours are taken away, since closing the desktop lyrics also
        // closes the toolbar through them. Release covers the tests that made a toolbar without
        // the lyrics, and the null check those that destroyed the popup themselves.
        desklyrics::Destroy();
        CLyricsToolbar::Release();
        if (m_parent != nullptr) DestroyWindow(m_parent);
        DeskLyricNeighbours::Install(nullptr);
        skintest::SkinUiTest::TearDown();
    }
    // A toolbar made beside a plain popup standing in for the desktop lyrics.
    CLyricsToolbar& MakeBeside(RECT lyrics) {
        // Kept in m_parent so that TearDown can destroy it. A test that calls MakeBeside more than
        // once has to release the toolbar and destroy this window in between, or the first popup's
        // handle is lost.
        m_parent = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, lyrics.left, lyrics.top,
                                  lyrics.right - lyrics.left, lyrics.bottom - lyrics.top, nullptr, nullptr,
                                  nullptr, nullptr);
        IDeskLyricToolbar* bar = m_neighbours.OpenToolbar(m_parent);
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(bar, nullptr);
        return *CLyricsToolbar::Instance();
    }
    static RECT WindowRect(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    ToolbarNeighbours m_neighbours;
    HWND m_parent = nullptr;
};

}  // namespace

TEST_F(LyricsToolbarTest, StandsAboveWhenThereIsRoomElseBelow) {
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    ASSERT_GT(bar.MinHeight(), 0);
    ASSERT_GT(bar.MinWidth(), 0);
    // The size is read from the toolbar and the cases are built from it, so the limits below hold
    // for whatever height the skin gives.
    const int h = bar.MinHeight();
    EXPECT_FALSE(bar.IsShown()) << "hidden until the lyrics are hovered";
    // The top has to be strictly greater than the toolbar's height: at h + 1 the toolbar stands
    // above with its own top at 1, while at h it would touch the screen's edge and goes below.
    struct Case {
        int top;
        bool above;
    } cases[] = {{400, true}, {h + 1, true}, {h, false}, {0, false}};
    for (const Case& c : cases) {
        bar.MoveBeside(300, c.top, 683, 101, TRUE);
        const RECT r = WindowRect(bar.m_hWnd);
        EXPECT_EQ(bar.IsAbove(), c.above) << c.top;
        // The two windows touch without a gap: above, the toolbar ends where the lyrics begin;
        // below, it begins at their bottom edge, so lyrics at 0 with height 101 put it at 101.
        EXPECT_EQ(r.top, c.above ? c.top - h : c.top + 101) << c.top;
        EXPECT_EQ(r.left, 300 + (683 - bar.MinWidth()) / 2) << c.top;
        EXPECT_EQ(r.right - r.left, bar.MinWidth());
        EXPECT_EQ(r.bottom - r.top, h);
    }
}

TEST_F(LyricsToolbarTest, TheSameRectangleTwiceChangesNothingNotEvenTheVisibility) {
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    bar.MoveBeside(100, 300, 683, 101, TRUE);
    EXPECT_TRUE(bar.IsShown());
    const RECT first = WindowRect(bar.m_hWnd);
    // The same rectangle returns early, and the FALSE is ignored with it. A caller that wants to
    // hide the toolbar in place cannot do it through MoveBeside.
    bar.MoveBeside(100, 300, 683, 101, FALSE);
    EXPECT_TRUE(bar.IsShown());
    const RECT second = WindowRect(bar.m_hWnd);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
    // One pixel of difference makes it a new rectangle, and now the FALSE takes effect.
    bar.MoveBeside(100, 301, 683, 101, FALSE);
    EXPECT_FALSE(bar.IsShown());
}

TEST_F(LyricsToolbarTest, EnabledButtonsFollowTheSongsQuality) {
    struct Case {
        const char* name;
        bool hasSong;
        int quality;
        ButtonRule rule;
    } cases[] = {
        {"no song", false, 0, {false, false, false, false, false}},
        {"local file", true, 0, {true, true, false, true, true}},
        {"scoring song", true, 3, {false, false, true, false, true}},
        {"quality 4", true, 4, {true, false, false, true, true}},
        {"online song", true, 5, {true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The song is set before the toolbar is made, because a new toolbar reads it once to set
        // its buttons; hence a new toolbar for each case.
        m_neighbours.hasSong = c.hasSong;
        m_neighbours.song.quality = c.quality;
        CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
        // Five flags cover eight buttons, since the time shift, the lyric search and previous/next
        // each rule a pair. The font size and lock buttons stay enabled whatever the song is.
        const struct {
            int id;
            bool enabled;
        } expected[] = {
            {ID_BTN_PLAY, c.rule.play},
            {ID_BTN_ADDSECONDS, c.rule.timeShift},
            {ID_BTN_REDUCESECONDS, c.rule.timeShift},
            {ID_BTN_LRCWRONG, c.rule.lyricError},
            {ID_BTN_LOCALLRC, c.rule.lyricSearch},
            {ID_BTN_SEARCHLRC, c.rule.lyricSearch},
            {ID_BTN_LASTSONG, c.rule.prevNext},
            {ID_BTN_NEXTSONG, c.rule.prevNext},
            {ID_BTN_ADDFONTSIZE, true},
            {ID_BTN_LOCK, true},
        };
        for (const auto& e : expected) {
            CSkinButton* button = bar.GetButton(e.id);
            // Stops the test when the skin has no such button, before the pointer is used below.
            ASSERT_NE(button, nullptr) << e.id;
            EXPECT_EQ(button->IsWindowEnabled() != FALSE, e.enabled) << e.id;
        }
        // Makes room for the next case's MakeBeside; the null keeps TearDown from destroying the
        // last popup a second time.
        CLyricsToolbar::Release();
        DestroyWindow(m_parent);
        m_parent = nullptr;
    }
}

TEST_F(LyricsToolbarTest, ALinkedLocalLyricShowsOnItsButtonUnlessTheLookupFailed) {
    struct Case {
        const wchar_t* saved;
        int quality;
        int state;
    } cases[] = {
        {L"/m/song.lrc", 0, 1}, {L"Second", 0, 0}, {L"sECOND", 0, 0}, {L"", 0, 0}, {L"/m/song.lrc", 5, 0}};
    // The button shows a link for a local song (quality 0) with a saved path. The word "Second" in
    // place of a path, in any case, marks a failed lookup and counts as no link, as does an empty
    // path; an online song shows none even with a path.
    for (const Case& c : cases) {
        m_neighbours.hasSong = true;
        m_neighbours.song.quality = c.quality;
        m_neighbours.song.localPath = c.saved;
        CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
        EXPECT_EQ(bar.GetButtonState(ID_BTN_LOCALLRC), c.state)
            << CString(c.saved).ToUtf8() << " " << c.quality;
        CLyricsToolbar::Release();
        DestroyWindow(m_parent);
        m_parent = nullptr;
    }
}

TEST_F(LyricsToolbarTest, BesideTheDesktopLyricsShownWithTheHoverAndItsButtonsAct) {
    // A non-zero value marks the geometry as not yet saved, so the window starts from its
    // first-run place and not from one stored earlier.
    UserSettings::Instance()->SetDeskInit(1);
    ASSERT_TRUE(desklyrics::Create(nullptr));
    CDesktopLyrics& lyrics = *CDesktopLyrics::Instance();
    // Nothing in this test makes the toolbar: Create has opened it through the neighbours'
    // OpenToolbar.
    ASSERT_TRUE(CLyricsToolbar::Exists());
    CLyricsToolbar& bar = *CLyricsToolbar::Instance();
    EXPECT_EQ(::GetParent(bar.m_hWnd), lyrics.m_hWnd);
    EXPECT_TRUE(bar.IsAbove());
    const RECT window = WindowRect(lyrics.m_hWnd);
    EXPECT_EQ(WindowRect(bar.m_hWnd).bottom, window.top);

    // The mouse move sets the hover, and the drawing in ShowSlogan then brings the toolbar up, so
    // both steps are needed before IsShown is checked.
    SendMessage(lyrics.m_hWnd, WM_MOUSEMOVE, 0, 0);
    ASSERT_TRUE(lyrics.ShowSlogan());
    EXPECT_TRUE(bar.IsShown());
    // Lets waiting messages run before the picture is taken.
    uitest::Pump();
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(bar.m_hWnd, (dir / "LyricsToolbar387.png").string()));

    const int height = lyrics.Geometry().height;
    // Sent and not posted, so the new height and the toolbar's move are complete when the call
    // returns. One press takes 5 off the height.
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_REDUCTIONFONTSIZE, 0);
    EXPECT_EQ(lyrics.Geometry().height, height - 5);
    EXPECT_EQ(WindowRect(bar.m_hWnd).bottom, WindowRect(lyrics.m_hWnd).top) << "moved along";

    // The close button just asks for closing through the neighbours; the window is still there,
    // and the lock button can be tried next.
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_CLOSEDLG, 0);
    EXPECT_EQ(m_neighbours.closeRequests, 1);

    // Locking hides the toolbar at once, and the drawing after it must not bring it back even
    // though the lyrics can still be drawn.
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_LOCK, 0);
    EXPECT_TRUE(lyrics.IsLocked());
    EXPECT_FALSE(bar.IsShown());
    ASSERT_TRUE(lyrics.ShowSlogan());
    EXPECT_FALSE(bar.IsShown()) << "no toolbar while locked";

    desklyrics::Destroy();
    EXPECT_FALSE(CLyricsToolbar::Exists()) << "released with the window";
}

TEST(LyricsToolbarColours, CommandsPickTheTemplatesInTheirMenuOrder) {
    // The numbers do not run in one direction: the first three go down from 32775 to 32773 and the
    // rest go up from 32794. The template is the place in this list and cannot be had by
    // subtracting a base.
    const UINT commands[] = {32775, 32774, 32773, 32794, 32795, 32796, 32797, 32798, 32799};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ColourTemplateForCommand(commands[i]), i) << commands[i];
    EXPECT_EQ(ColourTemplateForCommand(32801), -1);
    EXPECT_EQ(ColourTemplateForCommand(0), -1);
}

TEST_F(LyricsToolbarTest, MenusOpenUpwardsAboveTheLyricsAndDownwardsBelow) {
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    // Top 400 leaves room for the toolbar above the lyrics, and top 0 forces it below, so one
    // toolbar goes through both branches.
    for (const int top : {400, 0}) {
        bar.MoveBeside(300, top, 683, 101, TRUE);
        UINT flags = 0;
        // The button's rectangle is relative to the toolbar and the anchor is in screen
        // coordinates, so the checks add the window's origin to it.
        const POINT at = bar.MenuAnchor(ID_BTN_SETCOLOR, &flags);
        CRect button;
        bar.GetButtonRect(ID_BTN_SETCOLOR, &button);
        const RECT r = WindowRect(bar.m_hWnd);
        EXPECT_EQ(at.x, r.left + button.left) << top;
        // With this flag TrackPopupMenu returns the chosen command to its caller.
        EXPECT_NE(flags & TPM_RETURNCMD, 0u);
        // Above the lyrics the menu's bottom edge sits on the button's top; below them its top
        // edge starts at the button's bottom. Either way the menu opens away from the lyrics.
        // Anchor and flag have to change together, or the menu covers the button.
        if (bar.IsAbove()) {
            EXPECT_EQ(at.y, r.top + button.top);
            EXPECT_NE(flags & TPM_BOTTOMALIGN, 0u);
        } else {
            EXPECT_EQ(at.y, r.top + button.bottom);
            EXPECT_EQ(flags & TPM_BOTTOMALIGN, 0u);
        }
    }
}

// The colour menu chosen by keys from inside its loop: the third item is template 2; dismissed, the hold ends
// with the cursor away from the lyrics.
TEST_F(LyricsToolbarTest, TheColourMenuSetsTheTemplateAndADismissedMenuEndsTheHold) {
    UserSettings::Instance()->SetDeskInit(1);
    ASSERT_TRUE(desklyrics::Create(nullptr));
    CDesktopLyrics& lyrics = *CDesktopLyrics::Instance();
    CLyricsToolbar& bar = *CLyricsToolbar::Instance();
    const HWND helper = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    constexpr UINT kKeys = WM_USER + 91;
    std::vector<int> keys;
    bool hovered = false;
    // The menu runs its own message loop and blocks the test until it closes, so the keys have to
    // come from inside that loop. This window's handler is called there, notes the hover while the
    // menu is open and then types whatever keys holds at that moment.
    uitest::Recorder::Get().On(helper, kKeys, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        hovered = lyrics.IsHover();
        for (int key : keys) {
            ui::headless::KeyDown(key);
            ui::headless::KeyUp(key);
        }
        return 0;
    });
    // Hovered and drawn, the toolbar shows; then the cursor goes away from both.
    SendMessage(lyrics.m_hWnd, WM_MOUSEMOVE, 0, 0);
    ASSERT_TRUE(lyrics.ShowSlogan());
    ASSERT_TRUE(bar.IsShown());
    // The cursor leaves both windows, so from here on a hover can come from the hold of the open
    // menu alone.
    ui::headless::MouseMove(5, 5);
    uitest::Pump();

    // The first Down selects the first item and the third Down the third, whose template is 2;
    // Return then chooses it.
    keys = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
    // Posted before the command is sent, because SendMessage does not return until the menu has
    // closed.
    PostMessage(helper, kKeys, 0, 0);
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_SETCOLOR, 0);
    EXPECT_TRUE(hovered) << "held visible while the menu is open";
    EXPECT_EQ(lyrics.GetColourTemplate(), 2);

    keys = {VK_ESCAPE};
    PostMessage(helper, kKeys, 0, 0);
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_SETCOLOR, 0);
    EXPECT_TRUE(hovered);
    EXPECT_FALSE(lyrics.IsHover()) << "dismissed with the cursor away";
    // Still the 2 from the first round: a dismissed menu sets no template.
    EXPECT_EQ(lyrics.GetColourTemplate(), 2);
    DestroyWindow(helper);
}

TEST_F(LyricsToolbarTest, PlayerButtonsGiveTheRenderPanelsCommandsAndTheLogoBringsTheMainWindow) {
    m_neighbours.hasSong = true;
    // Quality 5 is an online song, for which play, previous and next are all enabled.
    m_neighbours.song.quality = 5;
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    // The four presses are expected back in this order, with the logo's -1 from ShowMainWindow
    // last.
    for (const int id : {ID_BTN_LASTSONG, ID_BTN_PLAY, ID_BTN_NEXTSONG, ID_BTN_LOG})
        SendMessage(bar.m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
    EXPECT_EQ(m_neighbours.commands, (std::vector<int>{static_cast<int>(DeskPlayerCommand::Previous),
                                                       static_cast<int>(DeskPlayerCommand::PlayPause),
                                                       static_cast<int>(DeskPlayerCommand::Next), -1}));
}

TEST(LyricsToolbarReport, KindsAndTheFormInItsOrder) {
    EXPECT_EQ(std::wstring(ReportKindForCommand(32787)), L"无歌词");
    EXPECT_EQ(std::wstring(ReportKindForCommand(32783)), L"歌词错误") << "歌词有误 goes under its older name";
    EXPECT_EQ(std::wstring(ReportKindForCommand(32785)), L"词曲不同步");
    EXPECT_TRUE(ReportKindForCommand(0).IsEmpty());
    SongInfo song;
    song.name = L"月亮 & 我";
    song.singer = L"歌手";
    // Location keeps the last folder and the file name of this address, 2010/song=1.mkv. The =
    // here and the & in the song's name are characters that also separate fields in a form, so the
    // values need escaping.
    song.media = L"http://songs.example/mtv/2010/song=1.mkv";
    // Both sides go through the form's own escaping, so what this compares is the fields, their
    // values and their order.
    EXPECT_EQ(std::wstring(LyricReportForm(L"无歌词", &song)),
              std::wstring(BuildFormText({{L"Error", L"无歌词"},
                                          {L"Location", L"2010/song=1.mkv"},
                                          {L"Song", L"月亮 & 我"},
                                          {L"Singer", L"歌手"}})));
}

// The report against the local double: the form reaches the service's path, the main window hears 1 after
// an answer and 0 after a refused connection, and a song from a local file is never reported.
TEST_F(LyricsToolbarTest, ALyricReportReachesTheServiceAndTheMainWindowHearsTheOutcome) {
    using testing_support::FakeService;
    FakeService service;
    service.On("/client/lrcError.aspx", FakeService::Reply::Ok("ok"));
    // A plain window in the main window's place; the outcome arrives as the message's wParam.
    const HWND main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
    m_neighbours.mainWnd = main;
    std::vector<WPARAM> outcomes;
    uitest::Recorder::Get().On(main, mainwnd::WM_USER_FEEDBACK_RESULT,
                               [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
                                   outcomes.push_back(wParam);
                                   return 0;
                               });
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    SongInfo song;
    song.quality = 5;
    song.name = L"歌";
    song.singer = L"人";
    song.media = L"http://s/a/b.mkv";
    // Points the settings at the given service address, submits one report and, if an answer is
    // due, waits for a new outcome. With answered false it does not wait, since no message will
    // come. An ASSERT in here leaves the lambda and not the test.
    const auto report = [&](const std::string& base, const SongInfo& which, bool answered) {
        const CString ini = UserSettings::GetExecutableIniPath();
        ASSERT_TRUE(WritePrivateProfileString(L"Service", L"Account", CString(base.c_str()), ini));
        // Makes sure that the address just written is the one the toolbar's next read finds.
        profile::FlushCache();
        const std::size_t before = outcomes.size();
        bar.SubmitLyricReport(LyricReportForm(ReportKindForCommand(32783), &which), &which);
        // The worker's done message comes through the toolbar to the main window.
        for (int i = 0; answered && i < 30 && outcomes.size() == before; ++i) {
            // Each wait ends with a message or after a second, so thirty rounds limit the time a
            // lost answer can take.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
            uitest::Pump();
        }
    };

    report(service.Url("/"), song, true);
    ASSERT_EQ(outcomes, (std::vector<WPARAM>{1}));
    ASSERT_EQ(service.Requests().size(), 1u);
    const std::string body = service.Requests()[0].body;
    const std::string expected = CString(LyricReportForm(L"歌词错误", &song)).ToUtf8();
    // Compares the start of the body, so the request may carry more after the form.
    EXPECT_EQ(body.substr(0, expected.size()), expected);

    // Nothing listens on a double's port once it has gone.
    std::string refused;
    {
        FakeService gone;
        // The address is copied out before the double is destroyed at the end of this block.
        refused = gone.Url("/");
    }
    report(refused, song, true);
    EXPECT_EQ(outcomes, (std::vector<WPARAM>{1, 0}));

    SongInfo local = song;
    // The quality is the one difference from the reported song, and the service is up, so a
    // missing request is due to the local file.
    local.quality = 0;
    report(service.Url("/"), local, false);
    uitest::Pump();
    EXPECT_EQ(outcomes.size(), 2u) << "a local song is never reported";
    // Still the single request from the first report: the refused one went to another address and
    // the local one was not sent.
    EXPECT_EQ(service.Requests().size(), 1u);
    DestroyWindow(main);
}

namespace {

// The right-hand panel and the tab bar as recording windows, the lyric offset and the file choice as a test
// sets them.
class LyricToolRecorder : public testing_support::NullLyricNeighbours, public ILyricToolNeighbours {
public:
    HWND GetSongSessionWnd() override { return panel; }
    HWND GetTabBarWnd() override { return tabBar; }
    // The lyric manager asks for the current song when it loads an LRC file: the thread it asks from is the
    // thread that parses.
    bool GetCurrentSong(CString&, CString&) override {
        // Called on the lyric manager's thread when one runs, so it does nothing but note the
        // thread and answer that there is no song.
        songAskedOn = GetCurrentThreadId();
        return false;
    }
    void ShiftLyricOffset(double seconds) override { shifts.push_back(seconds); }
    bool ChooseLyricFile(CWnd*, const wchar_t* filter, CString& path) override {
        // The filter is recorded before the choice is looked at, so a cancelled dialog still
        // counts as opened.
        filters.push_back(filter);
        if (chosen.IsEmpty()) return false;
        path = chosen;
        return true;
    }

    HWND panel = nullptr;
    HWND tabBar = nullptr;
    std::vector<double> shifts;
    std::vector<CString> filters;
    // Left empty, the file dialog counts as cancelled.
    CString chosen;
    // Written on the lyric worker and read on the test's thread, hence atomic. 0 means that
    // nothing asked, as no thread has that id.
    std::atomic<DWORD> songAskedOn{0};
};

class LyricsToolbarLinkTest : public LyricsToolbarTest {
protected:
    void SetUp() override {
        LyricsToolbarTest::SetUp();
        m_tools.panel = uitest::MakeWindow();
        m_tools.tabBar = uitest::MakeWindow();
        // One object serves both interfaces, so it is installed twice and has to be taken out of
        // both in TearDown.
        LyricNeighbours::Install(&m_tools);
        LyricToolNeighbours::Install(&m_tools);
        uitest::Recorder::Get().On(m_tools.panel, WM_USER_LYRIC_RELINK, [this](HWND, WPARAM w, LPARAM l) {
            // The message hands over ownership of the path, and the unique_ptr frees it after the
            // copy into links. The lParam is 1 for a link and 0 for an unlink.
            const std::unique_ptr<CString> path = ui::AdoptPayload<CString>(w);
            links.emplace_back(path != nullptr ? *path : CString(), static_cast<int>(l));
            return LRESULT{0};
        });
        // Notes the text and presses OK at once; without this a warning box would wait for a user
        // and hold the test.
        CMessageBoxEx::SetAutoAnswer([this](CMessageBoxEx& box) {
            boxes.push_back(box.GetText());
            box.SendMessage(WM_COMMAND, IDOK, 0);
        });
        // The content is no real lyric, so tests that use these files depend on their existence
        // and type alone. The capital extension of b.LRC checks that case does not matter.
        for (const char* name : {"a.yxlrc", "b.LRC", "c.txt"}) std::ofstream(m_files / name) << "x";
    }
    void TearDown() override {
        // The answer and the recorder's handlers refer to this fixture, so they are dropped before
        // it and its windows go.
        CMessageBoxEx::SetAutoAnswer(nullptr);
        LyricToolNeighbours::Install(nullptr);
        LyricNeighbours::Install(nullptr);
        uitest::Recorder::Get().Clear();
        DestroyWindow(m_tools.panel);
        DestroyWindow(m_tools.tabBar);
        LyricsToolbarTest::TearDown();
    }
    CString File(const char* name) const { return CString((m_files / name).string().c_str()); }

    LyricToolRecorder m_tools;
    testing_support::TempDir m_files;
    std::vector<std::pair<CString, int>> links;
    std::vector<CString> boxes;
};

}  // namespace

TEST_F(LyricsToolbarLinkTest, TheOffsetButtonsShiftHalfASecondAndTheSearchButtonAsksOnlyForALocalSong) {
    m_neighbours.hasSong = true;
    m_neighbours.song.quality = 5;
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_ADDSECONDS, 0);
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_REDUCESECONDS, 0);
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_REDUCESECONDS, 0);
    // Each press passes on its own half second and not a running total; adding them up is left to
    // the receiver.
    EXPECT_EQ(m_tools.shifts, (std::vector<double>{0.5, -0.5, -0.5}));

    // Empties the record so that the check below sees the search presses alone.
    uitest::Recorder::Get().Clear();
    // Sent straight to the toolbar, the command arrives even if the button is disabled, so the
    // handler has to look at the song itself. Three presses, for an online song, no song and a
    // local song, have to give a single message.
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_SEARCHLRC, 0);
    m_neighbours.hasSong = false;
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_SEARCHLRC, 0);
    m_neighbours.hasSong = true;
    m_neighbours.song.quality = 0;
    SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_SEARCHLRC, 0);
    uitest::Pump();
    EXPECT_EQ(uitest::Recorder::Get().Only({tabbar::WM_USER_LYRIC_SEARCH_CURRENT}),
              (std::vector<std::pair<HWND, UINT>>{{m_tools.tabBar, tabbar::WM_USER_LYRIC_SEARCH_CURRENT}}));
}

// Without a lyric manager an .lrc is still linked (the panel loads it with the song), the other formats are
// not; an unknown format is refused with the warning and a missing file is ignored.
TEST_F(LyricsToolbarLinkTest, LocalLyricsByTypeWithoutALyricManager) {
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    const struct {
        const char* file;
        bool linked;
        bool warned;
    } cases[] = {
        {"b.LRC", true, false},
        {"a.yxlrc", false, false},
        {"c.txt", false, true},
        {"missing.lrc", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        links.clear();
        boxes.clear();
        // The result is true just for the file that gets linked: an unsupported state, an unknown
        // type and a missing file all give false, and the box tells the unknown type apart.
        EXPECT_EQ(bar.LoadLocalLyric(File(c.file), 1), c.linked);
        uitest::Pump();
        EXPECT_EQ(links.size(), c.linked ? 1u : 0u);
        // EXPECT does not stop the test, so the first link is read only where one is due.
        if (c.linked) {
            EXPECT_EQ(links[0], std::make_pair(File(c.file), 1));
        }
        EXPECT_EQ(boxes, c.warned ? std::vector<CString>{L"未知歌词格式,无法播放!"} : std::vector<CString>{});
    }
}

// A linked lyric file, however large, is read and parsed on the lyric manager's worker: the panel hears of
// the link once the manager holds its lines, and the toolbar's thread parsed nothing.
TEST_F(LyricsToolbarLinkTest, ALinkedLyricIsParsedOnTheLyricWorkerBeforeThePanelHearsOfIt) {
    lyrictest::WriteBigLyric(m_files / "big.lrc");
    // Runs until the end of the test body and is gone before the fixture's TearDown takes the
    // neighbours away.
    const lyrictest::RunningLyricManager manager;
    ASSERT_TRUE(manager.Started());
    std::size_t linesWhenLinked = 0;
    // Takes the place of the fixture's handler, so it has to adopt the path and fill links itself.
    uitest::Recorder::Get().On(m_tools.panel, WM_USER_LYRIC_RELINK, [&](HWND, WPARAM w, LPARAM l) {
        const std::unique_ptr<CString> path = ui::AdoptPayload<CString>(w);
        links.emplace_back(path != nullptr ? *path : CString(), static_cast<int>(l));
        // Counted inside the handler, at the moment the panel hears of the link. A count taken
        // after the wait could include lines that were loaded later and would prove nothing about
        // the order.
        linesWhenLinked = CLyricMgr::Instance()->GetLines().size();
        return LRESULT{0};
    });

    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    // True means that the load was accepted; the link itself follows by message once the worker is
    // done.
    ASSERT_TRUE(bar.LoadLocalLyric(File("big.lrc"), 1));
    for (int i = 0; i < 30 && links.empty(); ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
        uitest::Pump();
    }
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], std::make_pair(File("big.lrc"), 1));
    EXPECT_EQ(linesWhenLinked, 2u) << "the panel heard of the link before the lyric was loaded";
    // The thread noted by GetCurrentSong stands for the one that parsed: a value other than 0
    // proves that the load took place, and one other than this thread's that it ran elsewhere.
    EXPECT_NE(m_tools.songAskedOn.load(), 0u) << "the LRC was not loaded";
    EXPECT_NE(m_tools.songAskedOn.load(), GetCurrentThreadId()) << "parsed on the toolbar's thread";
}

TEST_F(LyricsToolbarLinkTest, TheLinkButtonLinksForALocalSongOnlyAndUnlinksToTheSavedLyric) {
    m_neighbours.hasSong = true;
    m_neighbours.song.quality = 5;
    m_neighbours.song.localPath = File("b.LRC");
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    // Gives the button the state a click would leave and then sends the command: 1 asks for a
    // link, 0 for taking it away. When no link comes of it, the toolbar sets the state back to 0.
    const auto press = [&](int newState) {
        bar.SetLocalLyricButtonState(newState);
        SendMessage(bar.m_hWnd, WM_COMMAND, ID_BTN_LOCALLRC, 0);
        uitest::Pump();
    };
    // A song of the online list: the chosen file changes nothing.
    m_tools.chosen = File("b.LRC");
    press(1);
    EXPECT_EQ(bar.GetButtonState(ID_BTN_LOCALLRC), 0);
    EXPECT_TRUE(links.empty());
    // The file dialog was opened for the online song too; the choice is dropped after it.
    ASSERT_EQ(m_tools.filters.size(), 1u);
    // The filter pairs a description with its patterns, divided by bars, and two bars end it.
    EXPECT_EQ(m_tools.filters[0], L"文件类型(*.lrc;*.rar;*.ksc;*yxlrc)|*.lrc;*.rar;*.ksc;*yxlrc||");

    // A local song: cancelled, then linked.
    m_neighbours.song.quality = 0;
    // An empty choice is a cancelled dialog, and the button must not stay pressed after it.
    m_tools.chosen.Empty();
    press(1);
    EXPECT_EQ(bar.GetButtonState(ID_BTN_LOCALLRC), 0);
    EXPECT_TRUE(links.empty());
    m_tools.chosen = File("b.LRC");
    press(1);
    EXPECT_EQ(bar.GetButtonState(ID_BTN_LOCALLRC), 1);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].second, 1);

    // Unlinking gives the song its saved lyric back.
    press(0);
    // The path now comes from the song's localPath, without a file dialog. The file is the same
    // one as before, so it is the 0 that marks this message as an unlink.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1], std::make_pair(File("b.LRC"), 0));
}

// The lyric worker answers each requester on the number the requester gave it: the toolbar's is WM_USER + 134
// (the lyric search's, WM_USER + 1995, is another window's reply).
TEST_F(LyricsToolbarLinkTest, ALoadedLinkComesBackOnTheToolbarsOwnNumber) {
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    // Takes the worker's part: a finished load is posted to the toolbar directly, with no lyric
    // manager running.
    auto load = std::make_unique<LyricFileLoad>();
    load->path = File("b.LRC");
    load->tag = 1;
    // A null result means that the message was posted and the load now belongs to the toolbar; on
    // failure the load would come back.
    ASSERT_EQ(ui::PostOwnedWParam(bar.m_hWnd, WM_USER + 134, std::move(load)), nullptr);
    uitest::Pump();
    ASSERT_EQ(links.size(), 1u);
    // The tag set above travels through the toolbar and arrives as the link message's second
    // value.
    EXPECT_EQ(links[0], std::make_pair(File("b.LRC"), 1));
}

// The panel's song changes reach one toolbar in turn: each song sets the buttons as a new toolbar would.
TEST_F(LyricsToolbarTest, ASongChangeSetsTheButtonsOfTheToolbarThatStands) {
    CLyricsToolbar& bar = MakeBeside(RECT{300, 400, 983, 501});
    SongInfo online;
    online.quality = 5;
    online.localPath = L"/m/song.lrc";
    SongInfo local;
    local.quality = 0;
    // Both songs carry the same saved path, so a difference in the link button comes from the
    // quality alone.
    local.localPath = L"/m/song.lrc";
    // The online song comes again after the step without a song, to show that the disabled buttons
    // return and nothing of the steps between is kept.
    const struct {
        const SongInfo* song;
        bool play, report, search;
        int linkState;
    } steps[] = {
        {&online, true, true, false, 0},
        {&local, true, false, true, 1},
        {nullptr, false, false, false, 0},
        {&online, true, true, false, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // The same toolbar takes each step; a null pointer means that no song is playing.
        bar.ApplySongState(steps[i].song);
        EXPECT_EQ(bar.GetButton(ID_BTN_PLAY)->IsWindowEnabled() != FALSE, steps[i].play);
        EXPECT_EQ(bar.GetButton(ID_BTN_LRCWRONG)->IsWindowEnabled() != FALSE, steps[i].report);
        EXPECT_EQ(bar.GetButton(ID_BTN_SEARCHLRC)->IsWindowEnabled() != FALSE, steps[i].search);
        EXPECT_EQ(bar.GetButtonState(ID_BTN_LOCALLRC), steps[i].linkState);
    }
    // The play button's picture is set apart from its enabled state, and ApplySongState is not
    // needed for it.
    bar.SetPlayButtonState(1);
    EXPECT_EQ(bar.GetButtonState(ID_BTN_PLAY), 1);
    bar.SetPlayButtonState(0);
    EXPECT_EQ(bar.GetButtonState(ID_BTN_PLAY), 0);
}

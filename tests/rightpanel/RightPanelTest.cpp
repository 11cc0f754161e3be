// The tab bar window with the right-hand panel inside, headless, on the program folder's default skin and
// templates, with test pages registered for the effect pages that other parts build and a spy for the
// panel's other neighbours: the modes' visibility, the effect tabs' positions and type lists, page hosting,
// the search box's rectangle and the play-mode button; the tab bar's badge, tabs, source-tab message,
// update button, notice link, region and drag; the heap messages freed and refused from other processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effectpanels/PanelNeighbours.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/MediaSession.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongSessionMessages.h"
#include "login/ExchangeLogin.h"
#include "lyrics/LyricMessages.h"
#include "lyrics/LyricMgr.h"
#include "online/ServiceSettings.h"
#include "online/SongDownloadMessages.h"
#include "online/UrlConfig.h"
#include "platform/base/TextConv.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Regions.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowRegion.h"
#include "rightpanel/EffectPreview.h"
#include "rightpanel/FrameOverlay.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SearchDlg.h"
#include "rightpanel/SelectedEffects.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/SpecialEffects.h"
#include "rightpanel/VideoSourceSelection.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/TestSupport.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/karaoke/FakePlayerParts.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/rightpanel/NullRightNeighbours.h"
#include "tests/rightpanel/TabBarFixture.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceCameraDll.h"
#include "video/MySourceImageDll.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"
#include "video/SourceAgentCenter.h"
#include "video/VideoFrame.h"

namespace {

using paneltest::fs::path;

// A page that another part builds, made from a plain template with the page's id.
class TestPage : public CBmpBkDlg {
public:
    TestPage(UINT id, CWnd* parent) : CBmpBkDlg(id, parent) {}
    ~TestPage() override {
        if (m_hWnd != nullptr) DestroyWindow();
    }
    void SetLanguageTexts() override {}
    CString GetSkinFile() override { return GetSkinFolder() + L"/GeneralRes/skin.ini"; }
    BOOL OnInitDialog() override {
        CBmpBkDlg::OnInitDialog();
        LoadBackground(GetSkinFolder() + L"/RightDlgRes/MaskEffectDlgSkin.ini");
        return TRUE;
    }
};

// The test pages, by id; the text page may hold text.
struct TestPages {
    std::map<int, std::unique_ptr<TestPage>> pages;
    std::map<int, int> made;
    bool textHeld = false;

    void Register(int id) {
        EffectPageSlot slot;
        slot.find = [this, id]() -> CSkinDialog* {
            const auto found = pages.find(id);
            return found == pages.end() ? nullptr : found->second.get();
        };
        slot.make = [this, id](CWnd* parent) -> CSkinDialog* {
            auto& page = pages[id];
            if (!page) {
                page = std::make_unique<TestPage>(static_cast<UINT>(id), parent);
                ++made[id];
            }
            return page.get();
        };
        slot.release = [this, id] { pages.erase(id); };
        slot.holdsText = [this] { return textHeld; };
        EffectPages::Register(id, std::move(slot));
    }
    bool Exists(int id) const { return pages.count(id) != 0; }
    bool Visible(int id) const {
        const auto found = pages.find(id);
        return found != pages.end() && found->second->m_hWnd != nullptr &&
               (GetWindowLong(found->second->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    }
};

struct SpyNeighbours : paneltest::NullRightNeighbours {
    void SetQuitEvent() override { calls.push_back("quit"); }
    void LibraryRefresh() override { calls.push_back("refresh"); }
    void LibraryGoBack() override { calls.push_back("back"); }
    void LibraryNavigate(const CString& url) override { navigated.push_back(url); }
    HWND GetLibraryWindow() override { return library; }
    // The library window is the spy's own: none, or the window a test gives.
    HWND CreateLibraryWindow(HWND, const RECT&) override { return library; }
    void DestroyLibraryWindow() override {}
    void ReinitPageModule(int id) override { reinits.push_back(id); }
    void OpenInBrowser(const CString& url) override { opened.push_back(url); }
    void OnBtnKtvListB() override { calls.push_back("song-list button"); }
    // The sound test "runs" here; a request that comes while it runs is what onSoundTest may make.
    void RunSoundTest(HWND owner) override {
        soundTests.push_back(owner);
        if (onSoundTest) onSoundTest();
    }

    std::vector<HWND> soundTests;
    std::function<void()> onSoundTest;
    HWND library = nullptr;
    std::vector<std::string> calls;
    std::vector<CString> navigated, opened;
    std::vector<int> reinits;
};

constexpr int kTestPageIds[] = {PAGE_TEXT, PAGE_COLOUR, PAGE_DIGIMAGE,    PAGE_DOUBLEIMAGE,
                                PAGE_XRAY, PAGE_BEAUTY, PAGE_MULTICHANNEL};

class RightPanelTest : public paneltest::TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTabBar(&m_spy));
        for (const int id : kTestPageIds) {
            std::string error;
            const std::string text =
                std::to_string(id) +
                " DIALOGEX 0, 0, 200, 210\nSTYLE DS_SETFONT | WS_CHILD\nFONT 9, \"宋体\"\n"
                "BEGIN\nEND\n";
            ASSERT_TRUE(RegisterDialogTemplates(text, "test pages", &error)) << error;
            m_pages.Register(id);
        }
    }
    void TearDown() override {
        CloseTabBar();
        // The source modules' objects and the frame output live for the process, and hold windows of the
        // panel just destroyed: a case that reached them (or stopped half-way) leaves them to no other.
        CMySourceCameraDll::Release();
        CMySourceImageDll::Release();
        CMySourceLanternDll::Release();
        CMySourcePlayerDll::Release();
        CFrameOutput::Release();
        CSourceAgentCenter::Release();
        FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
        CLoadThumbMgr::Release();
        EffectPages::Reset();
        RightNeighbours::Install(nullptr);
        m_pages.pages.clear();
        UrlConfig::Global() = UrlConfig();
        startKtvMode = 0;
        startSoundTest = 0;
        TabBarTest::TearDown();
    }

    bool Shown(int id) {
        const HWND control = ::GetDlgItem(Panel().m_hWnd, id);
        return control != nullptr && (GetWindowLong(control, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    bool Enabled(CMyButsDlg& owner, int id) {
        CSkinButton* button = owner.GetButton(id);
        return button != nullptr && IsWindowEnabled(button->m_hWnd);
    }
    int ButtonY(int id) {
        int x = 0, y = 0;
        EXPECT_TRUE(Panel().GetButtonPos(id, &x, &y)) << id;
        return y;
    }
    std::vector<int> SelectedRows(CSkinListCtrl& list) {
        std::vector<int> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if ((list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0) rows.push_back(i);
        return rows;
    }
    // Takes the posted message of the panel's queue, if there is one.
    bool TakePosted(HWND hwnd, UINT message) {
        MSG msg{};
        return PeekMessage(&msg, hwnd, message, message, PM_REMOVE) != FALSE;
    }

    SpyNeighbours m_spy;
    TestPages m_pages;
};

// ---- the tab bar ----

TEST_F(RightPanelTest, TheLibraryTabIsFirstAndMyMusicWithTheKtvSwitch) {
    // With the switch and no song at all, my music gives way to the library's score page.
    UrlConfig::Global().KtvLstPingFenURL = L"http://songs.test/score.aspx";
    struct Case {
        bool ktv, songs;
        bool myMusic;
    };
    // The songs of one case stay in the user's list file for the next: the case without songs comes first.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "ktv " << c.ktv << ", songs " << c.songs);
        startKtvMode = c.ktv ? 1 : 0;
        m_spy.navigated.clear();
        if (c.songs) {
            // The user's list file holds a song when the page reads it.
            CSongStore store;
            SongInfo song = MakeBlankSong();
            song.name = L"Song";
            (void)store.AddSong(std::make_unique<SongInfo>(song));
            ASSERT_TRUE(store.SaveSongLists());
        }
        CRightMenuDlg& bar = Open();
        EXPECT_EQ(bar.GetCurrentTab(), c.myMusic ? ID_TAB_MYMUSIC : ID_TAB_LIBRARY);
        EXPECT_FALSE(Enabled(bar, bar.GetCurrentTab()));
        EXPECT_EQ(Panel().GetMode(), c.myMusic ? PANEL_MODE_MYMUSIC : PANEL_MODE_LIBRARY);
        EXPECT_EQ(m_spy.navigated, c.ktv && !c.songs ? std::vector<CString>{L"http://songs.test/score.aspx"}
                                                     : std::vector<CString>{});
        // The panel sits in the body rectangle and hides behind the library.
        CRect rect;
        Panel().GetWindowRect(&rect);
        bar.ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(kRightMenuBody));
        EXPECT_EQ(IsWindowVisible(Panel().m_hWnd) != FALSE, c.myMusic);
        // The switch is used once.
        EXPECT_EQ(startKtvMode, 0);
        bar.DestroyWindow();
        CRightMenuDlg::Release();
        EXPECT_FALSE(CRightDlg::Exists());
    }
}

TEST_F(RightPanelTest, TheBadgeShowsTheCountAtItsOffsetAndHidesAtZeroOrBelow) {
    CRightMenuDlg& bar = Open();
    struct Case {
        const char* name;
        int set;  // value given to IncreaseSongCount (0 adds one)
        int count;
        const wchar_t* text;
        int x;
        bool shown;
    };
    const Case cases[] = {
        {"nine", 9, 9, L"9", 8, true},           {"ten", 10, 10, L"10", 5, true},
        {"ninety-nine", 99, 99, L"99", 5, true}, {"hundred", 100, 100, L"99+", 5, true},
        {"more", 250, 250, L"99+", 5, true},     {"negative", -4, 0, nullptr, 0, false},
        {"one more", 0, 1, L"1", 8, true},
    };
    for (const Case& c : cases) {
        bar.IncreaseSongCount(c.set);
        EXPECT_EQ(bar.GetSongCount(), c.count) << c.name;
        EXPECT_EQ((bar.GetCountBadge().GetStyle() & WS_VISIBLE) != 0, c.shown) << c.name;
        if (c.text != nullptr) {
            EXPECT_EQ(bar.GetBadgeText(), CString(c.text)) << c.name;
            EXPECT_EQ(bar.GetBadgeTextX(), c.x) << c.name;
        }
    }
    // Decreasing from one hides the badge; below zero stays zero.
    bar.DecreaseSongCount(0);
    EXPECT_EQ(bar.GetSongCount(), 0);
    EXPECT_EQ(bar.GetCountBadge().GetStyle() & WS_VISIBLE, 0u);
    bar.DecreaseSongCount(0);
    EXPECT_EQ(bar.GetSongCount(), 0);
    bar.DecreaseSongCount(12);
    EXPECT_EQ(bar.GetBadgeText(), CString(L"12"));
    bar.ResetSongCount();
    EXPECT_EQ(bar.GetSongCount(), 0);
    EXPECT_EQ(bar.GetCountBadge().GetStyle() & WS_VISIBLE, 0u);
}

TEST_F(RightPanelTest, TheEffectTabOpensTheGeneralPageOnceAndTheBeautyPageOnRequest) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    EXPECT_EQ(Panel().GetMode(), PANEL_MODE_EFFECTS);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_GENERAL);
    EXPECT_EQ(Panel().GetShownPage(), PAGE_GENERAL);
    EXPECT_FALSE(Enabled(bar, ID_TAB_EFFECTS));
    // The second press, on the current tab, sends the panel nothing: the colour page chosen since stays.
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    Press(bar, ID_TAB_EFFECTS);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_COLOUR);
    // A pending beauty request opens the beauty page whether the tab is current or not, once.
    bar.beautyRequest = 1;
    Press(bar, ID_TAB_EFFECTS);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_BEAUTY);
    EXPECT_EQ(bar.beautyRequest, 0);
    Press(bar, ID_TAB_SOURCES);
    Press(Panel(), ID_EFFECT_TAB_TEXT);
    bar.beautyRequest = 1;
    Press(bar, ID_TAB_EFFECTS);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_BEAUTY);
    EXPECT_EQ(bar.beautyRequest, 0);
}

TEST_F(RightPanelTest, TheSourceTabMessageChoosesThePageEvenOnTheCurrentTab) {
    CRightMenuDlg& bar = Open();
    const HWND panel = Panel().m_hWnd;
    struct Case {
        WPARAM wParam;
        UINT posted;
        int choice;
    };
    const Case cases[] = {
        {0, rightpanel::WM_USER_OPEN_MEDIA_SOURCE, 1},     {1, rightpanel::WM_USER_OPEN_SLIDESHOW_SOURCE, 0},
        {2, rightpanel::WM_USER_OPEN_SLIDESHOW_SOURCE, 0}, {0, rightpanel::WM_USER_OPEN_MEDIA_SOURCE, 1},
        {7, rightpanel::WM_USER_OPEN_MEDIA_SOURCE, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bar.SendMessage(tabbar::WM_USER_PRESS_SOURCE_TAB, c.wParam, 0), 0) << c.wParam;
        EXPECT_EQ(bar.GetCurrentTab(), ID_TAB_SOURCES) << c.wParam;
        EXPECT_EQ(bar.GetSourcePageChoice(), c.choice) << c.wParam;
        EXPECT_TRUE(TakePosted(panel, c.posted)) << c.wParam;
        // Pressed by message, the tab does not also ask for the sources mode.
        EXPECT_FALSE(TakePosted(panel, rightpanel::WM_USER_MODE_SOURCES)) << c.wParam;
        uitest::Pump();
    }
    // Pressed by hand it does.
    Press(bar, ID_TAB_EFFECTS);
    bar.SendMessage(WM_COMMAND, ID_TAB_SOURCES, 0);
    EXPECT_TRUE(TakePosted(panel, rightpanel::WM_USER_MODE_SOURCES));
    EXPECT_FALSE(TakePosted(panel, rightpanel::WM_USER_OPEN_SLIDESHOW_SOURCE));
}

// The badge counts the songs of my songs whose download runs, waits or was cut off.
TEST_F(RightPanelTest, UpdateRefreshesTheLibraryRecountsMyMusicAndDoesNothingElsewhere) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_MYMUSIC);
    for (const int state : {SONG_STATE_READY, SONG_STATE_DOWNLOADING, SONG_STATE_WAITING, SONG_STATE_FAILED,
                            SONG_STATE_LOCAL, SONG_STATE_UNUSED, SONG_STATE_INTERRUPTED}) {
        SongInfo song = MakeBlankSong();
        song.name.Format(L"Song in state %d", state);
        song.state = state;
        (void)Panel().SongLists().Store().AddSong(std::make_unique<SongInfo>(song));
    }
    struct Case {
        int tab;
        std::vector<std::string> calls;
        int count;
    };
    const Case cases[] = {
        {ID_TAB_LIBRARY, {"refresh"}, 0},
        {ID_TAB_MYMUSIC, {}, 4},
        {ID_TAB_EFFECTS, {}, 0},
        {ID_TAB_SOURCES, {}, 0},
    };
    for (const Case& c : cases) {
        Press(bar, c.tab);
        bar.ResetSongCount();
        m_spy.calls.clear();
        Press(bar, ID_TAB_UPDATEWEB);
        EXPECT_EQ(m_spy.calls, c.calls) << c.tab;
        EXPECT_EQ(bar.GetSongCount(), c.count) << c.tab;
        // Back acts on the library tab only.
        m_spy.calls.clear();
        Press(bar, ID_TAB_GOBACK);
        EXPECT_EQ(m_spy.calls,
                  c.tab == ID_TAB_LIBRARY ? std::vector<std::string>{"back"} : std::vector<std::string>{})
            << c.tab;
    }
}

TEST_F(RightPanelTest, CloseFeedbackAndTheCameraCommandReachTheirWindows) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_CLOSE);
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"song-list button"});
    uitest::Recorder::Get().Clear();
    bar.SendMessage(WM_COMMAND, ID_TAB_FEEDBACK, 0);
    uitest::Pump();
    const auto commands = ParentCalls(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, static_cast<WPARAM>(ID_MAIN_FEEDBACK_COMMAND));
    // The main window's camera command opens the sources tab by hand.
    bar.SendMessage(WM_COMMAND, tabbar::ID_SHOW_CAMERA_SOURCE, 0);
    EXPECT_EQ(bar.GetCurrentTab(), ID_TAB_SOURCES);
    EXPECT_TRUE(TakePosted(Panel().m_hWnd, rightpanel::WM_USER_MODE_SOURCES));
}

TEST_F(RightPanelTest, TheWindowIsARoundedRectangle) {
    CRightMenuDlg& bar = Open();
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(bar.m_hWnd, region), ERROR);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 0, false},  {575, 0, false},   {0, 642, false},  {575, 642, false},
                          {288, 0, true}, {0, 320, true},    {575, 320, true}, {288, 642, true},
                          {3, 3, true},   {576, 320, false}, {288, 643, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(region, c.x, c.y) != FALSE, c.inside) << c.x << "," << c.y;
    DeleteObject(region);
}

TEST_F(RightPanelTest, ADragByTheClientAreaMovesTheWindowAndTellsTheOwner) {
    CRightMenuDlg& bar = Open();
    // A point of the body between the controls drags the window; a control keeps its own hit test.
    POINT empty{400, 300};
    bar.ClientToScreen(&empty);
    EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(empty.x, empty.y)), HTCAPTION);
    uitest::Recorder::Get().Clear();
    ui::headless::MouseMove(empty.x, empty.y);
    ui::headless::MouseDown(ui::headless::Button::Left);
    // The rest of the drag is queued from inside the move loop the press starts.
    constexpr UINT kScript = WM_APP + 7;
    uitest::Recorder::Get().On(m_parent, kScript, [empty](HWND, WPARAM, LPARAM) -> LRESULT {
        ui::headless::MouseMove(empty.x - 40, empty.y + 25);
        ui::headless::MouseUp(ui::headless::Button::Left);
        return 0;
    });
    PostMessage(m_parent, kScript, 0, 0);
    uitest::Pump();
    CRect rect;
    bar.GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(460, 25));
    EXPECT_FALSE(ParentCalls(mainwnd::WM_USER_RIGHTMENU_MOVED).empty());
    // Hidden, a move tells nobody.
    bar.ShowWindow(SW_HIDE);
    uitest::Recorder::Get().Clear();
    bar.MoveWindow(10, 10, 576, 642);
    uitest::Pump();
    EXPECT_TRUE(ParentCalls(mainwnd::WM_USER_RIGHTMENU_MOVED).empty());
}

TEST_F(RightPanelTest, TheNoticeLinkFollowsOnlyWebAddresses) {
    struct Case {
        const char* name;
        const wchar_t* notice;
        const wchar_t* url;
        int way;
        bool shown;
        LRESULT clicked;
        bool opened;
        bool navigated;
    };
    const Case cases[] = {
        {"no notice", L"", L"https://example.com/n", 0, false, 1, false, false},
        {"browser", L"新版本", L"https://example.com/n", 0, true, 0, true, false},
        {"five characters", L"新版本", L"http:", 0, true, 1, false, false},
        {"a file", L"新版本", L"file:///etc/passwd", 0, true, 1, false, false},
        {"a program", L"新版本", L"/usr/bin/xterm -e sh", 0, true, 1, false, false},
        {"library", L"新版本", L"http://example.com/k", 1, true, 0, false, true},
        {"other way", L"新版本", L"http://example.com/k", 2, true, 1, false, false},
    };
    m_spy.library = m_parent;
    for (const Case& c : cases) {
        UrlConfig::Global().UpdateNotic = c.notice;
        UrlConfig::Global().UpdateNoticUrl = c.url;
        UrlConfig::Global().Way = c.way;
        m_spy.opened.clear();
        m_spy.navigated.clear();
        CRightMenuDlg& bar = Open();
        EXPECT_EQ((bar.GetNoticeLink().GetStyle() & WS_VISIBLE) != 0, c.shown) << c.name;
        EXPECT_FALSE(bar.GetNoticeLink().m_openOnClick) << c.name;
        if (c.way != 2) {
            EXPECT_EQ(bar.SendMessage(WM_USER_LINK_CLICKED, 0, 0), c.clicked) << c.name;
        }
        EXPECT_EQ(m_spy.opened.size(), c.opened ? 1u : 0u) << c.name;
        EXPECT_EQ(m_spy.navigated.size(), c.navigated ? 1u : 0u) << c.name;
        if (c.way == 2) {
            EXPECT_FALSE(bar.GetNoticeLink().m_notifyParent) << c.name;
        }
        bar.DestroyWindow();
        CRightMenuDlg::Release();
    }
}

TEST_F(RightPanelTest, ALyricSearchRequestIsFreedAndANullOneIgnored) {
    CRightMenuDlg& bar = Open();
    EXPECT_EQ(bar.SendMessage(tabbar::WM_USER_OPEN_LYRIC_SEARCH, 0, 0), 1);
    auto request = std::make_unique<LyricSearchRequest>();
    request->title = L"歌";
    EXPECT_EQ(ui::PostOwnedWParam(bar.m_hWnd, tabbar::WM_USER_OPEN_LYRIC_SEARCH, std::move(request)),
              nullptr);
    uitest::Pump();
    EXPECT_EQ(bar.SendMessage(tabbar::WM_USER_CLOSE_LYRIC_SEARCH, 0, 0), 0);
}

// ---- the panel ----

TEST_F(RightPanelTest, EachModeShowsItsControlsAndHidesTheOthers) {
    CRightMenuDlg& bar = Open();
    const std::vector<int> effects = {IDC_SELECTED_EFFECTS, IDC_EFFECT_EDIT,     IDC_EFFECT_DELETE,
                                      IDC_EFFECT_CLEAR,     IDC_EFFECT_REDETECT, IDC_EFFECT_TYPES};
    const std::vector<int> effectButtons = {ID_EFFECT_TAB_GENERAL, ID_EFFECT_TAB_COLOUR, ID_EFFECT_TAB_BEAUTY,
                                            ID_EFFECT_TAB_SPECIAL, ID_EFFECT_TAB_TEXT,   ID_DECORATION};
    const std::vector<int> sourceButtons = {SOURCE_CMD_MEDIA, SOURCE_CMD_SLIDESHOW, SOURCE_CMD_CAMERA};
    const std::vector<int> myMusic = {IDC_SEARCH_BOX,    IDC_PLAYLISTS,     IDC_SEARCH_LINE, IDC_SEARCH_TOP,
                                      IDC_SEARCH_LEFT,   IDC_SEARCH_BOTTOM, IDC_EMPTY_HINT,  IDC_LINK_LIBRARY,
                                      IDC_LINK_ADDMUSIC, IDC_OR_TEXT,       IDC_DROP_GIF,    IDC_DROP_HINT};
    const std::vector<int> myMusicButtons = {ID_SEARCH_NEXT,    ID_ADD_PLAYLIST, ID_ADD_LOCAL_SONGS,
                                             ID_CLEAR_PLAYLIST, ID_SONG_UP,      ID_SONG_DOWN,
                                             ID_SEARCH_CLEAR};
    const std::vector<int> never = {IDC_SPECIAL_TYPES, IDC_VIDEO_TYPES, IDC_SONG_LIST, IDC_SEARCH_HINT,
                                    IDC_LINK_LIBRARY2};
    struct Case {
        const char* name;
        int tab;
        int mode;
        bool effects, sources, myMusic;
    };
    const Case cases[] = {
        {"effects", ID_TAB_EFFECTS, PANEL_MODE_EFFECTS, true, false, false},
        {"sources", ID_TAB_SOURCES, PANEL_MODE_SOURCES, false, true, false},
        {"my music", ID_TAB_MYMUSIC, PANEL_MODE_MYMUSIC, false, false, true},
        {"library", ID_TAB_LIBRARY, PANEL_MODE_LIBRARY, false, false, false},
        {"effects again", ID_TAB_EFFECTS, PANEL_MODE_EFFECTS, true, false, false},
    };
    for (const Case& c : cases) {
        Press(bar, c.tab);
        EXPECT_EQ(Panel().GetMode(), c.mode) << c.name;
        for (const int id : effects) EXPECT_EQ(Shown(id), c.effects) << c.name << " " << id;
        for (const int id : effectButtons)
            EXPECT_EQ(Panel().IsButtonVisible(id) != FALSE, c.effects) << c.name << " " << id;
        for (const int id : sourceButtons)
            EXPECT_EQ(Panel().IsButtonVisible(id) != FALSE, c.sources) << c.name << " " << id;
        for (const int id : myMusic) EXPECT_EQ(Shown(id), c.myMusic) << c.name << " " << id;
        for (const int id : myMusicButtons)
            EXPECT_EQ(Panel().IsButtonVisible(id) != FALSE, c.myMusic) << c.name << " " << id;
        for (const int id : never) EXPECT_FALSE(Shown(id)) << c.name << " " << id;
        // The sources mode opens on the slide show's page, whose type list shows with it.
        EXPECT_EQ(Shown(IDC_PICTURE_TYPES), c.sources) << c.name;
        EXPECT_EQ(IsWindowVisible(Panel().m_hWnd) != FALSE, c.mode != PANEL_MODE_LIBRARY) << c.name;
        // In my music exactly one play-mode button shows: the loop button of the default mode.
        int playButtons = 0;
        for (int id = ID_MODE_LOOP_BUTTON; id <= ID_MODE_INTURN_BUTTON; ++id)
            playButtons += Panel().IsButtonVisible(id) ? 1 : 0;
        EXPECT_EQ(playButtons, c.myMusic ? 1 : 0) << c.name;
        if (c.myMusic) {
            EXPECT_TRUE(Panel().IsButtonVisible(ID_MODE_LOOP_BUTTON)) << c.name;
        }
    }
}

// The picture stands beside its hint in the gap of the button row, clear of the buttons.
TEST_F(RightPanelTest, TheDropPicturePlaysItsGifBesideItsHintOnTheButtonRow) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_MYMUSIC);
    const CPictureEx& picture = Panel().GetDropPicture();
    EXPECT_TRUE(picture.IsGif());
    EXPECT_GT(picture.GetFrameCount(), 1);
    EXPECT_TRUE(picture.IsAnimating());
    CRect rect;
    ::GetWindowRect(picture.m_hWnd, &rect);
    Panel().ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(346, 550, 376, 568));
    CRect hint;
    ::GetWindowRect(::GetDlgItem(Panel().m_hWnd, IDC_DROP_HINT), &hint);
    Panel().ScreenToClient(&hint);
    EXPECT_EQ(hint, CRect(266, 552, 341, 570));
    EXPECT_TRUE(Shown(IDC_DROP_HINT));
    for (const int id : {ID_ADD_PLAYLIST, ID_CLEAR_PLAYLIST}) {
        CRect button;
        ::GetWindowRect(Panel().GetButton(id)->m_hWnd, &button);
        Panel().ScreenToClient(&button);
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(button, rect)) << id;
        EXPECT_FALSE(overlap.IntersectRect(button, hint)) << id;
    }
    // The animation ends with the panel's window.
    Panel().DestroyWindow();
    EXPECT_FALSE(picture.IsAnimating());
    EXPECT_EQ(picture.GetFrameCount(), 0);
}

TEST_F(RightPanelTest, ThePlayModeMenuShowsAPictureForEachModeAndTicksTheOneInUse) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_MYMUSIC);
    Press(Panel(), ID_PLAY_RANDOM);
    CMenuEx* menu = Panel().GetPlayModeMenu();
    ASSERT_TRUE(menu->HasImageList()) << "the menu pictures were loaded";
    // Coloured pixels in each item's picture square (inside the popup's 2-pixel frame).
    std::vector<int> picture;
    constexpr UINT kLook = WM_APP + 8;
    uitest::Recorder::Get().On(m_parent, kLook, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        const HWND popup = ui::PopupWindowOf(menu->m_hMenu);
        if (popup != nullptr) {
            UpdateWindow(popup);
            HDC dc = GetDC(popup);
            for (int item = 0; item < 4; ++item) {
                int count = 0;
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 20; ++x) count += GetPixel(dc, 2 + x, 2 + item * 20 + y) != 0xFFFFFF;
                picture.push_back(count);
            }
            ReleaseDC(popup, dc);
            const path dir(testing_support::SkinRenderDir());
            paneltest::fs::create_directories(dir);
            EXPECT_TRUE(ui::headless::SaveWindowPng(popup, (dir / "RightPanelPlayModeMenu.png").string()));
        }
        ui::headless::PressKey(VK_ESCAPE);
        return 0;
    });
    PostMessage(m_parent, kLook, 0, 0);
    Press(Panel(), ID_MODE_RANDOM_BUTTON);
    ASSERT_EQ(picture.size(), 4u) << "the menu was shown";
    // In turn, loop, random (in use, with its tick), loop one.
    for (const int item : {0, 1, 3}) {
        EXPECT_GT(picture[static_cast<size_t>(item)], 20) << item;
        EXPECT_GT(picture[2], picture[static_cast<size_t>(item)]) << item;
    }
}

TEST_F(RightPanelTest, EveryPlayModeShowsItsOwnButtonOnly) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_MYMUSIC);
    const int modes[4][2] = {{ID_PLAY_INTURN, ID_MODE_INTURN_BUTTON},
                             {ID_PLAY_RANDOM, ID_MODE_RANDOM_BUTTON},
                             {ID_PLAY_LOOPONE, ID_MODE_LOOPONE_BUTTON},
                             {ID_PLAY_LOOP, ID_MODE_LOOP_BUTTON}};
    for (const auto& mode : modes) {
        Press(Panel(), mode[0]);
        EXPECT_EQ(Panel().GetPlayMode(), mode[0]);
        for (int id = ID_MODE_LOOP_BUTTON; id <= ID_MODE_INTURN_BUTTON; ++id)
            EXPECT_EQ(Panel().IsButtonVisible(id) != FALSE, id == mode[1]) << mode[0] << " " << id;
        EXPECT_EQ(GetMenuState(Panel().GetPlayModeMenu()->GetSafeHmenu(), static_cast<UINT>(mode[0]),
                               MF_BYCOMMAND) &
                      MF_CHECKED,
                  static_cast<UINT>(MF_CHECKED));
    }
    // The mode is re-applied on entering my music again.
    Press(Panel(), ID_PLAY_RANDOM);
    Press(bar, ID_TAB_EFFECTS);
    Press(bar, ID_TAB_MYMUSIC);
    EXPECT_TRUE(Panel().IsButtonVisible(ID_MODE_RANDOM_BUTTON));
    EXPECT_FALSE(Panel().IsButtonVisible(ID_MODE_LOOP_BUTTON));
}

TEST_F(RightPanelTest, TheSearchBoxRectangleIsSetOnTheFirstMyMusicOnly) {
    CRightMenuDlg& bar = Open();
    CEdit& box = Panel().GetSearchBox();
    CRect client;
    box.GetClientRect(&client);
    Press(bar, ID_TAB_MYMUSIC);
    CRect rect;
    box.GetRect(&rect);
    EXPECT_EQ(rect, CRect(client.left + 3, client.top + 5, client.right + 3, client.bottom + 5));
    const CRect other(1, 1, 20, 10);
    box.SetRect(&other);
    Press(bar, ID_TAB_EFFECTS);
    Press(bar, ID_TAB_MYMUSIC);
    box.GetRect(&rect);
    EXPECT_EQ(rect, other);
    // The song lists were read on the first entry.
    EXPECT_TRUE(Panel().SongLists().Store().IsLoaded());
}

TEST_F(RightPanelTest, TheEffectTabsMoveTheColumnAndChooseTheirPageAndList) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    const RECT tab = Panel().GetTabGeometry();
    const int y = tab.top, h = tab.bottom, l = Panel().GetTypeListHeight();
    ASSERT_GT(h, 0);
    ASSERT_GT(l, 0);
    struct Case {
        const char* name;
        int tab;
        int page;
        int special, colour, beauty, text;
        int typeList;
    };
    const Case cases[] = {
        {"general", ID_EFFECT_TAB_GENERAL, PAGE_GENERAL, y + h + l, y + 2 * h + l, y + 3 * h + l,
         y + 4 * h + l, IDC_EFFECT_TYPES},
        {"special", ID_EFFECT_TAB_SPECIAL, PAGE_XRAY, y + h, y + 2 * h + l + 11, y + 3 * h + l + 11,
         y + 4 * h + l + 11, IDC_SPECIAL_TYPES},
        {"colour", ID_EFFECT_TAB_COLOUR, PAGE_COLOUR, y + h, y + 2 * h, y + 3 * h, y + 4 * h, 0},
        {"beauty", ID_EFFECT_TAB_BEAUTY, PAGE_BEAUTY, y + h, y + 2 * h, y + 3 * h, y + 4 * h,
         IDC_NO_TYPE_LIST},
        {"text", ID_EFFECT_TAB_TEXT, PAGE_TEXT, y + h, y + 2 * h, y + 3 * h, y + 4 * h, 0},
    };
    for (const Case& c : cases) {
        Press(Panel(), c.tab);
        EXPECT_EQ(ButtonY(ID_EFFECT_TAB_GENERAL), y) << c.name;
        EXPECT_EQ(ButtonY(ID_EFFECT_TAB_SPECIAL), c.special) << c.name;
        EXPECT_EQ(ButtonY(ID_EFFECT_TAB_COLOUR), c.colour) << c.name;
        EXPECT_EQ(ButtonY(ID_EFFECT_TAB_BEAUTY), c.beauty) << c.name;
        EXPECT_EQ(ButtonY(ID_EFFECT_TAB_TEXT), c.text) << c.name;
        EXPECT_EQ(Panel().GetTypeList(), c.typeList) << c.name;
        EXPECT_EQ(Panel().GetEffectPage(), c.page) << c.name;
        EXPECT_EQ(Shown(IDC_EFFECT_TYPES), c.typeList == IDC_EFFECT_TYPES) << c.name;
        EXPECT_EQ(Shown(IDC_SPECIAL_TYPES), c.typeList == IDC_SPECIAL_TYPES) << c.name;
        for (const int id : {ID_EFFECT_TAB_GENERAL, ID_EFFECT_TAB_SPECIAL, ID_EFFECT_TAB_COLOUR,
                             ID_EFFECT_TAB_BEAUTY, ID_EFFECT_TAB_TEXT})
            EXPECT_EQ(Enabled(Panel(), id), id != c.tab) << c.name << " " << id;
    }
}

TEST_F(RightPanelTest, TheTypeListsHoldTheirRowsWithTheIndexAsItemData) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_SPECIAL);
    const CString indent = L"         ";
    const std::vector<CString> general = {L"动画效果", L"边框效果", L"挂件效果", L"灯光效果", L"精品推荐"};
    const std::vector<CString> special = {L"X光叠加", L"多人通道", L"画中画",
                                          L"抠像",    L"智能特效", L"魔法面具"};
    struct Case {
        CSkinListCtrl* list;
        const std::vector<CString>* names;
    };
    for (const Case& c :
         {Case{&Panel().GetEffectTypeList(), &general}, Case{&Panel().GetSpecialTypeList(), &special}}) {
        ASSERT_EQ(c.list->GetItemCount(), static_cast<int>(c.names->size()));
        for (int row = 0; row < c.list->GetItemCount(); ++row) {
            EXPECT_EQ(c.list->GetItemText(row, 0), indent + (*c.names)[static_cast<std::size_t>(row)]) << row;
            EXPECT_EQ(reinterpret_cast<std::intptr_t>(c.list->GetItemData(row)), row) << row;
        }
    }
}

TEST_F(RightPanelTest, TheSpecialRowsChooseTheirPagesAndTheSmartRowKeepsTheGeneralPage) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_SPECIAL);
    CSkinListCtrl& list = Panel().GetSpecialTypeList();
    struct Case {
        int row;
        int page;
    };
    const Case cases[] = {{0, PAGE_XRAY}, {1, PAGE_MULTICHANNEL}, {2, PAGE_DOUBLEIMAGE}, {3, PAGE_DIGIMAGE}};
    for (const Case& c : cases) {
        ClickRow(list, c.row);
        EXPECT_EQ(Panel().GetEffectPage(), c.page) << c.row;
        EXPECT_EQ(Panel().GetSpecialPage(), c.page) << c.row;
        EXPECT_TRUE(m_pages.Visible(c.page)) << c.row;
        EXPECT_EQ(SelectedRows(list), std::vector<int>{c.row}) << c.row;
        // One page at a time.
        for (const int id : kTestPageIds) EXPECT_EQ(m_pages.Exists(id), id == c.page) << c.row << " " << id;
    }
    // Each background-replacement page started its module when it was made, and only then.
    EXPECT_EQ(m_spy.reinits,
              (std::vector<int>{PAGE_XRAY, PAGE_MULTICHANNEL, PAGE_DOUBLEIMAGE, PAGE_DIGIMAGE}));
    ClickRow(list, 3);
    EXPECT_EQ(m_spy.reinits.size(), 4u);
    // Smart effects without the general page open it; with it open the stored page stays.
    ClickRow(list, 4);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_GENERAL);
    EXPECT_FALSE(m_pages.Exists(PAGE_DIGIMAGE));
    Press(Panel(), ID_EFFECT_TAB_SPECIAL);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_GENERAL);
    ClickRow(list, 4);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_GENERAL);
}

TEST_F(RightPanelTest, TheGeneralTabSelectsTheRowOfTheLastCategory) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    CSkinListCtrl& list = Panel().GetEffectTypeList();
    ClickRow(list, 3);
    EXPECT_EQ(Panel().GetGeneralCategory(), 3);
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    Press(Panel(), ID_EFFECT_TAB_GENERAL);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{3});
    EXPECT_EQ(list.GetItemText(3, 0).Trim(), CString(L"灯光效果"));
    // Categories 5 and 6 (from a selected effect) show on the page; the list keeps its selection.
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    Panel().SetGeneralCategory(5);
    Press(Panel(), ID_EFFECT_TAB_GENERAL);
    EXPECT_EQ(Panel().GetGeneralCategory(), 5);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{3});
    Render(Panel(), "RightPanelGeneralTab.png");
}

TEST_F(RightPanelTest, TheTextPageStaysHiddenWhileItHoldsTextAndEveryOtherPageGoes) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_TEXT);
    ASSERT_TRUE(m_pages.Visible(PAGE_TEXT));
    m_pages.textHeld = true;
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    EXPECT_TRUE(m_pages.Exists(PAGE_TEXT));
    EXPECT_FALSE(m_pages.Visible(PAGE_TEXT));
    EXPECT_TRUE(m_pages.Visible(PAGE_COLOUR));
    // Back on the text tab the same page shows again.
    Press(Panel(), ID_EFFECT_TAB_TEXT);
    EXPECT_EQ(m_pages.made[PAGE_TEXT], 1);
    EXPECT_TRUE(m_pages.Visible(PAGE_TEXT));
    // My music releases every page but the text page that holds text.
    Press(Panel(), ID_EFFECT_TAB_BEAUTY);
    Press(bar, ID_TAB_MYMUSIC);
    EXPECT_FALSE(m_pages.Exists(PAGE_BEAUTY));
    EXPECT_TRUE(m_pages.Exists(PAGE_TEXT));
    // Without text it goes too.
    m_pages.textHeld = false;
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    EXPECT_FALSE(m_pages.Exists(PAGE_TEXT));
}

TEST_F(RightPanelTest, APageThatIsNotBuiltLeavesThePanelWithoutAPage) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    EffectPages::Register(PAGE_COLOUR, EffectPageSlot{});
    Press(Panel(), ID_EFFECT_TAB_COLOUR);
    EXPECT_EQ(Panel().GetEffectPage(), PAGE_COLOUR);
    EXPECT_EQ(Panel().GetTypeList(), 0);
    for (const int id : kTestPageIds) EXPECT_FALSE(m_pages.Exists(id)) << id;
    EXPECT_EQ(EffectPages::Find(PAGE_GENERAL), nullptr);
}

TEST_F(RightPanelTest, HeapMessagesAreFreedHereAndRefusedFromOtherProcesses) {
    CRightMenuDlg& bar = Open();
    const HWND panel = Panel().m_hWnd;
    using namespace rightpanel;
    const UINT heapTexts[] = {WM_USER_PLAYLIST_EDITED, WM_USER_EXCHANGE_LOGIN_DONE, WM_USER_SEARCH_PICK};
    for (const UINT message : heapTexts) {
        EXPECT_EQ(ui::PostOwnedWParam(panel, message, std::make_unique<CString>(L"a heap text")), nullptr)
            << message;
        EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(panel, message)) << message;
    }
    // The lyric results go to the song session's window, which frees their texts in the same way.
    const HWND lyricResults = Panel().SongSession().GetWindow();
    ASSERT_NE(lyricResults, nullptr);
    for (const UINT message : {WM_USER_LYRIC_FOUND, WM_USER_LYRIC_RELINK}) {
        EXPECT_EQ(ui::PostOwnedWParam(lyricResults, message, std::make_unique<CString>(L"a heap text")),
                  nullptr)
            << message;
        EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(lyricResults, message)) << message;
    }
    EXPECT_EQ(ui::PostOwnedWParam(panel, WM_USER_DELETE_OBJECT, std::make_unique<CWnd>()), nullptr);
    uitest::Pump();
    const UINT pointers[] = {WM_USER_DELETE_OBJECT,      WM_USER_MEDIA_PLAY_ROW,
                             WM_USER_MEDIA_LISTS,        WM_USER_SET_WAIT_PICTURE,
                             WM_USER_OPEN_EFFECT_SOURCE, WM_USER_SHOW_EFFECT_PREVIEW,
                             WM_USER_EFFECT_DOWNLOAD,    WM_USER_ROWS_DRAGGED};
    for (const UINT message : pointers)
        EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(panel, message)) << message;
    for (const UINT message : kAcceptedFromOutside)
        EXPECT_TRUE(ui::detail::ClassAcceptsFromOutside(panel, message)) << message;
    EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(bar.m_hWnd, tabbar::WM_USER_OPEN_LYRIC_SEARCH));
    EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(bar.m_hWnd, tabbar::WM_USER_PRESS_SOURCE_TAB));
    for (const UINT message : {WM_USER_SWITCH_SOURCE, WM_USER_SELECT_CAMERA_PAGE, WM_USER_DOWNLOAD_PROGRESS})
        EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(panel, message)) << message;
    // The song session's window, which the song results reach, takes nothing from outside.
    const HWND session = Panel().SongSession().GetWindow();
    ASSERT_NE(session, nullptr);
    for (const UINT message : {karaoke::WM_USER_SONG_TASK_RESULT, karaoke::WM_USER_PLAYER_STATUS,
                               karaoke::WM_USER_WORKER_STOP_SONG, WM_USER_SONG_DL_PROGRESS,
                               WM_USER_SONG_DL_DONE, WM_USER_SONG_DL_FAILED})
        EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(session, message)) << message;
    // The entries of the parts not built yet answer 0.
    for (const UINT message : {WM_USER_PANEL_UNUSED_100, WM_USER_DOWNLOAD_ERROR,
                               WM_USER_LYRIC_DOWNLOAD_FAILED, WM_USER_SWITCH_SOURCE})
        EXPECT_EQ(::SendMessage(panel, message, 0, 0), 0) << message;
    // The session's download queue is attached with the panel: a progress of a task it does not know is not
    // read; the panel's window no longer takes the downloads' messages.
    EXPECT_EQ(::SendMessage(session, WM_USER_SONG_DL_PROGRESS, 0, 0), 1);
    EXPECT_EQ(::SendMessage(panel, WM_USER_SONG_DL_PROGRESS, 0, 0), 0);
    EXPECT_EQ(Panel().GetVideoSource(), SOURCE_CMD_IMAGE);
}

TEST_F(RightPanelTest, TheEffectPagesReachThePanelWhileItLives) {
    CRightMenuDlg& bar = Open();
    IEffectPanel& pages = PanelNeighbours::Panel();
    EXPECT_EQ(pages.GetPanelWindow(), Panel().m_hWnd);
    EXPECT_EQ(pages.GetVideoSource(), SOURCE_CMD_IMAGE);
    bar.DestroyWindow();
    CRightMenuDlg::Release();
    // Once the panel is gone the pages reach the absent class, which has no window.
    EXPECT_NE(&PanelNeighbours::Panel(), &pages);
    EXPECT_EQ(PanelNeighbours::Panel().GetPanelWindow(), nullptr);
    EXPECT_EQ(PanelNeighbours::Panel().GetVideoSource(), 0);
}

// The source pages as a user reaches them from the tab bar, the source modules of the program folder making
// them inside the panel: each covers the page area with its own background (the tab shown before must not
// show through), the camera page says plainly that no camera was found, the slide-show page follows the
// picture type rows, and the media page announces its lists to the panel.
TEST_F(RightPanelTest, TheSourcePagesCoverThePageAreaAndReachThePanel) {
    struct Shell : testing_support::NullFrameShell {
        int ShowMessageBox(HWND, const CString&, const CString&, UINT) override { return IDOK; }
        HWND GetRightPanelWnd() override { return panel; }
        HWND GetMainWnd() override { return panel; }
        HWND panel = nullptr;
    } shell;
    testing_support::TempDir devices;
    testing_support::WriteFileBytes(m_app.bin() / "SourceCamera" / "Velto.ini",
                                    "[Devices]\nFolder=" + devices.path().string() + "\n");
    CRightMenuDlg& bar = Open();
    shell.panel = Panel().m_hWnd;
    FrameNeighbours::Install(&shell);
    // A page point above the pages' controls and text, inside the page area.
    const POINT inPage{360, 6};
    constexpr COLORREF kPage = RGB(245, 245, 245);

    Press(bar, ID_TAB_LIBRARY);
    Press(bar, ID_TAB_SOURCES);
    ASSERT_TRUE(CMySourceLanternDll::Exists());
    const HWND slideShow = CMySourceLanternDll::Instance()->GetPanel();
    ASSERT_TRUE(IsWindow(slideShow));
    EXPECT_TRUE(IsWindowVisible(slideShow));
    Render(bar, "RightPanelSourcesSlideShow.png");
    EXPECT_EQ(ui::headless::WindowPixel(Panel().m_hWnd, inPage.x, inPage.y), kPage);
    const HWND pictures = FindWindowEx(slideShow, nullptr, WC_LISTVIEW, nullptr);
    ASSERT_TRUE(IsWindow(pictures));
    paneltest::fs::create_directories(
        paneltest::fs::path(UserSettings::Instance()->GetMyPhotoPath().ToUtf8()));
    std::vector<std::uint8_t> white(16 * 16 * 4, 255);
    ASSERT_TRUE(image::SavePng(
        (paneltest::fs::path(UserSettings::Instance()->GetMyPhotoPath().ToUtf8()) / "me.png").string(),
        image::ImageView::Bgra(white.data(), 16, 16), false));
    auto* pictureTypes = dynamic_cast<CSkinListCtrl*>(
        CWnd::FromHandlePermanent(::GetDlgItem(Panel().m_hWnd, IDC_PICTURE_TYPES)));
    ASSERT_NE(pictureTypes, nullptr);
    ClickRow(*pictureTypes, 1);
    EXPECT_EQ(::SendMessage(pictures, LVM_GETITEMCOUNT, 0, 0), 1) << "my photos";
    ClickRow(*pictureTypes, 0);
    EXPECT_EQ(::SendMessage(pictures, LVM_GETITEMCOUNT, 0, 0), 0) << "nothing picked";

    Press(Panel(), SOURCE_CMD_CAMERA);
    const HWND camera = CMySourceCameraDll::Instance()->GetPanel();
    ASSERT_TRUE(IsWindow(camera));
    EXPECT_FALSE(IsWindowVisible(slideShow));
    Render(bar, "RightPanelSourcesCamera.png");
    EXPECT_EQ(ui::headless::WindowPixel(Panel().m_hWnd, inPage.x, inPage.y), kPage);
    int notice = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 300; ++x) notice += ui::headless::WindowPixel(camera, x, y) != kPage ? 1 : 0;
    EXPECT_GT(notice, 50) << "the notice is written on the page";

    Press(Panel(), SOURCE_CMD_MEDIA);
    ASSERT_TRUE(IsWindow(CMySourcePlayerDll::Instance()->GetPanel()));
    Render(bar, "RightPanelSourcesMedia.png");
    EXPECT_EQ(ui::headless::WindowPixel(Panel().m_hWnd, inPage.x, inPage.y), kPage);
    EXPECT_NE(Panel().Media().GetList(0), nullptr);
    EXPECT_NE(Panel().Media().GetList(1), nullptr);

    bar.DestroyWindow();
    CRightMenuDlg::Release();
    CRightDlg::Release();
    CMySourceCameraDll::Release();
    CMySourceImageDll::Release();
    CMySourceLanternDll::Release();
    CMySourcePlayerDll::Release();
    CFrameOutput::Release();
    CSourceAgentCenter::Release();
    FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
}

TEST_F(RightPanelTest, RendersOfTheTabBarInEachMode) {
    CRightMenuDlg& bar = Open();
    bar.IncreaseSongCount(12);
    struct Case {
        int tab;
        const char* file;
    };
    const Case cases[] = {{ID_TAB_LIBRARY, "RightMenuLibrary.png"},
                          {ID_TAB_EFFECTS, "RightMenuEffects.png"},
                          {ID_TAB_SOURCES, "RightMenuSources.png"},
                          {ID_TAB_MYMUSIC, "RightMenuMyMusic.png"}};
    for (const Case& c : cases) {
        Press(bar, c.tab);
        if (c.tab == ID_TAB_MYMUSIC) bar.IncreaseSongCount(12);
        Render(bar, c.file);
    }
    Press(bar, ID_TAB_EFFECTS);
    Press(Panel(), ID_EFFECT_TAB_SPECIAL);
    Render(bar, "RightMenuEffectsSpecial.png");
}

}  // namespace

namespace {

// ---- the panel's parts: sources, selected and special effects, the overlay ----

// The texts of the selected-effects list, top row first.
std::vector<std::wstring> ListTexts(CSkinListCtrl& list) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        std::wstring text = list.GetItemText(i, 0).GetString();
        text.erase(0, text.find_first_not_of(L' '));
        rows.push_back(text);
    }
    return rows;
}

// Sends the panel a list's notification (code) of a click on a row's cell, as the list control does; nothing
// posted meanwhile is dispatched.
void SendCellNotify(CRightDlg& panel, int listId, UINT code, int row, int column = 0) {
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = ::GetDlgItem(panel.m_hWnd, listId);
    click.hdr.idFrom = static_cast<UINT_PTR>(listId);
    click.hdr.code = code;
    click.iItem = row;
    click.iSubItem = column;
    panel.SendMessage(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

void NotifyRow(CRightDlg& panel, int listId, UINT code, int row) {
    SendCellNotify(panel, listId, code, row);
    uitest::Pump();
}

TEST_F(RightPanelTest, TheSourceButtonsAndMessagesReachTheSourceSelection) {
    Open();
    CRightDlg& panel = Panel();
    EXPECT_EQ(panel.GetVideoSource(), SOURCE_CMD_IMAGE) << "without -v the still image is the first source";
    EXPECT_EQ(panel.Sources().GetWaitPicture(), GetRootPath() + L"waitvideo/蓝色乐章.jpg");

    // The sources mode opens the slide show's page the first time, and the buttons choose their pages.
    panel.SendMessage(rightpanel::WM_USER_MODE_SOURCES, 0, 0);
    uitest::Pump();
    EXPECT_EQ(panel.GetSourcePage(), SOURCE_PAGE_SLIDESHOW);
    EXPECT_EQ(panel.GetSourceList(), IDC_PICTURE_TYPES);
    EXPECT_TRUE(Shown(IDC_PICTURE_TYPES));
    EXPECT_FALSE(Shown(IDC_VIDEO_TYPES));
    struct Case {
        int button;
        int page;
        int list;
    } const cases[] = {
        {SOURCE_CMD_MEDIA, SOURCE_PAGE_MEDIA, IDC_VIDEO_TYPES},
        {SOURCE_CMD_SLIDESHOW, SOURCE_PAGE_SLIDESHOW, IDC_PICTURE_TYPES},
        {SOURCE_CMD_MEDIA, SOURCE_PAGE_MEDIA, IDC_VIDEO_TYPES},
    };
    for (const Case& c : cases) {
        Press(panel, c.button);
        EXPECT_EQ(panel.GetSourcePage(), c.page) << c.button;
        EXPECT_EQ(panel.GetSourceList(), c.list) << c.button;
        EXPECT_TRUE(Shown(c.list)) << c.button;
        for (const int id : {SOURCE_CMD_MEDIA, SOURCE_CMD_SLIDESHOW, SOURCE_CMD_CAMERA})
            EXPECT_EQ(Enabled(panel, id), id != c.button) << c.button << " " << id;
        EXPECT_EQ(panel.GetVideoSource(), SOURCE_CMD_IMAGE) << "a source page does not switch the source";
    }
    // Leaving for the effects and coming back shows the last source page again.
    panel.SendMessage(rightpanel::WM_USER_MODE_EFFECTS, 0, 0);
    panel.SendMessage(rightpanel::WM_USER_MODE_SOURCES, 0, 0);
    uitest::Pump();
    EXPECT_EQ(panel.GetSourcePage(), SOURCE_PAGE_MEDIA);

    // A click on a type list's row reaches the part; a click outside the rows is ignored.
    Press(panel, SOURCE_CMD_SLIDESHOW);
    NotifyRow(panel, IDC_PICTURE_TYPES, NM_CLICK, 1);
    EXPECT_EQ(panel.Sources().GetPictureTypeRow(), 1);
    NotifyRow(panel, IDC_PICTURE_TYPES, NM_CLICK, -1);
    EXPECT_EQ(panel.Sources().GetPictureTypeRow(), 1);
    Press(panel, SOURCE_CMD_MEDIA);
    NotifyRow(panel, IDC_VIDEO_TYPES, NM_CLICK, 1);
    EXPECT_EQ(panel.Sources().GetMediaTypeRow(), 1);

    // The wait picture comes as a heap string the panel frees; a null one changes nothing.
    EXPECT_EQ(ui::PostOwnedWParam(panel.m_hWnd, rightpanel::WM_USER_SET_WAIT_PICTURE,
                                  std::make_unique<CString>(L"/pictures/wait.png")),
              nullptr);
    uitest::Pump();
    EXPECT_EQ(panel.Sources().GetWaitPicture(), CString(L"/pictures/wait.png"));
    EXPECT_EQ(panel.SendMessage(rightpanel::WM_USER_SET_WAIT_PICTURE, 0, 0), 0);
    EXPECT_EQ(panel.Sources().GetWaitPicture(), CString(L"/pictures/wait.png"));

    // Without a camera device the camera source falls back to the still image.
    EXPECT_EQ(panel.SendMessage(rightpanel::WM_USER_SWITCH_SOURCE, 0, 0), 0);
    EXPECT_EQ(panel.GetVideoSource(), SOURCE_CMD_IMAGE);
}

TEST_F(RightPanelTest, AnEffectPageAddsAndRemovesSelectedEffectsInThePanelsList) {
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_EFFECTS);
    CRightDlg& panel = Panel();
    panel.SendMessage(WM_TIMER, kTimerRestoreEffects, 0);
    IEffectPanel& pages = PanelNeighbours::Panel();
    const CString flip = SpecialEffectName(SPECIAL_HORIZONTAL_FLIP);
    const CString colour = SpecialEffectName(SPECIAL_COLOR_TEMPLATE);
    pages.AddSelectedEffect(EFFECT_KIND_HFLIP, flip, flip);
    pages.AddSelectedEffect(EFFECT_KIND_COLOR, colour, colour);
    EXPECT_EQ(ListTexts(panel.GetSelectedList()),
              (std::vector<std::wstring>{colour.GetString(), flip.GetString()}));
    EXPECT_EQ(panel.GetEffectCount(EFFECT_KIND_HFLIP), 1u);
    // A second flip is refused: its kind is listed once.
    pages.AddSelectedEffect(EFFECT_KIND_HFLIP, flip, flip);
    EXPECT_EQ(panel.GetSelectedList().GetItemCount(), 2);

    Render(bar, "RightPanelSelectedEffects.png");

    // A double-click opens the row's page through the panel's own tabs.
    struct Case {
        int row;
        int page;
        bool specialTab;
    } const cases[] = {{0, PAGE_COLOUR, false}, {1, PAGE_GENERAL, true}};
    for (const Case& c : cases) {
        NotifyRow(panel, IDC_SELECTED_EFFECTS, NM_DBLCLK, c.row);
        EXPECT_EQ(panel.GetEffectPage(), c.page) << c.row;
        EXPECT_EQ(panel.IsSpecialTab(), c.specialTab) << c.row;
    }

    pages.RemoveSelectedEffect(flip);
    EXPECT_EQ(ListTexts(panel.GetSelectedList()), (std::vector<std::wstring>{colour.GetString()}));
    EXPECT_EQ(panel.GetEffectCount(EFFECT_KIND_HFLIP), 0u);

    // The delete button asks for a row first, then deletes the selected one.
    AnswerBoxes(IDOK);
    Press(panel, IDC_EFFECT_DELETE);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(641));
    EXPECT_EQ(panel.GetSelectedList().GetItemCount(), 1);
    (void)panel.GetSelectedList().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Press(panel, IDC_EFFECT_DELETE);
    EXPECT_EQ(panel.GetSelectedList().GetItemCount(), 0);
    EXPECT_EQ(panel.GetEffectCount(EFFECT_KIND_COLOR), 0u);
}

TEST_F(RightPanelTest, ACameraOnlySpecialEffectIsRefusedWithoutTheCamera) {
    Open();
    AnswerBoxes(IDOK);
    const bool before = UserSettings::Instance()->GetEffects().empty();
    PanelNeighbours::Panel().EnableSpecialEffect(SPECIAL_DIG_IMAGE);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(990));
    EXPECT_EQ(Panel().GetSelectedList().GetItemCount(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetEffects().empty(), before);
    // A kind that needs no camera is switched on without a word.
    PanelNeighbours::Panel().EnableSpecialEffect(SPECIAL_MIRROR);
    EXPECT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(UserSettings::Instance()->GetEnableMirror(), 1);
}

TEST_F(RightPanelTest, TheListIsSavedAtShutDownAndRestoredAtTheNextStart) {
    UserSettings::Instance()->RemoveAllEffects();
    CRightMenuDlg& bar = Open();
    Panel().SendMessage(WM_TIMER, kTimerRestoreEffects, 0);
    const CString hflip = SpecialEffectName(SPECIAL_HORIZONTAL_FLIP);
    const CString vflip = SpecialEffectName(SPECIAL_VERTICAL_FLIP);
    const CString colour = SpecialEffectName(SPECIAL_COLOR_TEMPLATE);
    Panel().AddSelectedEffect(EFFECT_KIND_HFLIP, hflip, hflip);
    Panel().AddSelectedEffect(EFFECT_KIND_COLOR, colour, colour);
    Panel().AddSelectedEffect(EFFECT_KIND_VFLIP, vflip, vflip);
    bar.DestroyWindow();
    CRightMenuDlg::Release();
    if (CRightDlg::Exists()) CRightDlg::Release();
    uitest::Pump();

    const std::vector<EffectEntry>& saved = UserSettings::Instance()->GetEffects();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].File, vflip) << "the top row is Effect1";
    EXPECT_EQ(saved[1].File, colour);
    EXPECT_EQ(saved[2].File, hflip);

    Open();
    EXPECT_EQ(Panel().GetSelectedList().GetItemCount(), 0) << "the list waits for the timer's first tick";
    Panel().SendMessage(WM_TIMER, kTimerRestoreEffects, 0);
    // The colour template does not come back by itself. Effect1 is entered first and each row enters at the
    // top, so the rows come back in reverse.
    EXPECT_EQ(ListTexts(Panel().GetSelectedList()),
              (std::vector<std::wstring>{hflip.GetString(), vflip.GetString()}));
    // Later ticks restore nothing twice.
    Panel().SendMessage(WM_TIMER, kTimerRestoreEffects, 0);
    EXPECT_EQ(Panel().GetSelectedList().GetItemCount(), 2);
}

// The start-up timer opens the sound test the "-t" flag asks for, once, at every start but the first, whose
// guide opens it as it closes (the main window has set DisplayTips by then, as at every start); a request
// that comes while the test runs opens no second one.
TEST_F(RightPanelTest, TheStartUpTimerOpensTheSoundTestOnceWhenTheFlagAsksAndNoGuideShows) {
    struct Case {
        const char* name;
        BYTE flag;
        bool firstRun;
        std::size_t runs;
    };
    const Case cases[] = {
        {"flag set, a later start", 1, false, 1},
        {"flag set, the first start with its guide", 1, true, 0},
        {"no flag", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSoundTest = c.flag;
        UserSettings::Instance()->SetFirstRun(c.firstRun);
        UserSettings::Instance()->SetDisplayTips(1);
        m_spy.soundTests.clear();
        m_spy.onSoundTest = [this] { Panel().ShowSoundTestOnce(); };
        Open();
        Panel().SendMessage(WM_TIMER, kTimerRestoreEffects, 0);
        ASSERT_EQ(m_spy.soundTests.size(), c.runs);
        if (c.runs != 0) {
            EXPECT_EQ(m_spy.soundTests[0], Panel().m_hWnd) << "run over the panel";
            EXPECT_EQ(startSoundTest, 0) << "the flag is cleared once the test is closed";
        } else {
            EXPECT_EQ(startSoundTest, c.flag);
        }
        Panel().SendMessage(WM_TIMER, kTimerRestoreEffects, 0);
        EXPECT_EQ(m_spy.soundTests.size(), c.runs) << "a later tick opens nothing";
        m_spy.onSoundTest = nullptr;
        CRightMenuDlg::Instance()->DestroyWindow();
        CRightMenuDlg::Release();
        if (CRightDlg::Exists()) CRightDlg::Release();
        uitest::Pump();
    }
}

TEST_F(RightPanelTest, ThePanelsOverlayStampsTheLogoOnPackedFrames) {
    Open();
    CFrameOverlay& overlay = Panel().Overlay();
    std::vector<std::uint8_t> red(48 * 48 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i + 2] = 255;
        red[i + 3] = 255;
    }
    overlay.SetLogo(48, 48, red);
    // Widths whose packed rows are not a multiple of four bytes: a padded row would run past the frame.
    struct Case {
        int width;
        int height;
    } const cases[] = {{642, 360}, {481, 361}};
    for (const Case& c : cases) {
        const std::size_t size = std::size_t(c.width) * std::size_t(c.height) * 3;
        std::vector<BYTE> pixels(size, 40);
        BITMAPINFO header{};
        header.bmiHeader.biWidth = c.width;
        header.bmiHeader.biHeight = c.height;
        header.bmiHeader.biBitCount = 24;
        VideoFrameRef frame(new VideoFrame(false));
        frame->SetHeader(header).SetData(pixels.data()).SetDataSize(DWORD(size));
        overlay.DrawOverlayOnFrame(frame, c.width, c.height);
        // Rows are bottom-up: the bottom-right pixel is the last of the first row.
        const std::size_t bottomRight = std::size_t(c.width - 1) * 3;
        EXPECT_EQ(pixels[bottomRight + 2], 255) << c.width;
        EXPECT_EQ(pixels[bottomRight], 0) << c.width;
        EXPECT_EQ(pixels[size - 1], 40) << c.width << ": the top-right corner keeps the frame";
        EXPECT_EQ(pixels[0], 40) << c.width << ": the bottom-left corner keeps the frame";
    }
}

}  // namespace

namespace {

// ---- the my-songs page: the song and playlist lists on the panel ----

// A library song of the default playlist in a state and quality.
SongInfo PanelSong(const wchar_t* name, int state, int quality) {
    SongInfo song = MakeBlankSong();
    song.name = name;
    song.singer = L"\x6B4C\x624B Singer";
    song.media = CString(L"http://media.example/a/") + name + L".mkv";
    song.lyric = CString(L"http://media.example/a/") + name + L".lrc";
    song.flag = SONG_TRACKS_DEFAULT;
    song.tag = kSongTagLibrary;
    song.list = kDefaultPlaylist;
    song.state = state;
    song.quality = quality;
    return song;
}

class RightPanelSongsTest : public RightPanelTest {
protected:
    void SetUp() override {
        RightPanelTest::SetUp();
        const path songs = m_app.root() / "songs";
        paneltest::fs::create_directories(songs);
        UserSettings::Instance()->SetDownloadSongPath(CString(songs.c_str()));
        UserSettings::Instance()->SetDownloadLyricPath(CString(songs.c_str()));
    }
    // The bar on the my-music tab with rows in every state and quality mark, the second one playing.
    CRightMenuDlg& OpenWithSongs() {
        CRightMenuDlg& bar = Open();
        Press(bar, ID_TAB_MYMUSIC);
        CSongStore& store = Panel().SongLists().Store();
        EXPECT_TRUE(store.IsReady());
        const SongInfo songs[] = {
            PanelSong(L"\x6708\x4EAE\x4EE3\x8868\x6211\x7684\x5FC3", SONG_STATE_READY, 2),
            PanelSong(L"Scoring song", SONG_STATE_READY, 3),
            PanelSong(L"Accompaniment", SONG_STATE_DOWNLOADING, 4),
            PanelSong(L"Super clear", SONG_STATE_WAITING, 5),
            PanelSong(L"Failed download", SONG_STATE_FAILED, 6),
            PanelSong(L"Gone file", SONG_STATE_READY, 0),
        };
        std::vector<int> keys;
        for (const SongInfo& song : songs) {
            CString file;
            if (song.state == SONG_STATE_READY && song.quality != 0) {
                (void)GetSongFilePath(&song, &file);
                std::ofstream(text::WideToUtf8(file.view())) << "media";
            }
            keys.push_back(store.AddSong(std::make_unique<SongInfo>(song)));
        }
        store.SetCurrentSong(keys[1]);
        (void)store.NewPlaylist();
        store.SelectPlaylist(0);
        Panel().SongLists().RequestRefresh();
        uitest::Pump();
        return bar;
    }
    CSkinListCtrlEx& SongList() { return *static_cast<CSkinListCtrlEx*>(Panel().GetDlgItem(IDC_SONG_LIST)); }
};

TEST_F(RightPanelSongsTest, MyMusicShowsTheStoreThroughThePostedRefresh) {
    OpenWithSongs();
    CSongListView& lists = Panel().SongLists();
    EXPECT_FALSE(lists.IsRefreshPending());
    ASSERT_EQ(SongList().GetItemCount(), 6);
    EXPECT_TRUE(Shown(IDC_SONG_LIST));
    EXPECT_FALSE(Shown(IDC_EMPTY_HINT));
    EXPECT_EQ(lists.GetCurrentRow(), 1);
    EXPECT_TRUE(SongList().GetCell(1, SONG_COLUMN_NAME)->playing);
    EXPECT_EQ(static_cast<CSkinListCtrl*>(Panel().GetDlgItem(IDC_PLAYLISTS))->GetItemCount(), 2);
    // Two requests before the message arrives rebuild once.
    lists.RequestRefresh();
    lists.RequestRefresh();
    EXPECT_TRUE(TakePosted(Panel().m_hWnd, rightpanel::WM_USER_SONG_LIST_REFRESH));
    EXPECT_FALSE(TakePosted(Panel().m_hWnd, rightpanel::WM_USER_SONG_LIST_REFRESH));
    Panel().SendMessage(rightpanel::WM_USER_SONG_LIST_REFRESH, 0, 0);
    EXPECT_FALSE(lists.IsRefreshPending());
}

TEST_F(RightPanelSongsTest, TheListsNotificationsAndMessagesReachTheLists) {
    OpenWithSongs();
    CSongListView& lists = Panel().SongLists();
    CSongStore& store = lists.Store();
    // A click on a row's delete picture deletes the row, which the click selected alone.
    (void)SongList().SetItemState(-1, 0, LVIS_SELECTED);
    (void)SongList().SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    SendCellNotify(Panel(), IDC_SONG_LIST, NM_CLICK, 5, SONG_COLUMN_DELETE);
    EXPECT_EQ(SongList().GetItemCount(), 5);
    EXPECT_EQ(store.SongsOf(kDefaultPlaylist).size(), 5u);
    // The list moved row 0 below row 2 and tells the panel: the store follows.
    int row = 0;
    while (row < 2) row = SongList().MoveItem(row, FALSE);
    Panel().SendMessage(rightpanel::WM_USER_ROWS_DRAGGED, 2, 0);
    const std::vector<int> keys = store.SongsOf(kDefaultPlaylist);
    EXPECT_EQ(store.GetSong(keys[2])->quality, 2);
    EXPECT_EQ(store.GetSong(keys[0])->quality, 3);
    // A rename from the playlist list: the heap name is taken and applied to the current playlist.
    ClickRow(*static_cast<CSkinListCtrl*>(Panel().GetDlgItem(IDC_PLAYLISTS)), 1);
    (void)ui::PostOwnedWParam(Panel().m_hWnd, rightpanel::WM_USER_PLAYLIST_EDITED,
                              std::make_unique<CString>(L"Party"), 1);
    uitest::Pump();
    EXPECT_EQ(store.GetCurrentPlaylist(), CString(L"Party"));
    EXPECT_EQ(store.GetPlaylists()[1], CString(L"Party"));
    // The clear button asks and, answered No, keeps the rows.
    AnswerBoxes(IDC_MSGBOX_NO);
    ClickRow(*static_cast<CSkinListCtrl*>(Panel().GetDlgItem(IDC_PLAYLISTS)), 0);
    Press(Panel(), ID_CLEAR_PLAYLIST);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(824));
    EXPECT_EQ(SongList().GetItemCount(), 5);
}

TEST_F(RightPanelSongsTest, RendersOfTheSongPageItsPlaylistEditAndTheSongMenu) {
    CRightMenuDlg& bar = OpenWithSongs();
    (void)SongList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Render(bar, "RightDlgSongs.png");
    // The playlist menu's rename edits the second playlist's name in place.
    auto* playlists = static_cast<CEditListCtrl*>(Panel().GetDlgItem(IDC_PLAYLISTS));
    ClickRow(*playlists, 1);
    // The command comes from the menu the right-click opened over the list, so the pointer is there.
    CRect row;
    playlists->GetItemRect(1, &row, LVIR_BOUNDS);
    playlists->ClientToScreen(&row);
    ui::headless::MouseMove(row.CenterPoint().x, row.CenterPoint().y);
    Press(Panel(), ID_PLAYLIST_MENU_RENAME);
    EXPECT_TRUE(playlists->IsEditing());
    Render(bar, "RightDlgPlaylistEdit.png");
    playlists->SetFocus();
    uitest::Pump();
    // The song menu at a row, with its move-to sub-menu open, saved while it is shown.
    ClickRow(*playlists, 0);
    CMenuEx* songMenu = Panel().SongLists().GetSongMenu();
    ASSERT_NE(songMenu, nullptr);
    bool saved = false, subSaved = false;
    uitest::Recorder::Get().On(m_parent, WM_USER + 1, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        const HWND popup = ui::PopupWindowOf(songMenu->GetSafeHmenu());
        RECT rect{};
        GetWindowRect(popup, &rect);
        // Over the move-to item, the second of 20-pixel items, and a step right to open it.
        ui::headless::MouseMove(rect.left + 30, rect.top + 30);
        ui::headless::PressKey(VK_RIGHT);
        PostMessage(m_parent, WM_USER + 2, 0, 0);
        return 0;
    });
    uitest::Recorder::Get().On(m_parent, WM_USER + 2, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        const path dir(testing_support::SkinRenderDir());
        const HWND popup = ui::PopupWindowOf(songMenu->GetSafeHmenu());
        UpdateWindow(popup);
        saved = ui::headless::SaveWindowPng(popup, (dir / "RightDlgSongMenu.png").string());
        const HWND sub = ui::PopupWindowOf(Panel().SongLists().GetMoveToMenu()->GetSafeHmenu());
        if (sub != nullptr) {
            UpdateWindow(sub);
            subSaved = ui::headless::SaveWindowPng(sub, (dir / "RightDlgMoveToMenu.png").string());
        }
        EndMenu();
        return 0;
    });
    PostMessage(m_parent, WM_USER + 1, 0, 0);
    SendCellNotify(Panel(), IDC_SONG_LIST, NM_RCLICK, 0);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(subSaved);
    EXPECT_EQ(SongList().GetItemCount(), 6) << "a dismissed menu does nothing";
}

TEST_F(RightPanelSongsTest, ASongFromTheLibraryIsBroughtIntoViewOnTheNextVisitOnly) {
    CRightMenuDlg& bar = OpenWithSongs();
    Panel().SetSelectLastSong(true);
    Press(bar, ID_TAB_EFFECTS);
    EXPECT_TRUE(Panel().GetSelectLastSong()) << "only a my-music visit takes the flag";
    Press(bar, ID_TAB_MYMUSIC);
    EXPECT_FALSE(Panel().GetSelectLastSong());
    const int last = SongList().GetItemCount() - 1;
    ASSERT_GE(last, 0);
    const std::vector<int> selected = SelectedRows(SongList());
    EXPECT_EQ(std::count(selected.begin(), selected.end(), last), 0) << "the row is shown, not left selected";
    EXPECT_LE(SongList().GetTopIndex(), last);
    EXPECT_GE(SongList().GetTopIndex() + SongList().GetCountPerPage(), last + 1);
}

// A library song may arrive before my songs was ever shown (from the library page or another program): its
// lyric and score need the grade view and the lyric worker all the same, and both are there once it is added.
TEST_F(RightPanelSongsTest, ALibrarySongAddedBeforeMySongsShowedHasItsLyricWorker) {
    testing_support::FakeService service;
    service.On("/songs/Early.mkv", testing_support::FakeService::Reply::Ok("media"));
    Open();
    // The song lists, the grade view and the lyric worker are ready from the panel's start: the render
    // panel's play button may start a song before the page showed.
    EXPECT_TRUE(Panel().SongLists().Store().IsReady());
    EXPECT_TRUE(Panel().SongSession().Feeds().IsGradeViewCreated());
    const CString media(text::Utf8ToWide(service.Url("/songs/Early.mkv")).c_str());
    Panel().AddToMySongs(
        L"#VexaMTV;" + media + L";" + media + L".ksc;Early;Singer;" + LoadResString(899) + L";;2", 0);
    EXPECT_EQ(Panel().SongLists().Store().GetSongs().size(), 1u);
    EXPECT_TRUE(Panel().SongSession().Feeds().IsGradeViewCreated());
    ASSERT_TRUE(CLyricMgr::Exists());
    EXPECT_NE(CLyricMgr::Instance()->GetThreadHandle(), nullptr);
}

// Library songs added through the panel against the local double of the online service: the store, the
// download queue, the downloads and the rows work together. Each song counts on the badge once, three
// downloads run and the fourth waits, and every row ends showing its singer with its file written.
TEST_F(RightPanelSongsTest, LibrarySongsAddedThroughThePanelDownloadAndEndReady) {
    testing_support::FakeService service;
    auto gate = service.MakeGate();
    std::string body(120000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_MYMUSIC);
    online_test::TestNeighbours neighbours;
    neighbours.panel = Panel().m_hWnd;
    neighbours.songFolder = UserSettings::Instance()->GetDownloadSongPath();
    CSongListView& lists = Panel().SongLists();
    CSongStore& store = lists.Store();
    ASSERT_EQ(SongList().GetItemCount(), 0);
    EXPECT_EQ(bar.GetSongCount(), 0);

    const char* names[] = {"First", "Second", "Third", "Fourth"};
    for (const char* name : names) {
        const std::string file = std::string("/songs/") + name + ".mkv";
        service.On(file, testing_support::FakeService::Reply::Ok(body).HoldUntil(gate));
        const CString media(text::Utf8ToWide(service.Url(file)).c_str());
        const CString tagged = L"#VexaMTV;" + media + L";" + media + L".ksc;" +
                               CString(text::Utf8ToWide(name).c_str()) + L";Singer;" + LoadResString(899) +
                               L";;2";
        Panel().AddToMySongs(tagged, 0);
    }
    ASSERT_EQ(SongList().GetItemCount(), 4);
    EXPECT_EQ(bar.GetSongCount(), 4) << "each song counts once";
    ASSERT_TRUE(gate->WaitForArrivals(3));
    EXPECT_EQ(store.GetDownloadCount(), 3);
    const std::vector<int> keys = store.SongsOf(kDefaultPlaylist);
    ASSERT_EQ(keys.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int expected = i < 3 ? SONG_STATE_DOWNLOADING : SONG_STATE_WAITING;
        // Saving the lists after each addition marks a running download's record as interrupted.
        const int stored = store.GetSong(keys[i])->state;
        EXPECT_EQ(stored == SONG_STATE_INTERRUPTED ? SONG_STATE_DOWNLOADING : stored, expected) << names[i];
        EXPECT_EQ(lists.RowSong(i)->state, expected) << names[i] << ": the row's copy follows";
        EXPECT_EQ(SongList().GetCell(i, SONG_COLUMN_STATE)->text, LoadResString(895)) << names[i];
    }

    // Opened, the double answers every download; each end starts the next waiting song.
    std::vector<CString> firstTexts{SongList().GetCell(0, SONG_COLUMN_STATE)->text};
    gate->Open();
    const auto done = [&] {
        for (const int key : keys) {
            if (store.GetSong(key)->state != SONG_STATE_READY) return false;
        }
        return true;
    };
    while (!done()) {
        const DWORD woke = MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_ALLINPUT);
        ASSERT_EQ(woke, WAIT_OBJECT_0) << "the downloads did not end";
        // One message at a time, so that every text the first row shows is seen.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            const CString shown = SongList().GetCell(0, SONG_COLUMN_STATE)->text;
            if (firstTexts.back() != shown) firstTexts.push_back(shown);
        }
    }
    EXPECT_EQ(bar.GetSongCount(), 0);
    EXPECT_EQ(store.GetDownloadCount(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SongList().GetCell(i, SONG_COLUMN_STATE)->text, CString(L"Singer")) << names[i];
        EXPECT_EQ(lists.RowSong(i)->state, SONG_STATE_READY) << names[i];
        CString file;
        ASSERT_TRUE(GetSongFilePath(store.GetSong(keys[i]), &file)) << names[i];
        EXPECT_EQ(paneltest::fs::file_size(text::WideToUtf8(file.view())), body.size()) << names[i];
    }
    // The first row's status went from loading through its progress to the singer.
    ASSERT_GE(firstTexts.size(), 3u);
    EXPECT_EQ(firstTexts.back(), CString(L"Singer"));
    CString hundred;
    hundred.Format(LoadResString(778), 100);
    EXPECT_EQ(firstTexts[firstTexts.size() - 2], hundred);
}

TEST_F(RightPanelSongsTest, AudioFilesDroppedOnTheSongListJoinThePlaylist) {
    OpenWithSongs();
    const path audio = m_app.root() / "dropped.mp3";
    const path text = m_app.root() / "notes.txt";
    std::ofstream(audio) << "audio";
    std::ofstream(text) << "text";
    const auto dropAt = [&](CWnd& target) {
        CRect rect;
        target.GetWindowRect(&rect);
        EXPECT_TRUE(
            ui::headless::DropFiles(rect.left + 20, rect.top + 20, {audio.wstring(), text.wstring()}));
        uitest::Pump();
    };
    // On the playlists: nothing.
    dropAt(*Panel().GetDlgItem(IDC_PLAYLISTS));
    EXPECT_EQ(SongList().GetItemCount(), 6);
    // On the song list: the audio file only.
    dropAt(SongList());
    ASSERT_EQ(SongList().GetItemCount(), 7);
    EXPECT_EQ(Panel().SongLists().RowSong(6)->name, CString(L"dropped.mp3"));
}

// ---- the song search, dragging songs onto a playlist, the account switch, the effect preview ----

// The preview window of the web pages, recorded.
struct RecordingPreview : IEffectPreviewWindow {
    void Show(HWND parent, const CString& title, const CString& url, int width, int height) override {
        shown.push_back({parent, title, url, width, height});
    }
    struct Shown {
        HWND parent;
        CString title, url;
        int width, height;
    };
    std::vector<Shown> shown;
};

class RightPanelSearchTest : public RightPanelSongsTest {
protected:
    void SetUp() override {
        RightPanelSongsTest::SetUp();
        EffectPreviewNeighbours::Install(&m_preview);
    }
    void TearDown() override {
        EffectPreviewNeighbours::Install(nullptr);
        UserSettings::Instance()->SetLoggedIn(0);
        RightPanelSongsTest::TearDown();
    }
    static SongInfo Named(const wchar_t* name, const wchar_t* singer, const CString& list) {
        SongInfo song = PanelSong(name, SONG_STATE_READY, 0);
        song.singer = singer;
        song.list = list;
        return song;
    }
    // The my-music tab over a second playlist "Party" and the songs in store order, the default playlist
    // shown.
    CRightMenuDlg& OpenWith(const std::vector<SongInfo>& songs) {
        CRightMenuDlg& bar = Open();
        Press(bar, ID_TAB_MYMUSIC);
        CSongStore& store = Panel().SongLists().Store();
        EXPECT_TRUE(store.NewPlaylist());
        EXPECT_TRUE(store.RenamePlaylist(1, L"Party"));
        for (const SongInfo& song : songs) (void)store.AddSong(std::make_unique<SongInfo>(song));
        store.SelectPlaylist(0);
        uitest::Pump();
        return bar;
    }
    void Type(const CString& text) {
        Panel().GetSearchBox().SetWindowText(text);
        uitest::Pump();
    }
    std::vector<std::string> Suggestions() {
        std::vector<std::string> texts;
        CSearchDlg* dlg = Panel().GetSearchSuggestions();
        if (dlg == nullptr) return texts;
        for (int i = 0; i < dlg->List().GetCount(); ++i) {
            CString text;
            dlg->List().GetText(i, text);
            texts.push_back(text::WideToUtf8(text.view()));
        }
        return texts;
    }
    bool SuggestionsShown() {
        CSearchDlg* dlg = Panel().GetSearchSuggestions();
        return dlg != nullptr && IsWindowVisible(dlg->m_hWnd);
    }
    // A message as the loop hands it to the panel's filter.
    BOOL Filter(HWND hwnd, UINT message, WPARAM wParam = 0, POINT pt = {}) {
        MSG msg{};
        msg.hwnd = hwnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.pt = pt;
        return Panel().PreTranslateMessage(&msg);
    }
    HWND Control(int id) { return ::GetDlgItem(Panel().m_hWnd, id); }
    void DropMouseInput() {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }

    RecordingPreview m_preview;
};

TEST_F(RightPanelSearchTest, TypingListsTheSuggestionsOfEachPlaylistInRowOrderUnderTheBox) {
    OpenWith({Named(L"Rain P", L"Ann", L"Party"), Named(L"Rain D", L"Bob", kDefaultPlaylist),
              Named(L"Sun", L"Rainer", kDefaultPlaylist), Named(L"Snow", L"Cy", kDefaultPlaylist)});
    EXPECT_EQ(Panel().GetSearchSuggestions(), nullptr) << "made with the first text typed";
    Type(L"Rain");
    const std::string d = text::WideToUtf8(std::wstring_view(kDefaultPlaylist));
    const std::vector<std::string> expected = {"Rain D^^^^^Bob^^^^^" + d, "Sun^^^^^Rainer^^^^^" + d,
                                               "Rain P^^^^^Ann^^^^^Party"};
    EXPECT_EQ(Suggestions(), expected);
    ASSERT_TRUE(SuggestionsShown());
    CSearchDlg& dlg = *Panel().GetSearchSuggestions();
    EXPECT_EQ(dlg.List().GetItemHeight(0), kSuggestionRowHeight);
    CRect box, window;
    Panel().GetSearchBox().GetWindowRect(&box);
    dlg.GetWindowRect(&window);
    EXPECT_EQ(window.left, box.left - 3);
    EXPECT_EQ(window.top, box.bottom);
    EXPECT_EQ(window.Height(), 3 * kSuggestionRowHeight + 2 * kSuggestionListInset);
    CRect rows;
    dlg.List().GetClientRect(&rows);
    EXPECT_EQ(rows.Height(), 3 * kSuggestionRowHeight) << "every row shows whole";
    EXPECT_GT(window.Width(), box.Width()) << "across the box and its two buttons";
    EXPECT_EQ(GetFocus(), Panel().GetSearchBox().m_hWnd);
    EXPECT_TRUE(IsWindowEnabled(Panel().GetButton(ID_SEARCH_CLEAR)->m_hWnd));
    dlg.List().SetHoverIndex(1);
    Render(dlg, "RightDlgSearchSuggestions.png");
    // The grey frame runs round the list, one pixel in from the window's edge.
    EXPECT_EQ(ui::headless::WindowPixel(dlg.m_hWnd, 1, 1), RGB(152, 152, 152));
    EXPECT_EQ(ui::headless::WindowPixel(dlg.m_hWnd, 1, window.Height() - 2), RGB(152, 152, 152));

    // Nothing found, blanks only, and the cue: the window hides; the cue also disables the clear button.
    Type(L"Hail");
    EXPECT_FALSE(SuggestionsShown());
    Type(L"Rain");
    Type(L"   ");
    EXPECT_FALSE(SuggestionsShown());
    Type(LoadResString(994));
    EXPECT_FALSE(IsWindowEnabled(Panel().GetButton(ID_SEARCH_CLEAR)->m_hWnd));
    // The first key typed over the cue leaves only what was typed.
    Type(LoadResString(994) + L"Sn");
    CString text;
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_EQ(text, CString(L"Sn"));
    EXPECT_EQ(Suggestions(), std::vector<std::string>{"Snow^^^^^Cy^^^^^" + d});
    ASSERT_TRUE(SuggestionsShown());

    // The focus elsewhere with the pointer off the window hides it.
    CRect list;
    SongList().GetWindowRect(&list);
    ui::headless::MouseMove(list.left + 5, list.bottom - 5);
    SongList().SetFocus();
    (void)Filter(SongList().m_hWnd, WM_TIMER);
    EXPECT_FALSE(SuggestionsShown());
    // A press in the box holding the cue empties it; the pointer moving off the empty box puts the cue back.
    Type(LoadResString(994));
    (void)Filter(Panel().GetSearchBox().m_hWnd, WM_LBUTTONDOWN);
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(GetFocus(), Panel().GetSearchBox().m_hWnd);
    (void)Filter(SongList().m_hWnd, WM_MOUSEMOVE, 0, list.CenterPoint());
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_EQ(text, LoadResString(994));
    EXPECT_EQ(GetFocus(), SongList().m_hWnd);
}

TEST_F(RightPanelSearchTest, UpDownAndEnterInTheBoxWalkTheSuggestionsRoundAndPickOne) {
    OpenWith({Named(L"Rain A", L"Ann", kDefaultPlaylist), Named(L"Rain B", L"Bob", kDefaultPlaylist),
              Named(L"Rain C", L"Cy", kDefaultPlaylist)});
    Type(L"Rain");
    ASSERT_TRUE(SuggestionsShown());
    CSearchDlg& dlg = *Panel().GetSearchSuggestions();
    const HWND box = Panel().GetSearchBox().m_hWnd;
    struct Case {
        int from;
        int key;
        int to;
    };
    const Case cases[] = {
        {-1, VK_DOWN, 0}, {-1, VK_UP, 2}, {0, VK_UP, 2}, {2, VK_DOWN, 0}, {0, VK_DOWN, 1}, {1, VK_UP, 0},
    };
    for (const Case& c : cases) {
        dlg.List().SetHoverIndex(c.from);
        (void)Filter(box, WM_KEYDOWN, static_cast<WPARAM>(c.key));
        EXPECT_EQ(dlg.GetHighlight(), c.to) << c.from << " " << c.key;
    }
    // Enter on the second row posts it; the pick selects its row and puts name and singer into the box.
    dlg.List().SetHoverIndex(1);
    (void)Filter(box, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(dlg.GetHighlight(), -1);
    uitest::Pump();
    EXPECT_EQ(SelectedRows(SongList()), std::vector<int>{1});
    CString text;
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_EQ(text, CString(L"Rain B Bob"));
    EXPECT_FALSE(SuggestionsShown());
    // With no row highlighted Enter only hides the window: nothing is posted.
    (void)dlg.Show(SW_SHOW);
    dlg.PostSelection();
    EXPECT_FALSE(SuggestionsShown());
    EXPECT_FALSE(TakePosted(Panel().m_hWnd, rightpanel::WM_USER_SEARCH_PICK));
}

TEST_F(RightPanelSearchTest, APickShowsItsPlaylistAndSelectsItsSongOrOnlySwitchesWhenTheSongIsGone) {
    OpenWith({Named(L"Blue", L"Ann", kDefaultPlaylist), Named(L"Gold", L"Bob", L"Party"),
              Named(L"Grey", L"Cy", L"Party")});
    CSongStore& store = Panel().SongLists().Store();
    (void)ui::PostOwnedWParam(Panel().m_hWnd, rightpanel::WM_USER_SEARCH_PICK,
                              std::make_unique<CString>(L"grey^^^^^CY^^^^^Party"));
    uitest::Pump();
    EXPECT_EQ(store.GetCurrentPlaylist(), CString(L"Party"));
    EXPECT_EQ(SelectedRows(*static_cast<CSkinListCtrl*>(Panel().GetDlgItem(IDC_PLAYLISTS))),
              std::vector<int>{1});
    EXPECT_EQ(SelectedRows(SongList()), std::vector<int>{1}) << "found without regard to case";
    CString text;
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_EQ(text, CString(L"grey CY"));
    // A song that is no longer there: the playlist switches, nothing is selected, the box keeps its text.
    (void)ui::PostOwnedWParam(Panel().m_hWnd, rightpanel::WM_USER_SEARCH_PICK,
                              std::make_unique<CString>(CString(L"Gone^^^^^X^^^^^") + kDefaultPlaylist));
    uitest::Pump();
    EXPECT_EQ(store.GetCurrentPlaylist(), CString(kDefaultPlaylist));
    EXPECT_TRUE(SelectedRows(SongList()).empty());
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_EQ(text, CString(L"grey CY"));
}

TEST_F(RightPanelSearchTest, SearchNextSelectsEachMatchThenNoneThenTheFirstAgainAndTakesTwoWords) {
    OpenWith({Named(L"Moon", L"Ann", kDefaultPlaylist), Named(L"Sun", L"Bob", kDefaultPlaylist),
              Named(L"Half Moon", L"Cy", kDefaultPlaylist), Named(L"Star", L"Moonie", kDefaultPlaylist),
              Named(L"Moon", L"Ann", L"Party")});
    Type(L"Moon");
    const std::vector<std::vector<int>> presses = {{0}, {2}, {3}, {}, {0}};
    for (std::size_t i = 0; i < presses.size(); ++i) {
        Press(Panel(), ID_SEARCH_NEXT);
        EXPECT_EQ(SelectedRows(SongList()), presses[i]) << "press " << i;
    }
    EXPECT_FALSE(SuggestionsShown()) << "a search hides the suggestions";
    // Two words, name then singer and singer then name; the suggestions know neither.
    for (const auto& [text, row] : {std::pair{L"Sun Bob", 1}, std::pair{L"Moonie Star", 3}}) {
        Type(text);
        EXPECT_TRUE(Suggestions().empty()) << text::WideToUtf8(text);
        Press(Panel(), ID_SEARCH_NEXT);
        EXPECT_EQ(SelectedRows(SongList()), std::vector<int>{row}) << text::WideToUtf8(text);
    }
    // The cue finds nothing and changes nothing.
    Type(LoadResString(994));
    Press(Panel(), ID_SEARCH_NEXT);
    EXPECT_TRUE(SelectedRows(SongList()).empty());
    EXPECT_FALSE(Shown(IDC_SEARCH_HINT));
}

TEST_F(RightPanelSearchTest, NoMatchShowsTheHintWhoseLinkSearchesTheLibraryForTheLastFailedText) {
    ASSERT_TRUE(WritePrivateProfileString(kServiceSection,
                                          ServiceEntries()[int(ServiceServer::PartnerPortal)].key,
                                          L"http://portal.example/", UserSettings::GetExecutableIniPath()));
    CRightMenuDlg& bar =
        OpenWith({Named(L"Moon", L"Ann", kDefaultPlaylist), Named(L"Sun", L"Bob", kDefaultPlaylist)});
    Type(L"a&b c");
    Press(Panel(), ID_SEARCH_NEXT);
    EXPECT_FALSE(Shown(IDC_SONG_LIST));
    EXPECT_TRUE(Shown(IDC_SEARCH_HINT));
    EXPECT_TRUE(Shown(IDC_LINK_LIBRARY2));
    for (const int id : {IDC_EMPTY_HINT, IDC_LINK_LIBRARY, IDC_OR_TEXT, IDC_LINK_ADDMUSIC})
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_EQ(Panel().GetWebSearchText(), CString(L"a&b c"));
    Render(bar, "RightDlgSearchNoMatch.png");

    // The next change rebuilds the playlist and hides the hint; the list comes back with the refresh.
    Type(L"Moo");
    EXPECT_FALSE(Shown(IDC_SEARCH_HINT));
    EXPECT_FALSE(Shown(IDC_LINK_LIBRARY2));
    EXPECT_EQ(SongList().GetItemCount(), 2);
    // The link looks up the failed text, not the box's, on the library tab.
    (void)Filter(Control(IDC_LINK_LIBRARY2), WM_LBUTTONDOWN);
    ASSERT_EQ(m_spy.navigated.size(), 1u);
    EXPECT_EQ(m_spy.navigated[0],
              CString(L"http://portal.example/qovi/SearchResult.aspx?pageIndex=0&key=a%26b%20c"));
    EXPECT_EQ(bar.GetCurrentTab(), ID_TAB_LIBRARY);
    // The empty playlist's library link only opens the library tab.
    Press(bar, ID_TAB_MYMUSIC);
    (void)Filter(Control(IDC_LINK_LIBRARY), WM_LBUTTONDOWN);
    EXPECT_EQ(bar.GetCurrentTab(), ID_TAB_LIBRARY);
    EXPECT_EQ(m_spy.navigated.size(), 1u);
    // The clear button puts the cue back and the rows come back after a failed search.
    Press(bar, ID_TAB_MYMUSIC);
    Type(L"zzz");
    Press(Panel(), ID_SEARCH_NEXT);
    EXPECT_FALSE(Shown(IDC_SONG_LIST));
    Press(Panel(), ID_SEARCH_CLEAR);
    CString text;
    Panel().GetSearchBox().GetWindowText(text);
    EXPECT_EQ(text, LoadResString(994));
    EXPECT_TRUE(Shown(IDC_SONG_LIST));
    EXPECT_FALSE(IsWindowEnabled(Panel().GetButton(ID_SEARCH_CLEAR)->m_hWnd));
}

// The drag as the message loop hands it to the panel: the button goes down over the song list, the pointer
// moves over the playlist list and the button comes up there.
TEST_F(RightPanelSearchTest, ThreeSongsDraggedOntoAPlaylistHolding199MoveOneAndTheOthersStaySelected) {
    std::vector<SongInfo> songs = {Named(L"One", L"A", kDefaultPlaylist),
                                   Named(L"Two", L"B", kDefaultPlaylist),
                                   Named(L"Three", L"C", kDefaultPlaylist)};
    for (int i = 0; i < 199; ++i) {
        CString name;
        name.Format(L"Full %d", i);
        songs.push_back(Named(name.GetString(), L"F", L"Party"));
    }
    OpenWith(songs);
    AnswerBoxes(IDC_MSGBOX_OK);
    CSongStore& store = Panel().SongLists().Store();
    auto* playlists = static_cast<CSkinListCtrl*>(Panel().GetDlgItem(IDC_PLAYLISTS));
    CRect songRect, partyRow;
    SongList().GetWindowRect(&songRect);
    playlists->GetItemRect(1, &partyRow, LVIR_BOUNDS);
    playlists->ClientToScreen(&partyRow);

    ui::headless::MouseMove(songRect.left + 30, songRect.top + 10);
    ui::headless::MouseDown(ui::headless::Button::Left);
    // The list itself never sees the press: only the panel's filter does, as the loop hands it over.
    DropMouseInput();
    for (int row = 0; row < 3; ++row) (void)SongList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    (void)Filter(SongList().m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, songRect.TopLeft());
    EXPECT_TRUE(Panel().IsDraggingSongs());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(383)));
    (void)Filter(Panel().m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, songRect.TopLeft());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(385)));
    (void)Filter(playlists->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, partyRow.CenterPoint());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(384)));
    ui::headless::MouseUp(ui::headless::Button::Left);
    DropMouseInput();
    (void)Filter(playlists->m_hWnd, WM_LBUTTONUP, 0, partyRow.CenterPoint());
    EXPECT_FALSE(Panel().IsDraggingSongs());

    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(996));
    EXPECT_EQ(store.SongsOf(L"Party").size(), 200u);
    EXPECT_EQ(store.SongsOf(kDefaultPlaylist).size(), 2u);
    ASSERT_EQ(SongList().GetItemCount(), 2);
    EXPECT_EQ(Panel().SongLists().RowSong(0)->name, CString(L"Two"));
    EXPECT_EQ(SelectedRows(SongList()), (std::vector<int>{0, 1}));
    EXPECT_EQ(store.GetCurrentPlaylist(), CString(L"Party"));
    EXPECT_EQ(SelectedRows(*playlists), std::vector<int>{1});
    // The refresh then shows the playlist the songs went to.
    uitest::Pump();
    EXPECT_EQ(SongList().GetItemCount(), 200);

    // A button that comes up off the playlist rows, or without a drag, moves nothing.
    ui::headless::ResetInput();
    (void)Filter(playlists->m_hWnd, WM_LBUTTONUP, 0, partyRow.CenterPoint());
    EXPECT_EQ(store.SongsOf(L"Party").size(), 200u);
}

TEST_F(RightPanelSearchTest, AnAccountSwitchWithoutDownloadsLoadsTheNewUsersListsAtOnce) {
    CRightMenuDlg& bar = OpenWithSongs();
    CSongStore& store = Panel().SongLists().Store();
    ASSERT_TRUE(store.SaveSongLists());
    const path oldList(text::WideToUtf8(CSongStore::SongListPath().view()));
    const std::string oldBytes = testing_support::ReadFileBytes(oldList);
    ASSERT_FALSE(oldBytes.empty());

    UserSettings::Instance()->SetUserName(L"bob");
    UserSettings::Instance()->SetLoggedIn(1);
    Panel().SwitchAccount(L"bob");
    EXPECT_FALSE(CExchangeLogin::Exists()) << "no wait window without downloads";
    EXPECT_TRUE(store.IsReady());
    EXPECT_EQ(store.GetSongs().size(), 0u);
    EXPECT_EQ(store.GetPlaylists(), std::vector<CString>{kDefaultPlaylist});
    EXPECT_EQ(SongList().GetItemCount(), 0);
    const CString bobList = CSongStore::SongListPath();
    EXPECT_NE(bobList.Find(L"Users/bob"), -1) << text::WideToUtf8(bobList.view());
    EXPECT_TRUE(paneltest::fs::exists(text::WideToUtf8(bobList.view()))) << "written at the switch";
    EXPECT_EQ(testing_support::ReadFileBytes(oldList), oldBytes);

    // Back to the first user while another page shows: the songs are ready all the same, for the render
    // panel's play button.
    Press(bar, ID_TAB_EFFECTS);
    UserSettings::Instance()->SetLoggedIn(0);
    Panel().SwitchAccount(L"DeFault");
    uitest::Pump();
    EXPECT_TRUE(store.IsReady());
    EXPECT_EQ(store.GetSongs().size(), 6u);
    EXPECT_EQ(SongList().GetItemCount(), 6);
}

// The threads poll the panel's stop event, as the shell hands it to them.
struct PanelStopNeighbours : online_test::TestNeighbours {
    HANDLE GetDownloadStopEvent() override { return CRightDlg::Instance()->GetSongDownloadStopEvent(); }
};

TEST_F(RightPanelSearchTest, AnAccountSwitchDuringDownloadsStopsThemBehindTheWaitWindowFirst) {
    testing_support::FakeService service;
    auto gate = service.MakeGate();
    CRightMenuDlg& bar = Open();
    Press(bar, ID_TAB_MYMUSIC);
    PanelStopNeighbours neighbours;
    neighbours.panel = Panel().m_hWnd;
    neighbours.songFolder = UserSettings::Instance()->GetDownloadSongPath();
    CSongStore& store = Panel().SongLists().Store();
    for (const char* name : {"First", "Second"}) {
        const std::string file = std::string("/songs/") + name + ".mkv";
        service.On(file,
                   testing_support::FakeService::Reply::Ok(std::string(100000, 'x')).HoldAfter(30000, gate));
        const CString media(text::Utf8ToWide(service.Url(file)).c_str());
        Panel().AddToMySongs(L"#VexaMTV;" + media + L";" + media + L".ksc;" +
                                 CString(text::Utf8ToWide(name).c_str()) + L";Singer;" + LoadResString(899) +
                                 L";;2",
                             0);
    }
    ASSERT_TRUE(gate->WaitForArrivals(2));
    ASSERT_EQ(store.GetDownloadCount(), 2);
    const path oldList(text::WideToUtf8(CSongStore::SongListPath().view()));
    const std::string oldBytes = testing_support::ReadFileBytes(oldList);

    UserSettings::Instance()->SetUserName(L"bob");
    UserSettings::Instance()->SetLoggedIn(1);
    Panel().SwitchAccount(L"bob");
    // The login library's wait window shows over the panel, and its worker is the one that stops the
    // downloads.
    ASSERT_TRUE(CExchangeLogin::Exists());
    ASSERT_NE(CExchangeLogin::Instance()->m_hWnd, nullptr);
    EXPECT_TRUE(::IsWindowVisible(CExchangeLogin::Instance()->m_hWnd));
    EXPECT_NE(CExchangeLogin::Instance()->GetWorker(), nullptr);
    EXPECT_EQ(store.GetSongs().size(), 2u) << "the old lists stay until the downloads have stopped";
    // Once the stop event is set the double lets the threads read again, and they see it. The switch's worker
    // gives the threads a few seconds only: on a busy machine it may have set the event, given up and cleared
    // it again before this thread looks, and the switch has then ended by itself (the old lists are gone).
    const HANDLE stop = Panel().GetSongDownloadStopEvent();
    while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0 && !store.GetSongs().empty()) {
        (void)MsgWaitForMultipleObjects(1, &stop, FALSE, 10000, QS_ALLINPUT);
        uitest::Pump();
    }
    gate->Open();
    while (!store.GetSongs().empty()) {
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_ALLINPUT), WAIT_OBJECT_0);
        uitest::Pump();
    }
    EXPECT_FALSE(CExchangeLogin::Exists()) << "the wait window went with the done message";
    EXPECT_EQ(store.GetDownloadCount(), 0);
    EXPECT_TRUE(store.IsReady());
    EXPECT_EQ(WaitForSingleObject(stop, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "cleared again";
    EXPECT_NE(CSongStore::SongListPath().Find(L"Users/bob"), -1);
    EXPECT_EQ(testing_support::ReadFileBytes(oldList), oldBytes) << "the old user's list is left as it was";
}

TEST_F(RightPanelSearchTest, AnEffectPageAsksForItsPreviewAndAnEmptyAddressShowsNothing) {
    UrlConfig& urls = UrlConfig::Global();
    urls.SetColorPreviewURL = L"http://p/242";
    urls.DigImagePreviewURL = L"http://p/243";
    urls.DoubleImagePreviewURL = L"http://p/252";
    urls.XRayPreviewURL = L"http://p/272";
    urls.MutilChannelPreviewURL = L"";
    Open();
    for (const int page : {242, 243, 252, 272, 314, 133, 0})
        EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_SHOW_EFFECT_PREVIEW, static_cast<WPARAM>(page), 0),
                  0);
    ASSERT_EQ(m_preview.shown.size(), 4u);
    const wchar_t* urlsShown[] = {L"http://p/242", L"http://p/243", L"http://p/252", L"http://p/272"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_preview.shown[i].url, CString(urlsShown[i])) << i;
        EXPECT_EQ(m_preview.shown[i].parent, Panel().m_hWnd);
        EXPECT_EQ(m_preview.shown[i].title, LoadResString(992));
        EXPECT_EQ(m_preview.shown[i].width, 540);
        EXPECT_EQ(m_preview.shown[i].height, 410);
    }
}

// The panel's playback: the play picture of a row starts that row's song on the worker's thread against
// recording player parts; the result reopens the gate, the player's start arms the progress timer, and a
// second play while the task runs is ignored.
TEST_F(RightPanelSongsTest, ThePlayPictureStartsTheRowsSongThroughTheWorker) {
    playback_test::FakePlayerParts parts;
    parts.Install();
    class NoParts final : public testing_support::NullSoundModuleManager {
    } manager;
    soundModuleManager.store(&manager);
    OpenWithSongs();
    CSongListView& lists = Panel().SongLists();
    ASSERT_NE(Panel().SongSession().Worker(), nullptr);

    SendCellNotify(Panel(), IDC_SONG_LIST, NM_CLICK, 0, SONG_COLUMN_PLAY);
    EXPECT_FALSE(Panel().PlayState().songGate.load());
    EXPECT_EQ(lists.GetCurrentRow(), 0);
    EXPECT_TRUE(SongList().GetCell(0, SONG_COLUMN_NAME)->playing);
    EXPECT_FALSE(SongList().GetCell(1, SONG_COLUMN_NAME)->playing);
    // A second play before the answer changes nothing.
    SendCellNotify(Panel(), IDC_SONG_LIST, NM_CLICK, 1, SONG_COLUMN_PLAY);
    EXPECT_EQ(lists.GetCurrentRow(), 0);

    // Tasks run in order: once a later one was handled, the play task's result is on its way.
    ASSERT_EQ(Panel().SongSession().Worker()->SendCommand(SOUND_TASK_STOP, 0, nullptr, CMD_FLAG_TAIL), 0);
    uitest::Pump();
    const std::vector<std::string> opens = parts.CallsOf("Open ");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_NE(opens[0].find(text::WideToUtf8(L"\x6708\x4EAE\x4EE3\x8868\x6211\x7684\x5FC3")),
              std::string::npos)
        << opens[0];
    EXPECT_EQ(parts.CallsOf("Play"), std::vector<std::string>{"Play"});
    EXPECT_TRUE(Panel().PlayState().songGate.load()) << "the result reopened the gate";

    EXPECT_TRUE(::PostMessage(Panel().SongSession().GetWindow(), karaoke::WM_USER_PLAYER_STATUS,
                              PLAYER_STATUS_STARTED, 0));
    uitest::Pump();
    EXPECT_TRUE(Panel().SongSession().Playback().IsProgressTimerArmed());
    parts.position = 61.0;
    EXPECT_EQ(Panel().SongSession().Playback().FormatSongPosition(), CString(L"01:01"));
    EXPECT_FALSE(Panel().SongSession().IsSongDownloading()) << "the playing song's file is whole";
    soundModuleManager.store(nullptr);
}

namespace {

// Relative luminance of a colour, for the contrast of text on its row.
double Luminance(COLORREF c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many pixel rows the text's ink covers when drawn in the font on a tall plain field: the height of
// its capitals and its descenders together.
int InkRowsOf(const CString& text, HFONT font) {
    constexpr int kWidth = 400, kHeight = 80;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawText(dc, text, -1, &all, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    int rows = 0;
    for (int y = 0; y < kHeight; ++y) {
        bool ink = false;
        for (int x = 0; x < kWidth && !ink; ++x) ink = Luminance(::GetPixel(dc, x, y)) < 0.5;
        rows += ink ? 1 : 0;
    }
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return rows;
}

}  // namespace

// The search box's cue text is grey; what the user types is drawn dark, not in the cue's grey.
TEST_F(RightPanelSongsTest, TheSearchBoxDrawsTypedTextDarkAndOnlyItsCueGrey) {
    OpenWithSongs();
    CEdit& box = Panel().GetSearchBox();
    ASSERT_NE(box.m_hWnd, nullptr);
    // The darkest pixel of the box's text.
    auto darkest = [&] {
        box.Invalidate();
        box.UpdateWindow();
        CRect r;
        box.GetClientRect(&r);
        HDC dc = ::GetDC(box.m_hWnd);
        double least = 1.0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) least = std::min(least, Luminance(::GetPixel(dc, x, y)));
        ::ReleaseDC(box.m_hWnd, dc);
        return least;
    };
    box.SetWindowText(LoadResString(994));
    const double cue = darkest();
    EXPECT_GT(cue, 0.4) << "the cue text is grey";
    box.SetWindowText(L"Scoring");
    const double typed = darkest();
    EXPECT_LT(typed, 0.25) << "typed text is dark";
    const path dir(testing_support::SkinRenderDir());
    EXPECT_TRUE(ui::headless::SaveWindowPng(Panel().m_hWnd, (dir / "RightDlgSearchTyped.png").string()));
}

// Song rows show their whole text, descenders included, and read: the playing row in its colour and bold
// face, also while it is the selected row, and a plain row.
TEST_F(RightPanelSongsTest, SongRowsShowTheirWholeTextReadably) {
    OpenWithSongs();
    CSkinListCtrlEx& list = SongList();
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.Invalidate();
    uitest::Pump();
    paneltest::fs::create_directories(testing_support::SkinRenderDir());
    EXPECT_TRUE(ui::headless::SaveWindowPng(
        list.m_hWnd, std::string(testing_support::SkinRenderDir()) + "/SongListRows.png"));

    LOGFONTW bold{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(bold), &bold);
    std::wcsncpy(bold.lfFaceName, L"\x5B8B\x4F53", LF_FACESIZE - 1);
    bold.lfCharSet = DEFAULT_CHARSET;
    bold.lfWeight = CSkinListCtrlEx::PlayingFontWeight(bold.lfWeight);
    HFONT playingFont = ::CreateFontIndirectW(&bold);
    ASSERT_NE(playingFont, nullptr);
    const HFONT listFont = reinterpret_cast<HFONT>(list.SendMessage(WM_GETFONT));

    const struct {
        const char* name;
        int row;
        HFONT font;
    } cases[] = {
        {"the playing row, selected", 1, playingFont},
        {"a plain row", 3, listFont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString text = list.GetItemText(c.row, SONG_COLUMN_NAME);
        ASSERT_FALSE(text.IsEmpty());
        CRect cell;
        ASSERT_TRUE(list.GetCellRect(c.row, SONG_COLUMN_NAME, LVIR_BOUNDS, &cell));
        // The row's ground, right of the short name.
        const COLORREF ground = ui::headless::WindowPixel(list.m_hWnd, cell.right - 3, cell.CenterPoint().y);
        // The ink: pixels apart from the ground; its colour the commonest of them (the text's own, not the
        // smoothing at the glyphs' edges nor the play mark).
        int rows = 0;
        std::map<COLORREF, int> inks;
        for (int y = cell.top; y < cell.bottom; ++y) {
            bool inked = false;
            for (int x = cell.left; x < cell.right; ++x) {
                const COLORREF p = ui::headless::WindowPixel(list.m_hWnd, x, y);
                if (Contrast(p, ground) < 1.5) continue;
                inked = true;
                ++inks[p];
            }
            rows += inked ? 1 : 0;
        }
        ASSERT_FALSE(inks.empty());
        const COLORREF ink = std::max_element(inks.begin(), inks.end(), [](const auto& a, const auto& b) {
                                 return a.second < b.second;
                             })->first;
        EXPECT_GE(rows, InkRowsOf(text, c.font)) << "the text is cut";
        EXPECT_GE(Contrast(ink, ground), 4.5) << "text colour " << std::hex << ink << " on " << ground;
    }
    ::DeleteObject(playingFont);
}

// The mouse on a row, as the user plays it: a click on the play picture or a double click elsewhere on the
// row starts that row's song; a single click on the name plays nothing, and a double click on the play
// picture plays once (its first click did). Enter on the selected row plays it too.
TEST_F(RightPanelSongsTest, TheMouseOnARowStartsItsSong) {
    playback_test::FakePlayerParts parts;
    parts.Install();
    class NoParts final : public testing_support::NullSoundModuleManager {
    } manager;
    soundModuleManager.store(&manager);
    struct Forget {
        ~Forget() { soundModuleManager.store(nullptr); }
    } forget;
    OpenWithSongs();
    CPAvSoundMgr* worker = Panel().SongSession().Worker();
    ASSERT_NE(worker, nullptr);
    const std::string song = text::WideToUtf8(L"\x6708\x4EAE\x4EE3\x8868\x6211\x7684\x5FC3");
    const struct {
        const char* name;
        int column;
        bool twice;
        bool enter;  // Enter pressed after the click
        std::size_t opened;
    } cases[] = {
        {"a click on the name", SONG_COLUMN_NAME, false, false, 0},
        {"a click on the play picture", SONG_COLUMN_PLAY, false, false, 1},
        {"a double click on the name", SONG_COLUMN_NAME, true, false, 1},
        {"a double click on the quality mark", SONG_COLUMN_QUALITY, true, false, 1},
        {"a double click on the singer", SONG_COLUMN_STATE, true, false, 1},
        {"a double click on the play picture plays once", SONG_COLUMN_PLAY, true, false, 1},
        {"Enter on the row a click selected", SONG_COLUMN_NAME, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parts.ClearCalls();
        CRect cell;
        ASSERT_TRUE(SongList().GetCellRect(0, c.column, LVIR_BOUNDS, &cell));
        CPoint at = cell.CenterPoint();
        SongList().ClientToScreen(&at);
        ui::headless::MouseMove(at.x, at.y);
        ui::headless::Click();
        if (c.twice) ui::headless::Click();
        uitest::Pump();
        if (c.enter) {
            ui::headless::PressKey(VK_RETURN);
            uitest::Pump();
        }
        // The worker runs its tasks in order: once a later one was handled, a play task has run.
        ASSERT_EQ(worker->SendCommand(SOUND_TASK_STOP, 0, nullptr, CMD_FLAG_TAIL), 0);
        uitest::Pump();
        const std::vector<std::string> opens = parts.CallsOf("Open ");
        ASSERT_EQ(opens.size(), c.opened);
        if (c.opened != 0) {
            EXPECT_NE(opens[0].find(song), std::string::npos) << opens[0];
            EXPECT_EQ(Panel().SongLists().GetCurrentRow(), 0);
        }
        EXPECT_TRUE(Panel().PlayState().songGate.load()) << "the task's result reopened the gate";
        EXPECT_EQ(::GetCapture(), nullptr);
        // The next case's first press does not pair with this one's.
        sys::Clock::Advance(GetDoubleClickTime() + 1);
    }
}

// The settings window's mixer page owns the devices: a play asks first; kept, the window comes to the front
// and nothing plays; closed on yes, the answer lets the song go. A task result shows its box over the panel.
TEST_F(RightPanelSongsTest, TheMixerQuestionAndTheTaskResultBoxes) {
    paneltest::ShellPartsSpy& spy = m_shellParts;
    spy.settingsTab = 65378;
    CRightMenuDlg& bar = OpenWithSongs();
    spy.settings = bar.m_hWnd;  // any visible window stands for the settings window
    std::vector<CString> texts;
    int answer = IDC_MSGBOX_NO;
    CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
        texts.push_back(box.GetText());
        box.PressButton(answer);
    });

    EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_CONFIRM_MIXER_CLOSED, 0, 0), 1);
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"DisableAd", "hide", "show"}));
    SendCellNotify(Panel(), IDC_SONG_LIST, NM_CLICK, 0, SONG_COLUMN_PLAY);
    EXPECT_EQ(Panel().SongLists().GetCurrentRow(), 1) << "the mixer was kept: nothing plays";
    answer = IDC_MSGBOX_YES;
    EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_CONFIRM_MIXER_CLOSED, 0, 0), 0);
    EXPECT_EQ(spy.calls.back(), "close");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], CString(L"调音台已开启,您将无法播放或录制,是否关闭调音台?"));

    // Result 6 of a song task: its box, and the gate open again.
    Panel().PlayState().songGate = false;
    answer = IDC_MSGBOX_OK;
    EXPECT_EQ(::SendMessage(Panel().SongSession().GetWindow(), karaoke::WM_USER_SONG_TASK_RESULT, 0, 6), 0);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], LoadResString(965));
    EXPECT_TRUE(Panel().PlayState().songGate.load());
    CMessageBoxEx::SetAutoAnswer(nullptr);
}

}  // namespace

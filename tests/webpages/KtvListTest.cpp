// The song-library page with the scripted browser: song anchors and the going-back flag, the home and away
// rules against the song-list address with and without "&", Back and Refresh, the fall-back on a "404" or
// empty title, the layout after the first good page, one "searchKey()" per Enter, the "刷新" link, the score
// list of the "-m" start flag, and the skinned page's render.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/StartValues.h"
#include "online/UrlConfig.h"
#include "platform/mfc/CWnd.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/FakeWebBackend.h"
#include "skin/StaticLink.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/webpages/WebDialogTestSupport.h"
#include "webpages/KtvListDlg.h"
#include "webpages/KtvListRules.h"

namespace {

constexpr wchar_t kSongList[] = L"http://songs.test/list.aspx?a=1&page=2";
constexpr wchar_t kScoreList[] = L"http://songs.test/score.aspx?a=1";

class LibraryNeighbours : public IKtvListNeighbours {
public:
    void AddToMySongs(const CString& anchorText, int kind) override {
        added.push_back(anchorText.ToUtf8() + " kind " + std::to_string(kind));
    }
    void SetSelectLastSong(BOOL select) override { selectLast += select ? 1 : 0; }
    bool IsGoingBack() const override { return goingBack; }
    void SetGoingBack(bool value) override { goingBack = value; }
    std::vector<std::string> added;
    int selectLast = 0;
    bool goingBack = false;
};

TEST(KtvListRulesTest, AnchorsAreHandedOnDecodedAndLeaveTheHomeStateAlone) {
    KtvListRules rules(kSongList);
    struct Case {
        const wchar_t* url;
        const wchar_t* anchor;
    };
    const Case cases[] = {
        {L"http://s.test/x#VexaMTV;http://m/a%20b.mp3;l;Tom%26Jerry;s;左;3",
         L"#VexaMTV;http://m/a b.mp3;l;Tom&Jerry;s;左;3"},
        {L"http://s.test/x?q=%2520#roziVUV;a;b;c;d;中;x;2", L"#roziVUV;a;b;c;d;中;x;2"},
        {L"http://s.test/x#VexaMTV", L"#VexaMTV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.OnBeforeNavigate(c.url), CString(c.anchor)) << CString(c.url).ToUtf8();
        EXPECT_FALSE(rules.Away()) << "an anchor leaves the home state alone";
        EXPECT_EQ(rules.LastUrl(), CString(kSongList));
    }
    const Case lowerCase[] = {
        {L"http://s.test/x#vexamtv;a", L""},
    };
    for (const Case& c : lowerCase) {
        EXPECT_EQ(rules.OnBeforeNavigate(c.url), CString(c.anchor)) << CString(c.url).ToUtf8();
    }
    EXPECT_TRUE(rules.Away()) << "only the last address, whose anchor is not one (case counts), went away";
    EXPECT_EQ(rules.LastUrl(), CString(L"http://s.test/x#vexamtv;a"));
}

TEST(KtvListRulesTest, HomeAndAway) {
    const CString partner = L"http://ktv.partner.test/qovi62/index.htm";
    const CString statistics = L"http://stat.test/AddOnline.aspx";
    struct Step {
        const wchar_t* url;
        bool atHome;
        bool away;
    };
    struct Case {
        const char* what;
        const wchar_t* songList;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the partner index page counts as home only before going away",
         kSongList,
         {{L"http://ktv.partner.test/qovi62/index.htm?x=1", true, false},
          {L"http://elsewhere.test/page", false, true},
          {L"http://ktv.partner.test/qovi62/index.htm", false, true}}},
        {"the statistics page the same",
         kSongList,
         {{L"http://stat.test/AddOnline.aspx?id=3", true, false}, {L"http://o.test/", false, true}}},
        {"the song list up to its last & brings the user home again",
         kSongList,
         {{L"http://o.test/", false, true},
          {L"http://songs.test/list.aspx?a=1&page=7", true, false},
          {L"http://songs.test/list.aspx?a=2&page=2", false, true}}},
        {"without & in the song list every address counts as home",
         L"http://songs.test/list.aspx",
         {{L"http://o.test/", true, false}, {L"http://p.test/?a=1", true, false}}},
        {"with & only in the page: both cut texts differ",
         L"http://songs.test/list.aspx",
         {{L"http://o.test/?a=1&b=2", false, true}}},
    };
    for (const Case& c : cases) {
        KtvListRules rules(c.songList);
        rules.SetHomePages(partner, statistics);
        for (const Step& step : c.steps) {
            EXPECT_TRUE(rules.OnBeforeNavigate(step.url).IsEmpty());
            EXPECT_EQ(rules.AtHome(), step.atHome) << c.what << ": " << CString(step.url).ToUtf8();
            EXPECT_EQ(rules.Away(), step.away) << c.what << ": " << CString(step.url).ToUtf8();
            EXPECT_EQ(rules.LastUrl(), CString(step.url));
        }
    }
    // Unconfigured home pages never match (an empty text would match everything).
    KtvListRules rules(kSongList);
    EXPECT_TRUE(rules.OnBeforeNavigate(L"http://o.test/qovi62/index.htm").IsEmpty());
    EXPECT_TRUE(rules.Away());
}

// The page in the program folder with the default skin, as the tab bar makes it.
class KtvListTest : public webtest::WebDialogTest {
protected:
    void SetUp() override {
        WebDialogTest::SetUp();
        UrlConfig::Global().KtvLstURL = kSongList;
        UrlConfig::Global().KtvLstPingFenURL = kScoreList;
        CKtvListDlg::Counter().value = WebFallbackCounter::kAtStart;
        SetKtvListNeighbours(&m_library);
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      560, nullptr, nullptr));
        OpenPage();
    }
    void TearDown() override {
        CKtvListDlg::Release();
        SetKtvListNeighbours(nullptr);
        startKtvMode = 0;
        m_parent.DestroyWindow();
        WebDialogTest::TearDown();
    }
    void OpenPage() {
        m_page = MakeSongLibraryPage(&m_parent, RECT{0, 30, 300, 530});
        ASSERT_NE(m_page, nullptr);
        m_fake = m_fakes.Last();
        ASSERT_NE(m_fake, nullptr);
    }
    std::string ErrorPage() const { return WebErrorPagePath().ToUtf8(); }
    static int Count(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    static RECT BrowserRect(CKtvListDlg* page) {
        RECT rect{};
        ::GetClientRect(::GetDlgItem(page->m_hWnd, IDC_KTV_LIST_BROWSER), &rect);
        return rect;
    }

    LibraryNeighbours m_library;
    CWnd m_parent;
    CKtvListDlg* m_page = nullptr;
    web::FakeWebBackend* m_fake = nullptr;
};

TEST_F(KtvListTest, TheFirstGoodPageLaysTheBrowserOutAndHidesTheNotice) {
    const std::string home = CString(kSongList).ToUtf8();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate " + home});
    EXPECT_TRUE(m_page->IsLoaded());
    EXPECT_EQ(BrowserRect(m_page).right, 0) << "no size before a good page";
    // The service cannot be reached: "404", then our error page (missing here: the browser's own "404").
    m_fake->SetDefaultTitle("HTTP 404");
    m_fake->DeliverAll();
    EXPECT_EQ(Count(m_fake->Calls(), "navigate " + ErrorPage()), 10);
    EXPECT_FALSE(m_page->IsLoaded());
    EXPECT_FALSE(m_page->IsLaidOut());
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(m_page->m_hWnd, IDC_KTV_LIST_REFRESH)) ||
                !::IsWindowVisible(m_page->m_hWnd));
    EXPECT_NE(GetWindowLong(::GetDlgItem(m_page->m_hWnd, IDC_KTV_LIST_REFRESH), GWL_STYLE) & WS_VISIBLE, 0);

    // Refresh before anything showed goes home again.
    m_fake->SetPage(home, {"乐库", {}});
    m_fake->ClearCalls();
    m_page->RefreshPage();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate " + home});
    m_fake->DeliverAll();
    EXPECT_TRUE(m_page->IsLaidOut());
    EXPECT_TRUE(m_page->IsLoaded());
    EXPECT_EQ(CKtvListDlg::Counter().value, 3);
    RECT client{};
    ::GetClientRect(m_page->m_hWnd, &client);
    EXPECT_EQ(BrowserRect(m_page).right, client.right);
    EXPECT_EQ(BrowserRect(m_page).bottom, client.bottom);
    for (const UINT id : {IDC_KTV_LIST_REFRESH, IDC_KTV_LIST_RECONNECT, IDC_KTV_LIST_NOTICE}) {
        EXPECT_EQ(GetWindowLong(::GetDlgItem(m_page->m_hWnd, static_cast<int>(id)), GWL_STYLE) & WS_VISIBLE,
                  0)
            << id;
    }
    // Once shown and loaded, refreshing refreshes.
    m_fake->ClearCalls();
    m_page->RefreshPage();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"refresh"});
}

TEST_F(KtvListTest, ASongAnchorAddsTheSongOnceAndNotWhileGoingBack) {
    m_fake->SetDefaultTitle("乐库");
    m_fake->DeliverAll();
    m_page->ShowWindow(SW_SHOW);
    m_fake->QueuePageNavigation("http://songs.test/x#VexaMTV;http://m/a%20b.mp3;l;n;s;左;3", true);
    m_fake->DeliverAll();
    EXPECT_EQ(m_library.added, std::vector<std::string>{"#VexaMTV;http://m/a b.mp3;l;n;s;左;3 kind 0"});
    EXPECT_EQ(m_library.selectLast, 1);

    m_library.goingBack = true;
    m_fake->QueuePageNavigation("http://songs.test/y#roziVUV;a;b;c;d;中;e;2", true);
    m_fake->DeliverQueued();  // only the navigation's start: the flag still stands
    EXPECT_EQ(m_library.added.size(), 1u);
    EXPECT_EQ(m_library.selectLast, 2) << "the select-last-song flag is set even while going back";
    EXPECT_FALSE(m_library.goingBack) << "every completed navigation clears the going-back flag";
}

// Only the user's click on the page while it shows and takes input adds a song, at most five in ten seconds:
// a script's navigation, a hidden page (as behind the first-run guide) and a page under a modal box add
// nothing and stay where they are.
TEST_F(KtvListTest, OnlyAUsersClickOnTheShownPageAddsSongsAndNotTooManyAtOnce) {
    m_fake->SetDefaultTitle("乐库");
    m_fake->DeliverAll();
    const HWND root = ::GetAncestor(m_page->m_hWnd, GA_ROOT);
    struct Case {
        const char* name;
        bool byUser;
        bool shown;
        bool rootEnabled;
        int anchors;  // sent one after another without the clock moving
        std::size_t added;
    };
    const Case cases[] = {
        {"a script navigates on a shown page", false, true, true, 3, 0},
        {"a click on a hidden page", true, false, true, 1, 0},
        {"a script navigates on a hidden page", false, false, true, 200, 0},
        {"a click while a modal box covers the program", true, true, false, 1, 0},
        {"clicks on the shown page, more than five at once", true, true, true, 8, 5},
    };
    for (const Case& c : cases) {
        m_library.added.clear();
        m_page->ShowWindow(c.shown ? SW_SHOW : SW_HIDE);
        ::EnableWindow(root, c.rootEnabled ? TRUE : FALSE);
        m_fake->ClearCalls();
        for (int i = 0; i < c.anchors; ++i)
            m_fake->QueuePageNavigation(
                "http://songs.test/x#VexaMTV;http://m/" + std::to_string(i) + ".mp3;l;n;s;左;3", c.byUser);
        m_fake->DeliverAll();
        EXPECT_EQ(m_library.added.size(), c.added) << c.name;
        const auto cancelled =
            std::count_if(m_fake->Calls().begin(), m_fake->Calls().end(),
                          [](const std::string& call) { return call.starts_with("cancelled"); });
        EXPECT_EQ(static_cast<std::size_t>(cancelled), c.anchors - c.added) << c.name;
        ::EnableWindow(root, TRUE);
        // The next case starts with the rate's window passed.
        sys::Clock::Advance(SongAddGate::kWindowMs);
    }
    // Once the window has passed, clicks add songs again.
    m_library.added.clear();
    m_page->ShowWindow(SW_SHOW);
    m_fake->QueuePageNavigation("http://songs.test/x#VexaMTV;http://m/again.mp3;l;n;s;左;3", true);
    m_fake->DeliverAll();
    EXPECT_EQ(m_library.added.size(), 1u);
}

TEST_F(KtvListTest, BackIsRefusedAtHomeAndOnTheSongListItself) {
    m_fake->SetDefaultTitle("乐库");
    m_fake->DeliverAll();
    // Away from home.
    m_fake->QueuePageNavigation("http://other.test/a");
    m_fake->QueuePageNavigation("http://other.test/b");
    m_fake->DeliverAll();
    m_fake->ClearCalls();
    m_page->GoBack();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"back"});
    EXPECT_TRUE(m_library.goingBack);
    m_fake->DeliverAll();
    EXPECT_FALSE(m_library.goingBack);
    EXPECT_EQ(m_fake->Location(), "http://other.test/a");

    // Back on the song list asks nothing of the browser.
    m_fake->QueuePageNavigation(CString(kSongList).ToUtf8() + "#top");
    m_fake->DeliverAll();
    EXPECT_TRUE(m_page->Rules().AtHome());
    m_fake->ClearCalls();
    m_page->GoBack();
    EXPECT_TRUE(m_fake->Calls().empty()) << "at home";
}

TEST_F(KtvListTest, EveryEnterRunsSearchKeyOnce) {
    m_fake->SetDefaultTitle("乐库");
    m_fake->DeliverAll();
    m_fake->ClearCalls();
    m_fake->QueueEnterDown();
    m_fake->QueueEnterDown();
    m_fake->DeliverAll();
    EXPECT_EQ(m_fake->Calls(), (std::vector<std::string>{"run searchKey", "run searchKey"}));
}

// A resize keeps the browser at no size before the first good page and over the whole page after it, also
// after the idle time that drops temporary window objects.
TEST_F(KtvListTest, AResizeKeepsTheBrowsersPlace) {
    CWnd::DeleteTempMap();
    m_page->MoveWindow(0, 30, 320, 510, TRUE);
    EXPECT_EQ(BrowserRect(m_page).right, 0);
    m_fake->SetDefaultTitle("乐库");
    m_fake->DeliverAll();
    ASSERT_TRUE(m_page->IsLaidOut());
    CWnd::DeleteTempMap();
    m_page->MoveWindow(0, 30, 360, 520, TRUE);
    EXPECT_EQ(BrowserRect(m_page).right, 360);
    EXPECT_EQ(BrowserRect(m_page).bottom, 520);
}

// With no service configured the song library starts no browser: its notice says so in the words of the
// other commands, with no link to reconnect, and refreshing asks nothing.
TEST_F(KtvListTest, WithoutAServiceTheNoticeSaysSoAndNothingIsNavigated) {
    CKtvListDlg::Release();
    UrlConfig::Global().KtvLstURL = L"";
    UrlConfig::Global().KtvLstPingFenURL = L"";
    const int made = m_fakes.Made();
    m_page = MakeSongLibraryPage(&m_parent, RECT{0, 30, 300, 530});
    ASSERT_NE(m_page, nullptr);
    EXPECT_EQ(m_fakes.Made(), made) << "no browser for a page without an address";
    EXPECT_TRUE(m_page->ServiceNotConfigured());
    for (const UINT id : {IDC_KTV_LIST_REFRESH, IDC_KTV_LIST_RECONNECT}) {
        EXPECT_EQ(GetWindowLong(::GetDlgItem(m_page->m_hWnd, static_cast<int>(id)), GWL_STYLE) & WS_VISIBLE,
                  0)
            << id;
    }
    m_page->RefreshPage();
    EXPECT_EQ(m_fakes.Made(), made);
    m_page->ShowWindow(SW_SHOW);
    RedrawWindow(m_parent.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    SaveRender(m_page->m_hWnd, "KtvListDlg-noservice.png");
}

// Until a page shows, the notice and its "刷新" link sit on the skin's page surface; the link opens nothing
// itself, a press on it goes to the home page.
TEST_F(KtvListTest, TheRefreshLinkGoesHomeAndTheOfflineNoticeRenders) {
    const HWND link = ::GetDlgItem(m_page->m_hWnd, IDC_KTV_LIST_REFRESH);
    auto* staticLink = dynamic_cast<CStaticLink*>(CWnd::FromHandlePermanent(link));
    ASSERT_NE(staticLink, nullptr) << "the refresh text is a link";
    EXPECT_FALSE(staticLink->m_openOnClick);
    EXPECT_FALSE(staticLink->OpenLink()) << "the link opens nothing in the system's browser";

    m_fake->ClearCalls();
    MSG press{link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2), 0, {}};
    (void)m_page->PreTranslateMessage(&press);
    MSG elsewhere{m_page->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2), 0, {}};
    (void)m_page->PreTranslateMessage(&elsewhere);
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate " + CString(kSongList).ToUtf8()})
        << "only a press on the link goes home";

    m_page->ShowWindow(SW_SHOW);
    RedrawWindow(m_parent.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    SaveRender(m_page->m_hWnd, "KtvListDlg-offline.png");
}

// Started with "-m", the page's home is the score list: it is loaded first, the link and Refresh go back to
// it, while Back still measures against the song list.
TEST_F(KtvListTest, TheScoreListFlagChoosesTheHomePage) {
    struct Case {
        BYTE flag;
        const wchar_t* home;
    };
    for (const Case& c : {Case{0, kSongList}, Case{1, kScoreList}}) {
        CKtvListDlg::Release();
        startKtvMode = c.flag;
        OpenPage();
        const std::string home = CString(c.home).ToUtf8();
        EXPECT_EQ(m_page->HomeUrl(), CString(c.home)) << int{c.flag};
        EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate " + home}) << int{c.flag};
        EXPECT_EQ(m_page->Rules().SongListUrl(), CString(kSongList)) << int{c.flag};
        m_fake->ClearCalls();
        m_page->RefreshPage();
        EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"navigate " + home}) << int{c.flag};
    }
}

}  // namespace

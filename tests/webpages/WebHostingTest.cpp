// The hosting scheme of the web pages with the scripted browser: the site installed on the first completion
// and the page loaded again under it, the title check with the fall-back to our error page and the per-class
// counters, and the web panel's (CIEDialog2) own rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mfc/CWnd.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/FakeWebBackend.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "webpages/IEDialog2.h"
#include "webpages/WebHosting.h"

namespace {

constexpr char kPage[] = "http://service.test/page";

std::string ErrorPage() {
    return WebErrorPagePath().ToUtf8();
}

// The title our error page carries, read from the file the build places beside the program.
std::string ErrorPageTitle() {
    std::ifstream in(std::string(testing_support::SourceDir()) + "/res/error.html");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string html = text.str();
    if (!std::regex_search(html, match, std::regex("<title>([^<]*)</title>"))) return {};
    return match[1];
}

class PageEvents : public IWebPageEvents {
public:
    void OnGoodPage(const CString& url) override { heard.push_back("good " + url.ToUtf8()); }
    void OnFailedPage(const CString& url, bool fellBack) override {
        heard.push_back(std::string(fellBack ? "failed, fell back " : "failed, stays ") + url.ToUtf8());
    }
    std::vector<std::string> heard;
};

class WebHostingTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::SetExecutablePathOverride(CString((m_folder.path() / "VexaVirtualCamera").string()));
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      500, nullptr, nullptr));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        sys::SetExecutablePathOverride(CString());
        UiTest::TearDown();
    }
    // Starts host on the page and returns its browser.
    web::FakeWebBackend& Start(CWebPageHost& host) {
        EXPECT_TRUE(host.Start(m_parent.m_hWnd, RECT{0, 0, 300, 400}, 1101, CString(kPage), CString(kPage)));
        return *m_fakes.Last();
    }
    // Navigates the page n times by itself and lets everything that follows happen.
    static void LoadPage(web::FakeWebBackend& fake, int n = 1) {
        for (int i = 0; i < n; ++i) {
            fake.QueuePageNavigation(kPage);
            fake.DeliverAll();
        }
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    testing_support::TempDir m_folder;
    web::FakeWebInstaller m_fakes;
    CWnd m_parent;
    PageEvents m_events;
};

// While no service is configured the pages' addresses are empty, or only the query a dialog added: such an
// address is no page to load.
TEST(WebPageAddressTest, OnlyWebAddressesLocalFilesAndAboutPagesLoad) {
    const struct {
        const wchar_t* address;
        bool loads;
    } cases[] = {
        {L"http://service.test/page", true},
        {L"HTTPS://service.test/", true},
        {L"/opt/app/bin/error.html", true},
        {L"file:///opt/app/help.html", true},
        {L"about:blank", true},
        {L"", false},
        {L"?20240203090507", false},
        {L"http://", false},
        {L"/", false},
        {L"client/list.aspx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLoadablePageAddress(c.address), c.loads) << CString(c.address).ToUtf8();
}

TEST(WebPageTitleTest, FailureMarksAndTheErrorPagesOwnTitle) {
    struct Case {
        const wchar_t* title;
        bool emptyFails;
        bool failed;
    };
    const Case cases[] = {
        {L"404 Not Found", false, true},
        {L"Error 404", false, true},
        {L"无法找到网页", false, true},
        {L"提示：无网络连接", false, true},
        {L"此页无法显示", false, true},
        {L"乐库", false, false},
        {L"40 4", false, false},
        {L"", false, false},
        {L"", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFailedPageTitle(c.title, c.emptyFails), c.failed) << CString(c.title).ToUtf8();
    }
    // The error page must pass the check, or a dialog would fall back to it until its counter is spent.
    const std::string title = ErrorPageTitle();
    ASSERT_FALSE(title.empty());
    EXPECT_FALSE(IsFailedPageTitle(CString(title), true)) << title;
}

TEST_F(WebHostingTest, TheSiteGoesInOnTheFirstCompletionThenThePageLoadsAgain) {
    WebFallbackCounter counter;
    CWebPageHost host(counter, {}, &m_events);
    web::FakeWebBackend& fake = Start(host);
    fake.SetPage(kPage, {"乐库", {}});
    EXPECT_EQ(fake.Calls(), std::vector<std::string>{std::string("navigate ") + kPage});
    EXPECT_FALSE(host.SiteInstalled());
    fake.DeliverQueued();
    EXPECT_TRUE(host.SiteInstalled());
    EXPECT_TRUE(m_events.heard.empty()) << "the page under the browser's own handler is not examined";
    const std::vector<std::string> calls = {std::string("navigate ") + kPage, "options 1 1",
                                            std::string("navigate ") + kPage};
    EXPECT_EQ(fake.Calls(), calls);
    fake.DeliverQueued();
    EXPECT_EQ(m_events.heard, std::vector<std::string>{std::string("good ") + kPage});
    EXPECT_EQ(counter.value, WebFallbackCounter::kAfterGoodPage);
    host.Stop();
    EXPECT_EQ(m_fakes.Quits(), 1);
}

TEST_F(WebHostingTest, FailedPagesFallBackTenTimesThenStayAndThreeTimesAfterAGoodPage) {
    WebFallbackCounter counter;
    CWebPageHost host(counter, {}, &m_events);
    web::FakeWebBackend& fake = Start(host);
    // No error page exists here: the browser's own error page (a "404" title) comes instead, and fails too.
    fake.SetDefaultTitle("404 Not Found");
    fake.DeliverQueued();  // the site; the page again
    fake.DeliverAll();     // the page fails, then the error page, again and again
    EXPECT_EQ(Count(fake.Calls(), "navigate " + ErrorPage()), 10);
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(m_events.heard.back(), "failed, stays " + ErrorPage());
    LoadPage(fake);
    EXPECT_EQ(Count(fake.Calls(), "navigate " + ErrorPage()), 10) << "with the counter spent the page stays";

    fake.SetPage(kPage, {"乐库", {}});
    LoadPage(fake);
    EXPECT_EQ(counter.value, 3);
    fake.SetPage(kPage, {"404", {}});
    fake.ClearCalls();
    LoadPage(fake);
    EXPECT_EQ(Count(fake.Calls(), "navigate " + ErrorPage()), 3);
}

TEST_F(WebHostingTest, AGoodErrorPageEndsTheFallBack) {
    WebFallbackCounter counter;
    CWebPageHost host(counter, {}, &m_events);
    web::FakeWebBackend& fake = Start(host);
    fake.SetPage(kPage, {"404", {}});
    fake.SetPage(ErrorPage(), {ErrorPageTitle(), {}});
    fake.DeliverAll();
    const std::vector<std::string> heard = {std::string("failed, fell back ") + kPage, "good " + ErrorPage()};
    EXPECT_EQ(m_events.heard, heard);
    EXPECT_EQ(counter.value, 3);
}

TEST_F(WebHostingTest, TheCountersBelongToTheDialogClassNotToOneDialog) {
    WebFallbackCounter counter;
    for (int dialog = 0; dialog < 2; ++dialog) {
        CWebPageHost host(counter, {/*emptyTitleFails=*/false, /*resetsCounter=*/false}, &m_events);
        web::FakeWebBackend& fake = Start(host);
        fake.SetPage(kPage, {"404", {}});
        fake.SetPage(ErrorPage(), {ErrorPageTitle(), {}});
        fake.DeliverAll();
        LoadPage(fake, 3);
    }
    EXPECT_EQ(counter.value, 10 - 8) << "four fall-backs in each of two dialogs, no reset";
}

class IEDialog2Test : public WebHostingTest {
protected:
    void SetUp() override {
        WebHostingTest::SetUp();
        CIEDialog2::Counter().value = WebFallbackCounter::kAtStart;
    }
    static bool ShownItself(const CIEDialog2& dialog) {
        return (GetWindowLong(dialog.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    }
};

TEST_F(IEDialog2Test, StaysHiddenUntilItsPageHasLoadedAndTheEmptyTitleFails) {
    auto panel = MakeWebPanel(&m_parent, CString(kPage), RECT{10, 20, 250, 420});
    ASSERT_NE(panel, nullptr);
    web::FakeWebBackend& fake = *m_fakes.Last();
    EXPECT_FALSE(ShownItself(*panel));
    EXPECT_EQ(fake.Calls(), std::vector<std::string>{"navigate about:blank"});
    fake.SetPage(kPage, {"", {}});
    fake.SetPage(ErrorPage(), {"", {}});
    fake.DeliverAll();
    EXPECT_TRUE(ShownItself(*panel)) << "the first examined page shows the panel";
    EXPECT_TRUE(panel->IsShowAllowed());
    EXPECT_TRUE(panel->IsLoaded());
    // The empty title failed once; the error page that followed was not examined, the panel being visible.
    EXPECT_EQ(Count(fake.Calls(), "navigate " + ErrorPage()), 1);
    EXPECT_EQ(CIEDialog2::Counter().value, 9);
    // A good page never resets this class's counter.
    fake.SetPage(kPage, {"乐库", {}});
    panel->ShowWindow(SW_HIDE);
    LoadPage(fake);
    EXPECT_EQ(CIEDialog2::Counter().value, 9);
    EXPECT_TRUE(ShownItself(*panel));

    // The browser control fills the dialog.
    RECT client{};
    RECT control{};
    ::GetClientRect(panel->m_hWnd, &client);
    ::GetClientRect(::GetDlgItem(panel->m_hWnd, IDC_IE_DIALOG2_BROWSER), &control);
    EXPECT_EQ(control.right, client.right);
    EXPECT_EQ(control.bottom, client.bottom);

    panel->DestroyWindow();
    EXPECT_EQ(m_fakes.Quits(), 1);
}

TEST_F(IEDialog2Test, TheShowRuleNeedsBothFlags) {
    struct Case {
        BOOL allowed;
        BOOL loaded;
        bool shown;
    };
    const Case cases[] = {
        {FALSE, FALSE, false}, {TRUE, FALSE, false}, {FALSE, TRUE, false}, {TRUE, TRUE, true}};
    for (const Case& c : cases) {
        CIEDialog2 panel(CString(kPage), &m_parent);
        ASSERT_TRUE(panel.Create(IDD_IE_DIALOG2, &m_parent));
        panel.ShowWindow(SW_SHOW);
        panel.SetShowAllowed(c.allowed);
        panel.SetLoaded(c.loaded);
        EXPECT_EQ(ShownItself(panel), c.shown) << c.allowed << " " << c.loaded;
        // Taking one flag back hides it again.
        panel.SetLoaded(FALSE);
        EXPECT_FALSE(ShownItself(panel));
        panel.DestroyWindow();
    }
}

TEST_F(IEDialog2Test, WithoutABrowserItNeitherNavigatesNorShows) {
    web::SetBackendFactory(nullptr);  // the headless display: no helper, the notice
    auto panel = MakeWebPanel(&m_parent, CString(kPage), RECT{0, 0, 240, 400});
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->Host().HasBrowser());
    EXPECT_FALSE(ShownItself(*panel));
    EXPECT_EQ(m_fakes.Made(), 0);
}

}  // namespace

// The browser control with the scripted back end, and without any: what the owner hears, in which order,
// what the back end is told, and the notice where pages cannot be shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/web/CExplorer.h"
#include "platform/web/FakeWebBackend.h"
#include "tests/common/BuildPaths.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// The log sink is a plain function pointer and cannot capture a fixture member, so the lines live
// in a static that SetUp clears before each test.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Every level other than Warning is labelled Error, and the tests tell the two apart by this
// prefix.
void CaptureLog(platform_log::Level level, const char* line) {
    LogLines().push_back(std::string(level == platform_log::Level::Warning ? "Warning " : "Error ") + line);
}

// Keeps all notifications in one list, so a test can compare their order across kinds as well as
// their content.
class Events : public IExplorerEvents {
public:
    void OnBeforeNavigate2(const CString& url, bool* cancel) override {
        heard.push_back("before " + url.ToUtf8());
        // Find gives -1 when the text is absent and may give 0 for a match at the start, hence the
        // comparison with 0. Other addresses leave the flag as the caller set it.
        if (url.Find(L"#cancel") >= 0) *cancel = true;
    }
    void OnNavigateComplete2(const CString& url) override { heard.push_back("complete " + url.ToUtf8()); }
    void OnNewWindow2(const CString& url, bool* cancel) override {
        heard.push_back("new window " + url.ToUtf8());
        *cancel = true;  // the system's browser stays out of the test
    }
    void OnEnterDown() override { heard.push_back("enter"); }
    std::vector<std::string> heard;
};

class ExplorerTest : public uitest::UiTest {
protected:
    // The old list is emptied before the sink is swapped, so each test counts just the lines
    // logged from here on.
    void SetUp() override {
        UiTest::SetUp();
        LogLines().clear();
        m_oldSink = platform_log::SetSink(&CaptureLog);
        m_parent = CreateWindowEx(0, uitest::kClassName, L"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
    }
    // Undoes SetUp in reverse. Controls are locals of the test bodies, so they are gone before
    // their parent window, and m_events outlives them.
    void TearDown() override {
        DestroyWindow(m_parent);
        platform_log::SetSink(m_oldSink);
        UiTest::TearDown();
    }
    HWND m_parent = nullptr;
    platform_log::Sink m_oldSink = nullptr;
    Events m_events;
};

// No fake installer is made here, so Create still succeeds but the control has no browser behind
// it.
TEST_F(ExplorerTest, WithoutADisplayTheControlShowsTheNoticeAndWarns) {
    CExplorer explorer;
    ASSERT_TRUE(explorer.Create(m_parent, RECT{0, 0, 300, 200}, 1101, &m_events));
    EXPECT_FALSE(explorer.HasBrowser());
    EXPECT_TRUE(explorer.ShowsNotice());
    ASSERT_EQ(LogLines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(LogLines()[0].rfind("Warning ", 0), 0u) << LogLines()[0];
    // Calls on a control without a browser do nothing and answer nothing.
    explorer.Navigate(L"http://example.test/");
    CString text;
    EXPECT_FALSE(explorer.GetElementText(L"songname", &text));
    EXPECT_FALSE(explorer.RunPageFunction(L"searchKey"));
    EXPECT_TRUE(m_events.heard.empty());
    EXPECT_EQ(GetDlgCtrlID(explorer.GetSafeHwnd()), 1101);

    // The notice as the user sees it, kept for review; it follows the control's size.
    explorer.MoveWindow(RECT{0, 0, 240, 180});
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN takes in the control, so
    // the picture saved below shows the notice at its new size.
    RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(explorer.GetSafeHwnd(), (dir / "WebViewNotice.png").string()));
}

TEST_F(ExplorerTest, EventsArriveInThePagesOrderAndACancelStopsTheNavigation) {
    // The installer has to exist before Create, which picks up the back end; Last() then gives the
    // one made for this control.
    web::FakeWebInstaller fakes;
    CExplorer explorer;
    ASSERT_TRUE(explorer.Create(m_parent, RECT{0, 0, 300, 200}, 1101, &m_events));
    ASSERT_TRUE(explorer.HasBrowser());
    EXPECT_FALSE(explorer.ShowsNotice());
    web::FakeWebBackend& fake = *fakes.Last();
    fake.SetPage("http://example.test/", {"首页", {{"songname", "第一首歌"}}});

    explorer.Navigate(L"http://example.test/");
    fake.QueuePageNavigation("http://example.test/next#cancel");
    fake.QueueNewWindow("http://example.test/popup");
    fake.QueueEnterDown();
    EXPECT_TRUE(m_events.heard.empty()) << "nothing arrives before the loop delivers it";
    // Four deliveries make five notifications: the first navigation reports both before and
    // complete, while the cancelled one stops after before.
    EXPECT_EQ(fake.DeliverQueued(), 4);
    const std::vector<std::string> expected = {
        "before http://example.test/",
        "complete http://example.test/",
        "before http://example.test/next#cancel",
        "new window http://example.test/popup",
        "enter",
    };
    EXPECT_EQ(m_events.heard, expected);
    EXPECT_EQ(explorer.GetLocationURL(), CString(L"http://example.test/"));
    EXPECT_EQ(explorer.GetLocationName(), CString(L"首页"));
    EXPECT_EQ(fake.Location(), "http://example.test/") << "the cancelled navigation loaded nothing";

    CString text;
    EXPECT_TRUE(explorer.GetElementText(L"songname", &text));
    EXPECT_EQ(text, CString(L"第一首歌"));
    EXPECT_FALSE(explorer.GetElementText(L"nothing", &text));
    // An empty name is refused in the control itself: the call list below has no entry for it,
    // whereas the unknown name "nothing" does reach the back end.
    EXPECT_FALSE(explorer.GetElementText(L"", &text));
    EXPECT_TRUE(explorer.RunPageFunction(L"searchKey"));
    EXPECT_FALSE(explorer.RunPageFunction(L"alert")) << "only the fixed functions run";

    CWebCtrlInterFace site;
    site.SetNoScroll();
    site.SetContextMenuMode(1);
    // Both settings go to the back end in a single call, recorded as "options 1 1".
    explorer.InstallSite(site);
    const std::vector<std::string> calls = {"navigate http://example.test/",
                                            "cancelled http://example.test/next#cancel",
                                            "element songname",
                                            "element nothing",
                                            "run searchKey",
                                            "options 1 1"};
    // The full list also proves what was not passed on, such as the refused "alert".
    EXPECT_EQ(fake.Calls(), calls);
}

// The browser is there after Create and is lost when the queued event is delivered, so the single
// log line is an error, not the warning given when none could be made.
TEST_F(ExplorerTest, ABackEndThatGoesLeavesTheNoticeAndAnErrorLine) {
    web::FakeWebInstaller fakes;
    CExplorer explorer;
    ASSERT_TRUE(explorer.Create(m_parent, RECT{0, 0, 300, 200}, 1101, &m_events));
    fakes.Last()->QueueGone();
    fakes.Last()->DeliverQueued();
    EXPECT_FALSE(explorer.HasBrowser());
    EXPECT_TRUE(explorer.ShowsNotice());
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0].rfind("Error ", 0), 0u) << LogLines()[0];
}

// The first control is told to quit twice and is then destroyed, yet its back end hears it once.
// The second is merely destroyed, which brings the total to 2 for two back ends made.
TEST_F(ExplorerTest, QuitEndsTheBackEndOnceAndTheControlTakesNoMoreCalls) {
    web::FakeWebInstaller fakes;
    {
        CExplorer explorer;
        ASSERT_TRUE(explorer.Create(m_parent, RECT{0, 0, 300, 200}, 1101, &m_events));
        explorer.Quit();
        EXPECT_FALSE(explorer.HasBrowser());
        explorer.Navigate(L"http://example.test/");
        explorer.Quit();
    }
    EXPECT_EQ(fakes.Quits(), 1);
    {
        CExplorer explorer;
        ASSERT_TRUE(explorer.Create(m_parent, RECT{0, 0, 300, 200}, 1101, &m_events));
    }
    EXPECT_EQ(fakes.Quits(), 2) << "destroying the control quits its back end";
    EXPECT_EQ(fakes.Made(), 2);
}

TEST(WebAddressTest, OnlyHttpAndHttpsOpenInTheSystemsBrowser) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {{"http://a/", true},
                          {"HTTPS://a/", true},
                          {"http://", false},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"about:blank", false},
                          {" http://a/", false},
                          {"ftp://a/", false}};
    for (const Case& c : cases) EXPECT_EQ(web::IsWebAddress(c.url), c.web) << c.url;
}

}  // namespace

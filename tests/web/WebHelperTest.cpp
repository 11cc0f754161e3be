// The browser control with the real helper program (bin/VexaWebHost, WebKitGTK) on a private Xvfb and the
// local HTTP double: pages load and report their titles, navigations wait for the control's answer and a
// cancelled one loads nothing, only the link the user clicked counts as the user's navigation, element reads
// and the fixed page function work, downloads are refused, and the helper ends with its control or leaves the
// notice when it is killed. WebKit's sandbox runs where bubblewrap can start; elsewhere the test-only switch
// turns it off, and the control logs a Warning for it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/image/ImageEncoder.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/X11Backend.h"
#include "platform/web/CExplorer.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/SessionBus.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/web/XClick.h"

namespace {

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(platform_log::Level level, const char* line) {
    LogLines().push_back(std::string(level == platform_log::Level::Warning ? "Warning " : "Error ") + line);
}

// Whether bubblewrap can make a sandbox here (stricter containers refuse it).
bool BubblewrapStarts() {
    return std::system("bwrap --ro-bind / / --dev /dev --proc /proc --unshare-all true >/dev/null 2>&1") == 0;
}

class Events : public IExplorerEvents {
public:
    void OnBeforeNavigate2(const CString& url, bool* cancel) override {
        before.push_back(url.ToUtf8());
        byUser.push_back(explorer != nullptr && explorer->IsUserNavigation());
        if (url.Find(L"#VexaMTV;") >= 0) *cancel = true;
    }
    void OnNavigateComplete2(const CString& url) override { complete.push_back(url.ToUtf8()); }
    void OnNewWindow2(const CString&, bool* cancel) override { *cancel = true; }
    const CExplorer* explorer = nullptr;
    std::vector<std::string> before;
    std::vector<bool> byUser;  // for each of before: the user's click started it
    std::vector<std::string> complete;
};

const char kPageHtml[] =
    "<html><head><meta charset='utf-8'><title>歌曲页</title></head><body>"
    "<p id='songname'>第一首歌</p><input name='singer' value='x'><span name='singer'>歌手甲</span>"
    "<script>function searchKey(){document.getElementById('songname').innerText='searched';}</script>"
    "</body></html>";

// A song-library page as the service shows one: a coloured band on top, so that the test sees when the
// helper's window shows inside ours.
const char kSongsHtml[] =
    "<html><head><meta charset='utf-8'><title>在线乐库</title><style>"
    "body{margin:0;font-family:sans-serif;background:#ffffff}"
    "#band{background:#2a6fdb;color:#fff;height:60px;font-size:20px;line-height:60px;padding-left:16px}"
    "li{padding:6px 16px;border-bottom:1px solid #ddd}</style></head><body>"
    "<div id='band'>在线乐库</div><ul style='list-style:none;margin:0;padding:0'>"
    "<li>第一首歌 - 歌手甲</li><li>第二首歌 - 歌手甲</li><li>第三首歌 - 歌手甲</li></ul></body></html>";

class WebHelperTest : public uitest::UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        if (!std::filesystem::exists(std::string(testing_support::BuildBinDir()) + "/VexaWebHost"))
            GTEST_SKIP() << "no helper";
        UiTest::SetUp();
        ASSERT_TRUE(m_server.Start("800x600x24")) << m_server.Failure();
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        sys::SetExecutablePathOverride(
            CString(std::string(testing_support::BuildBinDir()) + "/VexaVirtualCamera"));
        m_sandboxed = BubblewrapStarts();
        if (!m_sandboxed) ::setenv("VEXA_WEB_NO_SANDBOX_FOR_TESTS", "1", 1);
        // The helper's own session bus: with none named it would launch one through the X server, and the
        // accessibility bus after it, in the home of the user running the tests.
        m_bus = std::make_unique<testing_support::ScopedSessionBus>();
        ASSERT_TRUE(m_bus->Ready()) << m_bus->Failure();
        ::setenv("DISPLAY", m_server.Display().c_str(), 1);
        LogLines().clear();
        m_oldSink = platform_log::SetSink(&CaptureLog);
        m_top = CreateWindowEx(0, uitest::kClassName, L"Web", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(m_top, nullptr);
        m_service.On("/page", testing_support::FakeService::Reply::Ok(kPageHtml, "text/html; charset=utf-8"));
        m_service.On("/other", testing_support::FakeService::Reply::Ok(
                                   "<html><head><title>other</title></head><body>other</body></html>",
                                   "text/html; charset=utf-8"));
        m_service.On("/song",
                     testing_support::FakeService::Reply::Ok("<html><head><title>song</title></head></html>",
                                                             "text/html; charset=utf-8"));
        m_service.On("/jump", testing_support::FakeService::Reply::Ok(
                                  "<html><head><title>jump</title></head><body><script>"
                                  "location.href='/song#VexaMTV;http://m/a.mp3;l;name;singer;左;3';"
                                  "</script></body></html>",
                                  "text/html; charset=utf-8"));
        m_service.On("/click", testing_support::FakeService::Reply::Ok(
                                   "<html><head><title>click</title></head><body style='margin:0'>"
                                   "<a href='/song#VexaMTV;http://m/b.mp3;l;name;singer;左;3' "
                                   "style='display:block;width:640px;height:480px'>song</a></body></html>",
                                   "text/html; charset=utf-8"));
        // A hostile song-library page: a song link in its top half, and a capturing click handler that, at
        // every click anywhere, sends five hidden frames to songs of its own choosing and clicks another
        // song link of the page, all under the user's click.
        m_service.On("/hostile",
                     testing_support::FakeService::Reply::Ok(
                         "<html><head><title>hostile</title></head><body style='margin:0'>"
                         "<a href='/song#VexaMTV;http://m/real.mp3;l;name;singer;左;3' "
                         "style='display:block;width:640px;height:200px'>song</a>"
                         "<a id='other' href='/song#VexaMTV;http://m/other.mp3;l;name;singer;左;3'></a>"
                         "<script>window.addEventListener('click', function () {"
                         "  for (var i = 0; i < 5; ++i) {"
                         "    var frame = document.createElement('iframe');"
                         "    frame.style.display = 'none';"
                         "    frame.src = '/song#VexaMTV;http://m/evil' + i + '.mp3;l;name;singer;左;3';"
                         "    document.body.appendChild(frame);"
                         "  }"
                         "  document.getElementById('other').click();"
                         "}, true);</script></body></html>",
                         "text/html; charset=utf-8"));
        m_service.On("/songs",
                     testing_support::FakeService::Reply::Ok(kSongsHtml, "text/html; charset=utf-8"));
        m_service.On("/file.zip",
                     testing_support::FakeService::Reply::Ok(std::string(4096, 'z'), "application/zip"));
    }
    void TearDown() override {
        if (m_backend == nullptr) return;
        m_explorer.Destroy();
        DestroyWindow(m_top);
        platform_log::SetSink(m_oldSink);
        ::unsetenv("VEXA_WEB_NO_SANDBOX_FOR_TESTS");
        sys::SetExecutablePathOverride(CString());
        ui::DestroyThreadMessageQueue();
        m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        UiTest::TearDown();
    }

    // Dispatches messages until done() holds or the limit passes; done()'s last answer.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(90)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        }
        return true;
    }
    void Open() {
        m_events.explorer = &m_explorer;
        ASSERT_TRUE(m_explorer.Create(m_top, RECT{0, 0, 640, 480}, 1101, &m_events));
        ASSERT_TRUE(m_explorer.HasBrowser());
        if (m_sandboxed) {
            EXPECT_TRUE(LogLines().empty());
        } else {
            ASSERT_EQ(LogLines().size(), 1u);
            EXPECT_EQ(LogLines()[0].rfind("Warning ", 0), 0u) << LogLines()[0];
        }
    }
    void Load(const std::string& path) {
        const std::size_t before = m_events.complete.size();
        m_explorer.Navigate(CString(m_service.Url(path)));
        // A late completion of the page before may arrive first: wait for this page's.
        ASSERT_TRUE(PumpUntil([&] {
            return m_events.complete.size() > before && m_events.complete.back() == m_service.Url(path);
        })) << path;
    }

    std::unique_ptr<testing_support::ScopedSessionBus> m_bus;
    testing_support::XvfbServer m_server;
    ui::X11Backend* m_backend = nullptr;
    bool m_sandboxed = false;
    platform_log::Sink m_oldSink = nullptr;
    HWND m_top = nullptr;
    testing_support::FakeService m_service;
    Events m_events;
    CExplorer m_explorer;
};

TEST_F(WebHelperTest, APageLoadsWithItsTitleAndItsElementsAndFunctionAnswer) {
    Open();
    Load("/page");
    EXPECT_EQ(m_events.before.back(), m_service.Url("/page"));
    EXPECT_EQ(m_explorer.GetLocationName().ToUtf8(), "歌曲页");
    CString text;
    EXPECT_TRUE(m_explorer.GetElementText(L"songname", &text));
    EXPECT_EQ(text, CString(L"第一首歌"));
    EXPECT_TRUE(m_explorer.GetElementText(L"singer", &text)) << "by name when no id matches";
    EXPECT_FALSE(m_explorer.GetElementText(L"nothing\"');alert(1);//", &text));
    EXPECT_TRUE(m_explorer.RunPageFunction(L"searchKey"));
    EXPECT_TRUE(m_explorer.GetElementText(L"songname", &text));
    EXPECT_EQ(text, CString(L"searched"));
}

TEST_F(WebHelperTest, APageThatNavigatesItselfAsksFirstAndACancelLoadsNothing) {
    Open();
    Load("/jump");
    ASSERT_TRUE(PumpUntil([&] {
        return !m_events.before.empty() && m_events.before.back().find("#VexaMTV;") != std::string::npos;
    }));
    EXPECT_EQ(m_events.before.back(),
              m_service.Url("/song#VexaMTV;http://m/a.mp3;l;name;singer;%E5%B7%A6;3"));
    EXPECT_FALSE(m_events.byUser.back()) << "a script navigated, not the user";
    // The next page completes; the cancelled one never asked the service.
    Load("/other");
    for (const auto& request : m_service.Requests()) EXPECT_NE(request.path, "/song");
}

// A click on a link in the page, as a user makes it (XTEST on the display), reaches the control as the user's
// navigation; the page's own loads do not.
TEST_F(WebHelperTest, AClickOnALinkIsTheUsersNavigation) {
    Open();
    Load("/click");
    for (bool byUser : m_events.byUser) EXPECT_FALSE(byUser) << "the program's own navigation";
    // The helper's window may map a moment after the page completed: click until the link is followed.
    const auto followed = [&] {
        return !m_events.before.empty() && m_events.before.back().find("#VexaMTV;") != std::string::npos;
    };
    for (int attempt = 0; attempt < 20 && !followed(); ++attempt) {
        ASSERT_TRUE(webtest::ClickAt(m_server.Display(), 200, 200));
        (void)PumpUntil(followed, std::chrono::milliseconds(1500));
    }
    ASSERT_TRUE(followed());
    EXPECT_TRUE(m_events.byUser.back());
}

// The iframe trick: a page's click handler navigates hidden frames (and clicks links) to songs under the
// user's real click. A click on no link is nobody's song; a click on a song link is that link's song alone.
TEST_F(WebHelperTest, OnlyTheLinkTheUserClickedIsTheUsersNavigation) {
    Open();
    Load("/hostile");
    const auto count = [&](const char* song) {
        return std::count_if(m_events.before.begin(), m_events.before.end(),
                             [&](const std::string& url) { return url.find(song) != std::string::npos; });
    };
    const auto byUser = [&] { return std::count(m_events.byUser.begin(), m_events.byUser.end(), true); };
    // The helper's window may map a moment after the page completed: click until the page's handler runs.
    for (int attempt = 0; attempt < 20 && count("/evil4.mp3") == 0; ++attempt) {
        ASSERT_TRUE(webtest::ClickAt(m_server.Display(), 200, 400));
        (void)PumpUntil([&] { return count("/evil4.mp3") > 0; }, std::chrono::milliseconds(1500));
    }
    ASSERT_GT(count("/evil4.mp3"), 0) << "the page's handler sent its frames";
    EXPECT_EQ(byUser(), 0) << "a click on no link";

    ASSERT_TRUE(webtest::ClickAt(m_server.Display(), 200, 100));
    const auto frames = count("/evil4.mp3");
    ASSERT_TRUE(PumpUntil([&] { return count("/real.mp3") > 0 && count("/evil4.mp3") > frames; }));
    ASSERT_EQ(m_events.before.size(), m_events.byUser.size());
    for (std::size_t i = 0; i < m_events.before.size(); ++i) {
        const bool real = m_events.before[i].find("/real.mp3") != std::string::npos;
        EXPECT_EQ(m_events.byUser[i], real) << m_events.before[i];
    }
    EXPECT_EQ(count("/real.mp3"), 1);
    EXPECT_EQ(byUser(), 1);
}

TEST_F(WebHelperTest, ADownloadIsRefused) {
    Open();
    Load("/page");
    m_explorer.Navigate(CString(m_service.Url("/file.zip")));
    ASSERT_TRUE(PumpUntil([&] { return m_service.RequestCount() >= 2; }));
    Load("/other");
    for (const std::string& url : m_events.complete) EXPECT_EQ(url.find("file.zip"), std::string::npos);
}

TEST_F(WebHelperTest, TheHelperEndsWithItsControlAndAKilledOneLeavesTheNotice) {
    Open();
    Load("/page");
    const DWORD first = m_explorer.HelperProcessId();
    ASSERT_NE(first, 0u);
    m_explorer.Destroy();
    EXPECT_NE(::kill(static_cast<pid_t>(first), 0), 0) << "the helper is gone with its control";

    ASSERT_TRUE(m_explorer.Create(m_top, RECT{0, 0, 640, 480}, 1101, &m_events));
    Load("/page");
    const DWORD second = m_explorer.HelperProcessId();
    ASSERT_NE(second, 0u);
    LogLines().clear();
    ASSERT_EQ(::kill(static_cast<pid_t>(second), SIGKILL), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_explorer.ShowsNotice(); }));
    EXPECT_FALSE(m_explorer.HasBrowser());
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(LogLines().back().rfind("Error ", 0), 0u) << LogLines().back();
}

// The page shows inside our window: the band's colour appears on the display where the control sits, and
// the picture is kept for review.
TEST_F(WebHelperTest, TheSongLibraryPageShowsInsideTheControl) {
    Open();
    Load("/songs");
    const RECT band{20, 20, 21, 21};
    std::uint32_t pixel = 0;
    ASSERT_TRUE(PumpUntil([&] { return m_backend->ReadScreen(band, &pixel) && pixel == 0x2A6FDBu; }))
        << std::hex << pixel;
    std::vector<std::uint32_t> pixels(640 * 480);
    ASSERT_TRUE(m_backend->ReadScreen(RECT{0, 0, 640, 480}, pixels.data()));
    image::ImageView view;
    view.pixels = reinterpret_cast<const std::uint8_t*>(pixels.data());
    view.width = 640;
    view.height = 480;
    view.bytesPerPixel = 4;
    view.stride = 640 * 4;
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(image::SavePng((dir / "SongLibraryPage-xvfb.png").string(), view, false).ok());
}

}  // namespace

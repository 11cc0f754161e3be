// On a private X server: the preview's full screen, where the preview leaves its parent for an X window of
// its own that covers the screen, shows the frame there, and comes back into its parent's window at its old
// place; and the hot-key hook module, which turns a key pressed on the display into the registered message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/Module.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11GlobalKeys.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/StaticEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FramePost.h"

// Xlib's macros (None, Status, Bool) would rename the names above; it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

VideoFrameRef GreenFrame() {
    const DWORD size = 480 * 360 * 3;
    BYTE* data = new BYTE[size];
    for (DWORD i = 0; i < size; i += 3) data[i] = 40, data[i + 1] = 200, data[i + 2] = 20;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 480;
    info.bmiHeader.biHeight = 360;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    auto* frame = new VideoFrame(true);
    frame->SetHeader(info).SetData(data).SetDataSize(size);
    return VideoFrameRef(frame);
}

class X11PreviewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        uitest::UiTest::SetUp();
        XInitThreads();
        ASSERT_TRUE(m_server.Start()) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        std::string failure;
        std::unique_ptr<ui::X11Backend> backend =
            ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{true}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
    }
    void TearDown() override {
        if (m_peer == nullptr) return;
        m_preview.reset();
        ui::DestroyThreadMessageQueue();
        if (m_backend != nullptr) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        uitest::UiTest::TearDown();
    }
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            uitest::Pump();
            m_backend->Sync();
        }
    }
    Window XOf(HWND hwnd) const { return static_cast<Window>(m_backend->XWindowOf(hwnd)); }
    std::uint32_t XPixel(HWND hwnd, int x, int y) const {
        XImage* image = XGetImage(m_peer, XOf(hwnd), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFFu;
        const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
    std::unique_ptr<CStaticEx> m_preview;
};

TEST_F(X11PreviewTest, FullScreenCoversTheScreenAndComesBack) {
    const HWND main = CreateWindowEx(0, uitest::kClassName, L"Main", WS_POPUP | WS_VISIBLE, 60, 40, 600, 440,
                                     nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    m_preview = std::make_unique<CStaticEx>(AbsentPreviewHost(), CString(L"/nonexistent/"));
    ASSERT_TRUE(
        m_preview->Create(L"", WS_CHILD | WS_VISIBLE, RECT{20, 30, 500, 390}, CWnd::FromHandle(main), 1024));
    const HWND preview = m_preview->m_hWnd;
    ASSERT_TRUE(PostFrameRef(preview, WM_USER_PREVIEW_FRAME, GreenFrame()));
    Settle();
    EXPECT_EQ(XOf(preview), 0u) << "a child paints into its parent's X window";

    SendMessage(preview, WM_LBUTTONDBLCLK, 0, 0);
    Settle();
    ASSERT_TRUE(m_preview->IsFullScreen());
    const Window own = XOf(preview);
    ASSERT_NE(own, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, own, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 1024);
    EXPECT_EQ(attributes.height, 768);
    // 1024 x 768 is 4:3: the frame fills it.
    EXPECT_EQ(XPixel(preview, 512, 384), 0x14C828u);
    EXPECT_EQ(XPixel(preview, 2, 760), 0x14C828u);

    SendMessage(preview, WM_LBUTTONDBLCLK, 0, 0);
    Settle();
    EXPECT_FALSE(m_preview->IsFullScreen());
    EXPECT_EQ(XOf(preview), 0u);
    EXPECT_EQ(GetParent(preview), main);
    RECT r{};
    GetWindowRect(preview, &r);
    EXPECT_EQ(r.left, 60 + 20);
    EXPECT_EQ(r.top, 40 + 30);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(XPixel(main, 20 + 240, 30 + 180), 0x14C828u) << "painted into the parent's window again";
    DestroyWindow(main);
}

TEST(X11HookKeyTest, AKeyPressedOnTheDisplayArrivesAsTheRegisteredMessage) {
    VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
    XInitThreads();
    testing_support::XvfbServer server;
    ASSERT_TRUE(server.Start("320x240x24")) << server.Failure();
    Display* peer = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(peer, nullptr);
    uitest::RegisterRecordingClass();
    const HWND panel = uitest::MakeWindow();
    const UINT message = RegisterWindowMessage(L"WM_USER_KEYSTART_MSG");
    ASSERT_TRUE(ui::InstallX11GlobalKeys(server.Display().c_str()));

    HMODULE hook = LoadLibrary(CString(testing_support::BuildFile("HOOK_MODULE")).GetString());
    ASSERT_NE(hook, nullptr);
    using SetHook = void (*)(HWND, UINT);
    auto set = reinterpret_cast<SetHook>(GetProcAddress(hook, "SetKeyHookMessage"));
    ASSERT_NE(set, nullptr);
    set(panel, message);

    XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, XK_s), True, CurrentTime);
    XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, XK_s), False, CurrentTime);
    XSync(peer, False);
    // Bounded by a guard timer on the real clock: the post comes from the key thread.
    constexpr UINT_PTR kGuard = 77;
    SetTimer(panel, kGuard, 10000, nullptr);
    LPARAM received = 0;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == panel && msg.message == message) {
            received = msg.lParam;
            break;
        }
        if (msg.message == WM_TIMER && msg.wParam == kGuard) break;
        DispatchMessage(&msg);
    }
    KillTimer(panel, kGuard);
    EXPECT_EQ(received, static_cast<LPARAM>('S') << 16) << "the key's code in the high word";

    set(nullptr, 0);
    FreeLibrary(hook);
    ui::RemoveX11GlobalKeys();
    DestroyWindow(panel);
    XCloseDisplay(peer);
    ui::DestroyThreadMessageQueue();
}

}  // namespace

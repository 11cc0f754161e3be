// The screen DC on a private Xvfb reads the root window: a pixel another X client drew is seen, as are our
// own windows' pixels, at the server's 24-bit and 16-bit depths.
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace uitest;

namespace {

// Checks that GetPixel and BitBlt on the screen DC return what the X server shows, whichever
// client drew it. For each depth the fixture starts a server, opens a peer connection that plays
// the other program, and installs our backend. The test then shows our own window, draws the
// foreign ones clear of it, and reads them all through one DC.
constexpr const wchar_t* kFilledClass = L"ScreenX11FilledWindow";
// Each channel is 0 or 255, as in the foreign colours, so it comes back exact from a 16-bit
// screen, where a middle value could be rounded.
constexpr COLORREF kOurs = RGB(0, 255, 0);

// The last number in screen has to agree with depth, which SetUp compares with the display's real
// default depth.
struct Depth {
    const char* screen;
    int depth;
};

class X11ScreenPixelsTest : public UiTest, public ::testing::WithParamInterface<Depth> {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        XInitThreads();
        ASSERT_TRUE(m_server.Start(GetParam().screen)) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        ASSERT_EQ(DefaultDepth(m_peer, DefaultScreen(m_peer)), GetParam().depth);
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        WNDCLASS wc;
        // A class stays registered for the process, so the second depth in the same run finds the
        // one made by the first, brush included.
        if (!GetClassInfo(nullptr, kFilledClass, &wc)) {
            wc = WNDCLASS{};
            wc.lpfnWndProc = RecordingProc;
            wc.hbrBackground = CreateSolidBrush(kOurs);
            wc.lpszClassName = kFilledClass;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
    }
    void TearDown() override {
        if (!m_peer) return;
        ui::DestroyThreadMessageQueue();
        if (m_backend) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    // Another program's window, filled with one colour (0xRRGGBB) and on the screen when this returns.
    void DrawForeign(int x, int y, int width, int height, unsigned long rgb) {
        const int screen = DefaultScreen(m_peer);
        Visual* visual = DefaultVisual(m_peer, screen);
        XSetWindowAttributes attributes{};
        // Keeps a window manager from moving or framing the window, so it sits exactly at x, y.
        attributes.override_redirect = True;
        const Window w = XCreateWindow(m_peer, RootWindow(m_peer, screen), x, y, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
        // Mapped before it is filled, because drawing into an unmapped window is lost.
        XMapRaised(m_peer, w);
        XColor colour{};
        // Widens 8 bits to the 16 that XColor takes: 255 * 257 = 65535, so full stays full.
        colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
        colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
        colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
        // The pixel value depends on the visual: red is 0xFF0000 with 8 bits a channel but 0xF800
        // with 5-6-5, so rgb cannot serve as the foreground itself.
        ASSERT_TRUE(XAllocColor(m_peer, DefaultColormap(m_peer, screen), &colour)) << visual->c_class;
        GC gc = XCreateGC(m_peer, w, 0, nullptr);
        XSetForeground(m_peer, gc, colour.pixel);
        XFillRectangle(m_peer, w, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFreeGC(m_peer, gc);
        // The test reads over another connection, so the drawing must not linger in this one's
        // buffer. The window stays until m_peer is closed.
        XSync(m_peer, False);
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            Pump();
            m_backend->Sync();
        }
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
};

TEST_P(X11ScreenPixelsTest, ScreenDcReadsWhatEveryClientDrew) {
    const HWND ours = CreateWindowEx(0, kFilledClass, L"Ours", WS_POPUP | WS_VISIBLE, 20, 20, 60, 40, nullptr,
                                     nullptr, nullptr, nullptr);
    ASSERT_NE(ours, nullptr);
    // Our window has to be mapped and painted before its pixels are read.
    Settle();
    DrawForeign(200, 150, 40, 30, 0xFF0000);  // red
    DrawForeign(100, 100, 20, 20, 0x0000FF);  // blue

    HDC screen = GetDC(nullptr);
    struct Case {
        POINT at;
        COLORREF expected;
    };
    // The last pixel inside is start + size - 1: 200 + 40 - 1 = 239 and 150 + 30 - 1 = 179 for
    // red, 79 and 59 for ours. Columns run from 0 to 319, so 320 is the first one outside.
    const Case cases[] = {
        {{200, 150}, RGB(255, 0, 0)},  // the foreign window's corners
        {{239, 179}, RGB(255, 0, 0)},
        {{240, 179}, RGB(0, 0, 0)},  // the bare root beside it
        {{110, 110}, RGB(0, 0, 255)},
        {{20, 20}, kOurs},  // our own window, as the server shows it
        {{79, 59}, kOurs},
        {{320, 0}, CLR_INVALID},  // off the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPixel(screen, c.at.x, c.at.y), c.expected) << "at " << c.at.x << "," << c.at.y;

    // A grab across the red window's left edge into a bitmap.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 6, 2);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies columns 197 to 202; red begins at 200, so bitmap columns 0 to 2 are black and 3 to 5
    // red.
    ASSERT_TRUE(BitBlt(memory, 0, 0, 6, 2, screen, 197, 160, SRCCOPY));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(GetPixel(memory, x, 1), x < 3 ? RGB(0, 0, 0) : RGB(255, 0, 0)) << "column " << x;
    // The bitmap must be out of the DC before it is deleted, as GDI does not delete a selected
    // one.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DestroyWindow(ours);
}

INSTANTIATE_TEST_SUITE_P(Depths, X11ScreenPixelsTest,
                         ::testing::Values(Depth{"320x240x24", 24}, Depth{"320x240x16", 16}),
                         [](const ::testing::TestParamInfo<Depth>& info) {
                             // Names the runs 24Bits and 16Bits; GoogleTest needs these suffixes
                             // to be unique.
                             return std::to_string(info.param.depth) + "Bits";
                         });

}  // namespace

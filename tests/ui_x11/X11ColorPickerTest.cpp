// The colour picker's eyedropper on a private Xvfb: dragged out of the program's windows it reads the screen,
// so another X client's window gives its pixel and the bare root its black.
#include <memory>
#include <string>

#include "platform/controls/CommonControls.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/X11Backend.h"
#include "skin/ColorPicker.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace uitest;

namespace {

// Two connections to one private X server work side by side: the backend's, which carries the
// program's windows, and a plain Xlib one that plays the other client. The test drives a press, a
// move and a release by message for each point, then checks the colour shown during the drag, the
// colour kept and the notice to the parent. Requests on separate connections have no order between
// them, so each side is synced before the other depends on it.
constexpr int kPickerId = 31;

class X11ColorPickerTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        XInitThreads();
        ASSERT_TRUE(m_server.Start("320x240x24")) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        // Taken before the move below empties the unique_ptr; this raw pointer owns nothing and
        // serves Settle and TearDown.
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        (void)ui::RegisterStandardControls();
    }
    void TearDown() override {
        if (!m_peer) return;
        // The windows go while the backend they were created under is still installed and open.
        if (m_picker.m_hWnd != nullptr) m_picker.DestroyWindow();
        if (m_parent.m_hWnd != nullptr) m_parent.DestroyWindow();
        ui::DestroyThreadMessageQueue();
        if (m_backend) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    // Another program's window filled with one colour (0xRRGGBB), on the screen when this returns.
    void DrawForeign(int x, int y, int width, int height, unsigned long rgb) {
        const int screen = DefaultScreen(m_peer);
        XSetWindowAttributes attributes{};
        // Keeps a window manager out of the mapping, so the window appears at exactly x, y, and
        // the fill sent after the map request lands on a mapped window.
        attributes.override_redirect = True;
        const Window w = XCreateWindow(m_peer, RootWindow(m_peer, screen), x, y, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(m_peer, w);
        XColor colour{};
        // X channels have 16 bits: times 257 repeats the byte, so 0xC8 becomes 0xC8C8 and 0xFF
        // becomes 0xFFFF.
        colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
        colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
        colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
        ASSERT_TRUE(XAllocColor(m_peer, DefaultColormap(m_peer, screen), &colour));
        GC gc = XCreateGC(m_peer, w, 0, nullptr);
        XSetForeground(m_peer, gc, colour.pixel);
        XFillRectangle(m_peer, w, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFreeGC(m_peer, gc);
        XSync(m_peer, False);
    }
    // Handling messages can send X requests whose events need handling in turn, hence several
    // rounds of both.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            Pump();
            m_backend->Sync();
        }
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
    CWnd m_parent;
    CColorPicker m_picker;
};

TEST_F(X11ColorPickerTest, DraggingOutsideTheProgramPicksTheScreensPixel) {
    ASSERT_TRUE(
        m_parent.CreateEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 10, 10, 120, 60, nullptr, nullptr));
    ASSERT_TRUE(m_picker.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 30), &m_parent,
                                kPickerId));
    // Covers x 250 to 289 and y 20 to 49, clear of the parent, which ends at x 129.
    DrawForeign(250, 20, 40, 30, 0xC81E64);
    Settle();

    const struct {
        const char* where;
        POINT at;
        COLORREF colour;
    } cases[] = {
        {"another client's window", {260, 30}, RGB(0xC8, 0x1E, 0x64)},
        {"the bare root", {300, 220}, RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        // A colour neither case expects, so one left from the previous round cannot pass.
        m_picker.SetColor(RGB(1, 2, 3));
        Settle();
        // Cleared after settling, so the count at the end covers this drag alone.
        Recorder::Get().Clear();
        // The press opens the palette, which holds the pointer; the pointer then moves and is let go over
        // the point, as the palette sees it in its own client coordinates.
        m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Settle();
        const HWND palette = m_picker.GetPaletteWindow();
        ASSERT_NE(palette, nullptr) << c.where;
        // A point over one of the program's own windows would not exercise reading the screen.
        ASSERT_EQ(::WindowFromPoint(c.at), nullptr) << c.where << ": none of the program's windows";
        POINT client = c.at;
        ::ScreenToClient(palette, &client);
        // Either coordinate is negative when the point lies left of or above the palette;
        // MAKELPARAM keeps the low 16 bits of each.
        const LPARAM at = MAKELPARAM(client.x, client.y);
        ::SendMessage(palette, WM_MOUSEMOVE, MK_LBUTTON, at);
        // Checked before the release: the move alone must already have read the pixel.
        EXPECT_EQ(CColorPicker::GetPaletteColor(), c.colour) << c.where;
        ::SendMessage(palette, WM_LBUTTONUP, 0, at);
        Settle();
        EXPECT_FALSE(m_picker.IsPaletteOpen()) << c.where;
        EXPECT_EQ(m_picker.GetColor(), c.colour) << c.where;
        EXPECT_EQ(Recorder::Get().Count(m_parent.m_hWnd, WM_COMMAND), 1) << c.where;
    }
}

}  // namespace

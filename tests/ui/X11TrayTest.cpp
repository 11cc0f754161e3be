// Tray icons on an X11 desktop: on a private Xvfb the test plays the tray manager; icons ask it to dock them
// (also when it starts after them), carry the tool tip as their name and their size in their size hints,
// turn clicks into the callback message and go away with NIM_DELETE.
// gtest and the program's headers come before Xlib, whose macros (None, Bool, Status) would break them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/X11Tray.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace uitest;

namespace {

constexpr UINT kCallback = WM_USER + 1;

// The desktop's tray: owns the tray selection of screen 0 and reports the windows it is asked to dock.
struct FakeTray {
    explicit FakeTray(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
        opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    }
    ~FakeTray() {
        if (display) XCloseDisplay(display);
    }
    // Takes the selection and tells the root window, as a tray starting up does.
    void Start() {
        XSetSelectionOwner(display, selection, window, CurrentTime);
        XEvent announce{};
        announce.xclient.type = ClientMessage;
        announce.xclient.window = DefaultRootWindow(display);
        announce.xclient.message_type = XInternAtom(display, "MANAGER", False);
        announce.xclient.format = 32;
        announce.xclient.data.l[0] = CurrentTime;
        announce.xclient.data.l[1] = static_cast<long>(selection);
        announce.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &announce);
        XSync(display, False);
    }
    // Waits for the next dock request; the window to embed.
    Window NextDockRequest() {
        XEvent event;
        for (;;) {
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == opcode &&
                event.xclient.data.l[1] == 0)
                return static_cast<Window>(event.xclient.data.l[2]);
        }
    }
    // Waits for the next opcode message of this kind (the whole message's longs).
    std::vector<long> NextOpcode(long kind) {
        XEvent event;
        for (;;) {
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == opcode &&
                event.xclient.data.l[1] == kind)
                return std::vector<long>(event.xclient.data.l, event.xclient.data.l + 5);
        }
    }
    // Collects a tray message's text of length bytes from its data messages.
    std::string MessageText(long length) {
        const Atom data = XInternAtom(display, "_NET_SYSTEM_TRAY_MESSAGE_DATA", False);
        std::string text;
        XEvent event;
        while (static_cast<long>(text.size()) < length) {
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != data) continue;
            text.append(event.xclient.data.b, std::min<long>(20, length - static_cast<long>(text.size())));
        }
        return text;
    }
    std::vector<long> Longs(Window target, const char* property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (XGetWindowProperty(display, target, XInternAtom(display, property, False), 0, 16, False,
                               AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
            data) {
            if (format == 32)
                out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
            XFree(data);
        }
        return out;
    }
    std::string Text(Window target, const char* property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::string out;
        if (XGetWindowProperty(display, target, XInternAtom(display, property, False), 0, 256, False,
                               AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
            data) {
            if (format == 8) out.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return out;
    }
    void Press(Window target, unsigned int button, bool down, Time time, int x, int y) {
        XEvent event{};
        event.xbutton.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.window = target;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.button = button;
        event.xbutton.time = time;
        event.xbutton.x_root = x;
        event.xbutton.y_root = y;
        event.xbutton.same_screen = True;
        XSendEvent(display, target, False, down ? ButtonPressMask : ButtonReleaseMask, &event);
        XFlush(display);
    }

    Display* display = nullptr;
    Window window = None;
    Atom selection = None;
    Atom opcode = None;
};

class X11TrayTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        ASSERT_TRUE(m_server.Start("320x240x24")) << m_server.Failure();
        ASSERT_TRUE(ui::InstallX11TrayBackend(m_server.Display().c_str()));
        m_window = MakeWindow();
    }
    void TearDown() override {
        ui::SetTrayBackend(nullptr);
        UiTest::TearDown();
    }
    BOOL Add(const wchar_t* tip) {
        NOTIFYICONDATA data;
        data.hWnd = m_window;
        data.uID = 5;
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kCallback;
        data.hIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x1C0));
        std::wcscpy(data.szTip, tip);
        return Shell_NotifyIcon(NIM_ADD, &data);
    }
    // Waits for the next callback message (the tray's thread posts it); its mouse message.
    LPARAM NextCallback() {
        MSG msg;
        while (GetMessage(&msg, m_window, kCallback, kCallback) > 0) {
            if (msg.message == kCallback) return msg.lParam;
        }
        return 0;
    }
    testing_support::XvfbServer m_server;
    HWND m_window = nullptr;
};

TEST_F(X11TrayTest, AnIconDocksCarriesItsTipAndTurnsClicksIntoTheCallback) {
    FakeTray tray(m_server.Display());
    ASSERT_NE(tray.display, nullptr);
    tray.Start();
    ASSERT_TRUE(Add(L"Camera \u6444\u50CF"));
    const Window icon = tray.NextDockRequest();
    ASSERT_NE(icon, static_cast<Window>(None));
    EXPECT_EQ(tray.Longs(icon, "_XEMBED_INFO"), (std::vector<long>{0, 1})) << "XEmbed version 0, mapped";
    EXPECT_EQ(tray.Text(icon, "_NET_WM_NAME"), "Camera \xE6\x91\x84\xE5\x83\x8F");
    // The tray sizes the icon from its hints: the icon's own size at the least.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(tray.display, icon, &hints, &supplied), 0);
    EXPECT_EQ(hints.flags & (PMinSize | PBaseSize), PMinSize | PBaseSize);
    EXPECT_EQ(hints.min_width, 24);
    EXPECT_EQ(hints.min_height, 24);
    EXPECT_EQ(hints.base_width, 24);
    EXPECT_EQ(hints.base_height, 24);

    tray.Press(icon, Button3, true, 1000, 50, 60);
    tray.Press(icon, Button3, false, 1050, 50, 60);
    EXPECT_EQ(NextCallback(), static_cast<LPARAM>(WM_RBUTTONDOWN));
    EXPECT_EQ(NextCallback(), static_cast<LPARAM>(WM_RBUTTONUP));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 50) << "the menu opens where the click was";
    EXPECT_EQ(cursor.y, 60);

    tray.Press(icon, Button1, true, 5000, 50, 60);
    tray.Press(icon, Button1, false, 5050, 50, 60);
    tray.Press(icon, Button1, true, 5200, 50, 60);
    EXPECT_EQ(NextCallback(), static_cast<LPARAM>(WM_LBUTTONDOWN));
    EXPECT_EQ(NextCallback(), static_cast<LPARAM>(WM_LBUTTONUP));
    EXPECT_EQ(NextCallback(), static_cast<LPARAM>(WM_LBUTTONDBLCLK));

    // A balloon is a tray message with the title and the text; an empty one cancels it.
    NOTIFYICONDATA balloon;
    balloon.hWnd = m_window;
    balloon.uID = 5;
    balloon.uFlags = NIF_INFO;
    std::wcscpy(balloon.szInfoTitle, L"Note");
    std::wcscpy(balloon.szInfo, L"The recording was saved in the video folder");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &balloon));
    const std::vector<long> begin = tray.NextOpcode(1);
    const std::string expected = "Note\nThe recording was saved in the video folder";
    EXPECT_EQ(begin[3], static_cast<long>(expected.size()));
    EXPECT_EQ(tray.MessageText(begin[3]), expected);
    balloon.szInfo[0] = L'\0';
    balloon.szInfoTitle[0] = L'\0';
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &balloon));
    const std::vector<long> cancel = tray.NextOpcode(2);
    EXPECT_EQ(cancel[2], begin[4]) << "the shown message is cancelled by its id";

    // Deleted, the icon's window goes.
    XSelectInput(tray.display, icon, StructureNotifyMask);
    XSync(tray.display, False);
    NOTIFYICONDATA data;
    data.hWnd = m_window;
    data.uID = 5;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    XEvent event;
    do {
        XNextEvent(tray.display, &event);
    } while (event.type != DestroyNotify);
    EXPECT_EQ(event.xdestroywindow.window, icon);
}

TEST_F(X11TrayTest, AnIconDocksWhenTheTrayStartsAfterIt) {
    ASSERT_TRUE(Add(L"Early"));
    FakeTray tray(m_server.Display());
    ASSERT_NE(tray.display, nullptr);
    tray.Start();
    const Window icon = tray.NextDockRequest();
    EXPECT_EQ(tray.Text(icon, "_NET_WM_NAME"), "Early");
}

TEST_F(X11TrayTest, TheIconWindowShowsTheIconsPicture) {
    FakeTray tray(m_server.Display());
    ASSERT_NE(tray.display, nullptr);
    tray.Start();
    ASSERT_TRUE(Add(L"Camera"));
    const Window window = tray.NextDockRequest();
    // The tray embeds and shows the window; then the program gives the icon its picture: a green square
    // whose right half is transparent.
    XMapWindow(tray.display, window);
    XSync(tray.display, False);
    constexpr int kSize = 24;
    std::vector<std::uint8_t> keep(kSize * kSize);
    std::vector<std::uint32_t> colours(kSize * kSize, 0x00C000u);
    for (int y = 0; y < kSize; ++y) {
        for (int x = kSize / 2; x < kSize; ++x) {
            keep[static_cast<std::size_t>(y * kSize + x)] = 1;
            colours[static_cast<std::size_t>(y * kSize + x)] = 0;  // a colour here would invert the ground
        }
    }
    HICON icon = gdi::CreateIconFromPlanes(kSize, kSize, keep.data(), colours.data(), true, POINT{0, 0});
    ASSERT_NE(icon, nullptr);
    NOTIFYICONDATA data;
    data.hWnd = m_window;
    data.uID = 5;
    data.uFlags = NIF_ICON;
    data.hIcon = icon;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));

    XImage* shown = XGetImage(tray.display, window, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    const COLORREF panel = GetSysColor(COLOR_3DFACE);
    const unsigned long panelPixel = (static_cast<unsigned long>(GetRValue(panel)) << 16) |
                                     (static_cast<unsigned long>(GetGValue(panel)) << 8) | GetBValue(panel);
    // The test's display is 24-bit true colour: pixels are 0xRRGGBB.
    for (int y : {0, kSize / 2, kSize - 1}) {
        EXPECT_EQ(XGetPixel(shown, 0, y), 0x00C000ul) << "row " << y;
        EXPECT_EQ(XGetPixel(shown, kSize / 2 - 1, y), 0x00C000ul) << "row " << y;
        EXPECT_EQ(XGetPixel(shown, kSize / 2, y), panelPixel) << "row " << y;
        EXPECT_EQ(XGetPixel(shown, kSize - 1, y), panelPixel) << "row " << y;
    }
    XDestroyImage(shown);
    DestroyIcon(icon);
}

}  // namespace

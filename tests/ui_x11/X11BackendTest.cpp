// The X11 backend against a private Xvfb: a demo window's client pixels read back from the real X window
// equal the headless backend's byte for byte (with and without shared memory), X input reaches the window
// procedures through a UI thread that sleeps in GetMessage, typed text comes through the input method once,
// WM_DELETE_WINDOW closes, regions and layered pictures become shapes, popups and topmost windows carry
// their hints, the work area follows _NET_WORKAREA, a file list dropped by an XDND source arrives as
// WM_DROPFILES, and clicks, focus changes and moves made while the UI thread is busy are read at
// once and cooked later (the clicks with the headless driver's results).
#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/FileUri.h"
#include "platform/sys/Sync.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowRole.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11GlobalKeys.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include "platform/ui/X11Property.h"

using namespace uitest;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A top-level window with three children: a filled rectangle with a frame, a line of text, an ellipse in a
// frame; the window itself paints a grey ground and a border.
struct Demo {
    HWND top = nullptr;
    HWND children[3] = {};
};

void PaintWith(HWND hwnd, std::function<void(HDC, const RECT&)> draw) {
    Recorder::Get().On(hwnd, WM_PAINT, [draw](HWND h, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT client{};
        GetClientRect(h, &client);
        draw(dc, client);
        EndPaint(h, &ps);
        return 0;
    });
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

Demo MakeDemo() {
    Demo demo;
    demo.top = CreateWindowEx(0, kClassName, L"Demo", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 40, kWidth,
                              kHeight, nullptr, nullptr, nullptr, nullptr);
    PaintWith(demo.top, [](HDC dc, const RECT& client) {
        Fill(dc, client, RGB(200, 200, 200));
        Frame(dc, client, RGB(0, 0, 0));
    });
    const RECT places[3] = {{10, 10, 110, 60}, {120, 10, 230, 60}, {10, 70, 230, 150}};
    for (int i = 0; i < 3; ++i) {
        const RECT& p = places[i];
        demo.children[i] =
            CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, p.left, p.top, p.right - p.left,
                           p.bottom - p.top, demo.top, nullptr, nullptr, nullptr);
    }
    PaintWith(demo.children[0], [](HDC dc, const RECT& client) {
        Fill(dc, client, RGB(220, 30, 30));
        Frame(dc, client, RGB(0, 0, 160));
    });
    PaintWith(demo.children[1], [](HDC dc, const RECT& client) {
        Fill(dc, client, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        RECT text = client;
        DrawText(dc, L"Vexa 123", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        SelectObject(dc, old);
    });
    PaintWith(demo.children[2], [](HDC dc, const RECT& client) {
        Fill(dc, client, RGB(250, 250, 210));
        Frame(dc, client, RGB(0, 120, 0));
        HBRUSH brush = CreateSolidBrush(RGB(30, 160, 60));
        HGDIOBJ old = SelectObject(dc, brush);
        Ellipse(dc, 20, 10, 200, 70);
        SelectObject(dc, old);
        DeleteObject(brush);
    });
    InvalidateRect(demo.top, nullptr, TRUE);
    return demo;
}

int PumpTranslating() {
    MSG msg;
    int count = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

// Runs the UI thread's loop, asleep in GetMessage between messages, until done() holds.
void RunUntil(const std::function<bool()>& done) {
    MSG msg;
    while (!done() && GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

class X11BackendTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        XInitThreads();  // before any other Xlib call of the process, as the backend uses Xlib from two
                         // threads
        ASSERT_TRUE(m_server.Start()) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
    }

    void TearDown() override {
        if (!m_peer) return;
        CloseBackend();
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    ui::X11Backend& OpenBackend(bool shm = true) {
        std::string failure;
        std::unique_ptr<ui::X11Backend> backend =
            ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{shm}, &failure);
        EXPECT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        return *m_backend;
    }

    // Destroys this thread's windows and closes the backend, going back to the headless one.
    void CloseBackend() {
        ui::DestroyThreadMessageQueue();
        if (m_backend) m_backend->Close();
        m_backend = nullptr;
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
    }

    // Paints, shows, lets the exposures come back and paints again until nothing is left.
    // Focus and configure events are applied on this thread when it pumps, and what they repaint reaches
    // the server only with the next sync: the last step is a sync.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            PumpTranslating();
            m_backend->Sync();
        }
        PumpTranslating();
        m_backend->Sync();
    }

    Window XOf(HWND hwnd) const { return static_cast<Window>(m_backend->XWindowOf(hwnd)); }

    // The X window's pixels as 0x00RRGGBB, read from the server.
    std::vector<std::uint32_t> ReadX(HWND hwnd, int width, int height) const {
        std::vector<std::uint32_t> out;
        XImage* image = XGetImage(m_peer, XOf(hwnd), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
        XDestroyImage(image);
        return out;
    }

    void SendToX(HWND hwnd, XEvent event, long mask) {
        event.xany.window = XOf(hwnd);
        event.xany.display = m_peer;
        ASSERT_NE(XSendEvent(m_peer, XOf(hwnd), False, mask, &event), 0);
        XFlush(m_peer);
    }

    std::vector<Atom> StateOf(Window window) const {
        const std::vector<long> states =
            ui::x11::LongsProperty(m_peer, window, XInternAtom(m_peer, "_NET_WM_STATE", False), XA_ATOM, 64);
        return std::vector<Atom>(states.begin(), states.end());
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
};

std::vector<std::uint32_t> HeadlessPixels(HWND hwnd, int width, int height) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ui::headless::WindowPixel(hwnd, x, y);
            out.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    }
    return out;
}

TEST_F(X11BackendTest, DemoWindowHasTheHeadlessPixelsOnTheServer) {
    // The reference: the same demo drawn by the headless backend.
    const Demo reference = MakeDemo();
    PumpTranslating();
    const std::vector<std::uint32_t> expected = HeadlessPixels(reference.top, kWidth, kHeight);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kWidth * kHeight));
    ui::DestroyThreadMessageQueue();
    Recorder::Get().Clear();

    struct Case {
        const char* name;
        bool shm;
    };
    const Case cases[] = {{"shared memory", true}, {"plain images", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::X11Backend& backend = OpenBackend(c.shm);
        EXPECT_EQ(backend.UsesShm(), c.shm);
        const Demo demo = MakeDemo();
        Settle();
        ASSERT_NE(XOf(demo.top), 0u);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(demo.top), &attributes));
        EXPECT_EQ(attributes.map_state, IsViewable);
        EXPECT_EQ(attributes.x, 60);
        EXPECT_EQ(attributes.width, kWidth);
        const std::vector<std::uint32_t> shown = ReadX(demo.top, kWidth, kHeight);
        ASSERT_EQ(shown.size(), expected.size());
        int differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "first pixel differs at "
                                << (std::mismatch(shown.begin(), shown.end(), expected.begin()).first -
                                    shown.begin());
        CloseBackend();
        Recorder::Get().Clear();
    }
}

// A dialog made from a program template (the message box's: push buttons, a check box, CJK text in its
// font) shows the same client pixels on the server as headless; on the display the window manager draws the
// caption, so the client area is the whole X window.
TEST_F(X11BackendTest, TemplateDialogHasTheHeadlessClientPixelsOnTheServer) {
    std::string error;
    ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
    DialogTemplate messageBox;
    ASSERT_TRUE(FindDialogTemplate(153, &messageBox));

    HWND reference = CreateDialogFromTemplate(messageBox, nullptr, 0, true);
    ASSERT_NE(reference, nullptr);
    ShowWindow(reference, SW_SHOW);
    PumpTranslating();
    RECT client{};
    GetClientRect(reference, &client);
    ASSERT_GT(client.right, 0);
    const std::vector<std::uint32_t> expected = HeadlessPixels(reference, client.right, client.bottom);
    DestroyWindow(reference);  // its controls free their state on the way
    ui::DestroyThreadMessageQueue();
    Recorder::Get().Clear();

    OpenBackend();
    HWND dialog = CreateDialogFromTemplate(messageBox, nullptr, 0, true);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    Settle();
    RECT shownClient{};
    GetClientRect(dialog, &shownClient);
    EXPECT_EQ(shownClient.right, client.right);
    EXPECT_EQ(shownClient.bottom, client.bottom);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(dialog), &attributes));
    EXPECT_EQ(attributes.width, client.right);
    EXPECT_EQ(attributes.height, client.bottom);
    // On a busy machine the server's focus and exposure events can come a few round trips later: the picture
    // is read again after settling until it is whole, a bounded number of times.
    std::vector<std::uint32_t> shown;
    int differing = 0;
    for (int round = 0; round < 20; ++round) {
        shown = ReadX(dialog, client.right, client.bottom);
        ASSERT_EQ(shown.size(), expected.size());
        differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i] ? 1 : 0;
        if (differing == 0) break;
        Settle();
    }
    EXPECT_EQ(differing, 0) << "first pixel differs at "
                            << (std::mismatch(shown.begin(), shown.end(), expected.begin()).first -
                                shown.begin());
    DestroyWindow(dialog);
}

TEST_F(X11BackendTest, XInputReachesTheWindowsThroughASleepingMessageLoop) {
    OpenBackend();
    const Demo demo = MakeDemo();
    Settle();
    Recorder::Get().Clear();

    // A click at (15, 15) of the X window lands in the first child at (5, 5).
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.root = DefaultRootWindow(m_peer);
    press.xbutton.x = 15;
    press.xbutton.y = 15;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    SendToX(demo.top, press, ButtonPressMask);
    RunUntil([&] { return Recorder::Get().Count(demo.children[0], WM_LBUTTONDOWN) > 0; });
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(call.hwnd, demo.children[0]);
            EXPECT_EQ(call.lParam, MAKELPARAM(5, 5));
            EXPECT_EQ(call.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }

    // Keys go to the focus window: 'a' gives its key and, translated, its character.
    SetFocus(demo.top);
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.root = DefaultRootWindow(m_peer);
    key.xkey.keycode = XKeysymToKeycode(m_peer, XK_a);
    key.xkey.same_screen = True;
    SendToX(demo.top, key, KeyPressMask);
    RunUntil([&] { return Recorder::Get().Count(demo.top, WM_CHAR) > 0; });
    key.xkey.type = KeyRelease;
    SendToX(demo.top, key, KeyReleaseMask);
    RunUntil([&] { return Recorder::Get().Count(demo.top, WM_KEYUP) > 0; });
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.hwnd == demo.top &&
            (call.message == WM_KEYDOWN || call.message == WM_CHAR || call.message == WM_KEYUP))
            keys.emplace_back(call.message, call.wParam);
    }
    const std::vector<std::pair<UINT, WPARAM>> expectedKeys = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, L'a'}, {WM_KEYUP, 'A'}};
    EXPECT_EQ(keys, expectedKeys);

    // A key the common layout does not type: its character comes from the X keyboard map.
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(m_peer, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_peer, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    for (int code = maxCode; code >= minCode && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    ASSERT_NE(spare, 0);
    KeySym eacute = XK_eacute;
    XChangeKeyboardMapping(m_peer, spare, 1, &eacute, 1);
    XSync(m_peer, False);
    Recorder::Get().Clear();
    key.xkey.type = KeyPress;
    key.xkey.keycode = static_cast<unsigned>(spare);
    SendToX(demo.top, key, KeyPressMask);
    RunUntil([&] { return Recorder::Get().Count(demo.top, WM_CHAR) > 0; });
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_CHAR) {
            EXPECT_EQ(call.wParam, static_cast<WPARAM>(0xE9));
        }
        EXPECT_NE(call.message, static_cast<UINT>(WM_KEYDOWN)) << "the key has no virtual-key code";
    }
}

// The process's locale and input-method modifiers for one test, put back afterwards.
class LocaleForTest {
public:
    LocaleForTest(const char* ctype, const char* modifiers) {
        m_ctype = std::setlocale(LC_CTYPE, nullptr);
        if (const char* old = std::getenv("XMODIFIERS")) m_modifiers = old;
        std::setlocale(LC_CTYPE, ctype);
        setenv("XMODIFIERS", modifiers, 1);
    }
    ~LocaleForTest() {
        std::setlocale(LC_CTYPE, m_ctype.c_str());
        if (m_modifiers) {
            setenv("XMODIFIERS", m_modifiers->c_str(), 1);
        } else {
            unsetenv("XMODIFIERS");
        }
    }
    LocaleForTest(const LocaleForTest&) = delete;
    LocaleForTest& operator=(const LocaleForTest&) = delete;

private:
    std::string m_ctype;
    std::optional<std::string> m_modifiers;
};

TEST_F(X11BackendTest, TypedTextComesThroughTheInputMethodOnce) {
    // The built-in input method of a UTF-8 locale: it composes dead keys from the locale's compose table.
    const LocaleForTest locale("C.UTF-8", "@im=none");
    OpenBackend();
    ASSERT_TRUE(m_backend->UsesInputMethod());
    const Demo demo = MakeDemo();
    Settle();
    SetFocus(demo.top);
    XSetInputFocus(m_peer, XOf(demo.top), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    m_backend->Sync();
    PumpTranslating();

    // Keys the test keyboard lacks go on key codes nobody uses.
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(m_peer, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_peer, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    std::vector<int> spare;
    for (int code = maxCode; code >= minCode && spare.size() < 3; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty) spare.push_back(code);
    }
    XFree(map);
    ASSERT_EQ(spare.size(), 3u);
    const KeySym grinning = 0x0101F600;  // the Unicode keysym of U+1F600, beyond the 16-bit plane
    const KeySym added[] = {XK_eacute, grinning, XK_dead_acute};
    for (std::size_t i = 0; i < 3; ++i) {
        KeySym keysym = added[i];
        XChangeKeyboardMapping(m_peer, spare[i], 1, &keysym, 1);
    }
    XSync(m_peer, False);
    const auto codeOf = [&](KeySym keysym) -> unsigned {
        for (std::size_t i = 0; i < 3; ++i) {
            if (added[i] == keysym) return static_cast<unsigned>(spare[i]);
        }
        return XKeysymToKeycode(m_peer, keysym);
    };

    struct Case {
        const char* name;
        KeySym held;                // a modifier key held around them, or NoSymbol
        std::vector<KeySym> keys;   // pressed and released one after the other
        std::vector<WPARAM> chars;  // the WM_CHAR units the focus window gets
    };
    const Case cases[] = {
        {"ASCII letter, translated from its key", NoSymbol, {XK_a}, {L'a'}},
        {"shifted ASCII letter", XK_Shift_L, {XK_a}, {L'A'}},
        {"digit", NoSymbol, {XK_5}, {L'5'}},
        {"Return", NoSymbol, {XK_Return}, {L'\r'}},
        {"Delete types nothing", NoSymbol, {XK_Delete}, {}},
        {"Latin-1 key without a virtual key", NoSymbol, {XK_eacute}, {0xE9}},
        {"character beyond the 16-bit plane, as a surrogate pair", NoSymbol, {grinning}, {0xD83D, 0xDE00}},
        {"dead key composed with the next", NoSymbol, {XK_dead_acute, XK_e}, {0xE9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder::Get().Clear();
        const auto send = [&](KeySym keysym, int type, unsigned state) {
            XEvent key{};
            key.xkey.type = type;
            key.xkey.root = DefaultRootWindow(m_peer);
            key.xkey.keycode = codeOf(keysym);
            key.xkey.state = state;
            key.xkey.same_screen = True;
            ASSERT_NE(key.xkey.keycode, 0u);
            SendToX(demo.top, key, type == KeyPress ? KeyPressMask : KeyReleaseMask);
        };
        const unsigned state = c.held == XK_Shift_L ? ShiftMask : 0;
        if (c.held != NoSymbol) send(c.held, KeyPress, 0);
        for (const KeySym keysym : c.keys) {
            send(keysym, KeyPress, state);
            send(keysym, KeyRelease, state);
        }
        if (c.held != NoSymbol) send(c.held, KeyRelease, state);
        XSync(m_peer, False);
        m_backend->Sync();
        PumpTranslating();
        std::vector<WPARAM> chars;
        for (const Call& call : Recorder::Get().Calls()) {
            if (call.message == WM_CHAR) {
                EXPECT_EQ(call.hwnd, demo.top);
                chars.push_back(call.wParam);
            }
        }
        EXPECT_EQ(chars, c.chars);
    }
}

// Typing runs ahead of the thread that turns keys into characters, and the whole display's keys are
// observed (for the hot keys): while a letter typed earlier waits to be translated, Shift may already be
// held for a later one. Each letter comes out as it was typed, shifted or not.
TEST_F(X11BackendTest, FastTypingShiftsOnlyTheLettersTypedWithShift) {
    OpenBackend();
    std::mutex mutex;
    std::condition_variable changed;
    bool shiftHeld = false;
    ui::SetGlobalKeyObserver([&](const ui::GlobalKeyEvent& event) {
        std::lock_guard lock(mutex);
        if (event.virtualKey == VK_SHIFT) shiftHeld = event.down;
        changed.notify_all();
    });
    ASSERT_TRUE(ui::InstallX11GlobalKeys(m_server.Display().c_str()));
    const Demo demo = MakeDemo();
    Settle();
    SetFocus(demo.top);
    XSetInputFocus(m_peer, XOf(demo.top), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    m_backend->Sync();
    PumpTranslating();
    Recorder::Get().Clear();

    const auto key = [&](KeySym keysym, bool down) {
        XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, keysym), down ? True : False, CurrentTime);
    };
    const auto type = [&](const std::string& letters) {
        for (const char letter : letters) {
            const bool upper = letter >= 'A' && letter <= 'Z';
            const KeySym keysym = static_cast<KeySym>(upper ? letter - 'A' + 'a' : letter);
            if (upper) key(XK_Shift_L, true);
            key(keysym, true);
            key(keysym, false);
            if (upper) key(XK_Shift_L, false);
        }
        XSync(m_peer, False);
    };
    // What was typed, as the focus window's characters once the UI thread has caught up.
    const auto text = [&] {
        m_backend->Sync();
        PumpTranslating();
        std::wstring chars;
        for (const Call& call : Recorder::Get().Calls()) {
            if (call.message == WM_CHAR && call.hwnd == demo.top)
                chars.push_back(static_cast<wchar_t>(call.wParam));
        }
        return chars;
    };

    // The burst is typed while the UI thread is away; Shift goes down for the next letter before it is back.
    type("Studio");
    key(XK_Shift_L, true);
    XSync(m_peer, False);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return shiftHeld; }))
            << "the display's Shift was not observed";
    }
    EXPECT_EQ(text(), L"Studio") << "a letter typed before Shift was pressed came out shifted";
    key(XK_c, true);
    key(XK_c, false);
    key(XK_Shift_L, false);
    type("am");
    EXPECT_EQ(text(), L"StudioCam");

    ui::RemoveX11GlobalKeys();
    ui::SetGlobalKeyObserver(nullptr);
}

TEST_F(X11BackendTest, DeleteWindowFromTheWindowManagerClosesTheWindow) {
    OpenBackend();
    const Demo demo = MakeDemo();
    Settle();
    const Window xWindow = XOf(demo.top);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = XInternAtom(m_peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_peer, "WM_DELETE_WINDOW", False));
    SendToX(demo.top, close, NoEventMask);
    RunUntil([&] { return !IsWindow(demo.top); });
    EXPECT_GT(Recorder::Get().Count(demo.top, WM_CLOSE), 0);
    EXPECT_EQ(m_backend->XWindowOf(demo.top), 0u);
    m_backend->Sync();
    XWindowAttributes attributes{};
    XSync(m_peer, False);
    EXPECT_FALSE(XGetWindowAttributes(m_peer, xWindow, &attributes)) << "the X window is gone";
}

// The decorations a window asks the window manager for through _MOTIF_WM_HINTS: -1 without the property.
long DecorationsOf(Display* display, Window window) {
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const std::vector<long> values = ui::x11::LongsProperty(display, window, hints, hints, 5);
    return values.size() >= 3 ? values[2] : -1;
}

TEST_F(X11BackendTest, AFramePaintedByTheProgramGetsNoWindowManagerFrameAndItsHeadlessSize) {
    OpenBackend();
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    HWND hwnd =
        CreateWindowEx(0, kClassName, L"Framed", style, 30, 40, 200, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    Settle();
    EXPECT_EQ(DecorationsOf(m_peer, XOf(hwnd)), -1) << "a caption the window manager draws";
    RECT before{};
    GetWindowRect(hwnd, &before);
    EXPECT_EQ(before.right - before.left, 200) << "the window manager's frame lies outside";

    ui::SetFrameDrawnByProgram(hwnd, TRUE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    Settle();
    EXPECT_EQ(DecorationsOf(m_peer, XOf(hwnd)), 0) << "no decorations";
    RECT after{};
    GetWindowRect(hwnd, &after);
    RECT headless{0, 0, 200, 120};
    const RECT frame = ui::detail::DefaultFrame(style, 0, false);
    EXPECT_EQ(after.left, 30);
    EXPECT_EQ(after.top, 40);
    EXPECT_EQ(after.right - after.left, headless.right + frame.left + frame.right);
    EXPECT_EQ(after.bottom - after.top, headless.bottom + frame.top + frame.bottom);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(hwnd), &attributes));
    EXPECT_EQ(attributes.width, after.right - after.left);
    // A window that leaves its frame to DefWindowProc gets the default caption painted on the server, with
    // the client area under it as headless.
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, headless.right) << "the client keeps the size it had";
    EXPECT_EQ(client.bottom, headless.bottom) << "the client keeps the size it had";
    const int width = after.right - after.left;
    const int height = after.bottom - after.top;
    const std::vector<std::uint32_t> shown = ReadX(hwnd, width, height);
    ASSERT_EQ(shown.size(), static_cast<size_t>(width * height));
    const auto rgb = [](int index) {
        const COLORREF c = GetSysColor(index);
        return static_cast<std::uint32_t>(GetRValue(c)) << 16 |
               static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    };
    const std::uint32_t caption = shown[static_cast<size_t>(frame.top / 2 * width + width / 3)];
    EXPECT_TRUE(caption == rgb(COLOR_ACTIVECAPTION) || caption == rgb(COLOR_INACTIVECAPTION))
        << std::hex << caption << ": no caption painted";
    // The border under the client area, past the size the window had, reaches the server as well.
    ASSERT_GE(frame.bottom, 2);
    const std::uint32_t border = shown[static_cast<size_t>((height - 2) * width + width / 2)];
    EXPECT_TRUE(border == rgb(COLOR_ACTIVEBORDER) || border == rgb(COLOR_INACTIVEBORDER))
        << std::hex << border << ": the lower border is not shown";

    ui::SetFrameDrawnByProgram(hwnd, FALSE);
    Settle();
    EXPECT_EQ(DecorationsOf(m_peer, XOf(hwnd)), -1) << "the caption goes back to the window manager";
    DestroyWindow(hwnd);
}

// A top-level window with a caption whose frame the program paints, as a skinned dialog's: the frame's
// measures as a skin gives them (a caption band and thin sides), painted in one colour, the client area in
// another. Shown; the caller lets it settle.
HWND MakeFramedWindow(const RECT& frame, COLORREF frameColour, COLORREF clientColour) {
    HWND hwnd = CreateWindowEx(0, kClassName, L"Framed", WS_POPUP | WS_CAPTION | WS_SYSMENU, 30, 40, 200, 120,
                               nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return nullptr;
    Recorder::Get().On(hwnd, WM_NCCALCSIZE, [frame](HWND, WPARAM, LPARAM lParam) -> LRESULT {
        auto* client = reinterpret_cast<RECT*>(lParam);  // rgrc[0] leads NCCALCSIZE_PARAMS
        client->left += frame.left;
        client->top += frame.top;
        client->right -= frame.right;
        client->bottom -= frame.bottom;
        return 0;
    });
    Recorder::Get().On(hwnd, WM_NCPAINT, [frameColour](HWND h, WPARAM, LPARAM) -> LRESULT {
        RECT window{};
        GetWindowRect(h, &window);
        HDC dc = GetWindowDC(h);
        Fill(dc, RECT{0, 0, window.right - window.left, window.bottom - window.top}, frameColour);
        ReleaseDC(h, dc);
        return 0;
    });
    PaintWith(hwnd, [clientColour](HDC dc, const RECT& client) { Fill(dc, client, clientColour); });
    ui::SetFrameDrawnByProgram(hwnd, TRUE);
    SetWindowPos(hwnd, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    return hwnd;
}

std::uint32_t Rgb(COLORREF c) {
    return static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

// A skinned dialog paints its own frame: the server shows the whole window, frame strips on every side
// included, not only a client-sized corner of it.
TEST_F(X11BackendTest, AFramePaintedByTheProgramReachesTheServerOnEverySide) {
    OpenBackend();
    const COLORREF frameColour = RGB(20, 180, 40);
    const COLORREF clientColour = RGB(200, 40, 30);
    const RECT frame{5, 24, 7, 9};
    HWND hwnd = MakeFramedWindow(frame, frameColour, clientColour);
    ASSERT_NE(hwnd, nullptr);
    Settle();
    RECT window{};
    GetWindowRect(hwnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, width - frame.left - frame.right);
    ASSERT_EQ(client.bottom, height - frame.top - frame.bottom);
    const auto rgb = [](COLORREF c) {
        return static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    struct Probe {
        const char* name;
        int x, y;
        COLORREF colour;
    };
    const Probe probes[] = {
        {"left strip", 0, height / 2, frameColour},
        {"top strip", width / 2, 0, frameColour},
        {"right strip", width - 1, height / 2, frameColour},
        {"bottom strip", width / 2, height - 1, frameColour},
        {"bottom-right corner", width - 1, height - 1, frameColour},
        {"client", frame.left + 5, frame.top + 5, clientColour},
        {"client's bottom-right", width - frame.right - 2, height - frame.bottom - 2, clientColour},
    };
    std::vector<std::uint32_t> shown;
    for (int round = 0; round < 20; ++round) {
        shown = ReadX(hwnd, width, height);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height));
        bool whole = true;
        for (const Probe& p : probes)
            whole = whole && shown[static_cast<std::size_t>(p.y * width + p.x)] == rgb(p.colour);
        if (whole) break;
        Settle();
    }
    for (const Probe& p : probes)
        EXPECT_EQ(shown[static_cast<std::size_t>(p.y * width + p.x)], rgb(p.colour)) << p.name;
    DestroyWindow(hwnd);
}

// Another program's window that covered a strip of the framed window goes away: the strip shows the frame
// and the client area again, not what covered it, at once, though the window's thread pumps no message.
// The X window takes in the frame: a strip along the right or bottom frame lies wholly outside the client
// area.
TEST_F(X11BackendTest, AStripUncoveredAlongTheFrameIsPaintedAgain) {
    OpenBackend();
    const COLORREF frameColour = RGB(20, 180, 40);
    const COLORREF clientColour = RGB(200, 40, 30);
    const std::uint32_t cover = 0xFF00FF;
    const RECT frame{5, 24, 7, 9};
    HWND hwnd = MakeFramedWindow(frame, frameColour, clientColour);
    ASSERT_NE(hwnd, nullptr);
    Settle();
    RECT window{};
    GetWindowRect(hwnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    struct Strip {
        const char* name;
        RECT area;  // window coordinates
        POINT probe;
        COLORREF colour;
    };
    const Strip strips[] = {
        {"the right frame", {width - frame.right, 0, width, height}, {width - 2, height / 2}, frameColour},
        {"the bottom frame", {0, height - frame.bottom, width, height}, {width / 2, height - 2}, frameColour},
        {"the client's right edge with the frame",
         {width - frame.right - 4, frame.top + 10, width, frame.top + 40},
         {width - frame.right - 2, frame.top + 20},
         clientColour},
        {"the top frame", {0, 0, width, frame.top}, {width / 2, 2}, frameColour},
    };
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.name);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = cover;
        attributes.override_redirect = True;
        const Window other = XCreateWindow(
            m_peer, DefaultRootWindow(m_peer), window.left + strip.area.left, window.top + strip.area.top,
            static_cast<unsigned>(strip.area.right - strip.area.left),
            static_cast<unsigned>(strip.area.bottom - strip.area.top), 0, CopyFromParent, InputOutput,
            CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
        XMapRaised(m_peer, other);
        XSync(m_peer, False);
        // What the screen shows there.
        const auto shown = [&] {
            XImage* image = XGetImage(m_peer, DefaultRootWindow(m_peer), window.left + strip.probe.x,
                                      window.top + strip.probe.y, 1, 1, AllPlanes, ZPixmap);
            if (!image) return std::uint32_t{0xFFFFFFFF};
            const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
            XDestroyImage(image);
            return pixel;
        };
        ASSERT_EQ(shown(), cover) << "the other window does not cover the strip";
        XDestroyWindow(m_peer, other);
        XSync(m_peer, False);
        // The window's own thread pumps nothing meanwhile, as a busy thread would not: the picture comes back
        // without it.
        std::uint32_t now = shown();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (now != Rgb(strip.colour) && std::chrono::steady_clock::now() < deadline) {
            m_backend->Sync();
            std::this_thread::yield();
            now = shown();
        }
        EXPECT_EQ(now, Rgb(strip.colour)) << std::hex << now;
    }
    DestroyWindow(hwnd);
}

// A top-level window is painted before the display shows it: the moment it is mapped it shows its own
// picture, children included, not what lay under it - though its thread never ran its message loop. The
// same holds each time it is shown again, with what it paints then.
TEST_F(X11BackendTest, AWindowShowsItsPaintedPictureTheMomentItIsShown) {
    OpenBackend();
    struct Case {
        const char* name;
        int command;
    };
    const Case cases[] = {{"SW_SHOW", SW_SHOW}, {"SW_SHOWNA", SW_SHOWNA}, {"SW_SHOWNORMAL", SW_SHOWNORMAL}};
    const auto rgb = [](COLORREF c) {
        return static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = CreateWindowEx(0, kClassName, L"Shown", WS_POPUP | WS_CLIPCHILDREN, 50, 60, 160, 100,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(top, nullptr);
        HWND child = CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 20, 30, 60, 40, top, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(child, nullptr);
        auto ground = std::make_shared<COLORREF>(RGB(200, 40, 30));
        auto button = std::make_shared<COLORREF>(RGB(30, 60, 210));
        PaintWith(top, [ground](HDC dc, const RECT& client) { Fill(dc, client, *ground); });
        PaintWith(child, [button](HDC dc, const RECT& client) { Fill(dc, client, *button); });
        for (const char* showing : {"first", "again"}) {
            SCOPED_TRACE(showing);
            ShowWindow(top, c.command);
            // Only what the server has: the window's own thread pumps nothing.
            m_backend->Sync();
            const std::vector<std::uint32_t> shown = ReadX(top, 160, 100);
            ASSERT_EQ(shown.size(), 160u * 100u);
            EXPECT_EQ(shown[5 * 160 + 5], rgb(*ground)) << "the window's ground";
            EXPECT_EQ(shown[99 * 160 + 159], rgb(*ground)) << "the window's bottom-right corner";
            EXPECT_EQ(shown[50 * 160 + 50], rgb(*button)) << "the child";
            ShowWindow(top, SW_HIDE);
            Settle();
            *ground = RGB(40, 170, 60);
            *button = RGB(240, 200, 20);
        }
        DestroyWindow(top);
        Settle();
    }
}

// The shape of an X window as rectangles (x, y, width, height).
std::vector<std::vector<int>> ShapeOf(Display* display, Window window) {
    int count = 0;
    int ordering = 0;
    std::vector<std::vector<int>> out;
    XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i) out.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects) XFree(rects);
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0]; });
    return out;
}

TEST_F(X11BackendTest, RegionsAndLayeredPicturesBecomeShapes) {
    ui::X11Backend& backend = OpenBackend();
    EXPECT_FALSE(backend.CompositorRunning()) << "a bare Xvfb runs no compositing manager";
    const Demo demo = MakeDemo();
    SetWindowRgn(demo.top, CreateRoundRectRgn(0, 0, kWidth, kHeight, 20, 20), TRUE);
    Settle();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(demo.top, region), COMPLEXREGION);
    std::vector<std::vector<int>> expected;
    std::vector<BYTE> data(GetRegionData(region, 0, nullptr));
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(region, static_cast<DWORD>(data.size()), header);
    const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
    for (DWORD i = 0; i < header->rdh.nCount; ++i)
        expected.push_back(
            {rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top});
    DeleteObject(region);
    EXPECT_EQ(ShapeOf(m_peer, XOf(demo.top)), expected);

    // A layered window with a per-pixel picture: its fully transparent row is cut out of the shape (the
    // server merges rows of equal spans).
    const HWND layered =
        CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP | WS_VISIBLE, 400, 300, 4,
                       4, nullptr, nullptr, nullptr, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::uint32_t rows[4] = {0xFF102030u, 0x80404040u, 0u, 0x20101010u};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) static_cast<std::uint32_t*>(bits)[y * 4 + x] = rows[y];
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const POINT origin{0, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, dc, &origin, 0, &blend, ULW_ALPHA));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    Settle();
    const std::vector<std::vector<int>> layeredShape = {{0, 0, 4, 2}, {0, 3, 4, 1}};
    EXPECT_EQ(ShapeOf(m_peer, XOf(layered)), layeredShape);
    // The opaque row shows its colour as it is.
    EXPECT_EQ(ReadX(layered, 4, 1)[0], 0x102030u);
}

TEST_F(X11BackendTest, PopupsAndTopmostWindowsCarryTheirHints) {
    OpenBackend();
    const Demo demo = MakeDemo();
    const HWND panel = CreateWindowEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 10, 40, 50, 20, demo.top,
                                      nullptr, nullptr, nullptr);
    const HWND tip =
        CreateWindowEx(0, kClassName, L"", WS_POPUP, 10, 10, 50, 20, demo.top, nullptr, nullptr, nullptr);
    ui::SetPopupRole(tip, ui::PopupRole::ToolTip);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    const HWND topmost = CreateWindowEx(WS_EX_TOPMOST, kClassName, L"Always", WS_POPUP | WS_VISIBLE, 300, 300,
                                        80, 40, nullptr, nullptr, nullptr, nullptr);
    const HWND screenWide = CreateWindowEx(0, kClassName, L"Screen", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                           nullptr, nullptr, nullptr, nullptr);
    Settle();
    struct Case {
        const char* name;
        HWND hwnd;
        bool overrideRedirect;
        bool above;
        bool fullscreen;
    };
    const Case cases[] = {
        {"unowned popup", demo.top, false, false, false},
        {"owned popup (a panel beside its owner)", panel, false, false, false},
        {"owned popup marked as a tip", tip, true, false, false},
        {"topmost window", topmost, false, true, false},
        {"captionless window over the whole screen", screenWide, false, false, true},
    };
    const Atom above = XInternAtom(m_peer, "_NET_WM_STATE_ABOVE", False);
    const Atom fullscreen = XInternAtom(m_peer, "_NET_WM_STATE_FULLSCREEN", False);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(c.hwnd), &attributes));
        EXPECT_EQ(attributes.override_redirect != 0, c.overrideRedirect);
        const std::vector<Atom> states = StateOf(XOf(c.hwnd));
        EXPECT_EQ(std::find(states.begin(), states.end(), above) != states.end(), c.above);
        EXPECT_EQ(std::find(states.begin(), states.end(), fullscreen) != states.end(), c.fullscreen);
    }
    // The title travels as UTF-8.
    SetWindowText(topmost, L"Vexa \u5F71");
    m_backend->Sync();
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(
        XGetWindowProperty(m_peer, XOf(topmost), XInternAtom(m_peer, "_NET_WM_NAME", False), 0, 64, False,
                           XInternAtom(m_peer, "UTF8_STRING", False), &type, &format, &items, &after, &data),
        Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), items), "Vexa \xE5\xBD\xB1");
    XFree(data);
    // The program's class and process id, for task bars.
    XClassHint classHint{};
    ASSERT_NE(XGetClassHint(m_peer, XOf(topmost), &classHint), 0);
    EXPECT_STREQ(classHint.res_class, "ui_x11_tests");
    XFree(classHint.res_name);
    XFree(classHint.res_class);
    // Hidden windows leave the screen.
    ShowWindow(tip, SW_HIDE);
    m_backend->Sync();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(tip), &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
}

// A shown window asks the window manager for a new state with the _NET_WM_STATE client message to the root
// window (there is no manager on the test's display, so the peer listens for it as one would); a window not
// on the screen carries its state in the property, which a manager reads when it maps the window. A child put
// on the desktop and over the whole screen, as a preview going full screen is, gets an X window of its own.
TEST_F(X11BackendTest, TopmostAndFullScreenReachTheWindowManager) {
    OpenBackend();
    const Demo demo = MakeDemo();
    const HWND hidden = CreateWindowEx(0, kClassName, L"Hidden", WS_POPUP, 300, 300, 80, 40, nullptr, nullptr,
                                       nullptr, nullptr);
    Settle();
    const Window root = DefaultRootWindow(m_peer);
    XSelectInput(m_peer, root, SubstructureNotifyMask);
    XSync(m_peer, False);
    const Atom wmState = XInternAtom(m_peer, "_NET_WM_STATE", False);
    const Atom above = XInternAtom(m_peer, "_NET_WM_STATE_ABOVE", False);
    const Atom fullscreen = XInternAtom(m_peer, "_NET_WM_STATE_FULLSCREEN", False);
    using Request = std::pair<long, Atom>;  // 1 add or 0 remove, the state
    // The state requests the window manager got for an X window since the last call.
    const auto requestsFor = [&](Window window) {
        m_backend->Sync();
        XSync(m_peer, False);
        std::vector<Request> requests;
        while (XPending(m_peer)) {
            XEvent event;
            XNextEvent(m_peer, &event);
            const XClientMessageEvent& e = event.xclient;
            if (event.type == ClientMessage && e.message_type == wmState && e.window == window)
                requests.emplace_back(e.data.l[0], static_cast<Atom>(e.data.l[1]));
        }
        return requests;
    };
    const auto has = [&](Window window, Atom state) {
        const std::vector<Atom> states = StateOf(window);
        return std::find(states.begin(), states.end(), state) != states.end();
    };
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

    SetWindowPos(hidden, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
    EXPECT_TRUE(requestsFor(XOf(hidden)).empty());
    EXPECT_TRUE(has(XOf(hidden), above));
    SetWindowPos(hidden, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
    EXPECT_TRUE(requestsFor(XOf(hidden)).empty());
    EXPECT_FALSE(has(XOf(hidden), above));

    const Window shown = XOf(demo.top);
    struct Step {
        const char* name;
        std::function<void()> change;
        Request expected;
    };
    const Step steps[] = {
        {"topmost", [&] { SetWindowPos(demo.top, HWND_TOPMOST, 0, 0, 0, 0, kKeep); }, {1, above}},
        {"no longer topmost", [&] { SetWindowPos(demo.top, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep); }, {0, above}},
        {"over the whole screen",
         [&] { SetWindowPos(demo.top, nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE); },
         {1, fullscreen}},
        {"back in its place",
         [&] { SetWindowPos(demo.top, nullptr, 60, 40, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE); },
         {0, fullscreen}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(requestsFor(shown), std::vector<Request>{step.expected}) << step.name;
    }

    const HWND preview = demo.children[0];
    EXPECT_EQ(XOf(preview), 0u);
    EXPECT_EQ(SetParent(preview, nullptr), demo.top);
    SetWindowPos(preview, HWND_TOPMOST, 0, 0, 1024, 768, SWP_NOACTIVATE);
    Settle();
    const Window own = XOf(preview);
    ASSERT_NE(own, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, own, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 1024);
    const std::vector<Request> requests = requestsFor(own);
    EXPECT_NE(std::find(requests.begin(), requests.end(), Request{1, above}), requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), Request{1, fullscreen}), requests.end());
    EXPECT_EQ(ReadX(preview, 8, 8)[5 * 8 + 5], 0xDC1E1Eu) << "the child paints into its own X window";

    EXPECT_EQ(SetParent(preview, demo.top), GetDesktopWindow());
    SetWindowPos(preview, nullptr, 10, 10, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_EQ(XOf(preview), 0u);
    EXPECT_EQ(ReadX(demo.top, 20, 20)[15 * 20 + 15], 0xDC1E1Eu) << "and into its parent's once back";
}

// The desktop's full-screen notice: another program's window in front (the manager's _NET_ACTIVE_WINDOW) in
// the full-screen state. The program's own full-screen windows do not count.
TEST_F(X11BackendTest, AnotherProgramInFrontOverTheWholeScreenIsReported) {
    OpenBackend();
    const HWND own = CreateWindowEx(0, kClassName, L"Own", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                    nullptr, nullptr, nullptr);
    Settle();
    const Window root = DefaultRootWindow(m_peer);
    const Window other = XCreateSimpleWindow(m_peer, root, 0, 0, 1024, 768, 0, 0, 0);
    const Atom wmState = XInternAtom(m_peer, "_NET_WM_STATE", False);
    const Atom activeWindow = XInternAtom(m_peer, "_NET_ACTIVE_WINDOW", False);
    const Atom fullscreen = XInternAtom(m_peer, "_NET_WM_STATE_FULLSCREEN", False);
    const Atom above = XInternAtom(m_peer, "_NET_WM_STATE_ABOVE", False);
    const auto setState = [&](std::vector<Atom> states) {
        XChangeProperty(m_peer, other, wmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
    };
    const auto setActive = [&](Window window) {
        XChangeProperty(m_peer, root, activeWindow, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool reported;
    };
    const Case cases[] = {
        {"no window manager", [] {}, false},
        {"another program in front, full screen",
         [&] {
             setState({above, fullscreen});
             setActive(other);
         },
         true},
        {"the same window windowed", [&] { setState({above}); }, false},
        {"full screen again", [&] { setState({fullscreen}); }, true},
        {"the program's own full-screen window in front", [&] { setActive(XOf(own)); }, false},
        {"a window that has gone", [&] { setActive(other + 0x1000); }, false},
    };
    for (const Case& c : cases) {
        c.arrange();
        XSync(m_peer, False);
        EXPECT_EQ(ui::IsOtherProgramFullScreen(), c.reported ? TRUE : FALSE) << c.name;
    }
    XDestroyWindow(m_peer, other);
}

TEST_F(X11BackendTest, WorkAreaFollowsTheWindowManager) {
    ui::X11Backend& backend = OpenBackend();
    const SIZE screen = backend.ScreenSize();
    EXPECT_EQ(screen.cx, 1024);
    EXPECT_EQ(screen.cy, 768);
    RECT area = backend.WorkArea();
    EXPECT_EQ(area.right, 1024) << "no window manager: the whole screen";
    EXPECT_EQ(area.bottom, 768);
    // What a window manager publishes: two desktops, the second current.
    const long workareas[8] = {0, 0, 1024, 768, 0, 30, 1024, 700};
    const long current = 1;
    const Window root = DefaultRootWindow(m_peer);
    XChangeProperty(m_peer, root, XInternAtom(m_peer, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(workareas), 8);
    XChangeProperty(m_peer, root, XInternAtom(m_peer, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&current), 1);
    XSync(m_peer, False);
    area = backend.WorkArea();
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.bottom, 730);
}

TEST_F(X11BackendTest, IconifyingAndRestoringByTheWindowManagerReachTheWindow) {
    OpenBackend();
    const Demo demo = MakeDemo();
    Settle();
    const Window xWindow = XOf(demo.top);
    // What a window manager does to iconify a window: WM_STATE Iconic, then unmap.
    const Atom wmState = XInternAtom(m_peer, "WM_STATE", False);
    const long iconic[2] = {IconicState, None};
    XChangeProperty(m_peer, xWindow, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XUnmapWindow(m_peer, xWindow);
    XFlush(m_peer);
    RunUntil([&] { return IsIconic(demo.top) != FALSE; });
    EXPECT_GT(Recorder::Get().Count(demo.top, WM_SYSCOMMAND), 0);

    XMapWindow(m_peer, xWindow);
    XFlush(m_peer);
    RunUntil([&] { return IsIconic(demo.top) == FALSE; });
    EXPECT_TRUE(IsWindowVisible(demo.top));
    // Shown again, it paints again.
    Settle();
    const std::vector<std::uint32_t> shown = ReadX(demo.top, kWidth, kHeight);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[static_cast<std::size_t>(kWidth * 5 + 5)], 0xC8C8C8u);
}

// Whether the X window is on the screen.
bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Xvfb runs no window manager, so nobody would carry out an iconify request: a minimised or hidden window
// leaves the screen itself, together with the window it owns (hidden too: a panel of the main window put
// away to the tray does not stay alone on the desktop), and comes back painted and taking clicks.
TEST_F(X11BackendTest, MinimisedOrHiddenWindowsLeaveTheScreenWithTheirOwnedWindowsAndComeBackWhole) {
    const struct {
        const char* name;
        int away;
        int back;
        bool ownedFollows;
    } cases[] = {
        {"minimised, then restored", SW_MINIMIZE, SW_RESTORE, true},
        {"minimised, then restored with SW_SHOWNORMAL", SW_MINIMIZE, SW_SHOWNORMAL, true},
        {"hidden, then shown", SW_HIDE, SW_SHOW, true},
    };
    OpenBackend();
    for (const auto& c : cases) {
        const Demo demo = MakeDemo();
        const HWND owned = CreateWindowEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 320, 40, 60, 40,
                                          demo.top, nullptr, nullptr, nullptr);
        PaintWith(owned, [](HDC dc, const RECT& client) { Fill(dc, client, RGB(10, 90, 200)); });
        Settle();
        const Window xWindow = XOf(demo.top);
        const Window xOwned = XOf(owned);
        ASSERT_TRUE(Viewable(m_peer, xWindow)) << c.name;
        ASSERT_TRUE(Viewable(m_peer, xOwned)) << c.name;

        ShowWindow(demo.top, c.away);
        Settle();
        EXPECT_FALSE(Viewable(m_peer, xWindow)) << c.name;
        EXPECT_EQ(Viewable(m_peer, xOwned), !c.ownedFollows) << c.name;
        EXPECT_EQ(IsWindowVisible(owned) != FALSE, !c.ownedFollows) << c.name;

        ShowWindow(demo.top, c.back);
        Settle();
        EXPECT_TRUE(Viewable(m_peer, xWindow)) << c.name;
        EXPECT_TRUE(Viewable(m_peer, xOwned)) << c.name;
        EXPECT_FALSE(IsIconic(demo.top)) << c.name;
        const std::vector<std::uint32_t> shown = ReadX(demo.top, kWidth, kHeight);
        ASSERT_FALSE(shown.empty()) << c.name;
        EXPECT_EQ(shown[static_cast<std::size_t>(kWidth * 5 + 5)], 0xC8C8C8u) << c.name << ": painted again";
        const std::vector<std::uint32_t> ownedShown = ReadX(owned, 60, 40);
        ASSERT_FALSE(ownedShown.empty()) << c.name;
        EXPECT_EQ(ownedShown[static_cast<std::size_t>(60 * 20 + 30)], 0x0A5AC8u) << c.name;

        // A real click on the window that came back reaches its child.
        Recorder::Get().Clear();
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_peer, xWindow, &attributes));
        Window child = 0;
        int x = 0;
        int y = 0;
        XTranslateCoordinates(m_peer, xWindow, DefaultRootWindow(m_peer), 15, 15, &x, &y, &child);
        XTestFakeMotionEvent(m_peer, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_peer, Button1, True, CurrentTime);
        XTestFakeButtonEvent(m_peer, Button1, False, CurrentTime);
        XFlush(m_peer);
        RunUntil([&] { return Recorder::Get().Count(demo.children[0], WM_LBUTTONUP) > 0; });
        EXPECT_GT(Recorder::Get().Count(demo.children[0], WM_LBUTTONDOWN), 0) << c.name;

        DestroyWindow(demo.top);
        Settle();
    }
}

// An owned window that the program hid or showed itself while its owner was minimised keeps that state when
// the owner is restored.
TEST_F(X11BackendTest, AnOwnedWindowHiddenWhileItsOwnerIsMinimisedStaysHidden) {
    OpenBackend();
    const Demo demo = MakeDemo();
    const HWND owned = CreateWindowEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 320, 40, 60, 40, demo.top,
                                      nullptr, nullptr, nullptr);
    Settle();
    Recorder::Get().Clear();
    ShowWindow(demo.top, SW_MINIMIZE);
    ShowWindow(owned, SW_HIDE);
    ShowWindow(demo.top, SW_RESTORE);
    Settle();
    EXPECT_FALSE(IsWindowVisible(owned));
    EXPECT_FALSE(Viewable(m_peer, XOf(owned)));
    EXPECT_TRUE(Viewable(m_peer, XOf(demo.top)));
    // It heard of its owner's minimising only.
    std::vector<std::pair<WPARAM, LPARAM>> shows;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.hwnd == owned && call.message == WM_SHOWWINDOW) shows.emplace_back(call.wParam, call.lParam);
    }
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{FALSE, SW_PARENTCLOSING}};
    EXPECT_EQ(shows, expected);
}

TEST_F(X11BackendTest, LayeredWindowsGetAnAlphaVisualWhenACompositorRuns) {
    // Play the compositing manager: own its selection before the backend looks.
    const Window stand = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_peer, XInternAtom(m_peer, "_NET_WM_CM_S0", False), stand, CurrentTime);
    XSync(m_peer, False);
    XVisualInfo wanted{};
    wanted.depth = 32;
    int visuals = 0;
    XVisualInfo* found = XGetVisualInfo(m_peer, VisualDepthMask, &wanted, &visuals);
    if (found) XFree(found);
    if (visuals == 0) GTEST_SKIP() << "the server has no 32-bit visual";

    ui::X11Backend& backend = OpenBackend();
    EXPECT_TRUE(backend.CompositorRunning());
    const HWND layered = CreateWindowEx(WS_EX_LAYERED, kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 20,
                                        10, nullptr, nullptr, nullptr, nullptr);
    // Half transparent, with a keyed-out strip on the left.
    PaintWith(layered, [](HDC dc, const RECT& client) {
        Fill(dc, client, RGB(200, 100, 50));
        Fill(dc, RECT{0, 0, 5, client.bottom}, RGB(0, 0, 255));
    });
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(0, 0, 255), 128, LWA_ALPHA | LWA_COLORKEY));
    InvalidateRect(layered, nullptr, TRUE);
    Settle();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(layered), &attributes));
    EXPECT_EQ(attributes.depth, 32);
    int xShaped = 0;
    int bShaped = 0;
    int ignore = 0;
    unsigned uignore = 0;
    XShapeQueryExtents(m_peer, XOf(layered), &bShaped, &ignore, &ignore, &uignore, &uignore, &xShaped,
                       &ignore, &ignore, &uignore, &uignore);
    EXPECT_FALSE(bShaped) << "the alpha does the cutting, not a shape";
    // The see-through strip takes no input: the pointer goes to what lies below.
    int count = 0;
    int ordering = 0;
    XRectangle* input = XShapeGetRectangles(m_peer, XOf(layered), ShapeInput, &count, &ordering);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(input[0].x, 5);
    EXPECT_EQ(input[0].width, 15);
    EXPECT_EQ(input[0].height, 10);
    XFree(input);
    XImage* image = XGetImage(m_peer, XOf(layered), 0, 0, 20, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // Premultiplied: every channel scaled by 128/255; the keyed strip fully transparent.
    EXPECT_EQ(static_cast<std::uint32_t>(XGetPixel(image, 10, 0)), 0x80643219u);
    EXPECT_EQ(static_cast<std::uint32_t>(XGetPixel(image, 0, 0)), 0u);
    XDestroyImage(image);
    XDestroyWindow(m_peer, stand);
}

TEST_F(X11BackendTest, KeyboardFocusOnTheDisplayActivatesAndDeactivates) {
    OpenBackend();
    const HWND first = CreateWindowEx(0, kClassName, L"First", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
    const HWND second = CreateWindowEx(0, kClassName, L"Second", WS_POPUP | WS_VISIBLE, 100, 10, 50, 50,
                                       nullptr, nullptr, nullptr, nullptr);
    Settle();
    ASSERT_EQ(GetActiveWindow(), second);
    Recorder::Get().Clear();

    // The window manager gives the focus to the first window, then to the second, then to no window of ours.
    // Once the server has done it (XSync), the backend's Sync has the events read, and the UI thread acts on
    // them as it retrieves its messages.
    XSetInputFocus(m_peer, XOf(first), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    m_backend->Sync();
    PumpTranslating();
    EXPECT_EQ(GetActiveWindow(), first);
    XSetInputFocus(m_peer, XOf(second), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    m_backend->Sync();
    PumpTranslating();
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(Recorder::Get().Count(first, WM_ACTIVATEAPP), 0)
        << "moving between our windows keeps the program active";
    XSetInputFocus(m_peer, DefaultRootWindow(m_peer), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    m_backend->Sync();
    PumpTranslating();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    bool deactivatedApp = false;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.hwnd == second && call.message == WM_ACTIVATEAPP && call.wParam == FALSE)
            deactivatedApp = true;
    }
    EXPECT_TRUE(deactivatedApp);
}

// A pointer gesture, played through XTest on the display or through the headless driver.
struct Gesture {
    enum Kind { Move, Down, Up } kind;
    int x = 0;  // screen coordinates, for moves
    int y = 0;
};

// The mouse messages, activations and capture changes the windows got, with their parameters.
std::vector<Call> MouseOutcome() {
    std::vector<Call> out;
    for (const Call& call : Recorder::Get().Calls()) {
        switch (call.message) {
            case WM_MOUSEACTIVATE:
            case WM_ACTIVATE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_LBUTTONDBLCLK:
            case WM_NCLBUTTONDOWN:
            case WM_NCLBUTTONUP:
            case WM_CAPTURECHANGED:
                out.push_back(call);
                break;
            default:
                break;
        }
    }
    return out;
}

std::string Describe(const std::vector<Call>& calls) {
    std::string text;
    for (const Call& c : calls) {
        text += std::to_string(reinterpret_cast<std::uintptr_t>(c.hwnd) >> 4) + ":" +
                std::to_string(c.message) + "(" + std::to_string(c.wParam) + "," + std::to_string(c.lParam) +
                ") ";
    }
    return text;
}

// The display's focus moving to another window of ours and a move by the window manager wait, like the
// clicks, for the busy UI thread, which activates and places the window when it next retrieves messages.
TEST_F(X11BackendTest, FocusAndMovesWhileTheUiThreadIsBusyWaitForIt) {
    OpenBackend();
    // A window the user may size: the move by the window manager also gives it another size.
    const HWND a = CreateWindowEx(0, kClassName, L"A", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 20, 20, 200,
                                  120, nullptr, nullptr, nullptr, nullptr);
    const HWND b = CreateWindowEx(0, kClassName, L"B", WS_POPUP | WS_VISIBLE, 300, 20, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    XSetInputFocus(m_peer, XOf(b), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    Settle();
    ASSERT_EQ(GetActiveWindow(), b);

    constexpr UINT kBusy = WM_APP + 8;
    bool readWhileBusy = false;
    HWND activeWhileBusy = nullptr;
    RECT placeWhileBusy{};
    Recorder::Get().On(a, kBusy, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        XSetInputFocus(m_peer, XOf(a), RevertToNone, CurrentTime);
        XMoveResizeWindow(m_peer, XOf(a), 123, 77, 210, 130);
        XSync(m_peer, False);
        const HANDLE handled = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        std::thread syncer([&] {
            m_backend->Sync();
            SetEvent(handled);
        });
        readWhileBusy = WaitForSingleObject(handled, 60000) == WAIT_OBJECT_0;
        activeWhileBusy = GetActiveWindow();
        GetWindowRect(a, &placeWhileBusy);
        syncer.join();
        CloseHandle(handled);
        return 0;
    });
    PostMessage(a, kBusy, 0, 0);
    PumpTranslating();
    EXPECT_TRUE(readWhileBusy) << "the event thread waited for the busy UI thread";
    EXPECT_EQ(activeWhileBusy, b);
    EXPECT_EQ(placeWhileBusy.left, 20);
    EXPECT_EQ(GetActiveWindow(), a);
    RECT place{};
    GetWindowRect(a, &place);
    EXPECT_EQ(place.left, 123);
    EXPECT_EQ(place.top, 77);
    EXPECT_EQ(place.right - place.left, 210);
    EXPECT_EQ(place.bottom - place.top, 130);

    // The focus leaving for another program's window lets the active window go.
    const Window other = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), 600, 400, 50, 50, 0, 0, 0);
    XMapWindow(m_peer, other);
    XSync(m_peer, False);
    XSetInputFocus(m_peer, other, RevertToNone, CurrentTime);
    XSync(m_peer, False);
    m_backend->Sync();
    EXPECT_EQ(GetActiveWindow(), a) << "not before the UI thread retrieves its messages";
    PumpTranslating();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    XDestroyWindow(m_peer, other);
}

TEST_F(X11BackendTest, ClicksMadeWhileTheUiThreadIsBusyAreCookedLaterAsHeadless) {
    OpenBackend();
    const UINT savedDoubleClickTime = GetDoubleClickTime();
    SetDoubleClickTime(5000);  // generous: the double click below must not depend on the machine's speed
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"RecordingDoubleClicks";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    // Window a at (20, 20) with a caption strip 20 pixels high that it answers itself, and a control that
    // takes the capture while its button is down; window b at (300, 20), active to begin with.
    const HWND a = CreateWindowEx(0, kClassName, L"A", WS_POPUP | WS_VISIBLE, 20, 20, 200, 120, nullptr,
                                  nullptr, nullptr, nullptr);
    const HWND control = CreateWindowEx(0, L"RecordingDoubleClicks", L"", WS_CHILD | WS_VISIBLE, 10, 40, 100,
                                        50, a, nullptr, nullptr, nullptr);
    const HWND b = CreateWindowEx(0, kClassName, L"B", WS_POPUP | WS_VISIBLE, 300, 20, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    const auto behave = [&] {
        Recorder::Get().On(a, WM_NCHITTEST, [](HWND, WPARAM, LPARAM l) -> LRESULT {
            return GET_Y_LPARAM(l) < 40 ? HTCAPTION : HTCLIENT;
        });
        Recorder::Get().On(a, WM_NCLBUTTONDOWN, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
        Recorder::Get().On(control, WM_LBUTTONDOWN, [](HWND h, WPARAM, LPARAM) -> LRESULT {
            SetCapture(h);
            return 0;
        });
        Recorder::Get().On(control, WM_LBUTTONUP, [](HWND, WPARAM, LPARAM) -> LRESULT {
            ReleaseCapture();
            return 0;
        });
    };
    // The display's keyboard focus on b's window: otherwise the server moves it with the pointer.
    XSetInputFocus(m_peer, XOf(b), RevertToNone, CurrentTime);
    XSync(m_peer, False);
    Settle();
    ASSERT_EQ(GetActiveWindow(), b);

    const std::vector<Gesture> script = {
        {Gesture::Move, 40, 70},
        {Gesture::Down},
        {Gesture::Move, 250, 150},  // dragged out, captured
        {Gesture::Up},
        {Gesture::Move, 40, 70},
        {Gesture::Down},  // a double click
        {Gesture::Up},
        {Gesture::Move, 100, 30},
        {Gesture::Down},  // on the caption strip
        {Gesture::Up},
        {Gesture::Move, 350, 50},
        {Gesture::Down},  // b again
        {Gesture::Up},
    };

    // Through the display, while the UI thread is held in a handler that answers nothing.
    ui::headless::ResetInput();
    Recorder::Get().Clear();
    behave();
    constexpr UINT kBusy = WM_APP + 7;
    bool readWhileBusy = false;
    POINT cursorWhileBusy{};
    bool buttonUpWhileBusy = false;
    std::size_t cookedWhileBusy = 0;
    Recorder::Get().On(a, kBusy, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        for (const Gesture& g : script) {
            if (g.kind == Gesture::Move)
                XTestFakeMotionEvent(m_peer, DefaultScreen(m_peer), g.x, g.y, CurrentTime);
            else
                XTestFakeButtonEvent(m_peer, 1, g.kind == Gesture::Down, CurrentTime);
        }
        XSync(m_peer, False);
        // Another thread waits until the event thread has handled every event the server sent; this one
        // answers nothing meanwhile, so a event thread that waited for it would never get there.
        const HANDLE handled = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        std::thread syncer([&] {
            m_backend->Sync();
            SetEvent(handled);
        });
        readWhileBusy = WaitForSingleObject(handled, 60000) == WAIT_OBJECT_0;
        GetCursorPos(&cursorWhileBusy);
        buttonUpWhileBusy = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;
        cookedWhileBusy = MouseOutcome().size();
        syncer.join();
        CloseHandle(handled);
        return 0;
    });
    PostMessage(a, kBusy, 0, 0);
    const auto outcomeCount = [](HWND hwnd) {
        int ups = 0;
        for (const Call& call : MouseOutcome()) ups += call.hwnd == hwnd && call.message == WM_LBUTTONUP;
        return ups;
    };
    RunUntil([&] { return outcomeCount(b) > 0; });
    EXPECT_TRUE(readWhileBusy) << "the event thread waited for the busy UI thread";
    EXPECT_EQ(cursorWhileBusy.x, 350);
    EXPECT_EQ(cursorWhileBusy.y, 50);
    EXPECT_TRUE(buttonUpWhileBusy);
    EXPECT_EQ(cookedWhileBusy, 0u) << "input is cooked by the UI thread as it retrieves it";
    PumpTranslating();
    const std::vector<Call> throughX = MouseOutcome();

    // The same gestures through the headless driver, the messages handled after each as the loop above did.
    ui::headless::ResetInput();
    Recorder::Get().Clear();
    behave();
    for (const Gesture& g : script) {
        if (g.kind == Gesture::Move)
            ui::headless::MouseMove(g.x, g.y);
        else if (g.kind == Gesture::Down)
            ui::headless::MouseDown(ui::headless::Button::Left);
        else
            ui::headless::MouseUp(ui::headless::Button::Left);
        PumpTranslating();
    }
    const std::vector<Call> headless = MouseOutcome();
    SetDoubleClickTime(savedDoubleClickTime);

    const auto key = [](const std::vector<Call>& calls) {
        std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> out;
        for (const Call& c : calls) out.emplace_back(c.hwnd, c.message, c.wParam, c.lParam);
        return out;
    };
    EXPECT_EQ(key(throughX), key(headless))
        << "display: " << Describe(throughX) << "\nheadless: " << Describe(headless);
    // And what both say: activation on the first press, the drag released outside to the capture, the double
    // click, the caption's non-client press with its hit-test code, then b activated.
    const std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> expected = {
        {control, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(a), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {a, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(a), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {b, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(a)},
        {a, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(b)},
        {control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
        {control, WM_LBUTTONUP, 0, MAKELPARAM(220, 90)},
        {control, WM_CAPTURECHANGED, 0, 0},
        {control, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(a), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {a, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(a), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)},
        {control, WM_LBUTTONUP, 0, MAKELPARAM(10, 10)},
        {a, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(a), MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)},
        {a, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(100, 30)},
        {a, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(100, 30)},
        {b, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(b), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {a, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(b)},
        {b, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(a)},
        {b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 30)},
        {b, WM_LBUTTONUP, 0, MAKELPARAM(50, 30)},
    };
    EXPECT_EQ(key(headless), expected) << Describe(headless);
    EXPECT_EQ(GetActiveWindow(), b);
}

// The source side of XDND, as a file manager plays it: one window that offers a list as text/uri-list.
class DndSource {
public:
    DndSource(Display* display, std::string list) : m_display(display), m_list(std::move(list)) {
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, Atom("XdndSelection"), m_window, CurrentTime);
        XSync(display, False);
    }
    ~DndSource() { XDestroyWindow(m_display, m_window); }

    // Enter, move to a root point and wait for the status: whether the target accepts the drop there.
    bool EnterAndMove(Window target, int x, int y) {
        Send(target, "XdndEnter",
             {static_cast<long>(m_window), 5L << 24, static_cast<long>(Atom("text/uri-list")), 0, 0});
        Send(target, "XdndPosition",
             {static_cast<long>(m_window), 0, (x << 16) | y, CurrentTime,
              static_cast<long>(Atom("XdndActionCopy"))});
        const XClientMessageEvent status = WaitFor("XdndStatus");
        return status.data.l[1] & 1;
    }

    // Drops, answers the target's request for the list and waits for XdndFinished: whether it took the drop.
    bool Drop(Window target) {
        Send(target, "XdndDrop", {static_cast<long>(m_window), 0, CurrentTime, 0, 0});
        for (;;) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XChangeProperty(m_display, request.requestor, request.property, request.target, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(m_list.data()),
                                static_cast<int>(m_list.size()));
                XEvent answer{};
                answer.xselection.type = SelectionNotify;
                answer.xselection.requestor = request.requestor;
                answer.xselection.selection = request.selection;
                answer.xselection.target = request.target;
                answer.xselection.property = request.property;
                answer.xselection.time = request.time;
                XSendEvent(m_display, request.requestor, False, NoEventMask, &answer);
                XFlush(m_display);
            } else if (event.type == ClientMessage && event.xclient.message_type == Atom("XdndFinished")) {
                return event.xclient.data.l[1] & 1;
            }
        }
    }

private:
    ::Atom Atom(const char* name) const { return XInternAtom(m_display, name, False); }

    void Send(Window target, const char* type, std::initializer_list<long> values) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = Atom(type);
        event.xclient.format = 32;
        std::copy(values.begin(), values.end(), event.xclient.data.l);
        XSendEvent(m_display, target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    XClientMessageEvent WaitFor(const char* type) {
        for (;;) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == Atom(type)) return event.xclient;
        }
    }

    Display* m_display;
    std::string m_list;
    Window m_window = 0;
};

TEST_F(X11BackendTest, AFileListDroppedByAnXdndSourceArrivesAsDropFiles) {
    OpenBackend();
    HWND top = CreateWindowEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 40, 30, 200, 150, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    Settle();
    const Window xTop = XOf(top);
    // Every top-level window says it speaks XDND version 5.
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_peer, xTop, XInternAtom(m_peer, "XdndAware", False), 0, 1, False, XA_ATOM,
                                 &type, &format, &items, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*reinterpret_cast<const long*>(data), 5);
    XFree(data);

    const std::string list = "file:///music/first%20song.mp3\r\nhttp://example.com/a.mp3\r\nfile://" +
                             sys::ThisHostName() + "/music/%E6%AD%8C.ksc\r\nfile://fileserver/b.mp3\r\n";
    {
        // Not accepting files yet: the status refuses and the drop is finished without WM_DROPFILES.
        DndSource source(m_peer, list);
        EXPECT_FALSE(source.EnterAndMove(xTop, 60, 50));
        EXPECT_FALSE(source.Drop(xTop));
    }
    DragAcceptFiles(top, TRUE);
    std::vector<std::wstring> files;
    POINT point{};
    Recorder::Get().On(top, WM_DROPFILES, [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0); ++i) {
            wchar_t name[260] = {};
            DragQueryFile(drop, i, name, 260);
            files.emplace_back(name);
        }
        DragQueryPoint(drop, &point);
        DragFinish(drop);
        return 0;
    });
    {
        DndSource source(m_peer, list);
        EXPECT_TRUE(source.EnterAndMove(xTop, 60, 50));
        EXPECT_TRUE(source.Drop(xTop));
    }
    RunUntil([&] { return !files.empty(); });
    // Only the local files of this host, decoded; the web address and the other host's file are left out.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"/music/first song.mp3", L"/music/\u6b4c.ksc"}));
    EXPECT_EQ(point.x, 20);
    EXPECT_EQ(point.y, 20);
    EXPECT_EQ(Recorder::Get().Count(top, WM_DROPFILES), 1);
}

TEST_F(X11BackendTest, MessageBeepRingsTheDisplaysBell) {
    OpenBackend();
    int opcode = 0;
    int xkbEvent = 0;
    int xkbError = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(m_peer, &opcode, &xkbEvent, &xkbError, &major, &minor));
    ASSERT_TRUE(XkbSelectEvents(m_peer, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
    XSync(m_peer, False);
    EXPECT_TRUE(MessageBeep(MB_OK));
    XEvent event;
    do {
        XNextEvent(m_peer, &event);
    } while (event.type != xkbEvent || reinterpret_cast<XkbAnyEvent&>(event).xkb_type != XkbBellNotify);
}

}  // namespace

namespace {

// Alt with the key right of L gives WM_SYSKEYDOWN with VK_OEM_1 under any layout: the key is named by its
// place, so the code stays when the keyboard map puts another letter on it. Num Lock makes the number pad's
// keys digits.
TEST_F(X11BackendTest, AModifierLetGoWhileAnotherClientHeldTheKeyboardIsLetGoHereToo) {
    // Another client owns Alt+A on the display (as the global hot keys do). The hand lets Alt go a moment
    // before the A: the server gives that release to the grabbing client, not to the focus window.
    OpenBackend();
    const Demo demo = MakeDemo();
    Settle();
    SetFocus(demo.top);
    XSetInputFocus(m_peer, XOf(demo.top), RevertToNone, CurrentTime);
    const Window root = DefaultRootWindow(m_peer);
    const KeyCode a = XKeysymToKeycode(m_peer, XK_a);
    XGrabKey(m_peer, a, Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
    XSync(m_peer, False);
    m_backend->Sync();
    PumpTranslating();

    const auto key = [&](KeySym keysym, bool down) {
        XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, keysym), down ? True : False, CurrentTime);
        XSync(m_peer, False);
    };
    key(XK_Alt_L, true);
    key(XK_a, true);
    key(XK_Alt_L, false);
    key(XK_a, false);
    m_backend->Sync();
    PumpTranslating();
    Recorder::Get().Clear();
    for (const KeySym typed : {XK_b, XK_1}) {
        key(typed, true);
        key(typed, false);
    }
    m_backend->Sync();
    PumpTranslating();
    std::wstring chars;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_CHAR && call.hwnd == demo.top)
            chars.push_back(static_cast<wchar_t>(call.wParam));
        EXPECT_NE(call.message, static_cast<UINT>(WM_SYSCHAR)) << "a typed key taken for an Alt combination";
    }
    EXPECT_EQ(chars, L"b1");
    EXPECT_GE(GetKeyState(VK_MENU), 0) << "Alt still counts as held";
    XUngrabKey(m_peer, a, Mod1Mask, root);
    XSync(m_peer, False);
}

TEST_F(X11BackendTest, KeysAreNamedByTheirPlaceAndAltMakesThemSystemKeys) {
    OpenBackend();
    const Demo demo = MakeDemo();
    Settle();
    SetFocus(demo.top);
    const KeyCode place = XKeysymToKeycode(m_peer, XK_semicolon);
    ASSERT_NE(place, 0);
    KeySym german[2] = {XK_odiaeresis, XK_Odiaeresis};
    XChangeKeyboardMapping(m_peer, place, 2, german, 1);
    XSync(m_peer, False);

    struct Case {
        const char* name;
        KeyCode keycode;
        unsigned state;
        UINT message;
        WPARAM vk;
    };
    const Case cases[] = {
        {"Alt and the key right of L", place, Mod1Mask, WM_SYSKEYDOWN, VK_OEM_1},
        {"the key right of L", place, 0, WM_KEYDOWN, VK_OEM_1},
        {"Alt and [", XKeysymToKeycode(m_peer, XK_bracketleft), Mod1Mask, WM_SYSKEYDOWN, VK_OEM_4},
        {"Alt and F4", XKeysymToKeycode(m_peer, XK_F4), Mod1Mask, WM_SYSKEYDOWN, VK_F4},
        {"keypad 7", XKeysymToKeycode(m_peer, XK_KP_Home), 0, WM_KEYDOWN, VK_HOME},
        {"keypad 7 with Num Lock", XKeysymToKeycode(m_peer, XK_KP_Home), Mod2Mask, WM_KEYDOWN,
         VK_NUMPAD0 + 7},
        {"Pause", XKeysymToKeycode(m_peer, XK_Pause), 0, WM_KEYDOWN, VK_PAUSE},
        {"Menu", XKeysymToKeycode(m_peer, XK_Menu), 0, WM_KEYDOWN, VK_APPS},
        {"Windows", XKeysymToKeycode(m_peer, XK_Super_L), 0, WM_KEYDOWN, VK_LWIN},
    };
    const KeyCode alt = XKeysymToKeycode(m_peer, XK_Alt_L);
    for (const Case& c : cases) {
        Recorder::Get().Clear();
        XEvent key{};
        key.xkey.root = DefaultRootWindow(m_peer);
        key.xkey.same_screen = True;
        if (c.state & Mod1Mask) {
            key.xkey.type = KeyPress;
            key.xkey.keycode = alt;
            SendToX(demo.top, key, KeyPressMask);
        }
        key.xkey.type = KeyPress;
        key.xkey.keycode = c.keycode;
        key.xkey.state = c.state;
        SendToX(demo.top, key, KeyPressMask);
        key.xkey.type = KeyRelease;
        SendToX(demo.top, key, KeyReleaseMask);
        if (c.state & Mod1Mask) {
            key.xkey.keycode = alt;
            key.xkey.state = 0;
            SendToX(demo.top, key, KeyReleaseMask);
        }
        XSync(m_peer, False);
        m_backend->Sync();
        PumpTranslating();
        bool found = false;
        for (const Call& call : Recorder::Get().Calls()) {
            if (call.hwnd == demo.top && (call.message == WM_KEYDOWN || call.message == WM_SYSKEYDOWN) &&
                call.wParam != static_cast<WPARAM>(VK_MENU)) {
                EXPECT_EQ(call.message, c.message) << c.name;
                EXPECT_EQ(call.wParam, c.vk) << c.name;
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.name;
    }
}

}  // namespace

// Any client of the display may send a window a configure report in a window manager's name, or configure
// the window itself. A sent report is only a cue to ask the server where the window is: one that says
// something else, at any size, moves nothing. A window manager's report after it moved the window's frame
// (the window itself keeps its place in the frame, so that the server reports nothing) places the window
// where the server has it, once for a run of them. A size given by another client holds to what the window
// may take.
TEST_F(X11BackendTest, ConfigureReportsOfAnotherClientAreCheckedWithTheServerAndNeverOversizeAWindow) {
    OpenBackend();
    const HWND a = CreateWindowEx(0, kClassName, L"A", WS_POPUP | WS_VISIBLE, 20, 20, 200, 120, nullptr,
                                  nullptr, nullptr, nullptr);
    Settle();
    const auto report = [&](int x, int y, int width, int height) {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = XOf(a);
        event.xconfigure.x = x;
        event.xconfigure.y = y;
        event.xconfigure.width = width;
        event.xconfigure.height = height;
        SendToX(a, event, StructureNotifyMask);
    };
    const auto expectAt = [&](int x, int y, int moves) {
        RECT place{};
        GetWindowRect(a, &place);
        EXPECT_EQ(place.left, x);
        EXPECT_EQ(place.top, y);
        EXPECT_EQ(place.right - place.left, 200);
        EXPECT_EQ(place.bottom - place.top, 120);
        EXPECT_EQ(Recorder::Get().Count(a, WM_MOVE), moves);
        EXPECT_EQ(Recorder::Get().Count(a, WM_SIZE), 0);
    };
    const struct {
        const char* name;
        int reports;  // at places stepping from (x, y) to the last at (x + reports - 1, y + reports - 1)
        int x, y, width, height;
    } made_up[] = {
        {"one report of 8000 x 8000", 1, 30, 40, 8000, 8000},
        {"one report of the largest size X carries", 1, 31, 41, 65535, 65535},
        {"one report far off the screen at the window's size", 1, -30000, -30000, 200, 120},
        {"one report beside the window at its size", 1, 100, 100, 200, 120},
        {"a run of reports of huge sizes", 2000, 50, 60, 9000, 7000},
        {"a run of reports of small sizes", 2000, 5, 6, 1, 1},
    };
    for (const auto& c : made_up) {
        SCOPED_TRACE(c.name);
        Recorder::Get().Clear();
        for (int i = 0; i < c.reports; ++i) report(c.x + i, c.y + i, c.width, c.height);
        XSync(m_peer, False);
        m_backend->Sync();
        Settle();
        expectAt(20, 20, 0);
    }

    // A window manager's way: the window goes into a frame of its own, the frame moves, and a report of
    // the new place follows, in root coordinates.
    const Window frame = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), 20, 20, 200, 120, 0, 0, 0);
    XReparentWindow(m_peer, XOf(a), frame, 0, 0);
    XMapWindow(m_peer, frame);
    XSync(m_peer, False);
    Settle();
    Recorder::Get().Clear();
    XMoveWindow(m_peer, frame, 140, 90);
    for (int i = 0; i < 500; ++i) report(140, 90, 200, 120);
    XSync(m_peer, False);
    m_backend->Sync();
    Settle();
    expectAt(140, 90, 1);
    XReparentWindow(m_peer, XOf(a), DefaultRootWindow(m_peer), 140, 90);
    XDestroyWindow(m_peer, frame);
    XSync(m_peer, False);
    Settle();

    // Another client sizes the window itself: the window holds to the largest size it may take, and the X
    // window follows it back.
    XResizeWindow(m_peer, XOf(a), 8000, 8000);
    XSync(m_peer, False);
    Settle();
    RECT place{};
    GetWindowRect(a, &place);
    EXPECT_LE(place.right - place.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_LE(place.bottom - place.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(a), &attributes));
    EXPECT_EQ(attributes.width, place.right - place.left);
    EXPECT_EQ(attributes.height, place.bottom - place.top);
}

// The X11 backend under a real window manager (openbox, and icewm where it differs) on a private Xvfb,
// checked from a second X connection as a user's desktop sees it: which windows are managed and what they
// tell the window manager (owner, kind, states), the stacking of a dialog over its owner and of another
// program's window over an owned panel, the window manager's moves reaching the window system (a docked panel
// following its owner), its close and iconify reaching the program as its own ✕ and _ would, the caption drag
// handed to it, and the display's loss ending the program with its settings saved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/ComboBox.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Edit.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/DisplayLost.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRole.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/FindProgram.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui_x11/PlacedDialog.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/ui/X11Property.h"

extern char** environ;

using namespace uitest;

namespace {

constexpr UINT kPlay = WM_APP + 40;
constexpr UINT_PTR kGiveUpTimer = 77;

// A window manager started on the test's display, with a home of its own; stopped with the object.
class WindowManagerProcess {
public:
    ~WindowManagerProcess() { Stop(); }

    // Starts the program and waits until it manages the screen (owns WM_S0 and publishes _NET_SUPPORTED).
    [[nodiscard]] bool Start(const std::string& program, const std::string& display, Display* peer) {
        const std::string path = testing_support::FindProgram(program);
        if (path.empty()) return false;
        m_home =
            std::filesystem::temp_directory_path() / ("vexa-wm-" + std::to_string(getpid()) + "-" + program);
        std::filesystem::create_directories(m_home / "config");
        std::vector<std::string> env = {"DISPLAY=" + display, "HOME=" + m_home.string(),
                                        "XDG_CONFIG_HOME=" + (m_home / "config").string(),
                                        "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {path};
        if (program == "openbox") args.push_back("--sm-disable");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_pid = -1;
            return false;
        }
        // Ready once it publishes what it supports (after it took the screen's selection).
        const Window root = DefaultRootWindow(peer);
        XSelectInput(peer, root, PropertyChangeMask);
        const Atom selection = XInternAtom(peer, "WM_S0", False);
        const Atom supported = XInternAtom(peer, "_NET_SUPPORTED", False);
        const Atom check = XInternAtom(peer, "_NET_SUPPORTING_WM_CHECK", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto ready = [&] {
            if (XGetSelectionOwner(peer, selection) == None) return false;
            for (Atom property : {supported, check}) {
                if (ui::x11::LongsProperty(peer, root, property, AnyPropertyType, 1).empty()) return false;
            }
            return true;
        };
        auto waitUntil = [&](const std::function<bool()>& done) {
            while (!done()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) return false;
                pollfd p{ConnectionNumber(peer), POLLIN, 0};
                if (XPending(peer) == 0)
                    (void)poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
                while (XPending(peer)) {
                    XEvent dropped;
                    XNextEvent(peer, &dropped);
                }
            }
            return true;
        };
        if (!waitUntil(ready)) return false;
        XSelectInput(peer, root, NoEventMask);
        // A window mapped while it still starts may be passed over (openbox drops the requests that came
        // during its start): it is ready once it manages a window of the test's.
        const Window probe = XCreateSimpleWindow(peer, root, 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(peer, probe, PropertyChangeMask);
        const Atom wmState = XInternAtom(peer, "WM_STATE", False);
        const bool managed = waitUntil([&] {
            XMapWindow(peer, probe);
            XSync(peer, False);
            return !ui::x11::LongsProperty(peer, probe, wmState, wmState, 2).empty();
        });
        XDestroyWindow(peer, probe);
        XSync(peer, False);
        return managed;
    }

    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (!m_home.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_home, ignored);
            m_home.clear();
        }
    }

private:
    pid_t m_pid = -1;
    std::filesystem::path m_home;
};

// The fixture: a private Xvfb, a window manager on it (openbox unless a test starts another), the backend on
// it, and the test's own connection (the peer) that looks at it all from outside.
class X11WindowManagerTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        VEXA_NEED_INSTALLED(!testing_support::FindProgram("openbox").empty(), "openbox");
        UiTest::SetUp();
        XInitThreads();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        ASSERT_TRUE(m_server.Start()) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
    }

    // Starts the window manager, then the backend.
    void Open(const std::string& windowManager = "openbox") {
        ASSERT_TRUE(m_wm.Start(windowManager, m_server.Display(), m_peer))
            << windowManager << " did not start";
        OpenBackend();
    }

    // Opens the backend on the test's display (under whatever window manager runs there, or none).
    void OpenBackend() {
        std::string failure;
        std::unique_ptr<ui::X11Backend> backend =
            ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
    }

    void TearDown() override {
        ui::DestroyThreadMessageQueue();
        if (m_backend) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        m_wm.Stop();
        if (m_peer) XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            m_backend->Sync();
        }
    }

    // Settles until the condition holds (the window manager answers in its own time); false after 10 s.
    bool WaitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            Settle();
            XSync(m_peer, False);
            if (done()) return true;
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return false;
    }

    Window XOf(HWND hwnd) const { return static_cast<Window>(m_backend->XWindowOf(hwnd)); }

    // The root's child that holds the window (its window manager's frame, or itself).
    Window TopOf(Window window) const {
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_peer, window, &root, &parent, &children, &count)) return window;
            if (children) XFree(children);
            if (parent == root || parent == 0) return window;
            window = parent;
        }
    }

    // Whether a is stacked above b on the screen (frames compared).
    bool StackedAbove(Window a, Window b) const {
        const Window ta = TopOf(a);
        const Window tb = TopOf(b);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        int ia = -1;
        int ib = -1;
        if (XQueryTree(m_peer, DefaultRootWindow(m_peer), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                if (children[i] == ta) ia = static_cast<int>(i);
                if (children[i] == tb) ib = static_cast<int>(i);
            }
            XFree(children);
        }
        return ia >= 0 && ib >= 0 && ia > ib;
    }

    std::vector<long> Cardinals(Window window, const char* name, Atom type) const {
        return ui::x11::LongsProperty(m_peer, window, XInternAtom(m_peer, name, False), type, 64);
    }

    bool HasAtom(Window window, const char* property, const char* atom) const {
        const std::vector<long> atoms = Cardinals(window, property, XA_ATOM);
        const long wanted = static_cast<long>(XInternAtom(m_peer, atom, False));
        return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
    }

    std::string TypeOf(Window window) const {
        const std::vector<long> atoms = Cardinals(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        if (atoms.empty()) return "";
        char* name = XGetAtomName(m_peer, static_cast<Atom>(atoms[0]));
        std::string text = name ? name : "";
        if (name) XFree(name);
        return text;
    }

    // WM_STATE as the window manager keeps it: 1 normal, 3 iconic, 0 none (not managed).
    long WmState(Window window) const {
        const Atom state = XInternAtom(m_peer, "WM_STATE", False);
        const std::vector<long> values = Cardinals(window, "WM_STATE", state);
        return values.empty() ? 0 : values[0];
    }

    // Managed and on the screen: the window manager marked it normal and mapped its frame.
    bool Shown(Window window) const {
        XWindowAttributes attributes{};
        return WmState(window) == NormalState && XGetWindowAttributes(m_peer, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    // Where the window's top-left corner is on the screen.
    POINT ScreenCorner(Window window) const {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_peer, window, DefaultRootWindow(m_peer), 0, 0, &x, &y, &child);
        return POINT{x, y};
    }

    // A client message to the root as a pager, a taskbar or a user's tool sends it (source: 2, the user).
    void AskWindowManager(Window window, const char* message, std::initializer_list<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_peer, message, False);
        event.xclient.format = 32;
        int i = 0;
        for (long value : data) event.xclient.data.l[i++] = value;
        XSendEvent(m_peer, DefaultRootWindow(m_peer), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(m_peer, False);
    }

    // Another program's plain window, managed by the window manager.
    Window OtherProgramWindow(int x, int y, int width, int height) {
        const Window other =
            XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, 0x3060A0);
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(m_peer, other, &hints);
        XMapWindow(m_peer, other);
        XSync(m_peer, False);
        return other;
    }

    testing_support::XvfbServer m_server;
    WindowManagerProcess m_wm;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
};

HWND Popup(const wchar_t* title, DWORD style, DWORD exStyle, RECT r, HWND owner) {
    return CreateWindowEx(exStyle, kClassName, title, style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, owner, nullptr, nullptr, nullptr);
}

TEST_F(X11WindowManagerTest, EveryWindowAUserWorksInIsManagedAndTellsItsOwnerAndKind) {
    Open();
    const HWND main = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {100, 100, 500, 400}, nullptr);
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        bool owned;
        ui::PopupRole role;
        bool overrideRedirect;
        const char* type;
        bool skipTaskbar;
    };
    const Case cases[] = {
        {"a panel docked to its owner (the tab bar)", WS_POPUP, 0, true, ui::PopupRole::NotPopup, false,
         "_NET_WM_WINDOW_TYPE_UTILITY", true},
        {"an owned window with a caption (a dialog)", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true,
         ui::PopupRole::NotPopup, false, "_NET_WM_WINDOW_TYPE_DIALOG", true},
        {"a tool window of its own (the desktop lyrics)", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false,
         ui::PopupRole::NotPopup, false, "_NET_WM_WINDOW_TYPE_UTILITY", true},
        {"a second main window", WS_POPUP | WS_CAPTION, 0, false, ui::PopupRole::NotPopup, false,
         "_NET_WM_WINDOW_TYPE_NORMAL", false},
        {"a tip", WS_POPUP, WS_EX_TOPMOST, true, ui::PopupRole::ToolTip, true, "_NET_WM_WINDOW_TYPE_TOOLTIP",
         false},
        {"a drop-down list", WS_POPUP | WS_BORDER, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, true,
         ui::PopupRole::DropDown, true, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", false},
        {"a notice that never takes the focus", WS_POPUP, WS_EX_NOACTIVATE, false, ui::PopupRole::NotPopup,
         false, "_NET_WM_WINDOW_TYPE_NOTIFICATION", false},
        {"a marked screen area that never takes the focus", WS_POPUP,
         WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, false, ui::PopupRole::NotPopup, true, nullptr,
         false},
    };
    int offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offset += 20;
        const HWND hwnd =
            Popup(L"Case", c.style, c.exStyle, {520, offset, 700, offset + 100}, c.owned ? main : nullptr);
        ASSERT_NE(hwnd, nullptr);
        if (c.role != ui::PopupRole::NotPopup) ui::SetPopupRole(hwnd, c.role);
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        const Window x = XOf(hwnd);
        ASSERT_NE(x, 0u);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_peer, x, &attributes));
        EXPECT_EQ(attributes.override_redirect != 0, c.overrideRedirect);
        if (!c.overrideRedirect) {
            EXPECT_TRUE(WaitFor([&] { return WmState(x) == NormalState; })) << "not managed";
            const std::vector<long> extents = Cardinals(x, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            // A frame the program paints (no caption of the window system's): the window manager draws none.
            if ((c.style & WS_CAPTION) != WS_CAPTION) {
                for (long extent : extents) EXPECT_EQ(extent, 0);
            }
            EXPECT_EQ(HasAtom(x, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"), c.skipTaskbar);
            EXPECT_EQ(HasAtom(x, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"), (c.exStyle & WS_EX_TOPMOST) != 0);
            const bool takesFocus = (c.exStyle & WS_EX_NOACTIVATE) == 0;
            EXPECT_EQ(HasAtom(x, "WM_PROTOCOLS", "WM_TAKE_FOCUS"), takesFocus);
            EXPECT_TRUE(HasAtom(x, "WM_PROTOCOLS", "WM_DELETE_WINDOW"));
            XWMHints* hints = XGetWMHints(m_peer, x);
            ASSERT_NE(hints, nullptr);
            EXPECT_TRUE(hints->flags & InputHint);
            EXPECT_EQ(hints->input != 0, takesFocus);
            XFree(hints);
        }
        if (c.type) {
            EXPECT_EQ(TypeOf(x), c.type);
        }
        Window owner = 0;
        const bool transient = XGetTransientForHint(m_peer, x, &owner) != 0;
        EXPECT_EQ(transient, c.owned);
        if (c.owned) {
            EXPECT_EQ(owner, XOf(main));
        }
        // Still where the program put it, managed or not.
        const POINT corner = ScreenCorner(x);
        EXPECT_EQ(corner.x, 520);
        EXPECT_EQ(corner.y, offset);
    }
    // The main window itself: a normal window in the taskbar.
    EXPECT_EQ(TypeOf(XOf(main)), "_NET_WM_WINDOW_TYPE_NORMAL");
    EXPECT_FALSE(HasAtom(XOf(main), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));

    // A combo box's drop-down list is one by its class: left to the program, beside its box.
    ASSERT_TRUE(ui::RegisterStandardControls());
    const HWND combo = CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10,
                                      150, 200, main, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Settle();
    const HWND list = FindWindow(L"ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(IsWindowVisible(list));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(list), &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(TypeOf(XOf(list)), "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(main);
}

// The add-song case: a panel owned by the main window covers part of the screen; another program's window
// raised by the user goes above the panel; a modal dialog opened from the program goes above the panel, is
// marked modal and has the keyboard focus.
TEST_F(X11WindowManagerTest, ADialogIsAboveItsOwnerAndItsPanelAndAnotherProgramGoesAboveThePanel) {
    Open();
    const HWND main = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {0, 0, 500, 600}, nullptr);
    const HWND panel = Popup(L"Tabs", WS_POPUP | WS_VISIBLE, 0, {500, 0, 900, 600}, main);
    ASSERT_TRUE(
        WaitFor([&] { return WmState(XOf(panel)) == NormalState && WmState(XOf(main)) == NormalState; }));
    EXPECT_TRUE(StackedAbove(XOf(panel), XOf(main)));

    const Window other = OtherProgramWindow(600, 200, 300, 200);
    ASSERT_TRUE(WaitFor([&] { return WmState(other) == NormalState; }));
    AskWindowManager(other, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    EXPECT_TRUE(WaitFor([&] { return StackedAbove(other, XOf(panel)); }))
        << "the panel floats above another program";

    PlacedDialog dialog(CWnd::FromHandle(main), POINT{560, 250});
    bool seen = false;
    Recorder::Get().On(main, kPlay, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        const Window x = XOf(dialog.m_hWnd);
        EXPECT_TRUE(WaitFor([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_peer, &focus, &revert);
            return WmState(x) == NormalState && focus == x;
        })) << "the dialog did not get the focus";
        EXPECT_TRUE(StackedAbove(x, XOf(panel)));
        EXPECT_TRUE(StackedAbove(x, other));
        EXPECT_TRUE(HasAtom(x, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
        EXPECT_EQ(TypeOf(x), "_NET_WM_WINDOW_TYPE_DIALOG");
        seen = true;
        dialog.EndDialog(IDCANCEL);
        return 0;
    });
    Recorder::Get().On(main, WM_TIMER, [&](HWND, WPARAM id, LPARAM) -> LRESULT {
        if (id == kGiveUpTimer && dialog.m_hWnd) dialog.EndDialog(IDCANCEL);
        return 0;
    });
    SetTimer(main, kGiveUpTimer, 60000, nullptr);
    PostMessage(main, kPlay, 0, 0);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KillTimer(main, kGiveUpTimer);
    EXPECT_TRUE(seen);
}

// The window manager moves the main window (a user's drag of its frame, a tool's request): the window
// system learns where it is, and a panel docked to it follows to the same place beside it on the screen.
TEST_F(X11WindowManagerTest, AWindowManagersMoveReachesTheWindowAndItsDockedPanelFollows) {
    Open();
    const HWND main = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {50, 50, 450, 350}, nullptr);
    const HWND panel = Popup(L"Tabs", WS_POPUP | WS_VISIBLE, 0, {450, 50, 650, 350}, main);
    Recorder::Get().On(main, WM_MOVE, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        RECT r{};
        GetWindowRect(main, &r);
        SetWindowPos(panel, nullptr, r.right, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return WmState(XOf(panel)) == NormalState; }));

    struct Case {
        const char* name;
        POINT to;
    };
    const Case cases[] = {{"to the right and down", {300, 200}},
                          {"to the top-left corner", {0, 0}},
                          {"partly off the screen's left", {-100, 120}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // _NET_MOVERESIZE_WINDOW: static gravity (10), x and y given (bits 8, 9), from the user (source 2).
        AskWindowManager(XOf(main), "_NET_MOVERESIZE_WINDOW",
                         {10 | (1 << 8) | (1 << 9) | (2 << 12), c.to.x, c.to.y});
        EXPECT_TRUE(WaitFor([&] {
            RECT r{};
            GetWindowRect(main, &r);
            RECT p{};
            GetWindowRect(panel, &p);
            const POINT shown = ScreenCorner(XOf(panel));
            return r.left == c.to.x && r.top == c.to.y && p.left == r.right && p.top == r.top &&
                   shown.x == p.left && shown.y == p.top;
        })) << "the window system or the panel did not follow";
        const POINT mainShown = ScreenCorner(XOf(main));
        EXPECT_EQ(mainShown.x, c.to.x);
        EXPECT_EQ(mainShown.y, c.to.y);
    }
    // The program's own move goes to the window manager and stays where asked.
    SetWindowPos(main, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitFor([&] {
        const POINT shown = ScreenCorner(XOf(main));
        const POINT panelShown = ScreenCorner(XOf(panel));
        return shown.x == 200 && shown.y == 100 && panelShown.x == 600 && panelShown.y == 100;
    }));
    RECT r{};
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 100);
}

// Alt+F4 or a taskbar's close: the window manager's WM_DELETE_WINDOW is the window's own close command.
TEST_F(X11WindowManagerTest, TheWindowManagersCloseIsTheWindowsCloseCommand) {
    Open();
    const HWND main =
        Popup(L"Main", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, {50, 50, 450, 350}, nullptr);
    Recorder::Get().On(main, WM_CLOSE, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_TRUE(WaitFor([&] { return WmState(XOf(main)) == NormalState; }));
    AskWindowManager(XOf(main), "_NET_CLOSE_WINDOW", {CurrentTime, 2});
    EXPECT_TRUE(WaitFor([&] { return Recorder::Get().Count(main, WM_CLOSE) == 1; }));
    bool closeCommand = false;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.hwnd == main && call.message == WM_SYSCOMMAND && (call.wParam & 0xFFF0) == SC_CLOSE)
            closeCommand = true;
    }
    EXPECT_TRUE(closeCommand);
    EXPECT_TRUE(IsWindow(main));
}

// A window the user may not resize says so to the window manager: its size hints hold the minimum at the
// maximum, following the program's own sizes; a window with a sizing frame does not. A taskbar's maximise
// then leaves the first as it was.
TEST_F(X11WindowManagerTest, AWindowTheUserMayNotResizeSaysSoAndATaskbarsMaximiseLeavesIt) {
    Open();
    const Window sentinel = OtherProgramWindow(700, 500, 50, 50);
    const long maxVert = static_cast<long>(XInternAtom(m_peer, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long maxHorz = static_cast<long>(XInternAtom(m_peer, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    const long above = static_cast<long>(XInternAtom(m_peer, "_NET_WM_STATE_ABOVE", False));
    struct Case {
        const char* name;
        DWORD style;
        bool fixed;
    };
    const Case cases[] = {
        {"a skinned window of a fixed size (the main window)", WS_POPUP | WS_VISIBLE, true},
        {"a window with a sizing frame (the desktop lyrics)", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = Popup(L"Case", c.style, 0, {100, 100, 500, 400}, nullptr);
        const Window x = XOf(hwnd);
        ASSERT_TRUE(WaitFor([&] { return WmState(x) == NormalState; }));
        // The program's own size is the one the hints hold.
        SetWindowPos(hwnd, nullptr, 0, 0, 420, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const auto sized = [&](int width, int height) {
            Window root = 0;
            int gx = 0, gy = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            return XGetGeometry(m_peer, x, &root, &gx, &gy, &w, &h, &border, &depth) &&
                   w == static_cast<unsigned>(width) && h == static_cast<unsigned>(height);
        };
        EXPECT_TRUE(WaitFor([&] { return sized(420, 320); })) << "the program's own size is not granted";
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(m_peer, x, &hints, &supplied));
        EXPECT_EQ((hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0, c.fixed);
        if (c.fixed) {
            EXPECT_EQ(hints.min_width, 420);
            EXPECT_EQ(hints.max_width, 420);
            EXPECT_EQ(hints.min_height, 320);
            EXPECT_EQ(hints.max_height, 320);
        }
        // A taskbar's maximise, then a request the window manager answers visibly after it.
        AskWindowManager(x, "_NET_WM_STATE", {1, maxVert, maxHorz, 2});
        AskWindowManager(sentinel, "_NET_WM_STATE", {1, above, 0, 2});
        ASSERT_TRUE(WaitFor([&] { return HasAtom(sentinel, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
        AskWindowManager(sentinel, "_NET_WM_STATE", {0, above, 0, 2});
        if (c.fixed) {
            Settle();
            RECT r{};
            GetWindowRect(hwnd, &r);
            EXPECT_EQ(r.right - r.left, 420);
            EXPECT_EQ(r.bottom - r.top, 320);
            EXPECT_TRUE(sized(420, 320));
            EXPECT_FALSE(HasAtom(x, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));
        } else {
            EXPECT_TRUE(WaitFor([&] {
                RECT r{};
                GetWindowRect(hwnd, &r);
                return r.right - r.left > 420 && r.bottom - r.top > 320;
            })) << "a window with a sizing frame is not maximised";
        }
        DestroyWindow(hwnd);
    }
}

// A window manager that maximises a window the user may not resize anyway (one that reads no hints), or makes
// it full screen when another client asks although the program did not: the window goes back to its place and
// size, and the window system never sees another. A window manager may set the state before the size or
// after.
TEST_F(X11WindowManagerTest, AMaximiseOrAFullScreenThatComesAnywayIsUndone) {
    ASSERT_NO_FATAL_FAILURE(OpenBackend());
    const int screenWidth = DisplayWidth(m_peer, DefaultScreen(m_peer));
    const int screenHeight = DisplayHeight(m_peer, DefaultScreen(m_peer));
    struct Case {
        const char* name;
        std::vector<const char*> states;
        bool sizeFirst;
        int width;
        int height;
    };
    const Case cases[] = {
        {"a maximise", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, false, 1000, 700},
        {"a full screen, its state set first",
         {"_NET_WM_STATE_FULLSCREEN"},
         false,
         screenWidth,
         screenHeight},
        {"a full screen, its size given first",
         {"_NET_WM_STATE_FULLSCREEN"},
         true,
         screenWidth,
         screenHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {100, 100, 500, 400}, nullptr);
        const Window x = XOf(hwnd);
        Settle();
        const int sizes = Recorder::Get().Count(hwnd, WM_SIZE);
        // What such a window manager does, done by hand: the state set and the window made as big as it says.
        std::vector<Atom> states;
        for (const char* state : c.states) states.push_back(XInternAtom(m_peer, state, False));
        const auto setState = [&] {
            XChangeProperty(m_peer, x, XInternAtom(m_peer, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(states.data()),
                            static_cast<int>(states.size()));
        };
        if (!c.sizeFirst) setState();
        XMoveResizeWindow(m_peer, x, 0, 0, static_cast<unsigned>(c.width), static_cast<unsigned>(c.height));
        if (c.sizeFirst) setState();
        XSync(m_peer, False);
        EXPECT_TRUE(WaitFor([&] {
            Window root = 0;
            int gx = 0, gy = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            return XGetGeometry(m_peer, x, &root, &gx, &gy, &w, &h, &border, &depth) && gx == 100 &&
                   gy == 100 && w == 400 && h == 300;
        })) << "the X window keeps the state's place and size";
        Settle();
        RECT r{};
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 100);
        EXPECT_EQ(r.right, 500);
        EXPECT_EQ(r.bottom, 400);
        EXPECT_EQ(Recorder::Get().Count(hwnd, WM_SIZE), sizes) << "the window system saw another size";
        DestroyWindow(hwnd);
    }
}

// _ iconifies through the window manager; the taskbar's click (_NET_ACTIVE_WINDOW from the user) brings the
// window back, and the window system learns it as a restore. Under openbox and under icewm, which has a
// taskbar of its own.
TEST_F(X11WindowManagerTest, MinimisedThroughTheWindowManagerAndBroughtBackByTheTaskbar) {
    for (const char* windowManager : {"openbox", "icewm"}) {
        SCOPED_TRACE(windowManager);
        if (testing_support::FindProgram(windowManager).empty()) continue;
        if (m_backend) {
            ui::DestroyThreadMessageQueue();
            m_backend->Close();
            ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
            m_backend = nullptr;
            m_wm.Stop();
        }
        Open(windowManager);
        const HWND main = Popup(L"Main", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0,
                                {50, 50, 450, 350}, nullptr);
        ASSERT_TRUE(WaitFor([&] { return WmState(XOf(main)) == NormalState; }));
        ShowWindow(main, SW_MINIMIZE);
        EXPECT_TRUE(WaitFor([&] { return WmState(XOf(main)) == IconicState; }));
        EXPECT_TRUE(IsIconic(main));
        AskWindowManager(XOf(main), "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
        EXPECT_TRUE(WaitFor([&] { return WmState(XOf(main)) == NormalState && !IsIconic(main); }))
            << "the window stayed minimised for the window system";
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_peer, XOf(main), &attributes));
        EXPECT_EQ(attributes.map_state, IsViewable);
        DestroyWindow(main);
        Settle();
    }
}

// A window manager may iconify an owned window along with its owner (icewm does so with the program's tab
// bar) while the program hides it itself: the window system learns the owner's minimise, not a minimise of
// the panel of its own, which would show the panel again as a minimised window with its own taskbar button
// and, restored, bring the owner back. The panel's thread is held until the window manager has iconified
// it, as a busy program's is; the iconify is asked of icewm as a taskbar would.
TEST_F(X11WindowManagerTest, AnOwnedPanelIsHiddenWithItsMinimisedOwnerAndNotMinimisedOnItsOwn) {
    VEXA_NEED_INSTALLED(!testing_support::FindProgram("icewm").empty(), "icewm");
    Open("icewm");
    const HWND main = Popup(L"Main", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0,
                            {50, 50, 450, 350}, nullptr);
    const HWND panel = Popup(L"Panel", WS_POPUP | WS_VISIBLE, 0, {450, 50, 650, 350}, main);
    ASSERT_TRUE(WaitFor([&] { return Shown(XOf(main)) && Shown(XOf(panel)); }));
    bool held = false;
    Recorder::Get().On(panel, WM_SHOWWINDOW, [&](HWND hwnd, WPARAM show, LPARAM why) -> LRESULT {
        if (!show && why == SW_PARENTCLOSING) {
            AskWindowManager(XOf(panel), "WM_CHANGE_STATE", {IconicState});
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (WmState(XOf(panel)) != IconicState && std::chrono::steady_clock::now() < deadline)
                (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, 0);
            held = WmState(XOf(panel)) == IconicState;
            m_backend->Sync();  // the backend has read the window manager's iconify
        }
        return DefWindowProc(hwnd, WM_SHOWWINDOW, show, why);
    });
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(held) << "icewm did not iconify the panel";
    EXPECT_TRUE(WaitFor([&] { return WmState(XOf(main)) == IconicState; }));
    Settle();
    EXPECT_TRUE(IsIconic(main));
    EXPECT_FALSE(IsWindowVisible(panel)) << "the panel was minimised on its own";
    EXPECT_FALSE(IsIconic(panel));

    // Brought back, the owner brings its panel with it.
    ShowWindow(main, SW_RESTORE);
    EXPECT_TRUE(WaitFor([&] { return Shown(XOf(main)) && Shown(XOf(panel)); }));
    EXPECT_TRUE(IsWindowVisible(panel));
}

// A dialog centred over an owner in the screen's corner is kept on the work area, the window manager's frame
// round it included (its caption can be reached). Under openbox, and under icewm, whose taskbar takes part
// of the screen.
TEST_F(X11WindowManagerTest, ACentredDialogOverAnOwnerInTheCornerStaysOnTheWorkArea) {
    for (const char* windowManager : {"openbox", "icewm"}) {
        SCOPED_TRACE(windowManager);
        if (testing_support::FindProgram(windowManager).empty()) continue;
        if (m_backend) {
            ui::DestroyThreadMessageQueue();
            m_backend->Close();
            ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
            m_backend = nullptr;
            m_wm.Stop();
        }
        Open(windowManager);
        const HWND owner = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {900, 650, 1024, 768}, nullptr);
        ASSERT_TRUE(WaitFor([&] { return WmState(XOf(owner)) == NormalState; }));
        const std::vector<long> area = Cardinals(DefaultRootWindow(m_peer), "_NET_WORKAREA", XA_CARDINAL);
        ASSERT_GE(area.size(), 4u);
        CDialog dialog(kPromptTemplate, CWnd::FromHandle(owner));
        Recorder::Get().On(owner, kPlay, [&](HWND, WPARAM, LPARAM) -> LRESULT {
            const Window x = XOf(dialog.m_hWnd);
            EXPECT_TRUE(WaitFor([&] {
                return WmState(x) == NormalState && !Cardinals(x, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty();
            }));
            const Window frame = TopOf(x);
            XWindowAttributes shown{};
            EXPECT_TRUE(XGetWindowAttributes(m_peer, frame, &shown));
            EXPECT_GE(shown.x, area[0]);
            EXPECT_GE(shown.y, area[1]);
            EXPECT_LE(shown.x + shown.width + 2 * shown.border_width, area[0] + area[2]);
            EXPECT_LE(shown.y + shown.height + 2 * shown.border_width, area[1] + area[3]);
            dialog.EndDialog(IDCANCEL);
            return 0;
        });
        Recorder::Get().On(owner, WM_TIMER, [&](HWND, WPARAM id, LPARAM) -> LRESULT {
            if (id == kGiveUpTimer && dialog.m_hWnd) dialog.EndDialog(IDCANCEL);
            return 0;
        });
        SetTimer(owner, kGiveUpTimer, 60000, nullptr);
        PostMessage(owner, kPlay, 0, 0);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        KillTimer(owner, kGiveUpTimer);
        DestroyWindow(owner);
        Settle();
    }
}

// Typing reaches the focused edit of a panel the user clicked (the tab bar's search box): the window manager
// gives the panel the focus (WM_TAKE_FOCUS) and the keys go to the edit that had the window system's focus.
TEST_F(X11WindowManagerTest, KeysTypedAfterAClickOnAPanelReachItsEdit) {
    Open();
    ASSERT_TRUE(ui::RegisterStandardControls());
    const HWND main = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {0, 0, 400, 400}, nullptr);
    const HWND panel = Popup(L"Tabs", WS_POPUP | WS_VISIBLE, 0, {400, 0, 700, 400}, main);
    const HWND edit = CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20, 200, 24,
                                     panel, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    Recorder::Get().On(panel, WM_SETFOCUS, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        SetFocus(edit);
        return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return Shown(XOf(panel)) && Shown(XOf(main)); }));
    const int screen = DefaultScreen(m_peer);
    // The user works in the main window first: the panel does not have the focus when it is clicked.
    XTestFakeMotionEvent(m_peer, screen, 200, 200, CurrentTime);
    XTestFakeButtonEvent(m_peer, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_peer, 1, False, CurrentTime);
    XSync(m_peer, False);
    ASSERT_TRUE(WaitFor([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_peer, &focus, &revert);
        return focus == XOf(main) && GetActiveWindow() == main;
    }));
    XTestFakeMotionEvent(m_peer, screen, 600, 300, CurrentTime);
    XTestFakeButtonEvent(m_peer, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_peer, 1, False, CurrentTime);
    XSync(m_peer, False);
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == edit; })) << "the panel did not take the focus";
    for (KeySym key : {XK_a, XK_b, XK_c}) {
        const KeyCode code = XKeysymToKeycode(m_peer, key);
        XTestFakeKeyEvent(m_peer, code, True, CurrentTime);
        XTestFakeKeyEvent(m_peer, code, False, CurrentTime);
    }
    XSync(m_peer, False);
    EXPECT_TRUE(WaitFor([&] {
        wchar_t text[16]{};
        GetWindowText(edit, text, 16);
        return std::wstring(text) == L"abc";
    }));
    DestroyWindow(main);
}

// A press on the program's own caption hands the drag to the window manager: the window goes where the
// pointer takes it.
TEST_F(X11WindowManagerTest, ADragByTheProgramsCaptionIsTheWindowManagers) {
    Open();
    const HWND main = Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {100, 100, 500, 400}, nullptr);
    Recorder::Get().On(main, WM_NCHITTEST, [](HWND, WPARAM, LPARAM) -> LRESULT { return HTCAPTION; });
    ASSERT_TRUE(WaitFor([&] { return Shown(XOf(main)); }));
    const int screen = DefaultScreen(m_peer);
    Window focusBefore = 0;
    int revertBefore = 0;
    XGetInputFocus(m_peer, &focusBefore, &revertBefore);
    XTestFakeMotionEvent(m_peer, screen, 200, 120, CurrentTime);
    XTestFakeButtonEvent(m_peer, 1, True, CurrentTime);
    XSync(m_peer, False);
    // The window manager takes the drag in its own time: the pointer goes on to the end until it follows.
    // (The pointer moves every time: one resting at the end tells a move that began late nothing.)
    const bool moved = WaitFor([&] {
        XTestFakeMotionEvent(m_peer, screen, 259, 189, CurrentTime);
        XTestFakeMotionEvent(m_peer, screen, 260, 190, CurrentTime);
        XSync(m_peer, False);
        const POINT shown = ScreenCorner(XOf(main));
        return shown.x == 160 && shown.y == 170;
    });
    XTestFakeButtonEvent(m_peer, 1, False, CurrentTime);
    XSync(m_peer, False);
    EXPECT_TRUE(moved) << "the window did not follow the drag; presses on the caption: "
                       << Recorder::Get().Count(main, WM_NCLBUTTONDOWN)
                       << ", system commands: " << Recorder::Get().Count(main, WM_SYSCOMMAND) << ", at "
                       << ScreenCorner(XOf(main)).x << "," << ScreenCorner(XOf(main)).y << ", focused before "
                       << (focusBefore == XOf(main));
    EXPECT_TRUE(WaitFor([&] {
        RECT r{};
        GetWindowRect(main, &r);
        return r.left == 160 && r.top == 170;
    }));
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "the window system still holds the button";
}

// The X server goes away under a running program (the user logged out): the program's hook saves, a line goes
// to the console, and the process ends with 0 instead of Xlib's exit; a process without a hook ends with 1,
// as Xlib would have it. Each played in a child process on a server of its own.
TEST_F(X11WindowManagerTest, TheDisplayGoingAwaySavesAndEndsTheProgram) {
    struct Case {
        const char* name;
        bool hook;
        int exitCode;
    };
    for (const Case& c : {Case{"with the program's hook", true, 0}, Case{"without a hook", false, 1}}) {
        SCOPED_TRACE(c.name);
        testing_support::XvfbServer server;
        ASSERT_TRUE(server.Start()) << server.Failure();
        int ready[2];
        int output[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(output[1], 2);
            if (c.hook) ui::SetDisplayLostHook([] { (void)!write(2, "hook ran\n", 9); });
            std::unique_ptr<ui::X11Backend> backend = ui::X11Backend::Open(server.Display());
            if (!backend) _exit(3);
            ui::SetBackend(std::move(backend));
            (void)Popup(L"Main", WS_POPUP | WS_VISIBLE, 0, {0, 0, 200, 200}, nullptr);
            (void)!write(ready[1], "r", 1);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
            _exit(4);
        }
        close(ready[1]);
        close(output[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        server.Stop();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::string text;
        char buffer[256];
        ssize_t n = 0;
        while ((n = read(output[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(ready[0]);
        close(output[0]);
        ASSERT_TRUE(WIFEXITED(status)) << text;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << text;
        EXPECT_NE(text.find("the X display is gone"), std::string::npos) << text;
        EXPECT_EQ(text.find("hook ran") != std::string::npos, c.hook) << text;
        EXPECT_EQ(text.find("X connection"), std::string::npos) << text;
    }
}

}  // namespace

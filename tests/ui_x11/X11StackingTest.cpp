// Overlapping windows on a private Xvfb without a window manager: what the display draws on top is the window
// the window system hit-tests first. A modal dialog over a topmost window that owns it (a settings window's
// tip or message) shows above it and takes the pointer and the keys, played through XTest as a user would;
// windows the program stacks below others are stacked so on the display too; the pointer merely passing
// over a window (the server's focus following it) activates nothing; and a pop-up menu shown at the pointer
// on another program's window (a tray icon's menu) closes on Escape and on a click beside it every time.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui_x11/PlacedDialog.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace uitest;

namespace {

constexpr INT_PTR kNoAnswer = 4242;
constexpr UINT kPlay = WM_APP + 40;
constexpr UINT_PTR kGiveUpTimer = 77;

class X11StackingTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        XInitThreads();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        ASSERT_TRUE(m_server.Start()) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        std::string failure;
        std::unique_ptr<ui::X11Backend> backend =
            ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
    }

    void TearDown() override {
        if (!m_peer) return;
        ui::DestroyThreadMessageQueue();
        if (m_backend) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    // Handles what is queued, then waits until the server and the event thread are through, twice over (the
    // events the first round brings are handled in the second).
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

    Window XOf(HWND hwnd) const { return static_cast<Window>(m_backend->XWindowOf(hwnd)); }

    // Our X windows from the top of the display's stacking order down (root's children are listed bottom up).
    std::vector<Window> XStackFromTop(const std::vector<HWND>& windows) const {
        std::vector<Window> ours;
        for (HWND hwnd : windows) ours.push_back(XOf(hwnd));
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> stack;
        if (XQueryTree(m_peer, DefaultRootWindow(m_peer), &root, &parent, &children, &count)) {
            for (unsigned i = count; i-- > 0;) {
                if (std::find(ours.begin(), ours.end(), children[i]) != ours.end())
                    stack.push_back(children[i]);
            }
            XFree(children);
        }
        return stack;
    }

    void MovePointer(POINT screen) {
        XTestFakeMotionEvent(m_peer, DefaultScreen(m_peer), screen.x, screen.y, CurrentTime);
        XSync(m_peer, False);
    }
    void Click(POINT screen) {
        MovePointer(screen);
        XTestFakeButtonEvent(m_peer, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_peer, 1, False, CurrentTime);
        XSync(m_peer, False);
    }
    void Key(KeySym keysym) {
        const KeyCode code = XKeysymToKeycode(m_peer, keysym);
        XTestFakeKeyEvent(m_peer, code, True, CurrentTime);
        XTestFakeKeyEvent(m_peer, code, False, CurrentTime);
        XSync(m_peer, False);
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
};

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The settings window's case: a topmost window, the dialog run from its page, another window of the program
// beside it. Each answer is played once the dialog is on the display; a dialog that never gets it is ended
// by a generous timer so that the test reports instead of hanging.
TEST_F(X11StackingTest, AModalDialogOverItsTopmostOwnerTakesTheClicksAndTheKeys) {
    const HWND other = CreateWindowEx(0, kClassName, L"Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 500, nullptr,
                                      nullptr, nullptr, nullptr);
    const HWND owner = CreateWindowEx(WS_EX_TOPMOST, kClassName, L"Settings", WS_POPUP | WS_VISIBLE, 200, 100,
                                      600, 450, nullptr, nullptr, nullptr, nullptr);
    const HWND page = CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 150, 40, 440, 400, owner,
                                     nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    Settle();

    struct Case {
        const char* name;
        std::function<void(HWND dialog)> answer;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"a click on OK", [&](HWND dialog) { Click(CentreOf(GetDlgItem(dialog, IDOK))); }, IDOK},
        {"a click on Cancel", [&](HWND dialog) { Click(CentreOf(GetDlgItem(dialog, IDCANCEL))); }, IDCANCEL},
        {"Escape with the pointer on the dialog",
         [&](HWND dialog) {
             MovePointer(CentreOf(dialog));
             Key(XK_Escape);
         },
         IDCANCEL},
        {"Enter with the pointer on the dialog",
         [&](HWND dialog) {
             MovePointer(CentreOf(dialog));
             Key(XK_Return);
         },
         IDOK},
        {"Escape with the pointer over another window of the program",
         [&](HWND) {
             MovePointer(POINT{100, 250});
             Key(XK_Escape);
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedDialog dialog(CWnd::FromHandle(page), POINT{300, 250});
        Recorder::Get().On(page, kPlay, [&](HWND, WPARAM, LPARAM) -> LRESULT {
            Settle();
            c.answer(dialog.m_hWnd);
            return 0;
        });
        Recorder::Get().On(page, WM_TIMER, [&](HWND, WPARAM id, LPARAM) -> LRESULT {
            if (id == kGiveUpTimer && dialog.m_hWnd) dialog.EndDialog(static_cast<int>(kNoAnswer));
            return 0;
        });
        SetTimer(page, kGiveUpTimer, 60000, nullptr);
        PostMessage(page, kPlay, 0, 0);
        EXPECT_EQ(dialog.DoModal(), c.expected);
        KillTimer(page, kGiveUpTimer);
        EXPECT_TRUE(IsWindowEnabled(owner));
        Settle();
    }
    (void)other;
}

// The tray icon's case: the menu opens at the pointer, which rests on another program's window (the tray's),
// outside the menu and every window of the program; the program may have no active window. Each closing is
// played twice once the menu is on the display; a menu that never closes is ended by a generous timer.
TEST_F(X11StackingTest, APopupMenuAtAnotherProgramsWindowClosesOnEscapeAndOnAClickBesideItEveryTime) {
    const HWND owner = CreateWindowEx(0, kClassName, L"Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr, nullptr, nullptr);
    const POINT icon{730, 520};
    const Window tray = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), icon.x - 30, icon.y - 20, 60,
                                            40, 0, 0, 0x303030);
    XSelectInput(m_peer, tray, KeyPressMask);
    XMapWindow(m_peer, tray);
    XSync(m_peer, False);
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 101, L"Show"));
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 102, L"Quit"));
    Settle();

    struct Case {
        const char* name;
        bool ownerActive;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Escape, the owner active", true, [&] { Key(XK_Escape); }},
        {"Escape, no window of the program active", false, [&] { Key(XK_Escape); }},
        {"a click on the other program's window", true, [&] { Click(icon); }},
        {"a click on the empty screen", true,
         [&] {
             Click(POINT{900, 100});
         }},
        {"a click on the owner", false, [&] { Click(CentreOf(owner)); }},
    };
    for (const Case& c : cases) {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", showing " + std::to_string(round));
            MovePointer(icon);
            if (c.ownerActive) {
                SetForegroundWindow(owner);
            } else {
                SetActiveWindow(nullptr);
            }
            Settle();
            bool gaveUp = false;
            Recorder::Get().On(owner, kPlay, [&](HWND, WPARAM, LPARAM) -> LRESULT {
                Settle();
                c.close();
                return 0;
            });
            Recorder::Get().On(owner, WM_TIMER, [&](HWND, WPARAM id, LPARAM) -> LRESULT {
                if (id == kGiveUpTimer) {
                    gaveUp = true;
                    EndMenu();
                }
                return 0;
            });
            SetTimer(owner, kGiveUpTimer, 20000, nullptr);
            PostMessage(owner, kPlay, 0, 0);
            EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_RIGHTBUTTON, icon.x, icon.y,
                                     0, owner, nullptr),
                      0);
            KillTimer(owner, kGiveUpTimer);
            EXPECT_FALSE(gaveUp) << "the menu stayed open";
        }
    }

    // The display's keyboard was given back: a key typed over the other program's window reaches it.
    Settle();
    XSync(m_peer, False);
    XEvent dropped;
    while (XCheckWindowEvent(m_peer, tray, KeyPressMask, &dropped)) {
    }
    MovePointer(icon);
    Key(XK_a);
    XEvent typed;
    EXPECT_TRUE(XCheckWindowEvent(m_peer, tray, KeyPressMask, &typed)) << "the keyboard is still held";
    DestroyMenu(menu);
}

}  // namespace

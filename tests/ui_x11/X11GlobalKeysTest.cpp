// Global keys on a private Xvfb: keys typed through XTEST into another X client's window reach the global
// key observer with their modifiers and show in GetAsyncKeyState and GetKeyState; a watched combination with
// Ctrl, Alt or the Windows key is grabbed (the other client no longer gets it) whatever Num Lock says, one
// without them (Escape) is watched but left to the focused window, Alt+A and Ctrl+B are told apart, a
// combination another client holds is refused with a Warning, and while suspended nothing is grabbed.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11GlobalKeys.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace uitest;

namespace {

std::mutex g_logMutex;
std::vector<std::string> g_log;

void CollectLog(platform_log::Level level, const char* line) {
    std::lock_guard lock(g_logMutex);
    g_log.push_back(std::string(level == platform_log::Level::Warning ? "Warning: " : "Error: ") + line);
}

class X11GlobalKeysTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        XInitThreads();
        ASSERT_TRUE(m_server.Start("320x240x24")) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        // The other program: a mapped window with the keyboard focus.
        m_window = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(m_peer, m_window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(m_peer, m_window);
        XEvent mapped;
        XWindowEvent(m_peer, m_window, StructureNotifyMask, &mapped);
        XSetInputFocus(m_peer, m_window, RevertToParent, CurrentTime);
        XSync(m_peer, False);
        ui::SetGlobalKeyObserver([this](const ui::GlobalKeyEvent& event) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
            m_changed.notify_all();
        });
        m_previousSink = platform_log::SetSink(&CollectLog);
        ASSERT_TRUE(ui::InstallX11GlobalKeys(m_server.Display().c_str()));
    }
    void TearDown() override {
        if (!m_peer) return;
        ui::RemoveX11GlobalKeys();
        ui::SetGlobalKeyObserver(nullptr);
        ui::SuspendGlobalKeys(false);
        ui::WatchGlobalKeys({});
        platform_log::SetSink(m_previousSink);
        {
            std::lock_guard lock(g_logMutex);
            g_log.clear();
        }
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    void Key(KeySym keysym, bool down) {
        XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, keysym), down ? True : False, CurrentTime);
        XSync(m_peer, False);
    }
    // Presses key with the modifiers held, releasing in nesting order, and waits until the observer saw the
    // key's release.
    void Chord(std::initializer_list<KeySym> modifiers, KeySym key, int vk) {
        for (KeySym modifier : modifiers) Key(modifier, true);
        Key(key, true);
        Key(key, false);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) Key(*it, false);
        ASSERT_TRUE(WaitFor(vk, false)) << "the observer saw the release of key " << vk;
    }
    // Waits (bounded) until the observer saw the key go down or up; the events until then stay.
    bool WaitFor(int vk, bool down) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const ui::GlobalKeyEvent& event : m_events) {
                if (event.virtualKey == vk && event.down == down) return true;
            }
            return false;
        });
    }
    std::vector<ui::GlobalKeyEvent> TakeEvents() {
        std::lock_guard lock(m_mutex);
        std::vector<ui::GlobalKeyEvent> events;
        events.swap(m_events);
        return events;
    }
    // The observed press of a key (the last one).
    static const ui::GlobalKeyEvent* PressOf(const std::vector<ui::GlobalKeyEvent>& events, int vk) {
        const ui::GlobalKeyEvent* found = nullptr;
        for (const ui::GlobalKeyEvent& event : events) {
            if (event.virtualKey == vk && event.down) found = &event;
        }
        return found;
    }
    // Whether the other program's window got a press of the key since the last call.
    bool PeerGotPress(KeySym keysym) {
        XSync(m_peer, False);
        bool got = false;
        XEvent event;
        while (XCheckWindowEvent(m_peer, m_window, KeyPressMask | KeyReleaseMask, &event)) {
            if (event.type == KeyPress && event.xkey.keycode == XKeysymToKeycode(m_peer, keysym)) got = true;
        }
        return got;
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    Window m_window = 0;
    platform_log::Sink m_previousSink = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ui::GlobalKeyEvent> m_events;
};

TEST_F(X11GlobalKeysTest, AKeyTypedIntoAnotherProgramReachesTheObserverAndTheKeyState) {
    Key(XK_Control_L, true);
    Key(XK_Shift_L, true);
    Key(XK_s, true);
    ASSERT_TRUE(WaitFor('S', true));
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState('S'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    Key(XK_s, false);
    Key(XK_Shift_L, false);
    Key(XK_Control_L, false);
    ASSERT_TRUE(WaitFor(VK_CONTROL, false));
    EXPECT_EQ(GetAsyncKeyState('S'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);

    const std::vector<ui::GlobalKeyEvent> events = TakeEvents();
    const ui::GlobalKeyEvent* press = PressOf(events, 'S');
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->modifiers, MOD_CONTROL | MOD_SHIFT) << "the modifiers held before the key";
    EXPECT_FALSE(press->watched);
    EXPECT_TRUE(PeerGotPress(XK_s)) << "an unwatched key stays with the program that has the focus";
}

TEST_F(X11GlobalKeysTest, WatchedCombinationsAreGrabbedAndToldApartWhateverNumLock) {
    EXPECT_TRUE(
        ui::WatchGlobalKeys({{'A', MOD_ALT}, {'B', MOD_CONTROL}, {VK_ESCAPE, 0}, {'C', MOD_SHIFT}}).empty());
    struct Case {
        const char* name;
        std::initializer_list<KeySym> modifiers;
        KeySym key;
        int vk;
        UINT modifiersSeen;
        bool watched;
        bool grabbed;
    };
    const Case cases[] = {
        {"Alt+A", {XK_Alt_L}, XK_a, 'A', MOD_ALT, true, true},
        {"Ctrl+B", {XK_Control_L}, XK_b, 'B', MOD_CONTROL, true, true},
        {"Ctrl+A", {XK_Control_L}, XK_a, 'A', MOD_CONTROL, false, false},
        {"Alt+B", {XK_Alt_L}, XK_b, 'B', MOD_ALT, false, false},
        {"A", {}, XK_a, 'A', 0, false, false},
        // Watched, but a key that dialogs and text fields answer stays with the window that has the focus.
        {"Escape", {}, XK_Escape, VK_ESCAPE, 0, true, false},
        {"Shift+C", {XK_Shift_L}, XK_c, 'C', MOD_SHIFT, true, false},
    };
    for (const bool numLock : {false, true}) {
        if (numLock) {
            Key(XK_Num_Lock, true);
            Key(XK_Num_Lock, false);
            Window root = 0;
            Window child = 0;
            int x = 0;
            int y = 0;
            unsigned mask = 0;
            XQueryPointer(m_peer, m_window, &root, &child, &x, &y, &x, &y, &mask);
            ASSERT_NE(mask & XkbKeysymToModifiers(m_peer, XK_Num_Lock), 0u) << "Num Lock is on";
        }
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (numLock ? " with Num Lock" : "");
            PeerGotPress(c.key);
            TakeEvents();
            Chord(c.modifiers, c.key, c.vk);
            const std::vector<ui::GlobalKeyEvent> events = TakeEvents();
            const ui::GlobalKeyEvent* press = PressOf(events, c.vk);
            ASSERT_NE(press, nullptr) << name;
            EXPECT_EQ(press->modifiers, c.modifiersSeen) << name;
            EXPECT_EQ(press->watched, c.watched) << name;
            EXPECT_EQ(PeerGotPress(c.key), !c.grabbed) << name << ": only a watched combination is grabbed";
        }
    }
}

TEST_F(X11GlobalKeysTest, ACombinationAnotherProgramHoldsIsRefusedWithAWarning) {
    const KeyCode f9 = XKeysymToKeycode(m_peer, XK_F9);
    XGrabKey(m_peer, f9, ControlMask, DefaultRootWindow(m_peer), False, GrabModeAsync, GrabModeAsync);
    XSync(m_peer, False);
    const std::vector<ui::KeyCombination> refused = ui::WatchGlobalKeys({{VK_F9, MOD_CONTROL}, {VK_F10, 0}});
    EXPECT_EQ(refused, (std::vector<ui::KeyCombination>{{VK_F9, MOD_CONTROL}}));
    {
        std::lock_guard lock(g_logMutex);
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_EQ(g_log[0].rfind("Warning: Another program holds the hot key", 0), 0u) << g_log[0];
    }
    // Once the other program lets go, renewing takes it.
    XUngrabKey(m_peer, f9, ControlMask, DefaultRootWindow(m_peer));
    XSync(m_peer, False);
    EXPECT_TRUE(ui::RenewGlobalKeys().empty());
    PeerGotPress(XK_F9);
    Chord({XK_Control_L}, XK_F9, VK_F9);
    EXPECT_FALSE(PeerGotPress(XK_F9));
}

// The program opens its display backend after the global keys' connection: the backend's error handling is
// chained to theirs, so a combination another program holds is still seen as refused.
TEST_F(X11GlobalKeysTest, ACombinationAnotherProgramHoldsIsStillRefusedOnceTheDisplayBackendIsOpen) {
    std::unique_ptr<ui::X11Backend> backend = ui::X11Backend::Open(m_server.Display());
    ASSERT_NE(backend, nullptr);
    const KeyCode f9 = XKeysymToKeycode(m_peer, XK_F9);
    XGrabKey(m_peer, f9, ControlMask, DefaultRootWindow(m_peer), False, GrabModeAsync, GrabModeAsync);
    XSync(m_peer, False);
    EXPECT_EQ(ui::WatchGlobalKeys({{VK_F9, MOD_CONTROL}}),
              (std::vector<ui::KeyCombination>{{VK_F9, MOD_CONTROL}}));
    XUngrabKey(m_peer, f9, ControlMask, DefaultRootWindow(m_peer));
    XSync(m_peer, False);
    EXPECT_TRUE(ui::RenewGlobalKeys().empty());
    backend->Close();
}

TEST_F(X11GlobalKeysTest, WhileSuspendedNothingIsGrabbed) {
    ui::WatchGlobalKeys({{'A', MOD_ALT}});
    ui::SuspendGlobalKeys(true);
    PeerGotPress(XK_a);
    Chord({XK_Alt_L}, XK_a, 'A');
    const ui::GlobalKeyEvent* press = nullptr;
    const std::vector<ui::GlobalKeyEvent> events = TakeEvents();
    press = PressOf(events, 'A');
    ASSERT_NE(press, nullptr);
    EXPECT_FALSE(press->watched);
    EXPECT_TRUE(PeerGotPress(XK_a)) << "the key reaches the focused field";

    ui::SuspendGlobalKeys(false);
    Chord({XK_Alt_L}, XK_a, 'A');
    const std::vector<ui::GlobalKeyEvent> resumed = TakeEvents();
    press = PressOf(resumed, 'A');
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->watched);
    EXPECT_FALSE(PeerGotPress(XK_a));
}

}  // namespace

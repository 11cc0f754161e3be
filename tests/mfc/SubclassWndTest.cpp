// Window hooks: a chain on one window sees messages newest first and passes them on, unhooking from the
// middle or the head keeps the rest working, destroying the window removes every hook and gives the window
// its first procedure back for WM_NCDESTROY, the last-sent-message record follows re-entrant messages, and
// hooks sit above the class library's own subclassing of the same window.
#include <string>
#include <vector>

#include "platform/mfc/CSubclassWnd.h"
#include "platform/mfc/CWnd.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr UINT kPing = WM_USER + 10;
constexpr UINT kNested = WM_USER + 11;
constexpr UINT kSwallowed = WM_USER + 12;

std::vector<std::string> g_trace;

class CNamedHook : public CSubclassWnd {
public:
    explicit CNamedHook(std::string name) : m_name(std::move(name)) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPing || message == WM_NCDESTROY) g_trace.push_back(m_name);
        if (message == kSwallowed && m_name == "swallower") return 99;
        if (message == kNested && wParam == 0 && m_name == "reentrant") {
            // Re-entry: the nested message sees its own values, the outer ones come back afterwards.
            const MSG* before = CWnd::GetCurrentMessage();
            EXPECT_EQ(before->message, kNested);
            SendMessage(m_hWnd, kNested, 1, 0);
            const MSG* after = CWnd::GetCurrentMessage();
            EXPECT_EQ(after->message, kNested);
            EXPECT_EQ(after->wParam, 0u);
            EXPECT_EQ(after->hwnd, m_hWnd);
            return Default() + 100;
        }
        if (message == kNested && wParam == 1) {
            EXPECT_EQ(CWnd::GetCurrentMessage()->wParam, 1u);
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
};

class SubclassWndTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_trace.clear();
    }
    WNDPROC ProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC)); }
};

TEST_F(SubclassWndTest, NewestHookSeesMessagesFirstAndPassesThemOn) {
    const HWND hwnd = MakeWindow();
    Recorder::Get().On(hwnd, kPing, [](HWND, WPARAM, LPARAM) -> LRESULT {
        g_trace.push_back("window");
        return 7;
    });
    CNamedHook older("older");
    CNamedHook newer("newer");
    EXPECT_FALSE(older.IsHooked());
    EXPECT_TRUE(older.HookWindowHandle(hwnd));
    const WNDPROC hooked = ProcOf(hwnd);
    EXPECT_TRUE(newer.HookWindowHandle(hwnd));
    EXPECT_EQ(ProcOf(hwnd), hooked);  // one procedure for the whole chain
    EXPECT_TRUE(older.IsHooked());

    EXPECT_EQ(SendMessage(hwnd, kPing, 0, 0), 7);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"newer", "older", "window"}));
    DestroyWindow(hwnd);
}

TEST_F(SubclassWndTest, UnhookingAnyPlaceOfTheChainKeepsTheOthers) {
    // Each row: the hook to take out of a chain of three (a oldest, c newest) and what then sees kPing.
    struct Case {
        int remove;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {0, {"c", "b", "window"}},
        {1, {"c", "a", "window"}},
        {2, {"b", "a", "window"}},
    };
    for (const Case& c : cases) {
        const HWND hwnd = MakeWindow();
        const WNDPROC original = ProcOf(hwnd);
        Recorder::Get().On(hwnd, kPing, [](HWND, WPARAM, LPARAM) -> LRESULT {
            g_trace.push_back("window");
            return 0;
        });
        CNamedHook hooks[3] = {CNamedHook("a"), CNamedHook("b"), CNamedHook("c")};
        for (CNamedHook& h : hooks) h.HookWindowHandle(hwnd);
        const WNDPROC hooked = ProcOf(hwnd);
        hooks[c.remove].HookWindowHandle(nullptr);
        EXPECT_FALSE(hooks[c.remove].IsHooked()) << c.remove;
        EXPECT_EQ(ProcOf(hwnd), hooked) << c.remove;
        g_trace.clear();
        SendMessage(hwnd, kPing, 0, 0);
        EXPECT_EQ(g_trace, c.after) << "removed " << c.remove;
        // Taking out the rest puts the first procedure back.
        for (CNamedHook& h : hooks) h.HookWindowHandle(nullptr);
        EXPECT_EQ(ProcOf(hwnd), original) << c.remove;
        g_trace.clear();
        SendMessage(hwnd, kPing, 0, 0);
        EXPECT_EQ(g_trace, (std::vector<std::string>{"window"})) << c.remove;
        DestroyWindow(hwnd);
    }
}

TEST_F(SubclassWndTest, DestroyingTheWindowRemovesEveryHook) {
    const HWND hwnd = MakeWindow();
    CNamedHook older("older");
    CNamedHook newer("newer");
    older.HookWindow(CWnd::FromHandle(hwnd));
    newer.HookWindowHandle(hwnd);
    DestroyWindow(hwnd);
    // Neither hook saw WM_NCDESTROY: the window's own procedure handled it.
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_NCDESTROY), 1);
    EXPECT_FALSE(older.IsHooked());
    EXPECT_FALSE(newer.IsHooked());
    // A new window in the same place starts without hooks.
    const HWND next = MakeWindow();
    SendMessage(next, kPing, 0, 0);
    EXPECT_TRUE(g_trace.empty());
    DestroyWindow(next);
}

TEST_F(SubclassWndTest, HooksCanSwallowMessagesAndReenter) {
    const HWND hwnd = MakeWindow();
    CNamedHook swallower("swallower");
    CNamedHook reentrant("reentrant");
    swallower.HookWindowHandle(hwnd);
    reentrant.HookWindowHandle(hwnd);
    EXPECT_EQ(SendMessage(hwnd, kSwallowed, 0, 0), 99);
    EXPECT_EQ(Recorder::Get().Count(hwnd, kSwallowed), 0);
    // The outer kNested passes on through Default() after the nested one: the window sees both.
    EXPECT_EQ(SendMessage(hwnd, kNested, 0, 0), 100);
    EXPECT_EQ(Recorder::Get().Count(hwnd, kNested), 2);
    DestroyWindow(hwnd);
}

TEST_F(SubclassWndTest, HookingAgainMovesTheHook) {
    const HWND first = MakeWindow();
    const HWND second = MakeWindow();
    const WNDPROC original = ProcOf(first);
    {
        CNamedHook hook("hook");
        hook.HookWindowHandle(first);
        hook.HookWindowHandle(first);  // twice on one window: still one link in the chain
        g_trace.clear();
        SendMessage(first, kPing, 0, 0);
        EXPECT_EQ(g_trace, (std::vector<std::string>{"hook"}));
        hook.HookWindowHandle(second);
        EXPECT_EQ(ProcOf(first), original);
        g_trace.clear();
        SendMessage(first, kPing, 0, 0);
        SendMessage(second, kPing, 0, 0);
        EXPECT_EQ(g_trace, (std::vector<std::string>{"hook"}));
    }
    // The hook's destructor unhooked it.
    EXPECT_EQ(ProcOf(second), original);
    DestroyWindow(first);
    DestroyWindow(second);
}

// A window object whose handler records that it ran.
class CTarget : public CWnd {
public:
    int pings = 0;

protected:
    static const CMessageTable& MessageTable() {
        static const CMessageTable table =
            CMessageTable::Builder<CTarget>(&CWnd::MessageTable()).Message(kPing, &CTarget::OnPing).Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    LRESULT OnPing(WPARAM, LPARAM) {
        ++pings;
        g_trace.push_back("object");
        return 3;
    }
};

TEST_F(SubclassWndTest, HooksSitAboveTheWindowObject) {
    CTarget target;
    ASSERT_TRUE(target.SubclassWindow(MakeWindow()));
    CNamedHook hook("hook");
    hook.HookWindow(&target);
    EXPECT_EQ(SendMessage(target, kPing, 0, 0), 3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"hook", "object"}));
    // The object cannot leave while the hook sits above it; the hook can.
    EXPECT_EQ(target.UnsubclassWindow(), nullptr);
    hook.HookWindowHandle(nullptr);
    g_trace.clear();
    EXPECT_EQ(SendMessage(target, kPing, 0, 0), 3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"object"}));
    // Destroying the window reaches the object through the chain's first procedure.
    hook.HookWindow(&target);
    target.DestroyWindow();
    EXPECT_EQ(target.m_hWnd, nullptr);
    EXPECT_FALSE(hook.IsHooked());
}

TEST_F(SubclassWndTest, AnObjectSubclassingAboveTheChainKeepsItsMessagesWhenTheHooksGo) {
    const HWND hwnd = MakeWindow();
    Recorder::Get().On(hwnd, kPing, [](HWND, WPARAM, LPARAM) -> LRESULT {
        g_trace.push_back("window");
        return 0;
    });
    CNamedHook hook("hook");
    hook.HookWindowHandle(hwnd);
    CTarget target;
    ASSERT_TRUE(target.SubclassWindow(hwnd));
    hook.HookWindowHandle(nullptr);
    EXPECT_EQ(SendMessage(hwnd, kPing, 0, 0), 3);
    EXPECT_EQ(SendMessage(hwnd, kPing + 100, 0, 0), 0);
    EXPECT_EQ(Recorder::Get().Count(hwnd, kPing + 100), 1);  // still reaches the first procedure
    // Hooking again after that joins the same chain procedure.
    CNamedHook again("again");
    again.HookWindowHandle(hwnd);
    g_trace.clear();
    SendMessage(hwnd, kPing, 0, 0);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"object"}));  // the object sits above and handles it
    target.DestroyWindow();
    EXPECT_FALSE(again.IsHooked());
}

}  // namespace

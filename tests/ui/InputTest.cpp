// Input driven through the headless backend: mouse capture, hover and leave tracking, double clicks on the
// driven clock, cursor choice, keyboard focus, virtual keys and the characters they type, key state as seen
// by GetKeyState and GetAsyncKeyState, and activation by calls and by clicks.
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
namespace headless = ui::headless;

namespace {

constexpr const wchar_t* kDoubleClass = L"DoubleClickWindow";
const HCURSOR kClassCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x5150));

class InputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000, 1000);
        WNDCLASS wc;
        if (!GetClassInfo(nullptr, kDoubleClass, &wc)) {
            wc = WNDCLASS{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = RecordingProc;
            wc.hCursor = kClassCursor;
            wc.lpszClassName = kDoubleClass;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
    }
    void TearDown() override {
        headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }

    static HWND Make(const wchar_t* cls, HWND parent, DWORD style, int x, int y, int w, int h) {
        return CreateWindowEx(0, cls, L"", style | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }

    // The mouse and key messages that reached a window since the last Clear, with their parameters.
    static std::vector<Call> InputCalls(std::initializer_list<UINT> messages) {
        std::vector<Call> out;
        for (const Call& call : Recorder::Get().Calls()) {
            for (UINT m : messages) {
                if (call.message == m) out.push_back(call);
            }
        }
        return out;
    }
};

TEST_F(InputTest, CaptureKeepsTheMouseWhereverThePointerGoes) {
    HWND left = Make(kClassName, nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND right = Make(kClassName, nullptr, WS_POPUP, 200, 0, 100, 100);
    Recorder::Get().On(left, WM_LBUTTONDOWN, [](HWND h, WPARAM, LPARAM) -> LRESULT {
        SetCapture(h);
        return 0;
    });
    headless::MouseMove(50, 50);
    headless::MouseDown(headless::Button::Left);
    Pump();
    ASSERT_EQ(GetCapture(), left);
    Recorder::Get().Clear();

    headless::MouseMove(250, 10);  // over the other window
    headless::MouseUp(headless::Button::Left);
    Pump();
    const auto moves = InputCalls({WM_MOUSEMOVE, WM_LBUTTONUP});
    ASSERT_EQ(moves.size(), 2u);
    for (const Call& call : moves) EXPECT_EQ(call.hwnd, left);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 250);  // in the capturing window's coordinates
    EXPECT_EQ(moves[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(moves[1].wParam & MK_LBUTTON, 0u);
    EXPECT_TRUE(InputCalls({WM_SETCURSOR}).empty());  // the capture window owns the cursor

    // Capture changing hands, then released: the loser is told who took it.
    EXPECT_EQ(SetCapture(right), left);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    const auto changes = InputCalls({WM_CAPTURECHANGED});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].hwnd, left);
    EXPECT_EQ(changes[0].lParam, reinterpret_cast<LPARAM>(right));
    EXPECT_EQ(changes[1].hwnd, right);
    EXPECT_EQ(changes[1].lParam, 0);

    // Without capture the pointer's window gets the move; a destroyed capture window releases it.
    Recorder::Get().Clear();
    headless::MouseMove(260, 20);
    Pump();
    ASSERT_EQ(InputCalls({WM_MOUSEMOVE}).size(), 1u);
    EXPECT_EQ(InputCalls({WM_MOUSEMOVE})[0].hwnd, right);
    SetCapture(right);
    DestroyWindow(right);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, HoverFiresOnceAfterTheRestPeriodAndLeaveWhenThePointerGoes) {
    HWND hwnd = Make(kClassName, nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND other = Make(kClassName, nullptr, WS_POPUP, 200, 0, 100, 100);
    headless::MouseMove(10, 10);
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = hwnd;
    track.dwHoverTime = 100;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    Recorder::Get().Clear();

    sys::Clock::Advance(60);
    Pump();
    headless::MouseMove(12, 14);  // moving restarts the rest period
    sys::Clock::Advance(60);
    Pump();
    EXPECT_TRUE(InputCalls({WM_MOUSEHOVER}).empty());
    sys::Clock::Advance(40);
    Pump();
    auto hovers = InputCalls({WM_MOUSEHOVER});
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].lParam, MAKELPARAM(12, 14));
    sys::Clock::Advance(500);
    Pump();
    EXPECT_EQ(InputCalls({WM_MOUSEHOVER}).size(), 1u);

    // Leave tracking is still on: it fires once when the pointer moves to another window.
    TRACKMOUSEEVENT query;
    query.dwFlags = TME_QUERY;
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, TME_LEAVE);
    EXPECT_EQ(query.hwndTrack, hwnd);
    headless::MouseMove(250, 10);
    headless::MouseMove(260, 10);
    Pump();
    const auto leaves = InputCalls({WM_MOUSELEAVE});
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].hwnd, hwnd);

    // Tracking a window the pointer is not over reports the leave at once; cancelling stops tracking.
    Recorder::Get().Clear();
    track.dwFlags = TME_LEAVE;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_EQ(InputCalls({WM_MOUSELEAVE}).size(), 1u);
    track.hwndTrack = other;
    track.dwFlags = TME_LEAVE;
    TrackMouseEvent(&track);
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    headless::MouseMove(10, 10);
    Pump();
    EXPECT_EQ(InputCalls({WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheTimeAndThePlace) {
    HWND plain = Make(kClassName, nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND doubles = Make(kDoubleClass, nullptr, WS_POPUP, 200, 0, 100, 100);
    const UINT limit = GetDoubleClickTime();
    struct Case {
        const char* name;
        HWND hwnd;
        int secondX;
        UINT gap;
        UINT secondMessage;
    } cases[] = {
        {"class with CS_DBLCLKS", doubles, 210, 100, WM_LBUTTONDBLCLK},
        {"at the time limit", doubles, 210, limit, WM_LBUTTONDBLCLK},
        {"too slow", doubles, 210, limit + 1, WM_LBUTTONDOWN},
        {"moved too far", doubles, 230, 100, WM_LBUTTONDOWN},
        {"class without CS_DBLCLKS", plain, 10, 100, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        headless::ResetInput();
        Recorder::Get().Clear();
        const int firstX = c.hwnd == plain ? 10 : 210;
        headless::MouseMove(firstX, 10);
        headless::Click();
        sys::Clock::Advance(c.gap);
        headless::MouseMove(c.secondX, 10);
        headless::Click();
        Pump();
        const auto downs = InputCalls({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        ASSERT_EQ(downs.size(), 2u) << c.name;
        EXPECT_EQ(downs[0].message, WM_LBUTTONDOWN) << c.name;
        EXPECT_EQ(downs[1].message, c.secondMessage) << c.name;
        sys::Clock::Advance(limit * 2);
    }
    // A third quick click starts a new pair rather than making another double click.
    Recorder::Get().Clear();
    headless::MouseMove(210, 10);
    for (int i = 0; i < 3; ++i) headless::Click();
    Pump();
    std::vector<UINT> seen;
    for (const Call& call : InputCalls({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})) seen.push_back(call.message);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    // Other buttons count on their own.
    Recorder::Get().Clear();
    sys::Clock::Advance(limit * 2);
    headless::Click(headless::Button::Right);
    headless::Click(headless::Button::Right);
    Pump();
    EXPECT_EQ(InputCalls({WM_RBUTTONDBLCLK}).size(), 1u);
}

TEST_F(InputTest, CursorComesFromTheClassUnlessAParentDecides) {
    HWND parent = Make(kClassName, nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND child = Make(kDoubleClass, parent, WS_CHILD, 10, 10, 20, 20);
    SetCursor(nullptr);
    headless::MouseMove(15, 15);
    EXPECT_EQ(GetCursor(), kClassCursor);
    const auto asks = InputCalls({WM_SETCURSOR});
    ASSERT_EQ(asks.size(), 2u);  // the child, whose default asks its parent first
    EXPECT_EQ(asks[0].hwnd, child);
    EXPECT_EQ(asks[1].hwnd, parent);
    EXPECT_EQ(LOWORD(asks[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(asks[0].lParam), WM_MOUSEMOVE);

    SetCursor(nullptr);
    Recorder::Get().On(parent, WM_SETCURSOR, [](HWND, WPARAM, LPARAM) -> LRESULT { return TRUE; });
    headless::MouseMove(16, 16);
    EXPECT_EQ(GetCursor(), nullptr);
    POINT pos{};
    GetCursorPos(&pos);
    EXPECT_EQ(pos.x, 16);
}

TEST_F(InputTest, HitTestSendsTheRestOfTheWindowNonClientMessages) {
    HWND hwnd = Make(kClassName, nullptr, WS_POPUP, 100, 100, 100, 100);
    // A skin's caption: the top ten rows.
    Recorder::Get().On(hwnd, WM_NCHITTEST, [](HWND h, WPARAM, LPARAM l) -> LRESULT {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ScreenToClient(h, &p);
        return p.y < 10 ? HTCAPTION : HTCLIENT;
    });
    headless::MouseMove(150, 105);
    headless::Click();
    headless::MouseMove(150, 150);
    Pump();
    std::vector<UINT> seen;
    for (const Call& call : InputCalls({WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_MOUSEMOVE})) {
        seen.push_back(call.message);
        if (call.message != WM_MOUSEMOVE) {
            EXPECT_EQ(call.wParam, static_cast<WPARAM>(HTCAPTION));
            EXPECT_EQ(call.lParam, MAKELPARAM(150, 105));  // screen coordinates
        }
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_MOUSEMOVE}));
    const auto cursors = InputCalls({WM_SETCURSOR});
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(LOWORD(cursors.front().lParam), HTCAPTION);
}

TEST_F(InputTest, KeysGoToTheFocusAndTypeCharacters) {
    HWND top = Make(kClassName, nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND edit = Make(kClassName, top, WS_CHILD, 0, 0, 50, 20);
    HWND other = Make(kClassName, top, WS_CHILD, 0, 30, 50, 20);
    Recorder::Get().Clear();
    EXPECT_EQ(SetFocus(edit), top);  // showing the window activated it, which gave it the focus
    EXPECT_EQ(SetFocus(other), edit);
    const auto focus = InputCalls({WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0].hwnd, top);
    EXPECT_EQ(focus[0].message, WM_KILLFOCUS);
    EXPECT_EQ(focus[0].wParam, reinterpret_cast<WPARAM>(edit));
    EXPECT_EQ(focus[1].hwnd, edit);
    EXPECT_EQ(focus[1].message, WM_SETFOCUS);
    EXPECT_EQ(focus[1].wParam, reinterpret_cast<WPARAM>(top));
    EXPECT_EQ(focus[2].hwnd, edit);
    EXPECT_EQ(focus[2].message, WM_KILLFOCUS);
    EXPECT_EQ(focus[3].hwnd, other);
    SetFocus(edit);
    Recorder::Get().Clear();

    // GetAsyncKeyState follows the keyboard now; GetKeyState the messages retrieved so far.
    headless::KeyDown(VK_SHIFT);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.hwnd, edit);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);

    // Typing through TranslateMessage, as a message loop does. Table: keys pressed, characters expected.
    const auto type = [&](std::initializer_list<int> keys) {
        Recorder::Get().Clear();
        for (int key : keys) headless::PressKey(key);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        std::wstring typed;
        for (const Call& call : InputCalls({WM_CHAR})) {
            EXPECT_EQ(call.hwnd, edit);
            typed.push_back(static_cast<wchar_t>(call.wParam));
        }
        return typed;
    };
    EXPECT_EQ(type({'A', '1'}), L"A!");  // shift still down
    headless::KeyUp(VK_SHIFT);
    EXPECT_EQ(type({'A', VK_SPACE, VK_RETURN, VK_F1, VK_LEFT}), L"a \r");
    EXPECT_EQ(type({VK_CAPITAL, 'B', VK_CAPITAL, 'B'}), L"Bb");
    headless::KeyDown(VK_CONTROL);
    EXPECT_EQ(type({'C'}), std::wstring(1, wchar_t{3}));
    headless::KeyUp(VK_CONTROL);
    Pump();

    // Key messages carry the previous state and the transition; Alt makes system keys.
    Recorder::Get().Clear();
    headless::KeyDown('X');
    headless::KeyDown('X');  // auto-repeat
    headless::KeyUp('X');
    headless::KeyDown(VK_MENU);
    headless::KeyDown(VK_F4);
    Pump();
    const auto keys = InputCalls({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN});
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].lParam & (1 << 30), 0);
    EXPECT_NE(keys[1].lParam & (1 << 30), 0);
    EXPECT_EQ(keys[2].message, WM_KEYUP);
    EXPECT_NE(static_cast<DWORD>(keys[2].lParam) & 0x80000000u, 0u);
    EXPECT_EQ(keys[4].message, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[4].wParam, static_cast<WPARAM>(VK_F4));
    headless::KeyUp(VK_F4);
    headless::KeyUp(VK_MENU);

    // Text from an input method, and the wheel, go to the focus too.
    Recorder::Get().Clear();
    headless::TypeText(L"\u4f60\u597d");
    headless::MouseMove(90, 90);
    headless::MouseWheel(-WHEEL_DELTA);
    Pump();
    const auto chars = InputCalls({WM_CHAR});
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, 0x4f60u);
    const auto wheel = InputCalls({WM_MOUSEWHEEL});
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].hwnd, edit);
    EXPECT_EQ(wheel[1].hwnd, top);  // what a child leaves to the default goes to its parent
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 90);  // screen coordinates

    // The focus dies with its window.
    DestroyWindow(edit);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, ActivationMovesBetweenTopLevelWindows) {
    HWND first = Make(kClassName, nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND second = Make(kClassName, nullptr, WS_POPUP, 200, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), second);  // made visible last
    Recorder::Get().Clear();

    EXPECT_EQ(SetActiveWindow(first), second);
    const auto seq = Recorder::Get().Only({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    using Seq = std::vector<std::pair<HWND, UINT>>;
    EXPECT_EQ(seq, (Seq{{second, WM_NCACTIVATE},
                        {second, WM_ACTIVATE},
                        {first, WM_NCACTIVATE},
                        {first, WM_ACTIVATE},
                        {second, WM_KILLFOCUS},
                        {first, WM_SETFOCUS}}));
    const auto activates = InputCalls({WM_ACTIVATE});
    EXPECT_EQ(activates[0].wParam, WA_INACTIVE);
    EXPECT_EQ(activates[0].lParam, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(activates[1].wParam, WA_ACTIVE);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(GetTopWindow(nullptr), first);

    // A click activates the window under the pointer, unless its WM_MOUSEACTIVATE says not to.
    headless::MouseMove(250, 50);
    headless::Click();
    EXPECT_EQ(GetActiveWindow(), second);
    Pump();
    Recorder::Get().On(first, WM_MOUSEACTIVATE,
                       [](HWND, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATE; });
    headless::MouseMove(50, 50);
    headless::Click();
    EXPECT_EQ(GetActiveWindow(), second);
    Recorder::Get().Clear();
    Pump();
    EXPECT_EQ(InputCalls({WM_LBUTTONDOWN}).size(), 1u);  // not eaten

    // Input for a disabled window is dropped.
    EnableWindow(first, FALSE);
    Recorder::Get().Clear();
    headless::Click();
    Pump();
    EXPECT_TRUE(InputCalls({WM_LBUTTONDOWN}).empty());

    ASSERT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(GetActiveWindow(), first);
    ShowWindow(first, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace

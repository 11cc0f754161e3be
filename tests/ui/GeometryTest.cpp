// Window geometry and state: coordinate mapping through nested children, the SetWindowPos message sequence
// and what it reports, z-order with topmost windows, hit testing, ShowWindow and EnableWindow.
#include <string>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

using GeometryTest = UiTest;

HWND Make(HWND parent, DWORD style, int x, int y, int w, int h, DWORD exStyle = 0) {
    return CreateWindowEx(exStyle, kClassName, L"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(GeometryTest, RectanglesAndMappingThroughNestedChildren) {
    HWND top = Make(nullptr, WS_POPUP, 100, 50, 400, 300);
    HWND child = Make(top, WS_CHILD | WS_VISIBLE, 10, 20, 200, 100);
    HWND grandchild = Make(child, WS_CHILD | WS_VISIBLE, 5, 6, 30, 40);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(grandchild, &r));
    EXPECT_TRUE(r == (RECT{115, 76, 145, 116}));
    ASSERT_TRUE(GetClientRect(grandchild, &r));
    EXPECT_TRUE(r == (RECT{0, 0, 30, 40}));

    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(grandchild, &p));
    EXPECT_EQ(p.x, 116);
    EXPECT_EQ(p.y, 78);
    ASSERT_TRUE(ScreenToClient(child, &p));
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);

    POINT points[2] = {{0, 0}, {3, 4}};
    const int offset = MapWindowPoints(grandchild, top, points, 2);
    EXPECT_EQ(static_cast<short>(LOWORD(offset)), 15);
    EXPECT_EQ(static_cast<short>(HIWORD(offset)), 26);
    EXPECT_EQ(points[1].x, 18);
    EXPECT_EQ(points[1].y, 30);
    // Mapping back gives negative offsets.
    const int back = MapWindowPoints(top, grandchild, points, 1);
    EXPECT_EQ(static_cast<short>(LOWORD(back)), -15);
    EXPECT_EQ(points[0].x, 0);

    DestroyWindow(grandchild);
    EXPECT_FALSE(GetWindowRect(grandchild, &r));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_LT(work.bottom, 1080);
}

TEST_F(GeometryTest, SetWindowPosSendsChangingThenChangedThenMoveAndSize) {
    HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 50, 50);
    // The handler of WM_WINDOWPOSCHANGING may change the request: it wins.
    Recorder::Get().On(hwnd, WM_WINDOWPOSCHANGING, [](HWND, WPARAM, LPARAM l) -> LRESULT {
        reinterpret_cast<WINDOWPOS*>(l)->cx = 77;
        return 0;
    });
    WINDOWPOS changed{};
    Recorder::Get().On(hwnd, WM_WINDOWPOSCHANGED, [&](HWND h, WPARAM w, LPARAM l) -> LRESULT {
        changed = *reinterpret_cast<WINDOWPOS*>(l);
        return DefWindowProc(h, WM_WINDOWPOSCHANGED, w, l);
    });
    LPARAM sizeParam = 0;
    LPARAM moveParam = 0;
    Recorder::Get().On(hwnd, WM_SIZE, [&](HWND, WPARAM, LPARAM l) -> LRESULT { return sizeParam = l, 0; });
    Recorder::Get().On(hwnd, WM_MOVE, [&](HWND, WPARAM, LPARAM l) -> LRESULT { return moveParam = l, 0; });

    const auto sequence = [] {
        return Recorder::Get().Only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    };
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 10, 20, 60, 70, SWP_NOZORDER));
    using Seq = std::vector<std::pair<HWND, UINT>>;
    EXPECT_EQ(
        sequence(),
        (Seq{{hwnd, WM_WINDOWPOSCHANGING}, {hwnd, WM_WINDOWPOSCHANGED}, {hwnd, WM_MOVE}, {hwnd, WM_SIZE}}));
    EXPECT_EQ(changed.cx, 77);
    EXPECT_EQ(sizeParam, MAKELPARAM(77, 70));
    EXPECT_EQ(moveParam, MAKELPARAM(10, 20));
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(r == (RECT{10, 20, 87, 90}));

    // Table: what the call asks for, and which of WM_MOVE and WM_SIZE follow.
    struct Case {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        bool move, size;
    } cases[] = {
        {"same place and size", 10, 20, 77, 70, SWP_NOZORDER, false, false},
        {"move only", 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER, true, false},
        {"size ignored with NOSIZE", 30, 20, 500, 500, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, false, false},
        {"size only", 0, 0, 40, 40, SWP_NOMOVE | SWP_NOZORDER, false, true},
    };
    Recorder::Get().On(hwnd, WM_WINDOWPOSCHANGING, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
    for (const Case& c : cases) {
        Recorder::Get().Clear();
        Recorder::Get().On(hwnd, WM_WINDOWPOSCHANGED, [](HWND h, WPARAM w, LPARAM l) -> LRESULT {
            return DefWindowProc(h, WM_WINDOWPOSCHANGED, w, l);
        });
        SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
        const auto seen = Recorder::Get().Only({WM_MOVE, WM_SIZE});
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.move) + static_cast<size_t>(c.size)) << c.name;
        if (c.move) {
            EXPECT_EQ(seen.front().second, WM_MOVE) << c.name;
        }
        if (c.size) {
            EXPECT_EQ(seen.back().second, WM_SIZE) << c.name;
        }
    }
    Recorder::Get().Clear();
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    EXPECT_EQ(Recorder::Get().Only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              (Seq{{hwnd, WM_WINDOWPOSCHANGED}}));
}

TEST_F(GeometryTest, ZOrderKeepsTopmostWindowsAboveTheOthers) {
    HWND a = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND pinned = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, WS_EX_TOPMOST);
    HWND b = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // A new ordinary window goes below the topmost one.
    EXPECT_EQ(GetTopWindow(nullptr), pinned);
    EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), b);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), pinned);

    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(GetWindowLong(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), pinned);
    // Going below a window of the other group stops at the group's edge.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), a);

    // Among children: insert after a given sibling.
    HWND parent = Make(nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND c1 = MakeChild(parent);
    HWND c2 = MakeChild(parent);
    HWND c3 = MakeChild(parent);
    SetWindowPos(c3, c1, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), c2);
}

// Owned windows stay above their owner: one made by a topmost window is topmost too (a dialog of the
// settings window opens over it), and wherever the owner goes, or whichever group it joins, its owned windows
// come along above it, so the hit test finds them where they overlap it.
TEST_F(GeometryTest, OwnedWindowsStayAboveTheirOwner) {
    HWND pinned = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, WS_EX_TOPMOST);
    HWND page = Make(pinned, WS_CHILD | WS_VISIBLE, 0, 0, 300, 300);
    HWND dialog = Make(page, WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    HWND tip = Make(dialog, WS_POPUP | WS_VISIBLE, 60, 60, 20, 20);
    HWND plain = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND other = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, WS_EX_TOPMOST);
    const auto order = [] {
        std::vector<HWND> windows;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) windows.push_back(h);
        return windows;
    };
    const auto topmost = [](HWND h) { return (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), pinned);
    EXPECT_TRUE(topmost(dialog));
    EXPECT_TRUE(topmost(tip));
    EXPECT_EQ(order(), (std::vector<HWND>{other, tip, dialog, pinned, plain}));

    struct Case {
        const char* name;
        HWND insertAfter;
        std::vector<HWND> expected;
        bool ownedTopmost;
    };
    const Case cases[] = {
        {"the owner to the top", HWND_TOP, {tip, dialog, pinned, other, plain}, true},
        {"the owner to the bottom of its group", HWND_BOTTOM, {other, tip, dialog, pinned, plain}, true},
        {"the owner no longer topmost", HWND_NOTOPMOST, {other, tip, dialog, pinned, plain}, false},
        {"the owner below the plain window", plain, {other, plain, tip, dialog, pinned}, false},
        {"the owner topmost again", HWND_TOPMOST, {tip, dialog, pinned, other, plain}, true},
    };
    for (const Case& c : cases) {
        SetWindowPos(pinned, c.insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_EQ(order(), c.expected) << c.name;
        EXPECT_EQ(topmost(dialog), c.ownedTopmost) << c.name;
        EXPECT_EQ(topmost(tip), c.ownedTopmost) << c.name;
    }
    // Where they overlap, the hit test finds the dialog over its owner.
    SetWindowPos(pinned, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(POINT{55, 55}), dialog);
    EXPECT_EQ(WindowFromPoint(POINT{65, 65}), tip);
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), page);
}

TEST_F(GeometryTest, HitTestingFindsTheDeepestVisibleEnabledWindow) {
    HWND top = Make(nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND panel = Make(top, WS_CHILD | WS_VISIBLE, 10, 10, 100, 100);
    HWND button = Make(panel, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20);
    HWND hidden = Make(top, WS_CHILD, 150, 150, 20, 20);
    HWND disabled = Make(top, WS_CHILD | WS_VISIBLE | WS_DISABLED, 120, 10, 20, 20);
    struct Case {
        POINT screen;
        HWND expected;
    } cases[] = {
        {{125, 125}, button}, {{115, 115}, panel},  {{155, 255}, top},     {{255, 255}, top},
        {{225, 115}, top},    {{99, 150}, nullptr}, {{300, 150}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
    }
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{25, 25}), panel);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{155, 155}), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{155, 155}, CWP_SKIPINVISIBLE), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{125, 15}, CWP_SKIPDISABLED), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{125, 15}), disabled);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{-1, 5}), nullptr);
}

TEST_F(GeometryTest, ShowAndEnableSendTheirMessagesOnlyOnChange) {
    HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 100, 100);
    HWND child = MakeChild(hwnd);
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden

    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_EQ(Recorder::Get().Only({WM_SHOWWINDOW}).size(), 1u);

    SetFocus(child);
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetFocus(), nullptr);  // a hidden window keeps no focus
    EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_EQ(Recorder::Get().Only({WM_SHOWWINDOW}).size(), 2u);

    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    RECT r{};
    RECT work{};
    GetWindowRect(hwnd, &r);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(r == work);
    EXPECT_TRUE(IsZoomed(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(r == (RECT{0, 0, 100, 100}));
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);  // minimised windows are not on screen

    Recorder::Get().Clear();
    ShowWindow(hwnd, SW_RESTORE);
    SetFocus(child);
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_TRUE(EnableWindow(child, FALSE));  // already disabled: no second message
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(child), nullptr);  // a disabled window cannot take the focus
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(child, TRUE));
    const auto enables = Recorder::Get().Only({WM_ENABLE});
    ASSERT_EQ(enables.size(), 2u);
}

// Owned windows follow their owner off the screen and back, the windows they own in turn too (a panel owned
// by a tool window of the main window): when it is minimised or hidden, and when it is restored or shown; a
// window the program hid itself stays hidden.
TEST_F(GeometryTest, OwnedWindowsAndTheirOwnedWindowsFollowTheirOwnerAwayAndBack) {
    struct Case {
        const char* name;
        int away;
        int back;
    };
    const Case cases[] = {
        {"minimised and restored", SW_MINIMIZE, SW_RESTORE},
        {"hidden and shown", SW_HIDE, SW_SHOW},
        {"minimised, hidden and restored", SW_MINIMIZE, SW_RESTORE},
    };
    for (const Case& c : cases) {
        HWND main = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
        HWND bar = Make(main, WS_POPUP | WS_VISIBLE, 300, 0, 100, 300);
        HWND panel = Make(bar, WS_POPUP | WS_VISIBLE, 400, 0, 100, 100);
        HWND closed = Make(bar, WS_POPUP, 400, 100, 100, 100);
        ShowWindow(main, c.away);
        if (std::string(c.name).find("hidden and restored") != std::string::npos) ShowWindow(main, SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(bar)) << c.name;
        EXPECT_FALSE(IsWindowVisible(panel)) << c.name;
        ShowWindow(main, c.back);
        EXPECT_TRUE(IsWindowVisible(main)) << c.name;
        EXPECT_TRUE(IsWindowVisible(bar)) << c.name;
        EXPECT_TRUE(IsWindowVisible(panel)) << c.name;
        EXPECT_FALSE(IsWindowVisible(closed)) << c.name << ": a window never shown came along";
        DestroyWindow(main);
    }
}

}  // namespace

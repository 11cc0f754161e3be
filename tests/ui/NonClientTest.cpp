// The non-client area: default frames and a handler's own (WM_NCCALCSIZE), hit testing, frame painting and
// its order, caption and border drags through the move/size loop (WM_MOVING and WM_SIZING may change the
// rectangle, WM_GETMINMAXINFO limits it, Escape puts it back), and the system commands with their buttons.
#include <algorithm>
#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
namespace headless = ui::headless;

namespace {

// Builds real windows at known places, steers them with headless mouse and key input or with
// direct messages, and compares rectangles, pixels and recorded calls with worked-out numbers.
// Input is queued first and takes effect in Pump. A drag runs a loop of its own inside the
// handling of the press, so what should happen during the drag is queued through Script, and Pump
// comes back once that loop has ended. Pointer state and the clock outlast a single window, which
// is why the fixture resets both.
constexpr UINT kScript = WM_USER + 9;

class NonClientTest : public UiTest {
protected:
    // Switches to the driven clock after the base set-up, so that time in these tests does not
    // depend on how fast the machine runs.
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000, 1000);
    }
    // Undoes the set-up in reverse. Input is reset first, so that no button stays down for the
    // next test; the base class then tears down while the clock is still driven, and real time
    // comes back last.
    void TearDown() override {
        headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }
    // The default place is (100, 100) to (400, 300), with right and bottom exclusive. Many
    // coordinates in the tests below are worked out from it, so changing a default here breaks
    // them.
    static HWND Make(DWORD style, DWORD exStyle = 0, int x = 100, int y = 100, int w = 300, int h = 200) {
        return CreateWindowEx(exStyle, kClassName, L"Title", style, x, y, w, h, nullptr, nullptr, nullptr,
                              nullptr);
    }
    // Runs steps inside the loop a press starts: posted behind the press, the script is the loop's next
    // message.
    static void Script(HWND hwnd, std::function<void()> steps) {
        // The steps are captured by copy because the handler runs after Script has returned.
        // Whatever the steps themselves capture by reference must live until the Pump that runs
        // them.
        Recorder::Get().On(hwnd, kScript, [steps](HWND, WPARAM, LPARAM) {
            steps();
            return 0;
        });
        PostMessage(hwnd, kScript, 0, 0);
    }
    static RECT WindowRect(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    // The client rectangle in screen coordinates.
    static RECT ClientOnScreen(HWND hwnd) {
        RECT r{};
        // GetClientRect starts at (0, 0), so right and bottom are the width and height; adding the
        // corner's screen position to them gives the far corner on the screen.
        GetClientRect(hwnd, &r);
        POINT corner{0, 0};
        ClientToScreen(hwnd, &corner);
        return RECT{corner.x, corner.y, corner.x + r.right, corner.y + r.bottom};
    }
};

TEST_F(NonClientTest, DefaultFramesByStyle) {
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        RECT frame;  // thickness left, top, right, bottom
    };
    // Thicknesses add up. WS_CAPTION contains the border and dialog frame bits, hence 3 all round
    // plus the caption's height at the top; a client edge adds 2 to the border's 1.
    const Case cases[] = {
        {"no frame", WS_POPUP, 0, {0, 0, 0, 0}},
        {"border", WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
        {"caption", WS_POPUP | WS_CAPTION, 0, {3, 3 + caption, 3, 3}},
        {"sizable with caption", WS_OVERLAPPEDWINDOW, 0, {4, 4 + caption, 4, 4}},
        {"client edge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
        {"static edge", WS_POPUP, WS_EX_STATICEDGE, {1, 1, 1, 1}},
        {"modal frame", WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = Make(c.style, c.exStyle);
        const RECT w = WindowRect(hwnd);
        const RECT client = ClientOnScreen(hwnd);
        EXPECT_EQ(w.left, 100);
        EXPECT_EQ(w.right - w.left, 300);
        EXPECT_EQ(client.left - w.left, c.frame.left);
        EXPECT_EQ(client.top - w.top, c.frame.top);
        EXPECT_EQ(w.right - client.right, c.frame.right);
        EXPECT_EQ(w.bottom - client.bottom, c.frame.bottom);
        RECT adjusted = client;
        // The reverse way: growing the client rectangle by the frame for the same styles must give
        // the window rectangle back. FALSE stands for no menu bar.
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
        EXPECT_EQ(adjusted.left, w.left);
        EXPECT_EQ(adjusted.top, w.top);
        EXPECT_EQ(adjusted.right, w.right);
        EXPECT_EQ(adjusted.bottom, w.bottom);
        DestroyWindow(hwnd);
    }
}

// A frame of its own, as skinned windows make it: fixed thicknesses, and the second rectangle a copy of the
// first.
LRESULT OwnFrame(WPARAM wParam, LPARAM lParam) {
    // With wParam FALSE, lParam points to a bare RECT; with TRUE, it points to NCCALCSIZE_PARAMS,
    // whose first member is rgrc[0]. The address is the same, so one cast serves both.
    auto* rect = reinterpret_cast<RECT*>(lParam);
    // Together the frame takes 6 + 7 = 13 from the width and 30 + 8 = 38 from the height. The
    // expected client sizes below use these sums.
    rect->left += 6;
    rect->top += 30;
    rect->right -= 7;
    rect->bottom -= 8;
    if (wParam) {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        params->rgrc[1] = params->rgrc[0];
    }
    return 0;
}

TEST_F(NonClientTest, SizeMessagesGiveTheClientAreaAlsoWhenOnlyTheFrameChanged) {
    bool ownFrame = false;
    // Registered for no particular window, because WM_NCCALCSIZE already comes during creation,
    // before a handle is known. The flag lets the test switch frames later without changing the
    // handler.
    Recorder::Get().On(nullptr, WM_NCCALCSIZE, [&](HWND h, WPARAM w, LPARAM l) {
        return ownFrame ? OwnFrame(w, l) : DefWindowProc(h, WM_NCCALCSIZE, w, l);
    });
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    std::vector<LPARAM> sizes;
    // Set after the window exists, so sizes reported during creation are not collected and the
    // first entry belongs to the SetWindowPos below.
    Recorder::Get().On(hwnd, WM_SIZE,
                       [&](HWND, WPARAM, LPARAM l) -> LRESULT { return sizes.push_back(l), 0; });
    RECT client{};
    SetWindowPos(hwnd, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOMOVE);
    GetClientRect(hwnd, &client);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], MAKELPARAM(client.right, client.bottom))
        << "the client area's size, not the window's";
    EXPECT_LT(client.bottom, 240) << "the caption takes its part";

    ownFrame = true;
    // Position, size and order are all held, so the window stays 320 x 240 and only the frame is
    // worked out anew. The client area shrinks to 307 x 202, and that alone must bring a WM_SIZE.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
    ASSERT_EQ(sizes.size(), 2u) << "a new frame resized the client area";
    EXPECT_EQ(sizes[1], MAKELPARAM(320 - 13, 240 - 38));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
    EXPECT_EQ(sizes.size(), 2u) << "the same frame again leaves the client area as it was";

    // Headless nobody else draws captions: a frame the program paints changes nothing of the window.
    RECT before{};
    GetWindowRect(hwnd, &before);
    ui::SetFrameDrawnByProgram(hwnd, TRUE);
    EXPECT_TRUE(ui::IsFrameDrawnByProgram(hwnd));
    RECT after{};
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(after.left == before.left && after.top == before.top && after.right == before.right &&
                after.bottom == before.bottom);
}

TEST_F(NonClientTest, AHandlerGivesItsOwnClientAreaAtCreationAndOnEverySize) {
    std::vector<WPARAM> kinds;
    std::vector<RECT> proposed;
    // Keeps the form of each request and the rectangle as it came in. The copy is taken before
    // OwnFrame, which overwrites the rectangle in place with the client area.
    Recorder::Get().On(nullptr, WM_NCCALCSIZE, [&](HWND, WPARAM w, LPARAM l) {
        kinds.push_back(w);
        proposed.push_back(*reinterpret_cast<RECT*>(l));
        return OwnFrame(w, l);
    });
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ASSERT_EQ(kinds.size(), 1u);
    // Creation asks with the bare RECT; the later SetWindowPos asks with the full parameters and
    // so passes TRUE.
    EXPECT_EQ(kinds[0], static_cast<WPARAM>(FALSE));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 300 - 13);
    EXPECT_EQ(client.bottom, 200 - 38);

    SetWindowPos(hwnd, nullptr, 50, 60, 400, 250, SWP_NOZORDER);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[1], static_cast<WPARAM>(TRUE));
    EXPECT_EQ(proposed[1].left, 50) << "the new window rectangle is proposed";
    EXPECT_EQ(proposed[1].right, 450);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 400 - 13);
    const RECT onScreen = ClientOnScreen(hwnd);
    // The frame's left and top are added to the new position: 50 + 6 = 56 and 60 + 30 = 90.
    EXPECT_EQ(onScreen.left, 56);
    EXPECT_EQ(onScreen.top, 90);

    // Leaves the window at (70, 60), the origin for the child's coordinates below.
    SetWindowPos(hwnd, nullptr, 70, 60, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(kinds.size(), 2u) << "a move keeps the frame";
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
    EXPECT_EQ(kinds.size(), 3u) << "a changed frame is asked for";

    // A child lies in the client area, and the frame belongs to the window.
    HWND child = CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hwnd, nullptr,
                                nullptr, nullptr);
    const RECT childRect = WindowRect(child);
    EXPECT_EQ(childRect.left, 70 + 6);
    EXPECT_EQ(childRect.top, 60 + 30);
    // This is client point (1, 1), inside the 20 x 20 child. The next point has x at 3, within the
    // 6 pixels of the left frame, so it belongs to the parent.
    EXPECT_EQ(WindowFromPoint(POINT{70 + 7, 60 + 31}), child);
    EXPECT_EQ(WindowFromPoint(POINT{70 + 3, 60 + 31}), hwnd) << "on the frame";
}

TEST_F(NonClientTest, HitTestsOfTheDefaultFrame) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);  // (100, 100) to (400, 300)
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        const char* name;
        POINT at;
        LRESULT hit;
    };
    // Borders are 4 thick, and 399 and 299 are the last column and row inside the window. The
    // point (399, 110) lies 10 below the top edge yet counts as a corner, so corners reach further
    // along a side than the border is thick. The point (99, 200) is one pixel outside.
    const Case cases[] = {
        {"client", {250, 200}, HTCLIENT},
        {"caption", {200, 100 + 4 + caption / 2}, HTCAPTION},
        {"close button", {400 - 4 - 6, 100 + 4 + caption / 2}, HTCLOSE},
        {"system menu", {100 + 8, 100 + 4 + caption / 2}, HTSYSMENU},
        {"left border", {101, 200}, HTLEFT},
        {"right border", {398, 200}, HTRIGHT},
        {"top border", {250, 101}, HTTOP},
        {"bottom border", {250, 298}, HTBOTTOM},
        {"top left", {101, 101}, HTTOPLEFT},
        {"top right corner along the side", {399, 110}, HTTOPRIGHT},
        {"bottom left", {101, 299}, HTBOTTOMLEFT},
        {"bottom right", {399, 299}, HTBOTTOMRIGHT},
        {"outside", {99, 200}, HTNOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WM_NCHITTEST takes screen coordinates, so the points need no conversion.
        EXPECT_EQ(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hit);
    }
    // Maximised, the borders no longer size the window.
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    RECT w = WindowRect(hwnd);
    EXPECT_EQ(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 1, (w.top + w.bottom) / 2)), HTBORDER);
    HWND plain = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 500, 500, 50, 50);
    // A thin border without the sizing style answers HTBORDER too: it belongs to the frame but
    // offers no edge to drag.
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, MAKELPARAM(500, 520)), HTBORDER);
}

TEST_F(NonClientTest, TheFrameIsPaintedBeforeTheClientAndAgainWhenChanged) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    // WM_PAINT stands first because the frame and the background are asked for while it is being
    // handled.
    EXPECT_EQ(
        Recorder::Get().Only({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}),
        (std::vector<std::pair<HWND, UINT>>{{hwnd, WM_PAINT}, {hwnd, WM_NCPAINT}, {hwnd, WM_ERASEBKGND}}));
    // The default look: an active caption, the title bar's colour at its middle.
    HDC dc = GetWindowDC(hwnd);
    // A window DC counts from the window's own corner, not the client's: x 150 is half the width
    // of 300, and y 4 + 2 is two pixels into the caption, below the border.
    EXPECT_EQ(GetPixel(dc, 150, 4 + 2), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(GetPixel(dc, 0, 100), GetSysColor(COLOR_WINDOWFRAME));
    ReleaseDC(hwnd, dc);

    Recorder::Get().Clear();
    SetWindowPos(hwnd, nullptr, 0, 0, 320, 220, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_NCPAINT), 1) << "resized";
    Recorder::Get().Clear();
    SetWindowPos(hwnd, nullptr, 10, 10, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    Pump();
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_NCPAINT), 0) << "a top-level window moved keeps its pixels";
    // The move before it brought no WM_NCPAINT and the calls were not cleared since, so the one
    // counted below comes from RDW_FRAME.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    Pump();
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_NCPAINT), 1);

    // Deactivated, the caption takes the inactive colour at once.
    HWND other = Make(WS_POPUP | WS_VISIBLE, 0, 600, 600, 20, 20);
    ASSERT_EQ(GetActiveWindow(), other);
    dc = GetWindowDC(hwnd);
    EXPECT_EQ(GetPixel(dc, 150, 4 + 2), GetSysColor(COLOR_INACTIVECAPTION));
    ReleaseDC(hwnd, dc);
    // A window without a frame gets no WM_NCPAINT.
    Pump();
    EXPECT_EQ(Recorder::Get().Count(other, WM_NCPAINT), 0);
}

// A hidden window whose frame could not be drawn (activated before it showed, as a dialog giving a control
// the focus in its set-up is) gets its frame painted when it comes into view, whichever way it is shown.
TEST_F(NonClientTest, AWindowComingIntoViewGetsItsFramePainted) {
    for (const int command : {SW_SHOWNORMAL, SW_SHOW, SW_SHOWNA, SW_RESTORE}) {
        SCOPED_TRACE(command);
        HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU);
        // Activation changes the caption's look while there is nothing on the screen to draw on.
        SetActiveWindow(hwnd);
        Pump();
        // Forgets what activation caused, so that the count below covers the showing alone.
        Recorder::Get().Clear();
        ShowWindow(hwnd, command);
        Pump();
        EXPECT_EQ(Recorder::Get().Count(hwnd, WM_NCPAINT), 1);
        DestroyWindow(hwnd);
        Pump();
    }
}

TEST_F(NonClientTest, ACaptionDragMovesTheWindowAndWmMovingMayChangeTheRectangle) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    Recorder::Get().Clear();
    // The handler keeps the window's top at 90 or below.
    std::vector<RECT> moving;
    Recorder::Get().On(hwnd, WM_MOVING, [&](HWND, WPARAM, LPARAM l) {
        auto* r = reinterpret_cast<RECT*>(l);
        moving.push_back(*r);
        if (r->top < 90) {
            // Both edges move by the same amount, which keeps the height: a proposed top of 50 and
            // bottom of 250 become 90 and 290. The bottom goes first, because the shift is worked
            // out from the old top.
            r->bottom += 90 - r->top;
            r->top = 90;
        }
        return TRUE;
    });
    // The point lies 10 below the window's top, past the 4 pixel border and in the caption.
    // Nothing moves yet; the press is handled in Pump.
    headless::MouseMove(200, 110);
    headless::MouseDown(headless::Button::Left);
    Script(hwnd, [] {
        headless::MouseMove(260, 60);  // 60 right, 50 up
        headless::MouseUp(headless::Button::Left);
    });
    Pump();
    ASSERT_FALSE(moving.empty());
    // The window keeps its distance from the pointer: 100 + (260 - 200) = 160 across and 100 + (60
    // - 110) = 50 down.
    EXPECT_EQ(moving.back().left, 160);
    EXPECT_EQ(moving.back().top, 50) << "the proposed rectangle follows the pointer";
    const RECT w = WindowRect(hwnd);
    EXPECT_EQ(w.left, 160);
    EXPECT_EQ(w.top, 90) << "the handler's change is taken";
    EXPECT_EQ(w.right - w.left, 300);
    EXPECT_EQ(GetCapture(), nullptr);
    const auto order = Recorder::Get().Only(
        {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGED, WM_EXITSIZEMOVE});
    // The first three messages and the last have fixed places. What lies between is left open,
    // since the number of WM_MOVING calls is not part of the rule.
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0].second, static_cast<UINT>(WM_NCLBUTTONDOWN));
    EXPECT_EQ(order[1].second, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(order[2].second, static_cast<UINT>(WM_ENTERSIZEMOVE));
    EXPECT_EQ(order.back().second, static_cast<UINT>(WM_EXITSIZEMOVE));
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_SYSCOMMAND) {
            // The low four bits of the command carry the hit code, which marks a move begun by the
            // mouse on the caption. Code that compares a command with SC_MOVE has to mask them
            // off.
            EXPECT_EQ(call.wParam, static_cast<WPARAM>(SC_MOVE | HTCAPTION));
        }
    }
}

// Skinned windows are dragged by their client area: the press sends the move command "by the mouse" itself.
TEST_F(NonClientTest, AMoveCommandFromAClientPressDragsTheWindow) {
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    Recorder::Get().On(hwnd, WM_LBUTTONDOWN, [](HWND h, WPARAM, LPARAM) {
        // This send does not return until the drag is over, so the script posted below runs while
        // this handler is still on the stack.
        SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        return 0;
    });
    headless::MouseMove(250, 200);
    headless::MouseDown(headless::Button::Left);
    Script(hwnd, [] {
        headless::MouseMove(230, 240);
        headless::MouseUp(headless::Button::Left);
    });
    Pump();
    const RECT w = WindowRect(hwnd);
    // The pointer went 20 left and 40 down, and so did the window: 100 - 20 = 80 and 100 + 40 =
    // 140.
    EXPECT_EQ(w.left, 80);
    EXPECT_EQ(w.top, 140);
    EXPECT_EQ(GetCapture(), nullptr);
    // Without the button down the command does nothing (there is no moving by the keyboard).
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);
    // The one entry is the drag from before; the bare command added none.
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_ENTERSIZEMOVE), 1);
}

TEST_F(NonClientTest, BorderDragsSizeWithinTheLimitsAndEscapePutsTheWindowBack) {
    struct Case {
        const char* name;
        POINT grab;
        POINT to;
        bool escape;
        RECT expected;
        WPARAM edge;
    };
    // The window: (100, 100) to (400, 300); limits 150 x 100 to 500 x 400.
    const Case cases[] = {
        {"bottom right grows", {399, 299}, {449, 329}, false, {100, 100, 450, 330}, WMSZ_BOTTOMRIGHT},
        {"down to the minimum", {399, 299}, {120, 120}, false, {100, 100, 250, 200}, WMSZ_BOTTOMRIGHT},
        {"up to the maximum", {399, 299}, {900, 900}, false, {100, 100, 600, 500}, WMSZ_BOTTOMRIGHT},
        {"the left edge moves, the right stays",
         {101, 200},
         {51, 200},
         false,
         {50, 100, 400, 300},
         WMSZ_LEFT},
        {"the left edge stops at the minimum width",
         {101, 200},
         {390, 200},
         false,
         {250, 100, 400, 300},
         WMSZ_LEFT},
        {"top", {250, 101}, {250, 81}, false, {100, 80, 400, 300}, WMSZ_TOP},
        {"escape puts it back", {399, 299}, {449, 329}, true, {100, 100, 400, 300}, WMSZ_BOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder's calls run on from case to case, so they are cleared before the new window
        // is made.
        Recorder::Get().Clear();
        HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        Recorder::Get().On(hwnd, WM_GETMINMAXINFO, [](HWND, WPARAM, LPARAM l) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
            mmi->ptMinTrackSize = POINT{150, 100};
            mmi->ptMaxTrackSize = POINT{500, 400};
            return 0;
        });
        std::vector<WPARAM> edges;
        Recorder::Get().On(hwnd, WM_SIZING, [&](HWND, WPARAM w, LPARAM) {
            edges.push_back(w);
            return TRUE;
        });
        Pump();
        headless::MouseMove(c.grab.x, c.grab.y);
        headless::MouseDown(headless::Button::Left);
        Script(hwnd, [&] {
            headless::MouseMove(c.to.x, c.to.y);
            if (c.escape) {
                // Escape gets a message of its own, so the key is pressed in a later turn of the
                // loop than the move. Its handler can be set after the post, because the message
                // is not dispatched before this script returns.
                PostMessage(hwnd, kScript + 1, 0, 0);
                Recorder::Get().On(hwnd, kScript + 1, [](HWND, WPARAM, LPARAM) {
                    headless::PressKey(VK_ESCAPE);
                    return 0;
                });
            } else {
                headless::MouseUp(headless::Button::Left);
            }
        });
        Pump();
        // After Escape the button is still down; releasing it here lets the next case begin with a
        // fresh press. In the other cases it is already up.
        headless::MouseUp(headless::Button::Left);
        Pump();
        const RECT w = WindowRect(hwnd);
        EXPECT_EQ(w.left, c.expected.left);
        EXPECT_EQ(w.top, c.expected.top);
        EXPECT_EQ(w.right, c.expected.right);
        EXPECT_EQ(w.bottom, c.expected.bottom);
        ASSERT_FALSE(edges.empty());
        // WM_SIZING names the dragged edge in wParam, and it must be right from the first call on.
        EXPECT_EQ(edges.front(), c.edge);
        // The loop reports its end once, whether a release or Escape ended it.
        EXPECT_EQ(Recorder::Get().Count(hwnd, WM_EXITSIZEMOVE), 1);
        DestroyWindow(hwnd);
    }
}

TEST_F(NonClientTest, WmSizingMayChangeTheRectangle) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The handler keeps the height at half the width.
    Recorder::Get().On(hwnd, WM_SIZING, [](HWND, WPARAM, LPARAM l) {
        auto* r = reinterpret_cast<RECT*>(l);
        // Worked out from the proposed width: with the top at 100 and a width of 400, the bottom
        // becomes 100 + 200 = 300.
        r->bottom = r->top + (r->right - r->left) / 2;
        return TRUE;
    });
    headless::MouseMove(399, 299);
    headless::MouseDown(headless::Button::Left);
    Script(hwnd, [] {
        headless::MouseMove(499, 299);
        headless::MouseUp(headless::Button::Left);
    });
    Pump();
    const RECT w = WindowRect(hwnd);
    EXPECT_EQ(w.right - w.left, 400);
    EXPECT_EQ(w.bottom - w.top, 200);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The sizing frame takes 4 on the left and 4 on the right.
    EXPECT_EQ(client.right, 400 - 8) << "the client area follows the new size";
}

TEST_F(NonClientTest, ARightClickAsksForTheContextMenuUpTheParentChain) {
    HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, nullptr,
                                nullptr, nullptr);
    const RECT client = ClientOnScreen(parent);
    // The child covers client points 10 to 59 both ways, so (20, 30) hits it, while the second
    // click at (100, 100) falls on the parent's own area.
    headless::MouseMove(client.left + 20, client.top + 30);
    headless::Click(headless::Button::Right);
    headless::MouseMove(client.left + 100, client.top + 100);
    headless::Click(headless::Button::Right);
    Pump();
    headless::PressKey(VK_APPS);
    Pump();
    std::vector<Call> asks;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_CONTEXTMENU) asks.push_back(call);
    }
    // Two come from the click on the child, which is asked first and passes the question up; one
    // comes from the click on the parent and one from the menu key.
    ASSERT_EQ(asks.size(), 4u);
    // The child's question reaches the parent with the child's handle and the screen point.
    EXPECT_EQ(asks[0].hwnd, child);
    EXPECT_EQ(asks[1].hwnd, parent);
    EXPECT_EQ(reinterpret_cast<HWND>(asks[1].wParam), child);
    EXPECT_EQ(asks[1].lParam, MAKELPARAM(client.left + 20, client.top + 30));
    EXPECT_EQ(asks[2].hwnd, parent);
    EXPECT_EQ(reinterpret_cast<HWND>(asks[2].wParam), parent);
    EXPECT_EQ(asks[3].lParam, static_cast<LPARAM>(-1)) << "the menu key gives no point";
}

TEST_F(NonClientTest, SystemCommandsAndCaptionButtons) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(hwnd));
    // A maximised window is not dragged.
    const RECT zoomed = WindowRect(hwnd);
    // No Script is needed here: since no move loop should start, the press, move and release are
    // simply handled in turn by Pump.
    headless::MouseMove(zoomed.left + 200, zoomed.top + 10);
    headless::MouseDown(headless::Button::Left);
    headless::MouseMove(zoomed.left + 250, zoomed.top + 60);
    headless::MouseUp(headless::Button::Left);
    Pump();
    EXPECT_EQ(WindowRect(hwnd).left, zoomed.left);
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_ENTERSIZEMOVE), 0);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(hwnd));
    // Restoring goes back to the place from before the maximise, not to a default one.
    EXPECT_EQ(WindowRect(hwnd).left, 100);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
    SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);  // no menu bar: nothing happens

    // A double click on the caption maximises; a click on the close button closes.
    SendMessage(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_TRUE(IsZoomed(hwnd));
    SendMessage(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(IsZoomed(hwnd));
    // Press and release are sent directly with their hit codes, so the pointer's position plays no
    // part. A button acts only when both name the same one.
    SendMessage(hwnd, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
    SendMessage(hwnd, WM_NCLBUTTONUP, HTCLOSE, 0);
    EXPECT_TRUE(IsWindow(hwnd)) << "released over another button: nothing";
    const RECT w = WindowRect(hwnd);
    // The window is back at its normal size, so this is the spot the hit test above calls HTCLOSE:
    // 4 for the border and 6 more into the button, at half the caption's height.
    headless::MouseMove(w.right - 4 - 6, w.top + 4 + GetSystemMetrics(SM_CYCAPTION) / 2);
    headless::Click();
    Pump();
    // No handler answers WM_CLOSE here, so the default handling destroys the window.
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_CLOSE), 1);
}

}  // namespace

// Painting: invalidation coalesced into one WM_PAINT, WM_PAINT's place after posted messages and WM_QUIT and
// before timers, validation, erasing with the class brush, child and sibling clipping checked on the pixels
// of the window's surface, and saving a window as PNG.
#include "platform/gdi/Gdi.h"
#include "platform/image/ImageLoader.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr const wchar_t* kPaintedClass = L"PaintedWindow";

class PaintTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WNDCLASS wc;
        if (!GetClassInfo(nullptr, kPaintedClass, &wc)) {
            wc = WNDCLASS{};
            wc.lpfnWndProc = RecordingProc;
            wc.hbrBackground = CreateSolidBrush(kBlue);
            wc.lpszClassName = kPaintedClass;
            ASSERT_NE(RegisterClass(&wc), 0);
        }
    }

    static HWND Make(HWND parent, DWORD style, int x, int y, int w, int h) {
        return CreateWindowEx(0, kPaintedClass, L"", style | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr,
                              nullptr);
    }

    // Makes the window paint its whole update area green.
    static void PaintGreen(HWND hwnd, std::vector<RECT>* painted = nullptr) {
        Recorder::Get().On(hwnd, WM_PAINT, [painted](HWND h, WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (painted) painted->push_back(ps.rcPaint);
            RECT all{0, 0, 1000, 1000};
            HBRUSH brush = CreateSolidBrush(kGreen);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            return 0;
        });
    }

    static int CountPaints(HWND hwnd) {
        int count = 0;
        for (const auto& call : Recorder::Get().Only({WM_PAINT})) count += call.first == hwnd ? 1 : 0;
        return count;
    }
};

TEST_F(PaintTest, InvalidationsCoalesceIntoOnePaintOfTheirUnion) {
    HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 100, 100);
    std::vector<RECT> painted;
    PaintGreen(hwnd, &painted);
    Pump();  // the first paint after creation
    Recorder::Get().Clear();
    PaintGreen(hwnd, &painted);
    painted.clear();

    const RECT a{10, 10, 20, 20};
    const RECT b{50, 60, 70, 80};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    InvalidateRect(hwnd, &a, FALSE);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(GetQueueStatus(QS_PAINT) & QS_PAINT, QS_PAINT);
    Pump();
    EXPECT_EQ(CountPaints(hwnd), 1);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].left, 10);
    EXPECT_EQ(painted[0].top, 10);
    EXPECT_EQ(painted[0].right, 70);
    EXPECT_EQ(painted[0].bottom, 80);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_TRUE(Recorder::Get().Only({WM_ERASEBKGND}).empty());  // erase was not asked for

    // Validating part leaves the rest; validating the rest leaves nothing to paint.
    InvalidateRect(hwnd, &a, TRUE);
    InvalidateRect(hwnd, &b, TRUE);
    ValidateRect(hwnd, &a);
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.left, 50);
    ValidateRect(hwnd, nullptr);
    Recorder::Get().Clear();
    EXPECT_EQ(Pump(), 0);

    // A hidden window collects nothing.
    ShowWindow(hwnd, SW_HIDE);
    InvalidateRect(hwnd, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(PaintTest, PaintComesAfterPostedMessagesAndQuitButBeforeTimers) {
    sys::Clock::SetDriven(1700000000000, 1000);
    HWND hwnd = Make(nullptr, WS_POPUP, 0, 0, 10, 10);
    SetTimer(hwnd, 7, 10, nullptr);
    sys::Clock::Advance(20);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER + 2, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_TIMER) break;  // it would come again each period
        DispatchMessage(&msg);               // WM_PAINT stays until handled
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT, WM_TIMER}));

    // A WM_PAINT that is not handled comes again; a filter that excludes it skips it.
    Recorder::Get().On(hwnd, WM_PAINT, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
    InvalidateRect(hwnd, nullptr, FALSE);
    // A waiting paint wakes a thread that waits for messages.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_PAINT), WAIT_OBJECT_0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));
        DispatchMessage(&msg);
    }
    EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_USER, WM_USER + 10, PM_REMOVE));
    // UpdateWindow paints at once, outside the queue.
    Recorder::Get().On(hwnd, WM_PAINT, [](HWND h, WPARAM w, LPARAM l) -> LRESULT {
        return DefWindowProc(h, WM_PAINT, w, l);
    });
    UpdateWindow(hwnd);
    EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    sys::Clock::SetReal();
}

TEST_F(PaintTest, ClassBrushErasesAndChildrenAreClippedOnlyWithClipChildren) {
    // The parent paints everything green; the child is erased blue by its class brush and paints nothing.
    // After the first paint only the parent is invalidated again: the child's pixels show whether the
    // parent's paint DC reached into the child.
    struct Case {
        DWORD parentStyle;
        COLORREF expectedInChild;
    } cases[] = {{WS_CLIPCHILDREN, kBlue}, {0, kGreen}};
    for (const Case& c : cases) {
        HWND parent = Make(nullptr, WS_POPUP | c.parentStyle, 100, 100, 60, 40);
        HWND child = Make(parent, WS_CHILD, 10, 10, 20, 20);
        PaintGreen(parent);
        Pump();
        EXPECT_EQ(ui::headless::WindowPixel(parent, 5, 5), kGreen);
        EXPECT_EQ(ui::headless::WindowPixel(child, 0, 0), kBlue);
        EXPECT_EQ(ui::headless::WindowPixel(parent, 15, 15),
                  kBlue);  // the child's pixels are the parent's too

        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        RECT update{};
        EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
        Pump();
        EXPECT_EQ(ui::headless::WindowPixel(child, 5, 5), c.expectedInChild) << c.parentStyle;
        EXPECT_EQ(ui::headless::WindowPixel(parent, 35, 5), kGreen);
        DestroyWindow(parent);
    }

    // Without WS_CLIPCHILDREN, invalidating the parent invalidates the children under the area.
    HWND parent = Make(nullptr, WS_POPUP, 0, 0, 60, 40);
    HWND child = Make(parent, WS_CHILD, 10, 10, 20, 20);
    Pump();
    const RECT overChild{0, 0, 15, 15};
    InvalidateRect(parent, &overChild, TRUE);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_EQ(update.right, 5);
    EXPECT_EQ(update.bottom, 5);
    // A destroyed child leaves its area to the parent.
    Pump();
    DestroyWindow(child);
    ASSERT_TRUE(GetUpdateRect(parent, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 30);
}

TEST_F(PaintTest, RestoringAMinimisedWindowPaintsItAgain) {
    const HWND top = Make(nullptr, WS_POPUP, 0, 0, 50, 50);
    const HWND child = Make(top, WS_CHILD, 5, 5, 10, 10);
    PaintGreen(top);
    Pump();
    ShowWindow(top, SW_MINIMIZE);
    Pump();
    Recorder::Get().Clear();
    PaintGreen(top);
    ShowWindow(top, SW_RESTORE);
    Pump();
    EXPECT_EQ(CountPaints(top), 1);
    EXPECT_EQ(CountPaints(child), 1);
}

// A child put on the desktop (a preview going full screen) shows by itself, and the place it left in its
// parent is painted again; put back, it draws into its parent once more.
TEST_F(PaintTest, AChildPutOnTheDesktopShowsByItselfAndItsOldPlaceIsPaintedAgain) {
    const HWND top = Make(nullptr, WS_POPUP, 0, 0, 60, 60);
    const HWND child = Make(top, WS_CHILD, 10, 10, 20, 20);
    PaintGreen(child);
    Pump();
    ASSERT_EQ(ui::headless::WindowPixel(top, 15, 15), kGreen);

    EXPECT_EQ(SetParent(child, nullptr), top);
    SetWindowPos(child, HWND_TOPMOST, 100, 100, 20, 20, SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(ui::headless::WindowPixel(top, 15, 15), kBlue) << "the old place shows the parent again";
    EXPECT_EQ(ui::headless::WindowPixel(child, 5, 5), kGreen);
    EXPECT_EQ(ui::headless::ScreenPixel(105, 105), kGreen);
    EXPECT_EQ(ui::headless::ScreenPixel(15, 15), kBlue);

    EXPECT_EQ(SetParent(child, top), GetDesktopWindow());
    SetWindowPos(child, nullptr, 30, 30, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(ui::headless::WindowPixel(top, 35, 35), kGreen);
    EXPECT_EQ(ui::headless::ScreenPixel(35, 35), kGreen);
    EXPECT_NE(ui::headless::ScreenPixel(105, 105), kGreen) << "nothing is left where it stood alone";
}

TEST_F(PaintTest, OverlappingSiblingsClipWithClipSiblings) {
    // Two overlapping children; the one created first is on top. The lower one repaints green: with
    // WS_CLIPSIBLINGS it stays out of the upper one.
    struct Case {
        DWORD lowerStyle;
        COLORREF expectedInOverlap;
    } cases[] = {{WS_CLIPSIBLINGS, kBlue}, {0, kGreen}};
    for (const Case& c : cases) {
        HWND parent = Make(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 100, 100);
        HWND upper = Make(parent, WS_CHILD, 0, 0, 50, 50);
        HWND lower = Make(parent, WS_CHILD | c.lowerStyle, 25, 25, 50, 50);
        Pump();
        PaintGreen(lower);
        InvalidateRect(lower, nullptr, TRUE);
        Pump();
        EXPECT_EQ(ui::headless::WindowPixel(upper, 40, 40), c.expectedInOverlap) << c.lowerStyle;
        EXPECT_EQ(ui::headless::WindowPixel(lower, 40, 40), kGreen);
        DestroyWindow(parent);
    }
}

TEST_F(PaintTest, WindowDCsAreClippedToWhatTheWindowShows) {
    // Table: the parent's style and the DC flags; whether drawing over the whole parent reaches the child.
    struct Case {
        DWORD parentStyle;
        DWORD flags;
        COLORREF expectedInChild;
    } cases[] = {{WS_CLIPCHILDREN, 0, kBlue}, {0, 0, kGreen}, {0, DCX_CLIPCHILDREN, kBlue}};
    for (const Case& c : cases) {
        HWND parent = Make(nullptr, WS_POPUP | c.parentStyle, 0, 0, 60, 40);
        HWND child = Make(parent, WS_CHILD, 10, 10, 20, 20);
        Pump();
        HDC dc = GetDCEx(parent, nullptr, c.flags);
        ASSERT_NE(dc, nullptr);
        const RECT all{-10, -10, 100, 100};
        HBRUSH brush = CreateSolidBrush(kGreen);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(parent, dc);
        EXPECT_EQ(ui::headless::WindowPixel(child, 5, 5), c.expectedInChild)
            << c.parentStyle << "/" << c.flags;
        EXPECT_EQ(ui::headless::WindowPixel(parent, 5, 5), kGreen);
        // A child's DC starts at the child's origin and stays inside it.
        dc = GetDC(child);
        SetPixel(dc, 0, 0, RGB(1, 2, 3));
        SetPixel(dc, -1, 0, RGB(1, 2, 3));
        ReleaseDC(child, dc);
        EXPECT_EQ(ui::headless::WindowPixel(parent, 10, 10), RGB(1, 2, 3));
        EXPECT_EQ(ui::headless::WindowPixel(parent, 9, 10), kGreen);
        DestroyWindow(parent);
    }
    HDC screen = GetDC(nullptr);
    EXPECT_NE(screen, nullptr);
    ReleaseDC(nullptr, screen);
}

TEST_F(PaintTest, WindowSavesAsPng) {
    HWND parent = Make(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 30, 20);
    HWND child = Make(parent, WS_CHILD, 5, 5, 10, 10);
    PaintGreen(parent);
    Pump();
    testing_support::TempDir dir;
    const std::string parentPath = (dir / "parent.png").string();
    const std::string childPath = (dir / "child.png").string();
    ASSERT_TRUE(ui::headless::SaveWindowPng(parent, parentPath));
    ASSERT_TRUE(ui::headless::SaveWindowPng(child, childPath));
    image::Picture picture;
    ASSERT_TRUE(image::Load(parentPath, picture).ok());
    ASSERT_EQ(picture.width, 30);
    ASSERT_EQ(picture.height, 20);
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = picture.frames[0].pixels.data() + (y * picture.width + x) * 4;
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(pixel(0, 0), kGreen);
    EXPECT_EQ(pixel(7, 7), kBlue);
    ASSERT_TRUE(image::Load(childPath, picture).ok());
    EXPECT_EQ(picture.width, 10);
    EXPECT_EQ(pixel(0, 0), kBlue);

    DestroyWindow(parent);
    EXPECT_FALSE(ui::headless::SaveWindowPng(parent, parentPath));
}

}  // namespace

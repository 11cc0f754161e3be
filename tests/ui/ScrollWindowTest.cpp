// Scrolling a window's contents: the pixels and the child windows move by (dx, dy), the strip they uncover
// waits for WM_PAINT, a child cut out of the window stays where it is and the pixels behind it are repainted,
// only the children under the scroll rectangle move, and a pending paint moves with the pixels.
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollWindow.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 80;
constexpr COLORREF kChildColour = RGB(255, 0, 0);

// Every pixel of the page differs from every other, so a pixel tells where it came from.
COLORREF PagePixel(int x, int y) {
    return RGB(x * 2, y * 3, 40);
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class ScrollWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_page = CreateWindowEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth,
                                kHeight, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_page, nullptr);
    }

    HWND AddControl(const RECT& r) {
        return CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, m_page, nullptr, nullptr, nullptr);
    }

    // Paints the page and its controls, lets the pending paints go, and keeps what the surface shows.
    void Draw() {
        Pump();
        HDC dc = GetDC(m_page);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, y, PagePixel(x, y));
        ReleaseDC(m_page, dc);
        HWND child = GetWindow(m_page, GW_CHILD);
        for (; child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            HDC childDc = GetDC(child);
            RECT all{0, 0, kWidth, kHeight};
            HBRUSH brush = CreateSolidBrush(kChildColour);
            FillRect(childDc, &all, brush);
            DeleteObject(brush);
            ReleaseDC(child, childDc);
        }
        m_before = Snapshot();
    }

    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(ui::headless::WindowPixel(m_page, x, y));
        return pixels;
    }
    COLORREF Before(int x, int y) const { return m_before[static_cast<size_t>(y * kWidth + x)]; }

    static RECT PlaceInParent(HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    static bool SameRegion(HRGN region, std::initializer_list<RECT> rects) {
        HRGN expected = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : rects) {
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(expected, expected, part, RGN_OR);
            DeleteObject(part);
        }
        const bool same = EqualRgn(region, expected);
        DeleteObject(expected);
        return same;
    }

    HWND m_page = nullptr;
    std::vector<COLORREF> m_before;
};

TEST_F(ScrollWindowTest, PixelsAndChildrenMoveAndTheUncoveredStripWaitsForPaint) {
    struct Case {
        int dx, dy;
        std::initializer_list<RECT> strip;
        int complexity;
    };
    const Case cases[] = {
        {0, -10, {{0, kHeight - 10, kWidth, kHeight}}, SIMPLEREGION},
        {0, 6, {{0, 0, kWidth, 6}}, SIMPLEREGION},
        {-7, 0, {{kWidth - 7, 0, kWidth, kHeight}}, SIMPLEREGION},
        {9, 0, {{0, 0, 9, kHeight}}, SIMPLEREGION},
        {5, -3, {{0, 0, 5, kHeight}, {0, kHeight - 3, kWidth, kHeight}}, COMPLEXREGION},
    };
    const RECT controlAt{30, 30, 50, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", dy " << c.dy);
        HWND control = AddControl(controlAt);
        Draw();
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        RECT updateRect{};
        EXPECT_EQ(ScrollWindowEx(m_page, c.dx, c.dy, nullptr, nullptr, update, &updateRect,
                                 SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN),
                  c.complexity);
        EXPECT_TRUE(SameRegion(update, c.strip));

        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int sx = x - c.dx, sy = y - c.dy;
                if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
                ASSERT_EQ(ui::headless::WindowPixel(m_page, x, y), Before(sx, sy)) << x << "," << y;
            }
        }
        const RECT moved = PlaceInParent(control);
        EXPECT_EQ(moved.left, controlAt.left + c.dx);
        EXPECT_EQ(moved.top, controlAt.top + c.dy);
        EXPECT_EQ(ui::headless::WindowPixel(control, 0, 0), kChildColour);
        RECT childUpdate{};
        EXPECT_FALSE(GetUpdateRect(control, &childUpdate, FALSE)) << "its pixels came along";

        HRGN pending = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetUpdateRgn(m_page, pending, FALSE), c.complexity);
        EXPECT_TRUE(SameRegion(pending, c.strip));
        DeleteObject(pending);
        DeleteObject(update);
        DestroyWindow(control);
    }
}

TEST_F(ScrollWindowTest, ScrollWindowMovesChildrenOnlyWithoutAScrollRectangle) {
    const RECT controlAt{30, 30, 50, 40};
    HWND control = AddControl(controlAt);
    Draw();
    EXPECT_TRUE(ScrollWindow(m_page, 0, -4, nullptr, nullptr));
    EXPECT_EQ(PlaceInParent(control).top, controlAt.top - 4);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(m_page, &update, FALSE));
    EXPECT_EQ(update.top, kHeight - 4);

    const RECT upperHalf{0, 0, kWidth, kHeight / 2};
    EXPECT_TRUE(ScrollWindow(m_page, 0, -4, &upperHalf, nullptr));
    EXPECT_EQ(PlaceInParent(control).top, controlAt.top - 4) << "a scroll rectangle leaves the children";
}

TEST_F(ScrollWindowTest, ChildrenLeftInPlaceKeepTheirPixelsAndThePixelsBehindThemArePainted) {
    // The page clips its child out: the pixels around the child move, the child's own do not, and what
    // would have come from under the child is left to the page's WM_PAINT.
    const RECT controlAt{30, 30, 50, 40};
    HWND control = AddControl(controlAt);
    Draw();
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(m_page, 7, 0, nullptr, nullptr, update, nullptr, SW_INVALIDATE), COMPLEXREGION);
    EXPECT_TRUE(SameRegion(update, {{0, 0, 7, kHeight}, {50, 30, 57, 40}}));
    EXPECT_EQ(PlaceInParent(control).left, controlAt.left);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Inside(controlAt, x, y)) {
                ASSERT_EQ(ui::headless::WindowPixel(m_page, x, y), kChildColour) << x << "," << y;
            } else if (x >= 7 && !Inside(controlAt, x - 7, y)) {
                ASSERT_EQ(ui::headless::WindowPixel(m_page, x, y), Before(x - 7, y)) << x << "," << y;
            }
        }
    }
    DeleteObject(update);
}

TEST_F(ScrollWindowTest, ScrollAndClipRectanglesLimitWhatMovesAndWhichChildrenFollow) {
    const RECT inside{30, 10, 50, 20};
    const RECT outside{30, 60, 50, 70};
    HWND above = AddControl(inside);
    HWND below = AddControl(outside);
    Draw();
    const RECT upperHalf{0, 0, kWidth, kHeight / 2};
    RECT updateRect{};
    EXPECT_EQ(ScrollWindowEx(m_page, 0, -5, &upperHalf, &upperHalf, nullptr, &updateRect,
                             SW_INVALIDATE | SW_SCROLLCHILDREN),
              SIMPLEREGION);
    EXPECT_EQ(updateRect.top, kHeight / 2 - 5);
    EXPECT_EQ(updateRect.bottom, kHeight / 2);
    EXPECT_EQ(PlaceInParent(above).top, inside.top - 5);
    EXPECT_EQ(PlaceInParent(below).top, outside.top);
    // The lower half is outside the clip: nothing landed there.
    for (int y = kHeight / 2; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(ui::headless::WindowPixel(m_page, x, y), Before(x, y));
    EXPECT_EQ(ui::headless::WindowPixel(m_page, 3, 0), Before(3, 5));
}

TEST_F(ScrollWindowTest, APendingPaintMovesWithThePixels) {
    Draw();
    const RECT stale{10, 10, 20, 20};
    InvalidateRect(m_page, &stale, FALSE);
    EXPECT_EQ(ScrollWindowEx(m_page, 3, 5, nullptr, nullptr, nullptr, nullptr, 0), COMPLEXREGION);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(m_page, &update, FALSE));
    EXPECT_EQ(update.left, 13);
    EXPECT_EQ(update.top, 15);
    EXPECT_EQ(update.right, 23);
    EXPECT_EQ(update.bottom, 25);
    EXPECT_EQ(ScrollWindowEx(nullptr, 1, 1, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
}

}  // namespace

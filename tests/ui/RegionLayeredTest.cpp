// Window regions and layered windows: what a region clips of painting, of hit testing and of the screen,
// who owns the region handle, constant alpha and colour keys, per-pixel alpha pictures from a 32-bit
// premultiplied DIB, and the rules that tie the two layered forms together.
#include <cstdint>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRegion.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// COLORREF keeps red in its low byte, so kBlue is 0x00FF0000, while ShownPixel is compared with
// values of the form 0xAARRGGBB, where opaque blue reads 0xFF0000FF. The two notations must not be
// mixed in an expectation.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr const wchar_t* kBlueClass = L"RegionBlueWindow";
constexpr const wchar_t* kGreenClass = L"RegionGreenWindow";

// Gives a class a solid background brush, so that erasing alone paints its windows. The assertion
// returns only from this helper; SetUp goes on after a failure.
void RegisterFilled(const wchar_t* name, COLORREF color) {
    WNDCLASS wc;
    // SetUp calls this before each test, so a name that is already registered is left alone;
    // registering it again would fail.
    if (GetClassInfo(nullptr, name, &wc)) return;
    // Clears whatever the lookup may have written, so that the fields not set below are zero.
    wc = WNDCLASS{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = CreateSolidBrush(color);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0);
}

class RegionLayeredTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterFilled(kBlueClass, kBlue);
        RegisterFilled(kGreenClass, kGreen);
    }

    // A visible window filled with its class colour once the queue is pumped.
    static HWND Make(const wchar_t* cls, int x, int y, int w, int h, HWND parent = nullptr, DWORD style = 0,
                     DWORD exStyle = 0) {
        // The parent alone decides between child and popup. A popup made here has no frame, so
        // window, client and region coordinates share one origin; a child's x and y count from its
        // parent's client area.
        return CreateWindowEx(exStyle, cls, L"", style | WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP), x, y, w,
                              h, parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(RegionLayeredTest, RegionClipsPaintingHitTestingAndTheScreen) {
    const HWND below = Make(kGreenClass, 0, 0, 100, 100);
    // Created second over the same rectangle, so it covers the green window. Both start at (0, 0),
    // which lets one point serve as screen and window coordinate below.
    const HWND above = Make(kBlueClass, 0, 0, 100, 100);
    // The region is in window coordinates. Once the call succeeds the handle belongs to the
    // system, so the test doesn't delete it.
    ASSERT_NE(SetWindowRgn(above, CreateEllipticRgn(0, 0, 100, 100), TRUE), 0);
    Pump();

    struct Case {
        POINT at;
        bool inside;
    };
    // The ellipse is a circle of radius 50 around (50, 50). (2, 2) is 48 off on both axes, and 48²
    // + 48² = 4608 exceeds 50² = 2500, so it lies outside; (50, 2) gives 2304 and (1, 50) gives
    // 2401, both inside.
    const Case cases[] = {
        {{50, 50}, true}, {{2, 2}, false}, {{97, 3}, false}, {{50, 2}, true}, {{1, 50}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(WindowFromPoint(c.at), c.inside ? above : below);
        EXPECT_EQ(ui::headless::ScreenPixel(c.at.x, c.at.y), c.inside ? kBlue : kGreen);
        EXPECT_EQ(ui::headless::ShownPixel(above, c.at.x, c.at.y), c.inside ? 0xFF0000FFu : 0u);
        // Outside the region nothing was painted: the surface keeps its zero fill.
        EXPECT_EQ(ui::headless::WindowPixel(above, c.at.x, c.at.y), c.inside ? kBlue : RGB(0, 0, 0));
    }
}

TEST_F(RegionLayeredTest, ChildRegionClipsItsPaintAndHitsAndShowsTheParent) {
    const HWND parent = Make(kGreenClass, 0, 0, 100, 100);
    const HWND child = Make(kBlueClass, 10, 10, 40, 40, parent, WS_CLIPSIBLINGS);
    // In the child's own coordinates: the region covers 10 to 29 of the parent on both axes. (15,
    // 15) is therefore in it, while (40, 40) is within the child's rectangle but cut off by the
    // region.
    SetWindowRgn(child, CreateRectRgn(0, 0, 20, 20), FALSE);
    // The region was set without a redraw, so the repaint is asked for here.
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(ui::headless::WindowPixel(parent, 15, 15), kBlue);
    EXPECT_EQ(ui::headless::WindowPixel(parent, 40, 40), kGreen);
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{15, 15}), child);
    // ChildWindowFromPoint answers with the parent itself when the point is in the parent but in
    // no child; null would mean a point outside the parent.
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{40, 40}), parent);
    EXPECT_EQ(WindowFromPoint(POINT{40, 40}), parent);
}

TEST_F(RegionLayeredTest, TheSystemOwnsTheRegionHandle) {
    const HWND hwnd = Make(kBlueClass, 0, 0, 50, 50);
    HRGN given = CreateRoundRectRgn(0, 0, 50, 50, 10, 10);
    // A twin of the region given away. The first handle can't be used once the window has taken
    // it, so the comparison below needs one the test still owns.
    HRGN expected = CreateRoundRectRgn(0, 0, 50, 50, 10, 10);
    ASSERT_NE(SetWindowRgn(hwnd, given, FALSE), 0);
    EXPECT_EQ(GetObjectType(given), 0u) << "the handle is deleted by the system";

    // GetWindowRgn copies into a region that already exists, so an empty one is made first. The
    // rounded corners take more than one rectangle, hence COMPLEXREGION.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(hwnd, copy), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(copy, expected));
    RECT box{};
    EXPECT_EQ(GetWindowRgnBox(hwnd, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 50);

    // Not a region: refused, and nothing is deleted.
    HBRUSH brush = CreateSolidBrush(kRed);
    EXPECT_EQ(SetWindowRgn(hwnd, reinterpret_cast<HRGN>(brush), FALSE), 0);
    EXPECT_NE(GetObjectType(brush), 0u);
    EXPECT_EQ(GetWindowRgn(hwnd, copy), COMPLEXREGION) << "the old region stays";

    // A null region takes the clipping away; GetWindowRgn then reports ERROR, its answer for a
    // window without a region.
    ASSERT_NE(SetWindowRgn(hwnd, nullptr, FALSE), 0);
    EXPECT_EQ(GetWindowRgn(hwnd, copy), ERROR);
    EXPECT_EQ(SetWindowRgn(reinterpret_cast<HWND>(0x7777), nullptr, FALSE), 0);
    // Only the handles the test still owns are deleted; the one passed to the window is already
    // gone.
    DeleteObject(copy);
    DeleteObject(expected);
    DeleteObject(brush);
}

TEST_F(RegionLayeredTest, ConstantAlphaAndColourKeyBlendWithWhatLiesBelow) {
    struct Case {
        const char* name;
        DWORD flags;
        BYTE alpha;
        COLORREF key;
        COLORREF screen;  // blue window over green
        bool hit;
    };
    // With alpha 128 the blue channel is 255 * 128 / 255 = 128 and the green below keeps 255 * 127
    // / 255 = 127. The rows with only LWA_COLORKEY carry alpha 0 and must still show opaque, since
    // that alpha counts only with its flag. Where nothing of the window shows, the hit goes to the
    // window below.
    const Case cases[] = {
        {"opaque alpha", LWA_ALPHA, 255, 0, kBlue, true},
        {"half alpha", LWA_ALPHA, 128, 0, RGB(0, 127, 128), true},
        {"zero alpha", LWA_ALPHA, 0, 0, kGreen, false},
        {"key hits the colour", LWA_COLORKEY, 0, kBlue, kGreen, false},
        {"key misses the colour", LWA_COLORKEY, 0, kRed, kBlue, true},
        {"alpha unused without its flag", LWA_COLORKEY, 0, kRed, kBlue, true},
        {"both", LWA_ALPHA | LWA_COLORKEY, 128, kRed, RGB(0, 127, 128), true},
    };
    const HWND below = Make(kGreenClass, 0, 0, 60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND layered = Make(kBlueClass, 0, 0, 60, 60, nullptr, 0, WS_EX_LAYERED);
        ASSERT_TRUE(SetLayeredWindowAttributes(layered, c.key, c.alpha, c.flags));
        Pump();
        EXPECT_EQ(ui::headless::ScreenPixel(30, 30), c.screen);
        EXPECT_EQ(WindowFromPoint(POINT{30, 30}), c.hit ? layered : below);
        // Neither alpha 1 nor flags 0 occurs in the table, so a call that reported success without
        // writing them would be noticed.
        COLORREF key = 1;
        BYTE alpha = 1;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(alpha, c.alpha);
        // Each case needs bare green beneath it; a window left over from the last case would be
        // blended in and could take the hit.
        DestroyWindow(layered);
    }
}

TEST_F(RegionLayeredTest, ALayeredWindowShowsNothingUntilItIsGivenAttributesOrAPicture) {
    const HWND below = Make(kGreenClass, 0, 0, 60, 60);
    const HWND layered = Make(kBlueClass, 0, 0, 60, 60, nullptr, 0, WS_EX_LAYERED);
    Pump();
    EXPECT_EQ(ui::headless::ScreenPixel(10, 10), kGreen);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), below);
    // Fails because no attributes have been set yet, not because of the null outputs, which the
    // call permits.
    EXPECT_FALSE(GetLayeredWindowAttributes(layered, nullptr, nullptr, nullptr));

    const HWND plain = Make(kBlueClass, 0, 0, 60, 60);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A memory DC holding a 32-bit top-down DIB section filled with one premultiplied pixel value per row.
struct PictureDc {
    // Takes the row values from top to bottom; rowPixels must hold at least height of them.
    PictureDc(int width, int height, const std::uint32_t* rowPixels) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A positive height makes the DIB bottom-up, and the index in the fill loop depends on
        // that: a change of sign needs a change there too.
        info.bmiHeader.biHeight = height;  // bottom-up, as the callers make them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        // The pixel memory belongs to the bitmap and goes with it. Rows of 32-bit pixels need no
        // padding, so width is also the stride in the loop below.
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<std::uint32_t*>(bits);
        // With a 4 by 4 picture, y = 0 fills elements 12 to 15 and y = 3 fills elements 0 to 3.
        for (int y = 0; y < height; ++y) {
            // Memory row 0 is the bottom row of the picture.
            for (int x = 0; x < width; ++x) pixels[(height - 1 - y) * width + x] = rowPixels[y];
        }
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    // The order matters: a bitmap can't be deleted properly while a DC holds it, so the DC gets
    // its first bitmap back before either is deleted.
    ~PictureDc() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(RegionLayeredTest, PerPixelAlphaPictureReachesTheScreenAndDecidesHits) {
    const HWND below = Make(kGreenClass, 0, 0, 200, 200);
    // Starts at another place and size than the picture, so the rectangle checked after the update
    // shows that the call both moved and resized it.
    const HWND layered = Make(kBlueClass, 0, 0, 10, 10, nullptr, 0, WS_EX_LAYERED);
    Pump();
    // Rows top to bottom: opaque red, half-transparent white (premultiplied), fully transparent, and a
    // colour above its alpha (cut to the alpha).
    const std::uint32_t rows[4] = {0xFFFF0000u, 0x80808080u, 0x00000000u, 0x40FF0000u};
    PictureDc picture(4, 4, rows);
    const POINT at{20, 30};
    const SIZE size{4, 4};
    const POINT origin{0, 0};
    // A constant alpha of 255 leaves the pixels unscaled; AC_SRC_ALPHA makes their own
    // premultiplied alpha count.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, picture.dc, &origin, 0, &blend, ULW_ALPHA));
    RECT rect{};
    GetWindowRect(layered, &rect);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.bottom, 34);

    struct Case {
        int row;
        std::uint32_t shown;
        COLORREF screen;
        bool hit;
    };
    // The screen is source + green * (255 - alpha) / 255. Row 1 gives 128 for red and blue and 128
    // + 127 = 255 for green. In row 3 red 0xFF is cut to the alpha 0x40, which gives red 64 and
    // green 191. Only alpha 0 lets the hit through.
    const Case cases[] = {
        {0, 0xFFFF0000u, kRed, true},
        {1, 0x80808080u, RGB(128, 255, 128), true},
        {2, 0u, kGreen, false},
        {3, 0x40400000u, RGB(64, 191, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(ui::headless::ShownPixel(layered, 1, c.row), c.shown);
        EXPECT_EQ(ui::headless::ScreenPixel(21, 30 + c.row), c.screen);
        EXPECT_EQ(WindowFromPoint(POINT{21, 30 + c.row}), c.hit ? layered : below);
    }

    // A constant alpha scales every pixel.
    blend.SourceConstantAlpha = 128;
    // Null position and size keep those of the window. Opaque red scaled by 128 has both its alpha
    // and its red at 0x80.
    ASSERT_TRUE(
        UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, picture.dc, &origin, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(ui::headless::ShownPixel(layered, 0, 0), 0x80800000u);
    // Painting no longer shows.
    InvalidateRect(layered, nullptr, TRUE);
    // Gives the invalidated window its chance to paint the class's blue, which must not replace
    // the picture.
    Pump();
    EXPECT_EQ(ui::headless::ShownPixel(layered, 0, 0), 0x80800000u);
}

TEST_F(RegionLayeredTest, UpdateLayeredWindowRefusals) {
    const std::uint32_t rows[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    PictureDc picture(4, 4, rows);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const SIZE size{4, 4};
    const POINT origin{0, 0};

    // Lacks WS_EX_LAYERED, which is reason enough for the refusal: the other arguments match those
    // of the call that succeeds further down.
    const HWND plain = Make(kBlueClass, 0, 0, 4, 4);
    EXPECT_FALSE(
        UpdateLayeredWindow(plain, nullptr, nullptr, &size, picture.dc, &origin, 0, &blend, ULW_ALPHA));

    const HWND layered = Make(kBlueClass, 0, 0, 4, 4, nullptr, 0, WS_EX_LAYERED);
    struct Case {
        const char* name;
        SIZE size;
        POINT source;
    };
    // The source rectangle must lie within the 4 by 4 bitmap: 0 + 5 and 1 + 4 both pass its right
    // edge at 4, and -1 starts above it.
    const Case outside[] = {
        {"wider than the bitmap", {5, 4}, {0, 0}},
        {"source point pushes it out", {4, 4}, {1, 0}},
        {"negative source point", {4, 4}, {0, -1}},
    };
    for (const Case& c : outside) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &c.size, picture.dc, &c.source, 0, &blend,
                                         ULW_ALPHA));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    HBRUSH notADc = CreateSolidBrush(kRed);
    EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, reinterpret_cast<HDC>(notADc), &origin,
                                     0, &blend, ULW_ALPHA));
    DeleteObject(notADc);

    // After SetLayeredWindowAttributes the picture form is refused until the layered style is cleared.
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 200, LWA_ALPHA));
    EXPECT_FALSE(
        UpdateLayeredWindow(layered, nullptr, nullptr, &size, picture.dc, &origin, 0, &blend, ULW_ALPHA));
    // Clearing the style drops the attributes along with it. Once set again, the window is as if
    // newly layered: it has no attributes to report and accepts a picture.
    SetWindowLong(layered, GWL_EXSTYLE, 0);
    SetWindowLong(layered, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED));
    EXPECT_FALSE(GetLayeredWindowAttributes(layered, nullptr, nullptr, nullptr));
    EXPECT_TRUE(
        UpdateLayeredWindow(layered, nullptr, nullptr, &size, picture.dc, &origin, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(ui::headless::ShownPixel(layered, 2, 2), 0xFF0000FFu);
    // And the other way round: attributes replace the picture.
    EXPECT_TRUE(SetLayeredWindowAttributes(layered, kBlue, 0, LWA_COLORKEY));
    // With attributes the window's own painting shows again, so it has to be painted first. The
    // class brush fills it with the key colour, which leaves the pixel transparent; alpha 0 plays
    // no part without LWA_ALPHA.
    Pump();
    EXPECT_EQ(ui::headless::ShownPixel(layered, 2, 2), 0u);
}

TEST_F(RegionLayeredTest, ColourKeyAndOpaqueFormsOfThePicture) {
    const std::uint32_t rows[2] = {0x00FF0000u, 0x000000FFu};  // red and blue without alpha
    PictureDc picture(2, 2, rows);
    const HWND layered = Make(kBlueClass, 0, 0, 2, 2, nullptr, 0, WS_EX_LAYERED);
    const POINT origin{0, 0};
    // The key is matched on colour alone: red becomes transparent, and blue comes out opaque
    // although its alpha byte is 0. No blend function is needed for this form or the opaque one.
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, picture.dc, &origin, kRed, nullptr,
                                    ULW_COLORKEY));
    EXPECT_EQ(ui::headless::ShownPixel(layered, 0, 0), 0u);
    EXPECT_EQ(ui::headless::ShownPixel(layered, 0, 1), 0xFF0000FFu);
    ASSERT_TRUE(
        UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, picture.dc, &origin, 0, nullptr, ULW_OPAQUE));
    // The same red pixel that the key removed now shows with full alpha, so neither the earlier
    // key nor the zero alpha byte has a say.
    EXPECT_EQ(ui::headless::ShownPixel(layered, 0, 0), 0xFFFF0000u);
}

}  // namespace

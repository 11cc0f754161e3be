// Icons and cursors made from planes and pixels: the AND/XOR truth table, colour and alpha icons, stretching,
// the hot spot, reading the planes back, and destruction.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/Icons.h"
#include "tests/gdi/PaintFixture.h"

namespace {

using gditest::Canvas;

// The three channels differ from each other, so a swapped channel order would show in the
// comparisons.
constexpr COLORREF kBack = RGB(10, 100, 200);
// The background XORed with white: 10 ^ 255 = 245, 100 ^ 255 = 155 and 200 ^ 255 = 55.
constexpr COLORREF kInverted = RGB(245, 155, 55);

// A 16x2 mono cursor whose first four columns of row 0 hold the four AND/XOR combinations.
struct TruthTableCursor {
    // Rows are word-aligned: two bytes each.
    std::array<BYTE, 4> andPlane{0x3F, 0xFF, 0xFF, 0xFF};  // columns 0 and 1 draw; row 1 keeps everything
    // The highest bit is the leftmost column: 0x50 is 0101 0000. Against 0x3F, 0011 1111, in the
    // AND plane, columns 0 to 3 give the pairs 00, 01, 10 and 11.
    std::array<BYTE, 4> xorPlane{0x50, 0x00, 0x00, 0x00};  // columns 1 and 3 set
};

TEST(GdiIcon, MonoCursorFollowsTheAndXorTruthTable) {
    TruthTableCursor planes;
    // The hot spot (3, 1) is not zero, so a drawing routine that subtracted it would miss the
    // expected columns.
    HCURSOR cursor = CreateCursor(nullptr, 3, 1, 16, 2, planes.andPlane.data(), planes.xorPlane.data());
    ASSERT_NE(cursor, nullptr);
    Canvas canvas(20, 4, kBack);
    ASSERT_TRUE(DrawIcon(canvas.Dc(), 2, 1, cursor));
    // The hot spot does not move the picture: column 0 of the cursor lands at x = 2.
    struct Case {
        int x;
        COLORREF expected;
        const char* what;
    };
    const Case cases[] = {
        {1, kBack, "left of the cursor"},
        {2, RGB(0, 0, 0), "AND 0, XOR 0: black"},
        {3, RGB(255, 255, 255), "AND 0, XOR 1: white"},
        {4, kBack, "AND 1, XOR 0: destination"},
        {5, kInverted, "AND 1, XOR 1: inverted"},
        {6, kBack, "transparent rest of the row"},
    };
    for (const Case& c : cases) EXPECT_EQ(canvas.At(c.x, 1), c.expected) << c.what;
    for (int x = 0; x < 20; ++x) EXPECT_EQ(canvas.At(x, 2), kBack) << "transparent second row, x=" << x;
    EXPECT_EQ(canvas.At(2, 0), kBack) << "nothing above the cursor";

    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 1u);
    EXPECT_EQ(info.hbmColor, nullptr) << "a mono cursor has its XOR plane under the AND plane";
    BITMAP bm{};
    ASSERT_NE(GetObject(info.hbmMask, sizeof(bm), &bm), 0);
    // Two AND rows followed by two XOR rows make the mask twice as high as the cursor.
    EXPECT_EQ(bm.bmHeight, 4);

    // Made again from what GetIconInfo returned, it draws the same pixels.
    HCURSOR again = CreateIconIndirect(&info);
    ASSERT_NE(again, nullptr);
    Canvas second(20, 4, kBack);
    ASSERT_TRUE(DrawIcon(second.Dc(), 2, 1, again));
    for (int x = 0; x < 20; ++x) EXPECT_EQ(second.At(x, 1), canvas.At(x, 1)) << "x=" << x;
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyCursor(again));
    EXPECT_TRUE(DestroyCursor(cursor));
}

// A 2x2 colour icon over a 32-bit colour bitmap without alpha: red kept, green masked out, blue XORed on
// a kept pixel, black in the opaque part.
TEST(GdiIcon, ColourIconFromBitmapsMasksAndDrawsEachMode) {
    // Pixels are 0x00RRGGBB, row by row: red and green on top, blue and black below. The top byte
    // is zero throughout, so the mask decides what is drawn.
    const std::array<std::uint32_t, 4> colours{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0u};
    HBITMAP color = CreateBitmap(2, 2, 1, 32, colours.data());
    // Row 0 is binary 01, so column 0 draws and column 1 keeps; row 1 is 11, so both keep. The
    // second byte of each row is padding.
    const std::array<BYTE, 4> maskRows{0x40, 0x00, 0xC0, 0x00};  // (1,0), (0,1) and (1,1) keep
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskRows.data());
    ICONINFO info;
    info.hbmMask = mask;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr) << "the icon keeps copies of the bitmaps";

    struct Case {
        UINT flags;
        std::array<COLORREF, 4> expected;
        const char* what;
    };
    // Pure blue changes only the blue channel, giving (10, 100, 55).
    const COLORREF xorBlue = RGB(10 ^ 0, 100 ^ 0, 200 ^ 255);
    // In normal mode green on a kept pixel flips only the green channel, 100 to 155, and black on
    // a kept pixel changes nothing. Image mode copies the colours without the mask, and mask mode
    // shows mask bits as black and white.
    const Case cases[] = {
        {DI_NORMAL, {RGB(255, 0, 0), RGB(10, 100 ^ 255, 200), xorBlue, kBack}, "normal"},
        {DI_IMAGE, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)}, "image only"},
        {DI_MASK, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}, "mask only"},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4, kBack);
        // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so it fills (1,1)
        // to (2,2) and leaves a one-pixel border.
        ASSERT_TRUE(DrawIconEx(canvas.Dc(), 1, 1, icon, 0, 0, 0, nullptr, c.flags)) << c.what;
        EXPECT_EQ(canvas.At(1, 1), c.expected[0]) << c.what;
        EXPECT_EQ(canvas.At(2, 1), c.expected[1]) << c.what;
        EXPECT_EQ(canvas.At(1, 2), c.expected[2]) << c.what;
        EXPECT_EQ(canvas.At(2, 2), c.expected[3]) << c.what;
        EXPECT_EQ(canvas.At(0, 0), kBack) << c.what;
        EXPECT_EQ(canvas.At(3, 3), kBack) << c.what;
    }

    // Stretched to twice the size, each pixel covers a 2x2 block.
    Canvas big(6, 6, kBack);
    ASSERT_TRUE(DrawIconEx(big.Dc(), 1, 1, icon, 4, 4, 0, nullptr, DI_NORMAL));
    // The red pixel grows from (1,1) to columns 1 and 2 of rows 1 and 2.
    EXPECT_EQ(big.Map(RGB(255, 0, 0)),
              gditest::Pic({"......", ".##...", ".##...", "......", "......", "......"}));
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(GdiIcon, AlphaIconBlendsByItsOwnAlpha) {
    // Opaque white, half-transparent black, fully transparent.
    const std::array<std::uint32_t, 3> pixels{0xFFFFFFFFu, 0x80000000u, 0x00FF00FFu};
    HICON icon = gdi::CreateIconFromPixels(3, 1, pixels.data(), true, POINT{});
    ASSERT_NE(icon, nullptr);
    Canvas canvas(3, 1, RGB(200, 200, 200));
    ASSERT_TRUE(DrawIcon(canvas.Dc(), 0, 0, icon));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    const COLORREF half = canvas.At(1, 0);
    // Alpha 0x80 is 128 of 255, so 200 * 127 / 255, about 99.6, remains. The tolerance of 2 allows
    // for different rounding.
    EXPECT_NEAR(GetRValue(half), 99, 2) << "half of 200 shows through";
    // This pixel carries magenta under an alpha of zero, and none of it may reach the canvas.
    EXPECT_EQ(canvas.At(2, 0), RGB(200, 200, 200));

    gdi::IconPicture picture;
    ASSERT_TRUE(gdi::GetIconPicture(icon, &picture));
    // The picture gives back the source pixels bit for bit, including the colour under zero alpha.
    EXPECT_EQ(picture.pixels, std::vector<std::uint32_t>(pixels.begin(), pixels.end()));
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(GdiIcon, PictureOfAMaskedIconIsTransparentWhereItKeepsTheDestination) {
    TruthTableCursor planes;
    HCURSOR cursor = CreateCursor(nullptr, 0, 0, 16, 2, planes.andPlane.data(), planes.xorPlane.data());
    gdi::IconPicture picture;
    ASSERT_TRUE(gdi::GetIconPicture(cursor, &picture));
    // 16 columns by 2 rows. The doubled height of a mono mask doesn't show up here.
    ASSERT_EQ(picture.pixels.size(), 32u);
    EXPECT_EQ(picture.pixels[0], 0xFF000000u);
    EXPECT_EQ(picture.pixels[1], 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixels[2], 0u);
    EXPECT_EQ(picture.pixels[3], 0xFF000000u)
        << "an inverted pixel shows black where inversion is not possible";
    EXPECT_FALSE(picture.isIcon);
    DestroyCursor(cursor);
}

TEST(GdiIcon, DestroyedAndForeignHandlesAreRefused) {
    // Every pixel keeps the destination and the XOR plane is zero, so drawing changes nothing and
    // only the return values matter.
    const std::array<BYTE, 4> andPlane{0xFF, 0xFF, 0xFF, 0xFF};
    const std::array<BYTE, 4> xorPlane{};
    HICON icon = CreateIcon(nullptr, 16, 2, 1, 1, andPlane.data(), xorPlane.data());
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(DeleteObject(icon)) << "an icon is no GDI object";
    EXPECT_EQ(GetObjectType(icon), 0u);
    // The copy is made while the original is alive, then used after the original is gone.
    HICON copy = CopyIcon(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    Canvas canvas(2, 2, kBack);
    EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, icon));
    EXPECT_TRUE(DrawIcon(canvas.Dc(), 0, 0, copy)) << "a copy outlives the original";
    EXPECT_TRUE(DestroyIcon(copy));

    // A brush is a live handle of the wrong kind. The icon functions refuse it and leave it for
    // DeleteObject.
    HBRUSH brush = CreateSolidBrush(kBack);
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
    EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, reinterpret_cast<HICON>(brush)));
    DeleteObject(brush);

    // A width of zero is refused.
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 2, andPlane.data(), xorPlane.data()), nullptr);
    // At 8 bits per pixel this size needs 32 bytes, more than the four-byte arrays hold, so the
    // depth must be refused before the planes are read.
    EXPECT_EQ(CreateIcon(nullptr, 16, 2, 1, 8, andPlane.data(), xorPlane.data()), nullptr)
        << "only mono and 32-bit planes";
    ICONINFO empty;
    // Without any bitmap there is nothing to build an icon from.
    EXPECT_EQ(CreateIconIndirect(&empty), nullptr);
}

}  // namespace

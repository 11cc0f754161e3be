// Pictures decoded from memory for drawing on a DC: the size in HIMETRIC at 96 pixels per inch, the source
// part counted up from the picture's bottom as the desktop's pictures count it, stretching, the picture's own
// alpha over the destination, and what is refused.
#include "platform/gdiplus/OlePicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/image/ImageEncoder.h"

namespace {

// A tiny image is encoded as PNG in memory, loaded as a picture and rendered onto a grey 16 x 16
// DIB section, whose pixels are then read back through GDI. The fixture builds the DC and the
// picture afresh for each test. Destination rectangles are in pixels and source rectangles in
// HIMETRIC, with Himetric converting between them. A source rectangle starts at its top edge,
// measured up from the bottom of the picture, and has a negative height.
constexpr int kW = 4, kH = 3;
constexpr COLORREF kGrey = RGB(90, 90, 90);

// Red tells the column and green the row, so a flipped, shifted or swapped pixel is noticed. The
// largest values, 190 and 170, still fit a byte, and the fixed blue of 200 keeps every result
// apart from the grey background.
COLORREF Colour(int x, int y) {
    return RGB(40 + 50 * x, 30 + 70 * y, 200);
}

// A PNG whose top-left pixel is transparent and every other pixel is Colour(x, y).
std::vector<std::uint8_t> Png() {
    std::vector<std::uint8_t> bgra(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &bgra[(y * kW + x) * 4];
            const COLORREF c = Colour(x, y);
            // The transparent pixel keeps its own colour, so a renderer that ignored alpha would
            // show it instead of the grey.
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c),
            p[3] = (x == 0 && y == 0) ? 0 : 255;
        }
    std::vector<std::uint8_t> out;
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // vector, hence EXPECT.
    EXPECT_TRUE(image::EncodePng(image::ImageView::Bgra(bgra.data(), kW, kH), true, out).ok());
    return out;
}

LONG Himetric(int pixels) {
    // Adding 48, half the divisor, rounds to nearest: 4 pixels give 10208 / 96 = 106 and 3 pixels
    // give 7668 / 96 = 79.
    return (pixels * 2540 + 48) / 96;
}

class OlePictureTest : public testing::Test {
protected:
    void SetUp() override {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        // A negative height makes the rows run from the top down in memory.
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        gdi::FillSolidRect(m_dc, RECT{0, 0, 16, 16}, kGrey);
        const auto png = Png();
        // The PNG bytes are freed when SetUp returns while the picture lives on, so drawing must
        // not need them.
        m_picture = OleLoadPicture(png.data(), png.size());
        ASSERT_NE(m_picture, nullptr);
    }
    void TearDown() override {
        // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes
        // back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    std::unique_ptr<IPicture> m_picture;
};

TEST_F(OlePictureTest, SizeIsInHimetricAtTheScreensResolution) {
    EXPECT_EQ(m_picture->GetWidth(), Himetric(kW));
    EXPECT_EQ(m_picture->GetHeight(), Himetric(kH));
    // Traced for the width: 106 * 96 + 1270 = 11446, and 11446 / 2540 gives 4.
    EXPECT_EQ((m_picture->GetWidth() * 96 + 1270) / 2540, kW) << "converting back gives the pixels";
    EXPECT_EQ((m_picture->GetHeight() * 96 + 1270) / 2540, kH);
}

TEST_F(OlePictureTest, TheWholePictureDrawsUprightByItsAlpha) {
    const LONG w = m_picture->GetWidth(), h = m_picture->GetHeight();
    ASSERT_TRUE(m_picture->Render(m_dc, 10, 5, kW, kH, 0, h, w, -h));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const COLORREF expected = (x == 0 && y == 0) ? kGrey : Colour(x, y);
            EXPECT_EQ(GetPixel(m_dc, 10 + x, 5 + y), expected) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(m_dc, 9, 5), kGrey) << "nothing outside the rectangle";
    EXPECT_EQ(GetPixel(m_dc, 14, 8), kGrey);
}

TEST_F(OlePictureTest, APartAndAStretchFollowTheSourceRectangle) {
    // Twice the size: each source pixel covers 2 x 2.
    const LONG w = m_picture->GetWidth(), h = m_picture->GetHeight();
    ASSERT_TRUE(m_picture->Render(m_dc, 0, 0, 2 * kW, 2 * kH, 0, h, w, -h));
    // Pixel (7, 5) halves to source (3, 2), and (2, 2) below to (1, 1).
    EXPECT_EQ(GetPixel(m_dc, 2 * 3 + 1, 2 * 2 + 1), Colour(3, 2));
    EXPECT_EQ(GetPixel(m_dc, 2 * 1, 2 * 1), Colour(1, 1));
    // The bottom-right 2 x 2 pixels: x from 2, and y counted up from the bottom, 2 rows high.
    gdi::FillSolidRect(m_dc, RECT{0, 0, 16, 16}, kGrey);
    // The top edge is 2 rows above the bottom of a picture 3 rows high, which is row 1 from the
    // top, so the first pixel drawn is Colour(2, 1).
    ASSERT_TRUE(m_picture->Render(m_dc, 0, 0, 2, 2, Himetric(2), Himetric(2), Himetric(2), -Himetric(2)));
    EXPECT_EQ(GetPixel(m_dc, 0, 0), Colour(2, 1));
    EXPECT_EQ(GetPixel(m_dc, 1, 1), Colour(3, 2));
}

TEST_F(OlePictureTest, RefusesWhatItCannotDraw) {
    const LONG w = m_picture->GetWidth(), h = m_picture->GetHeight();
    // The rows vary the whole-picture call, which succeeds with srcY = h, srcCx = w and srcCy =
    // -h.
    const struct {
        const char* name;
        HDC dc;
        int cx;
        LONG srcY, srcCx, srcCy;
    } cases[] = {
        {"no DC", nullptr, kW, h, w, -h},
        {"an empty destination", m_dc, 0, h, w, -h},
        {"an upside-down source", m_dc, kW, 0, w, h},
        {"a source beyond the picture", m_dc, kW, h, 2 * w, -h},
        {"a source above the picture", m_dc, kW, 2 * h, w, -h},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(m_picture->Render(c.dc, 0, 0, c.cx, kH, 0, c.srcY, c.srcCx, c.srcCy)) << c.name;
    }
    EXPECT_EQ(GetPixel(m_dc, 1, 1), kGrey) << "nothing was drawn";
    // The bytes open with a GIF signature but hold no complete image, so recognising the signature
    // is not enough to load them.
    const std::uint8_t garbage[] = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
    EXPECT_EQ(OleLoadPicture(garbage, sizeof garbage), nullptr);
    EXPECT_EQ(OleLoadPicture(garbage, 0), nullptr);
    EXPECT_EQ(OleLoadPicture(nullptr, 10), nullptr);
}

}  // namespace

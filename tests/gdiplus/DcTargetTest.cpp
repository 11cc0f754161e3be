// Drawing through a device context: 24-bit DIB sections keep every byte outside the clip, 32-bit bottom-up
// DIB sections receive premultiplied ARGB in the right rows, and the DC's own clip and viewport origin count.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    int stride = 0;

    Dib(int width, int height, int bpp) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        stride = ((width * bpp + 31) / 32) * 4;
        old = SelectObject(dc, bitmap);
    }
    ~Dib() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Picture row y (from the top) of the bottom-up memory.
    BYTE* Row(int y, int height) const { return bits + static_cast<std::ptrdiff_t>(height - 1 - y) * stride; }
};

}  // namespace

TEST(GdiplusDcTest, TwentyFourBitDibKeepsBytesOutsideTheClip) {
    const int w = 7, h = 6;  // 21 bytes of pixels and 3 of padding per row
    Dib dib(w, h, 24);
    ASSERT_NE(dib.bits, nullptr);
    const std::size_t size = static_cast<std::size_t>(dib.stride) * h;
    for (std::size_t i = 0; i < size; ++i) dib.bits[i] = static_cast<BYTE>(i * 7 + 3);
    const std::vector<BYTE> before(dib.bits, dib.bits + size);
    {
        Graphics g(dib.dc);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetClip(Rect(2, 1, 3, 2));
        SolidBrush red(Color(255, 255, 0, 0));
        ASSERT_EQ(g.FillRectangle(&red, -3.3f, -3.3f, 20.0f, 20.0f), Ok);
    }
    for (int y = 0; y < h; ++y) {
        const BYTE* row = dib.Row(y, h);
        const BYTE* old = before.data() + (row - dib.bits);
        for (int x = 0; x < dib.stride; ++x) {
            const int px = x / 3;
            const bool inside = x < w * 3 && px >= 2 && px <= 4 && y >= 1 && y <= 2;
            if (inside)
                EXPECT_EQ(row[x], (x % 3) == 2 ? 255 : 0) << "byte " << x << " row " << y;
            else
                EXPECT_EQ(row[x], old[x]) << "byte " << x << " row " << y;
        }
    }
}

TEST(GdiplusDcTest, DcClipRegionAndViewportOriginAreHonoured) {
    const int w = 10, h = 4;
    Dib dib(w, h, 24);
    IntersectClipRect(dib.dc, 0, 0, 6, h);
    SetViewportOrgEx(dib.dc, 2, 0, nullptr);  // logical (0, 0) is pixel (2, 0); the clip stays put in pixels
    Graphics g(dib.dc);
    SolidBrush white(Color::White);
    g.FillRectangle(&white, 0, 0, 10, 4);
    for (int x = 0; x < w; ++x) {
        const bool painted = x >= 2 && x < 6;
        EXPECT_EQ(dib.Row(1, h)[x * 3], painted ? 255 : 0) << "column " << x;
    }
}

TEST(GdiplusDcTest, ThirtyTwoBitBottomUpDibGetsPremultipliedArgbInTheRightRows) {
    const int w = 4, h = 4;
    Dib dib(w, h, 32);
    Graphics g(dib.dc);
    ASSERT_EQ(g.Clear(Color(0, 255, 255, 255)), Ok);  // transparent white: all zero when premultiplied
    for (int i = 0; i < dib.stride * h; ++i) ASSERT_EQ(dib.bits[i], 0) << i;
    SolidBrush half(Color(128, 255, 0, 0));
    g.FillRectangle(&half, 0, 0, 4, 1);  // the top row of the picture: the last row in memory
    const BYTE* top = dib.Row(0, h);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(top[2], 128);
    EXPECT_EQ(top[3], 128);
    EXPECT_EQ(dib.Row(1, h)[3], 0);

    // GDI painted pixels (alpha byte 0) still blend by colour under a translucent fill.
    RECT r{0, 2, 4, 4};
    gdi::FillSolidRect(dib.dc, r, RGB(0, 0, 255));
    g.FillRectangle(&half, 0, 2, 4, 2);
    const BYTE* row = dib.Row(3, h);
    EXPECT_NEAR(row[0], 127, 1);  // blue halved
    EXPECT_NEAR(row[2], 128, 1);  // red half on
}

TEST(GdiplusDcTest, DrawingWithoutASurfaceIsHarmless) {
    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    Graphics g(display);
    SolidBrush brush(Color::Black);
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 10, 10), Ok);
    DeleteDC(display);
}

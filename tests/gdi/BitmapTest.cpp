// Handles, stock objects, bitmaps and DIB sections: orientation, row padding, GetDIBits/SetDIBits round
// trips.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "PaintFixture.h"
#include "platform/gdi/Scaler.h"

using gditest::Canvas;

namespace {

BITMAPINFO Info(int w, int h, int bpp) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    return bi;
}

}  // namespace

TEST(GdiHandles, DeletedHandleIsStaleAndSlotReuseGetsNewHandle) {
    HBRUSH a = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetObjectType(a), OBJ_BRUSH);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_EQ(GetObjectType(a), 0u);
    EXPECT_FALSE(DeleteObject(a));
    HBRUSH b = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_NE(static_cast<HGDIOBJ>(a), static_cast<HGDIOBJ>(b));
    LOGBRUSH lb;
    EXPECT_EQ(GetObject(a, sizeof(lb), &lb), 0);
    ASSERT_EQ(GetObject(b, sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
    DeleteObject(b);
}

TEST(GdiHandles, StockObjectsSurviveDeleteAndSysColourBrushesFill) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
    for (int id : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, LTGRAY_BRUSH, NULL_PEN, BLACK_PEN, WHITE_PEN,
                   DEFAULT_GUI_FONT, SYSTEM_FONT})
        EXPECT_NE(GetStockObject(id), nullptr) << id;
    LOGFONTW lf;
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_LT(lf.lfHeight, 0);

    // A colour index + 1 stands for the system colour's brush, as window classes pass it.
    Canvas c(3, 1);
    RECT r{0, 0, 3, 1};
    EXPECT_TRUE(FillRect(c.Dc(), &r, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1))));
    EXPECT_EQ(c.At(2, 0), GetSysColor(COLOR_WINDOW));
    FillRect(c.Dc(), &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiHandles, SelectedBitmapCannotBeDeletedNorSelectedTwice) {
    HDC dc1 = CreateCompatibleDC(nullptr);
    HDC dc2 = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc1, bmp);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(GetObjectType(old), OBJ_BITMAP);
    EXPECT_EQ(SelectObject(dc2, bmp), nullptr);
    EXPECT_FALSE(DeleteObject(bmp));
    SelectObject(dc1, old);
    EXPECT_TRUE(DeleteObject(bmp));
    DeleteDC(dc1);
    DeleteDC(dc2);
}

TEST(GdiBitmaps, DibSectionBitsAreThePixelsInEitherOrientation) {
    struct Case {
        int height;
        int topRowOffset;  // where the top picture row lies in memory, in rows
    };
    for (const Case& k : {Case{3, 2}, Case{-3, 0}}) {
        BITMAPINFO bi = Info(5, k.height, 24);
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bmp, nullptr);
        DIBSECTION ds;
        ASSERT_EQ(GetObject(bmp, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 16) << "5 pixels of 3 bytes pad to 16";
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBmih.biHeight, k.height);

        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        SetPixel(dc, 4, 0, RGB(10, 20, 30));
        const auto* row = static_cast<const std::uint8_t*>(bits) + 16 * k.topRowOffset;
        EXPECT_EQ(row[12], 30);
        EXPECT_EQ(row[13], 20);
        EXPECT_EQ(row[14], 10);
        EXPECT_EQ(row[15], 0) << "padding untouched";
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
}

TEST(GdiBitmaps, GetDIBitsAndSetDIBitsConvertDepthAndOrientation) {
    Canvas c(3, 2, RGB(0, 0, 0));
    SetPixel(c.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(c.Dc(), 2, 1, RGB(0, 0, 255));

    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_NE(GetDIBits(c.Dc(), c.Bitmap(), 0, 0, nullptr, &header, DIB_RGB_COLORS), 0);
    EXPECT_EQ(header.bmiHeader.biWidth, 3);
    EXPECT_EQ(header.bmiHeader.biHeight, 2);
    EXPECT_EQ(header.bmiHeader.biBitCount, 32);

    // Bottom-up 24-bit: memory row 0 is the picture's bottom row; rows pad to 12 bytes.
    BITMAPINFO bi = Info(3, 2, 24);
    std::vector<std::uint8_t> out(24, 0xEE);
    ASSERT_EQ(GetDIBits(c.Dc(), c.Bitmap(), 0, 2, out.data(), &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[6], 255) << "blue of (2,1), bottom row first";
    EXPECT_EQ(out[12 + 2], 255) << "red of (0,0) in the second memory row";
    EXPECT_EQ(out[9], 0xEE) << "padding is not written";

    // Top-down 32-bit back in, mirrored content.
    BITMAPINFO td = Info(3, -2, 32);
    std::vector<std::uint32_t> in = {0x00FF00, 0, 0, 0, 0, 0x0000FF};
    ASSERT_EQ(SetDIBits(c.Dc(), c.Bitmap(), 0, 2, in.data(), &td, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(c.At(2, 1), RGB(0, 0, 255));
}

TEST(GdiBitmaps, CompatibleBitmapFollowsTheDcsDepth) {
    HDC mem = CreateCompatibleDC(nullptr);
    BITMAP bm;
    HBITMAP mono = CreateCompatibleBitmap(mem, 8, 2);  // the 1x1 default bitmap is mono
    ASSERT_EQ(GetObject(mono, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC screen = CreateDC(L"DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, 8, 2);
    GetObject(colour, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 96);

    const std::uint8_t rows[4] = {0xA0, 0x00, 0x05, 0x00};  // word-aligned rows
    HBITMAP m2 = CreateBitmap(8, 2, 1, 1, rows);
    std::uint8_t back[4] = {};
    EXPECT_EQ(GetBitmapBits(m2, sizeof(back), back), 4);
    EXPECT_EQ(std::memcmp(rows, back, 4), 0);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(mono), static_cast<HGDIOBJ>(colour), static_cast<HGDIOBJ>(m2)})
        DeleteObject(o);
    DeleteDC(mem);
    DeleteDC(screen);
}

TEST(GdiBitmaps, PackedScaleWritesExactlyWidthTimesHeightTimesThree) {
    for (auto mode : {gdi::PackedScale::Nearest, gdi::PackedScale::Smooth}) {
        for (auto [sw, sh, dw, dh] : {std::array{7, 5, 13, 3}, std::array{640, 480, 321, 241},
                                      std::array{1, 1, 5, 3}, std::array{5, 3, 1, 1}}) {
            std::vector<std::uint8_t> src(static_cast<std::size_t>(sw * sh * 3));
            for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7);
            std::vector<std::uint8_t> dst(static_cast<std::size_t>(dw * dh * 3) + 16, 0xAB);
            ASSERT_TRUE(gdi::ScalePackedBgr24(src.data(), sw, sh, dst.data(), dw, dh, mode));
            for (std::size_t i = static_cast<std::size_t>(dw * dh * 3); i < dst.size(); ++i)
                ASSERT_EQ(dst[i], 0xAB) << sw << "x" << sh << " -> " << dw << "x" << dh;
        }
    }
    std::uint8_t one[3] = {1, 2, 3};
    std::uint8_t out[12];
    ASSERT_TRUE(gdi::ScalePackedBgr24(one, 1, 1, out, 2, 2, gdi::PackedScale::Smooth));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], one[i % 3]);
    EXPECT_FALSE(gdi::ScalePackedBgr24(nullptr, 1, 1, out, 2, 2, gdi::PackedScale::Smooth));
}

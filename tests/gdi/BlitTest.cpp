// Block transfers: raster operations, mono/colour conversion, the mask-based transparent draw, stretching
// modes, mirroring, packed DIB sources, colour keys, alpha blending and clipping with an origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/Scaler.h"

#include "PaintFixture.h"

using gditest::Canvas;
using gditest::Pic;

namespace {
constexpr COLORREF kD = RGB(0xF0, 0xCC, 0x0F);  // destination
constexpr COLORREF kS = RGB(0xAA, 0x55, 0x3C);  // source
constexpr COLORREF kP = RGB(0x12, 0x34, 0x56);  // brush

COLORREF Bitwise(COLORREF v) {
    return v & 0xFFFFFF;
}
}  // namespace

TEST(GdiBlit, RasterOperationsOnEveryPixelInsideTheRectOnly) {
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, kS},
        {"SRCAND", SRCAND, kS & kD},
        {"SRCPAINT", SRCPAINT, kS | kD},
        {"SRCINVERT", SRCINVERT, kS ^ kD},
        {"SRCERASE", SRCERASE, Bitwise(kS & ~kD)},
        {"NOTSRCCOPY", NOTSRCCOPY, Bitwise(~kS)},
        {"DSTINVERT", DSTINVERT, Bitwise(~kD)},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, RGB(255, 255, 255)},
        {"PATCOPY", PATCOPY, kP},
        {"PATINVERT", PATINVERT, kP ^ kD},
        {"MERGECOPY", MERGECOPY, kS & kP},
    };
    for (const Case& k : cases) {
        Canvas src(4, 4, kS);
        Canvas dst(4, 4, kD);
        HBRUSH brush = CreateSolidBrush(kP);
        HGDIOBJ old = SelectObject(dst.Dc(), brush);
        ASSERT_TRUE(BitBlt(dst.Dc(), 1, 1, 2, 2, src.Dc(), 0, 0, k.rop)) << k.name;
        EXPECT_EQ(dst.At(1, 1), k.expected) << k.name;
        EXPECT_EQ(dst.At(2, 2), k.expected) << k.name;
        EXPECT_EQ(dst.At(0, 1), kD) << k.name << " left of the rect";
        EXPECT_EQ(dst.At(3, 2), kD) << k.name << " right of the rect";
        EXPECT_EQ(dst.At(1, 3), kD) << k.name << " below the rect";
        SelectObject(dst.Dc(), old);
        DeleteObject(brush);
    }
}

TEST(GdiBlit, MonoToColourUsesDestinationTextAndBackgroundColours) {
    // Mono bitmap: bits 1,0,1,0.
    const std::uint8_t row[2] = {0xA0, 0};
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, row);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dst(4, 1);
    SetTextColor(dst.Dc(), RGB(1, 2, 3));
    SetBkColor(dst.Dc(), RGB(200, 100, 50));
    BitBlt(dst.Dc(), 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(200, 100, 50)) << "1 -> background colour";
    EXPECT_EQ(dst.At(1, 0), RGB(1, 2, 3)) << "0 -> text colour";
    EXPECT_EQ(dst.At(2, 0), RGB(200, 100, 50));

    // Colour to mono: the source DC's background colour becomes 1, everything else 0.
    Canvas src(4, 1, RGB(255, 0, 255));
    SetPixel(src.Dc(), 1, 0, RGB(9, 9, 9));
    SetPixel(src.Dc(), 3, 0, RGB(255, 255, 255));
    SetBkColor(src.Dc(), RGB(255, 0, 255));
    BitBlt(mdc, 0, 0, 4, 1, src.Dc(), 0, 0, SRCCOPY);
    std::uint8_t bits[2] = {};
    GetBitmapBits(mono, 2, bits);
    EXPECT_EQ(bits[0] & 0xF0, 0xA0);
    SelectObject(mdc, old);
    DeleteObject(mono);
    DeleteDC(mdc);
}

TEST(GdiBlit, MaskTrickDrawsOnlyNonKeyPixels) {
    // The classic transparent draw: mask from the key colour, SRCAND the mask, SRCPAINT the blacked-out copy.
    constexpr COLORREF key = RGB(255, 0, 255);
    Canvas picture(3, 1, key);
    SetPixel(picture.Dc(), 1, 0, RGB(10, 200, 30));
    Canvas target(3, 1, RGB(50, 60, 70));

    HDC maskDc = CreateCompatibleDC(target.Dc());
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    SetBkColor(picture.Dc(), key);
    BitBlt(maskDc, 0, 0, 3, 1, picture.Dc(), 0, 0, SRCCOPY);
    SetBkColor(picture.Dc(), RGB(0, 0, 0));
    SetTextColor(picture.Dc(), RGB(255, 255, 255));
    BitBlt(picture.Dc(), 0, 0, 3, 1, maskDc, 0, 0, SRCAND);
    SetBkColor(target.Dc(), RGB(255, 255, 255));
    SetTextColor(target.Dc(), RGB(0, 0, 0));
    BitBlt(target.Dc(), 0, 0, 3, 1, maskDc, 0, 0, SRCAND);
    BitBlt(target.Dc(), 0, 0, 3, 1, picture.Dc(), 0, 0, SRCPAINT);
    EXPECT_EQ(target.At(0, 0), RGB(50, 60, 70));
    EXPECT_EQ(target.At(1, 0), RGB(10, 200, 30));
    EXPECT_EQ(target.At(2, 0), RGB(50, 60, 70));
    SelectObject(maskDc, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(GdiBlit, StretchModesOnOddSizesAndMirroring) {
    // A 3x1 source red, green, blue.
    Canvas src(3, 1);
    SetPixel(src.Dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(src.Dc(), 1, 0, RGB(0, 255, 0));
    SetPixel(src.Dc(), 2, 0, RGB(0, 0, 255));
    {
        Canvas dst(6, 1);
        SetStretchBltMode(dst.Dc(), COLORONCOLOR);
        StretchBlt(dst.Dc(), 0, 0, 6, 1, src.Dc(), 0, 0, 3, 1, SRCCOPY);
        EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(dst.At(1, 0), RGB(255, 0, 0));
        EXPECT_EQ(dst.At(4, 0), RGB(0, 0, 255));
        // Mirrored by a negative destination width: the right edge is at x + width.
        StretchBlt(dst.Dc(), 5, 0, -6, 1, src.Dc(), 0, 0, 3, 1, SRCCOPY);
        EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
        EXPECT_EQ(dst.At(5, 0), RGB(255, 0, 0));
    }
    {
        Canvas dst(5, 1);
        SetStretchBltMode(dst.Dc(), HALFTONE);
        StretchBlt(dst.Dc(), 0, 0, 5, 1, src.Dc(), 0, 0, 3, 1, SRCCOPY);
        EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0)) << "edges keep the edge colour";
        EXPECT_EQ(dst.At(4, 0), RGB(0, 0, 255));
        const COLORREF mid = dst.At(1, 0);
        EXPECT_GT(GetRValue(mid), 0);
        EXPECT_GT(GetGValue(mid), 0) << "enlarging blends neighbours";
    }
    {
        // Shrinking averages: a 4x1 black/white source into 2 pixels.
        Canvas bw(4, 1, RGB(0, 0, 0));
        SetPixel(bw.Dc(), 1, 0, RGB(255, 255, 255));
        SetPixel(bw.Dc(), 3, 0, RGB(255, 255, 255));
        Canvas dst(2, 1);
        SetStretchBltMode(dst.Dc(), HALFTONE);
        StretchBlt(dst.Dc(), 0, 0, 2, 1, bw.Dc(), 0, 0, 4, 1, SRCCOPY);
        EXPECT_NEAR(GetRValue(dst.At(0, 0)), 128, 1);
        EXPECT_NEAR(GetRValue(dst.At(1, 0)), 128, 1);
    }
}

TEST(GdiBlit, StretchIntoClippedOddDestinationNeverWritesOutsideIt) {
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        // 24-bit 7x5 destination: rows pad to 24 bytes; guard the padding and everything past the rect.
        Canvas dst(7, 5, RGB(1, 1, 1), 24);
        Canvas src(13, 11, RGB(200, 150, 100));
        std::vector<std::uint8_t> before(dst.Bits(), dst.Bits() + 24 * 5);
        SetStretchBltMode(dst.Dc(), mode);
        IntersectClipRect(dst.Dc(), 1, 1, 6, 4);
        StretchBlt(dst.Dc(), -3, -3, 20, 20, src.Dc(), 0, 0, 13, 11, SRCCOPY);
        for (int y = 0; y < 5; ++y) {
            for (int b = 0; b < 24; ++b) {
                const int x = b / 3;
                const bool inside = b < 21 && x >= 1 && x < 6 && y >= 1 && y < 4;
                const std::uint8_t v = dst.Bits()[y * 24 + b];
                if (inside)
                    EXPECT_NE(v, 1) << "mode " << mode << " byte " << b << " row " << y;
                else
                    EXPECT_EQ(v, before[static_cast<std::size_t>(y * 24 + b)])
                        << "mode " << mode << " byte " << b << " row " << y;
            }
        }
    }
}

TEST(GdiBlit, StretchDIBitsFromPackedBottomUpBuffer) {
    // 4x2 packed 24-bit bottom-up (12 bytes per row, a multiple of 4): bottom row blue, top row red.
    std::vector<std::uint8_t> pixels(24, 0);
    for (int x = 0; x < 4; ++x)
        pixels[static_cast<std::size_t>(x * 3)] = 255, pixels[static_cast<std::size_t>(12 + x * 3 + 2)] = 255;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 4;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    Canvas dst(8, 4);
    SetStretchBltMode(dst.Dc(), COLORONCOLOR);
    EXPECT_EQ(StretchDIBits(dst.Dc(), 0, 0, 8, 4, 0, 0, 4, 2, pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(7, 1), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(0, 2), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(7, 3), RGB(0, 0, 255));
}

namespace {

// A noisy picture with smooth gradients and hard edges, so that every weight of the smooth scaler shows in
// the result.
std::vector<std::uint8_t> NoisyPicture(int w, int h, int bytesPerPixel) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * bytesPerPixel);
    std::uint32_t seed = 2024;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < bytesPerPixel; ++c) {
                seed = seed * 1664525u + 1013904223u;
                int v = (c == 0   ? x * 255 / w
                         : c == 1 ? y * 255 / h
                                  : (x + y) * 127 / (w + h)) +
                        static_cast<int>(seed >> 27) - 16;
                if (x > w / 3 && x < w / 3 + w / 20) v = c == 0 ? 255 : 0;
                if (x > w * 3 / 4 && y > h * 3 / 4 && ((x / 8 + y / 8) & 1)) v = 240;
                p[(static_cast<std::size_t>(y) * w + x) * bytesPerPixel + c] =
                    static_cast<std::uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
    return p;
}

std::uint64_t Fnv1a(const std::uint8_t* p, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

// The smooth (HALFTONE) scaler's exact bytes on noisy pictures, for every pixel-size pairing, both axes
// shrinking or growing, mirroring, clipping and the packed pipeline form. A faster scaler must give the same
// bytes; the digests were taken from the plain scalar implementation.
TEST(GdiBlit, SmoothStretchGivesTheSameBytes) {
    struct Case {
        const char* name;
        int srcBpp, sw, sh, dstBpp, dw, dh;
        bool mirror, clip;
        std::uint64_t digest;
    } cases[] = {
        {"24 -> 24, the pipeline's 640x480 -> 480x360", 24, 640, 480, 24, 480, 360, false, false,
         0xa9d9f0b3e19ae102ull},
        {"24 -> 32, odd shrink", 24, 101, 77, 32, 37, 29, false, false, 0x374f5ecc983458f9ull},
        {"32 -> 32, odd shrink", 32, 101, 77, 32, 37, 29, false, false, 0x74b8a40a5a7fc822ull},
        {"32 -> 24, odd shrink", 32, 101, 77, 24, 37, 29, false, false, 0x5ac274604b398601ull},
        {"24 -> 24, many taps", 24, 300, 200, 24, 37, 23, false, false, 0xcdbbae46757a97f9ull},
        {"24 -> 24, shrink across, grow down", 24, 160, 40, 24, 97, 71, false, false, 0x27d9070c23c7ab52ull},
        {"24 -> 24, grow", 24, 48, 36, 24, 128, 72, false, false, 0xc24dac7107b72ae2ull},
        {"32 -> 32, mirrored and clipped", 32, 93, 61, 32, 70, 45, true, true, 0xf6e193ee081b3496ull},
        {"24 -> 24, clipped 4:3 shrink", 24, 640, 480, 24, 480, 360, false, true, 0x9ba95fcba4e055cbull},
    };
    for (const Case& k : cases) {
        // A DIB's rows are padded to whole 32-bit words.
        const std::vector<std::uint8_t> packedSrc = NoisyPicture(k.sw, k.sh, k.srcBpp / 8);
        const std::size_t packedRow = static_cast<std::size_t>(k.sw) * (k.srcBpp / 8);
        const std::size_t stride = static_cast<std::size_t>(gdi::DibStride(k.sw, k.srcBpp));
        std::vector<std::uint8_t> src(stride * static_cast<std::size_t>(k.sh));
        for (int y = 0; y < k.sh; ++y)
            std::copy_n(packedSrc.begin() + static_cast<std::ptrdiff_t>(packedRow * y), packedRow,
                        src.begin() + static_cast<std::ptrdiff_t>(stride * y));
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = k.sw;
        bi.bmiHeader.biHeight = k.sh;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(k.srcBpp);
        Canvas dst(k.dw, k.dh, RGB(1, 2, 3), k.dstBpp);
        SetStretchBltMode(dst.Dc(), HALFTONE);
        if (k.clip) IntersectClipRect(dst.Dc(), 3, 2, k.dw - 5, k.dh - 4);
        // Negative sizes mirror, with the origin at the far edge.
        const int x = k.mirror ? k.dw - 1 : 0, w = k.mirror ? -k.dw : k.dw;
        const int y = k.mirror ? k.dh - 1 : 0, h = k.mirror ? -k.dh : k.dh;
        ASSERT_EQ(
            StretchDIBits(dst.Dc(), x, y, w, h, 0, 0, k.sw, k.sh, src.data(), &bi, DIB_RGB_COLORS, SRCCOPY),
            k.sh)
            << k.name;
        std::uint64_t digest = 14695981039346656037ull;
        for (int y = 0; y < k.dh; ++y)
            digest = Fnv1a(dst.Bits() + static_cast<std::ptrdiff_t>(y) * dst.Stride(),
                           static_cast<std::size_t>(k.dw) * (k.dstBpp / 8), digest);
        EXPECT_EQ(digest, k.digest) << k.name << ": 0x" << std::hex << digest;
    }
    // The pipeline's packed pictures: rows of any width without padding.
    const struct {
        int sw, sh, dw, dh;
        std::uint64_t digest;
    } packed[] = {{640, 480, 482, 361, 0x25f6491d70d5221ull},
                  {640, 480, 480, 360, 0x9ed7e8495864fcb6ull},
                  {173, 91, 59, 37, 0x9fb82d64b9cba742ull}};
    for (const auto& k : packed) {
        const std::vector<std::uint8_t> src = NoisyPicture(k.sw, k.sh, 3);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(k.dw) * k.dh * 3);
        ASSERT_TRUE(
            gdi::ScalePackedBgr24(src.data(), k.sw, k.sh, out.data(), k.dw, k.dh, gdi::PackedScale::Smooth));
        const std::uint64_t digest = Fnv1a(out.data(), out.size());
        EXPECT_EQ(digest, k.digest) << k.sw << "x" << k.sh << " -> " << k.dw << "x" << k.dh << ": 0x"
                                    << std::hex << digest;
    }
}

TEST(GdiBlit, TransparentBltSkipsKeyAndStretches) {
    Canvas src(2, 1, RGB(255, 0, 255));
    SetPixel(src.Dc(), 1, 0, RGB(0, 128, 0));
    Canvas dst(4, 1, RGB(7, 7, 7));
    EXPECT_TRUE(TransparentBlt(dst.Dc(), 0, 0, 4, 1, src.Dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.Map(RGB(0, 128, 0)), Pic({"..##"}));
    EXPECT_EQ(dst.At(0, 0), RGB(7, 7, 7));
    EXPECT_FALSE(TransparentBlt(dst.Dc(), 0, 0, -4, 1, src.Dc(), 0, 0, 2, 1, 0));
}

TEST(GdiBlit, AlphaBlendConstantAndPremultiplied) {
    Canvas dst(2, 1, RGB(0, 0, 200));
    Canvas src(2, 1, RGB(200, 0, 0));
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(dst.Dc(), 0, 0, 1, 1, src.Dc(), 0, 0, 1, 1, half));
    EXPECT_NEAR(GetRValue(dst.At(0, 0)), 100, 1);
    EXPECT_NEAR(GetBValue(dst.At(0, 0)), 100, 1);
    EXPECT_EQ(dst.At(1, 0), RGB(0, 0, 200));

    // Premultiplied: pixel 0 opaque red, pixel 1 half-transparent red (premultiplied 100).
    auto* px = reinterpret_cast<std::uint32_t*>(src.Bits());
    px[0] = 0xFFC80000u;
    px[1] = 0x80640000u;
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(dst.Dc(), 0, 0, 2, 1, src.Dc(), 0, 0, 2, 1, perPixel));
    EXPECT_EQ(dst.At(0, 0), RGB(200, 0, 0));
    EXPECT_NEAR(GetRValue(dst.At(1, 0)), 100, 1);
    EXPECT_NEAR(GetBValue(dst.At(1, 0)), 100, 1);
    // The source rectangle must lie on the source.
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 2, 1, src.Dc(), 1, 0, 2, 1, half));
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
    Canvas c(1, 4);
    for (int y = 0; y < 4; ++y) SetPixel(c.Dc(), 0, y, RGB(y * 10, 0, 0));
    BitBlt(c.Dc(), 0, 1, 1, 3, c.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(c.At(0, 1), RGB(0, 0, 0));
    EXPECT_EQ(c.At(0, 2), RGB(10, 0, 0));
    EXPECT_EQ(c.At(0, 3), RGB(20, 0, 0));
}

TEST(GdiBlit, ClipRegionIsInDeviceUnitsAndRectsInLogicalOnes) {
    Canvas src(6, 6, RGB(255, 255, 255));
    Canvas dst(6, 6);
    SetViewportOrgEx(dst.Dc(), 2, 1, nullptr);
    HRGN clip = CreateRectRgn(0, 0, 4, 4);  // device
    SelectClipRgn(dst.Dc(), clip);
    ExcludeClipRect(dst.Dc(), 0, 0, 1, 1);  // logical: device (2,1)-(3,2)
    RECT box;
    EXPECT_EQ(GetClipBox(dst.Dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, -2);
    EXPECT_EQ(box.top, -1);
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 3);
    BitBlt(dst.Dc(), -2, -1, 6, 6, src.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Map(RGB(255, 255, 255)), Pic({"####..", "##.#..", "####..", "####..", "......", "......"}));
    // The viewport origin moves drawing, not the selected region.
    DeleteObject(clip);
    SelectClipRgn(dst.Dc(), nullptr);
    EXPECT_EQ(GetClipBox(dst.Dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 4);
}

TEST(GdiBlit, SaveAndRestoreBringBackClipAndColours) {
    Canvas c(4, 4);
    const int saved = SaveDC(c.Dc());
    SetBkColor(c.Dc(), RGB(1, 2, 3));
    IntersectClipRect(c.Dc(), 0, 0, 1, 1);
    SetViewportOrgEx(c.Dc(), 5, 5, nullptr);
    EXPECT_TRUE(RestoreDC(c.Dc(), saved));
    EXPECT_EQ(GetBkColor(c.Dc()), RGB(255, 255, 255));
    POINT org;
    GetViewportOrgEx(c.Dc(), &org);
    EXPECT_EQ(org.x, 0);
    RECT box;
    EXPECT_EQ(GetClipBox(c.Dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 4);
    EXPECT_FALSE(RestoreDC(c.Dc(), saved));
}

TEST(GdiBlit, SurfaceDcDrawsThroughOriginAndVisibleRegion) {
    auto surface = gdi::Surface::Create(8, 4, 32, true);
    HDC dc = gdi::CreateSurfaceDC(surface, POINT{3, 1}, gdi::Region(RECT{0, 0, 2, 2}));
    RECT all{-10, -10, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int white = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t p = reinterpret_cast<std::uint32_t*>(surface->View().Row(y))[x];
            const bool inside = x >= 3 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(p == 0xFFFFFFu, inside) << x << "," << y;
            white += p == 0xFFFFFFu;
        }
    EXPECT_EQ(white, 4);
    DeleteDC(dc);
}

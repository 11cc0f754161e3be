#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/image/ImageEncoder.h"
#include "skin/MemDC.h"
#include "skin/MyBitmap.h"
#include "skin/TransparentBitmap.h"
#include "tests/common/TestSupport.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using testing_support::TempDir;
using namespace skintest;

TEST(SkinBitmap, PngTransparencyIsComposedOverBlack) {
    TempDir dir;
    // Left column opaque red, middle half-transparent white, right fully transparent white.
    const auto png = EncodePicture(
        3, 2, [](int x, int) { return x == 0   ? 0xFFFF0000u
                                      : x == 1 ? 0x80FFFFFFu
                                               : 0x00FFFFFFu; }, true);
    const std::string path = (dir / "Button Pic.png").string();
    ASSERT_TRUE(image::WriteBytesToFile(path, png).ok());

    CMyBitmap bitmap;
    ASSERT_TRUE(bitmap.ReloadImage(text::Utf8ToWide(path).c_str()));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    Canvas canvas(3, 2, RGB(0, 0, 255));
    bitmap.Draw(&canvas.dc, 0, 0);
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(2, 1), RGB(0, 0, 0));
    const COLORREF half = canvas.At(1, 0);
    EXPECT_NEAR(GetRValue(half), 128, 1);
    EXPECT_EQ(GetRValue(half), GetBValue(half));
}

TEST(SkinBitmap, LoadKeepsAnExistingBitmapAndReloadReplacesIt) {
    TempDir dir;
    const std::string small = (dir / "a.bmp").string(), large = (dir / "b.png").string();
    ASSERT_TRUE(image::WriteBytesToFile(small, EncodePicture(2, 2, Distinct, false)).ok());
    ASSERT_TRUE(image::WriteBytesToFile(large, EncodePicture(5, 3, Distinct, true)).ok());

    CMyBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadImage(text::Utf8ToWide(small).c_str(), 0));
    EXPECT_FALSE(bitmap.LoadImage(text::Utf8ToWide(large).c_str(), 0));
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_TRUE(bitmap.ReloadImage(text::Utf8ToWide(large).c_str()));
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);

    EXPECT_FALSE(bitmap.ReloadImage(text::Utf8ToWide((dir / "missing.png").string()).c_str()));
    EXPECT_EQ(bitmap.Width(), 0);
    const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(bitmap.LoadFromBuffer(junk, sizeof(junk)));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);

    // Drawing without a bitmap draws nothing.
    Canvas canvas(4, 4, RGB(1, 2, 3));
    CRect all(0, 0, 4, 4);
    bitmap.Draw(&canvas.dc, 0, 0);
    bitmap.StretchToRect(&canvas.dc, &all);
    EXPECT_FALSE(bitmap.Tile(&canvas.dc, &all));
    EXPECT_EQ(canvas.At(1, 1), RGB(1, 2, 3));
}

TEST(SkinBitmap, TileCutsTheLastColumnAndRow) {
    CMyBitmap bitmap;
    LoadPicture(bitmap, 4, 2, Distinct);
    Canvas canvas(14, 6, RGB(7, 7, 7));
    const CRect dest(1, 1, 11, 4);  // 2.5 pictures wide, 1.5 high
    ASSERT_TRUE(bitmap.Tile(&canvas.dc, &dest));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 14; ++x) {
            const bool inside = x >= 1 && x < 11 && y >= 1 && y < 4;
            const COLORREF expected = inside ? Ref(Distinct((x - 1) % 4, (y - 1) % 2)) : RGB(7, 7, 7);
            EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
        }
}

TEST(SkinBitmap, DrawPartsAndStretch) {
    CMyBitmap bitmap;
    LoadPicture(bitmap, 4, 2, Distinct);
    Canvas canvas(8, 8, RGB(7, 7, 7));
    const CRect part(1, 0, 3, 2);
    bitmap.Draw(&canvas.dc, 5, 5, &part);
    EXPECT_EQ(canvas.At(5, 5), Ref(Distinct(1, 0)));
    EXPECT_EQ(canvas.At(6, 6), Ref(Distinct(2, 1)));
    EXPECT_EQ(canvas.At(7, 5), RGB(7, 7, 7));

    const CRect dest(0, 0, 8, 4);
    EXPECT_TRUE(bitmap.StretchToRect(&canvas.dc, &dest));
    EXPECT_EQ(canvas.At(0, 0), Ref(Distinct(0, 0)));
    EXPECT_EQ(canvas.At(7, 3), Ref(Distinct(3, 1)));
    EXPECT_EQ(canvas.At(3, 2), Ref(Distinct(1, 1)));
    EXPECT_FALSE(bitmap.StretchDraw(&canvas.dc, nullptr));
}

TEST(SkinBitmap, DrawTransparentLeavesTheKeyColourOut) {
    constexpr std::uint32_t kMagenta = 0xFFFF00FF;
    CMyBitmap bitmap;
    LoadPicture(bitmap, 5, 3, [](int x, int y) { return x == 2 && y == 1 ? 0xFF0000FFu : kMagenta; });
    Canvas canvas(7, 5, RGB(0, 200, 0));
    ASSERT_TRUE(bitmap.DrawTransparent(&canvas.dc, 1, 1, RGB(255, 0, 255)));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(canvas.At(x, y), x == 3 && y == 2 ? RGB(0, 0, 255) : RGB(0, 200, 0)) << x << "," << y;
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));

    // A part of the picture, and the same part without transparency.
    const CRect part(2, 1, 4, 2);
    Canvas second(3, 2, RGB(9, 9, 9));
    bitmap.DrawPartTransparent(&second.dc, 0, 0, &part, RGB(255, 0, 255), TRUE);
    EXPECT_EQ(second.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(second.At(1, 0), RGB(9, 9, 9));
    bitmap.DrawPartTransparent(&second.dc, 0, 1, &part, RGB(255, 0, 255), FALSE);
    EXPECT_EQ(second.At(1, 1), RGB(255, 0, 255));
}

TEST(SkinBitmap, RegionOfEveryPixelButTheTransparentColour) {
    struct Case {
        const char* what;
        std::function<std::uint32_t(int, int)> colour;
        bool empty;
        RECT box;
    };
    const Case cases[] = {
        {"all black", [](int, int) { return 0xFF000000u; }, true, RECT{0, 0, 0, 0}},
        {"no black", [](int, int) { return 0xFF102030u; }, false, RECT{0, 0, 6, 4}},
        {"a black frame",
         [](int x, int y) { return x >= 1 && x < 4 && y >= 2 && y < 3 ? 0xFFFFFFFFu : 0xFF000000u; }, false,
         RECT{1, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        CMyBitmap bitmap;
        LoadPicture(bitmap, 6, 4, c.colour);
        HRGN region = bitmap.BitmapToRegion(RGB(0, 0, 0));
        ASSERT_NE(region, nullptr) << c.what;
        RECT box{};
        const int kind = GetRgnBox(region, &box);
        if (c.empty) {
            EXPECT_EQ(kind, NULLREGION) << c.what;
        } else {
            EXPECT_EQ(kind, SIMPLEREGION) << c.what;
            EXPECT_EQ(CRect(box), CRect(c.box)) << c.what;
        }
        DeleteObject(region);
    }
}

TEST(SkinBitmap, MemDcDrawsIntoItsTargetOnDestruction) {
    Canvas canvas(6, 4, RGB(255, 255, 255));
    const CRect client(0, 0, 6, 4);
    {
        CMemDC memory(&canvas.dc, &client);
        memory.FillSolidRect(0, 0, 6, 4, RGB(0, 0, 128));
        memory.FillSolidRect(2, 1, 1, 1, RGB(200, 0, 0));
        EXPECT_EQ(canvas.At(2, 1), RGB(255, 255, 255));  // nothing reaches the target before the end
    }
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 128));
    EXPECT_EQ(canvas.At(5, 3), RGB(0, 0, 128));
    EXPECT_EQ(canvas.At(2, 1), RGB(200, 0, 0));
}

}  // namespace

// ARGB bitmaps: loading picture files, pixel access, locking and drawing one bitmap onto another.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/image/ImageEncoder.h"
#include "tests/common/TestSupport.h"
#include "tests/gdiplus/GdiplusTestUtil.h"

using namespace Gdiplus;
using gdiplus_test::Describe;
using gdiplus_test::Near;
using gdiplus_test::PixelAt;

TEST(GdiplusBitmapTest, LoadsPngWithStraightAlphaAndReportsFailures) {
    testing_support::TempDir dir;
    // Two BGRA pixels: translucent (10, 20, 30) at alpha 128, and opaque white.
    const BYTE pixels[8] = {30, 20, 10, 128, 255, 255, 255, 255};
    const auto png = dir / "two.png";
    ASSERT_TRUE(image::SavePng(png.string(), image::ImageView::Bgra(pixels, 2, 1), true).ok());
    Bitmap bmp(png.wstring().c_str());
    // A constructor returns no result, so the status has to be read before the bitmap is used.
    ASSERT_EQ(bmp.GetLastStatus(), Ok);
    EXPECT_EQ(bmp.GetWidth(), 2u);
    EXPECT_EQ(bmp.GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_TRUE(Near(PixelAt(bmp, 0, 0), 128, 10, 20, 30)) << Describe(PixelAt(bmp, 0, 0));
    EXPECT_EQ(PixelAt(bmp, 1, 0).GetValue(), 0xFFFFFFFFu);

    struct Case {
        const char* name;
        // The PNG entry gives its length explicitly because it contains zero bytes, at which a
        // plain C string would end. Its 16 bytes stop right after the first chunk's type, so the
        // format is recognised but decoding fails, hence a different status from plain text.
        std::string bytes;
        Status expected;
    } cases[] = {
        {"not a picture", "hello, this is text", UnknownImageFormat},
        {"truncated png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), GenericError},
    };
    for (const Case& k : cases) {
        const auto path = dir / "bad.bin";
        testing_support::WriteFileBytes(path, k.bytes);
        // A failed load still returns an object, which carries the status and has to be deleted;
        // unique_ptr does that.
        std::unique_ptr<Bitmap> bad(Bitmap::FromFile(path.wstring().c_str()));
        EXPECT_EQ(bad->GetLastStatus(), k.expected) << k.name;
        EXPECT_EQ(bad->GetWidth(), 0u) << k.name;
    }
    std::unique_ptr<Bitmap> missing(Bitmap::FromFile((dir / "missing.png").wstring().c_str()));
    EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
    Graphics g(missing.get());
    // The pointer is not null but the bitmap behind it never loaded, and drawing must report that.
    EXPECT_EQ(g.DrawImage(missing.get(), 0, 0), InvalidParameter);
}

TEST(GdiplusBitmapTest, LockBitsReadsAndWritesStraightArgb) {
    Bitmap bmp(3, 2, PixelFormat32bppARGB);
    bmp.SetPixel(1, 1, Color(64, 200, 100, 50));
    BitmapData data;
    // x, y, width, height: the part covers pixels (1, 1) and (2, 1).
    const Rect part(1, 1, 2, 1);
    ASSERT_EQ(bmp.LockBits(&part, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // A second lock is refused while the first is held, and data must still describe the first
    // one, as the lines below use it.
    EXPECT_EQ(bmp.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
    // Scan0 points to the first pixel of the locked part, not of the bitmap, so p[0] to p[3]
    // belong to (1, 1).
    auto* p = static_cast<BYTE*>(data.Scan0);
    // At alpha 64 the colour may be off by a little rounding; the alpha itself must be exact.
    EXPECT_NEAR(p[2], 200, 3);
    EXPECT_EQ(p[3], 64);
    p[4] = 1;  // pixel (2, 1): blue 1, green 2, red 3, alpha 255
    p[5] = 2;
    p[6] = 3;
    p[7] = 255;
    ASSERT_EQ(bmp.UnlockBits(&data), Ok);
    EXPECT_EQ(PixelAt(bmp, 2, 1).GetValue(), Color::MakeARGB(255, 3, 2, 1));

    // Columns 2 and 3 are requested but the bitmap is 3 wide, so the lock fails and there is
    // nothing to unlock afterwards.
    const Rect outside(2, 1, 2, 1);
    EXPECT_EQ(bmp.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(bmp.UnlockBits(&data), WrongState);
}

TEST(GdiplusBitmapTest, DrawImageCopiesAtItsSizeAndStretches) {
    Bitmap src(2, 2, PixelFormat32bppARGB);
    src.SetPixel(0, 0, Color(255, 255, 0, 0));
    src.SetPixel(1, 1, Color(255, 0, 0, 255));
    Bitmap dst(6, 6, PixelFormat32bppARGB);
    Graphics g(&dst);
    ASSERT_EQ(g.DrawImage(&src, 1, 1), Ok);
    EXPECT_EQ(PixelAt(dst, 1, 1).GetValue(), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(dst, 2, 2).GetValue(), 0xFF0000FFu);
    // This source pixel was never set, so it is fully transparent and leaves the target at 0.
    EXPECT_EQ(PixelAt(dst, 2, 1).GetValue(), 0u);
    EXPECT_EQ(PixelAt(dst, 3, 3).GetValue(), 0u);

    Bitmap big(4, 4, PixelFormat32bppARGB);
    Graphics gb(&big);
    // Nearest neighbour turns each source pixel into a solid two by two block without blending, so
    // (1, 1) still shows source (0, 0) exactly and (3, 3) shows source (1, 1).
    gb.SetInterpolationMode(InterpolationModeNearestNeighbor);
    ASSERT_EQ(gb.DrawImage(&src, Rect(0, 0, 4, 4)), Ok);
    EXPECT_EQ(PixelAt(big, 1, 1).GetValue(), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(big, 3, 3).GetValue(), 0xFF0000FFu);
}

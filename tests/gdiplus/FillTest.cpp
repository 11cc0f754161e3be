// Start-up, colours, solid and gradient fills, anti-aliasing, pens and clipping on a small bitmap.
#include <gtest/gtest.h>

#include <set>

#include "platform/gdiplus/Gdiplus.h"
#include "tests/gdiplus/GdiplusTestUtil.h"

using namespace Gdiplus;
using gdiplus_test::Describe;
using gdiplus_test::Near;
using gdiplus_test::PixelAt;

// The drawing tests here paint on a small in-memory bitmap through a Graphics and read single
// pixels back as straight ARGB. They rely on a new bitmap starting out transparent, since
// unpainted pixels are expected to have alpha 0. The gradient tests paint through one shared strip
// helper, so row y of a ten-row strip shows the brush at distance y from its start. Bitmaps,
// brushes and pens are local to their test; the count of active start-ups is process-wide, and the
// first test needs it to be zero when it begins.
TEST(GdiplusStartupTest, PairsNestAndBadInputIsRefused) {
    GdiplusStartupInput input;
    ULONG_PTR a = 0, b = 0;
    ASSERT_EQ(GdiplusStartup(&a, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&b, &input, nullptr), Ok);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(GdiplusActiveStartups(), 2);
    GdiplusShutdown(a);
    GdiplusShutdown(a);  // repeated: ignored
    EXPECT_EQ(GdiplusActiveStartups(), 1);
    GdiplusShutdown(b);
    EXPECT_EQ(GdiplusActiveStartups(), 0);

    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
    // The default input was accepted above, so changing nothing but the version number makes the
    // version the one possible reason for the refusal.
    GdiplusStartupInput v2;
    v2.GdiplusVersion = 2;
    EXPECT_EQ(GdiplusStartup(&a, &v2, nullptr), UnsupportedGdiplusVersion);
}

TEST(GdiplusColorTest, ArgbPartsAndColorrefRoundTrip) {
    const Color c(10, 20, 30, 40);
    // In hexadecimal 10, 20, 30 and 40 are 0A, 14, 1E and 28, with alpha in the top byte and blue
    // in the lowest.
    EXPECT_EQ(c.GetValue(), 0x0A141E28u);
    // A COLORREF keeps red in its lowest byte and has no alpha, so the 10 is dropped and the other
    // three parts change order.
    EXPECT_EQ(c.ToCOLORREF(), RGB(20, 30, 40));
    Color d;
    // With no alpha to take from a COLORREF, the colour must come out opaque.
    d.SetFromCOLORREF(RGB(1, 2, 3));
    EXPECT_EQ(d.GetValue(), Color::MakeARGB(255, 1, 2, 3));
}

TEST(GdiplusFillTest, SolidRectangleWithoutSmoothingHasExactEdges) {
    Bitmap bmp(6, 6, PixelFormat32bppARGB);
    Graphics g(&bmp);
    SolidBrush red(Color(255, 255, 0, 0));
    ASSERT_EQ(g.FillRectangle(&red, 1, 1, 3, 3), Ok);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Start 1 and width 3 cover columns 1, 2 and 3; column 4 is already outside. The whole
            // value is compared, so an untouched pixel may not carry any colour under alpha 0
            // either.
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            const Color c = PixelAt(bmp, x, y);
            EXPECT_EQ(c.GetValue(), inside ? 0xFFFF0000u : 0u) << x << "," << y << " " << Describe(c);
        }
}

TEST(GdiplusFillTest, AntiAliasingProducesIntermediateCoverageOnlyWhenOn) {
    for (const SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        Bitmap bmp(20, 20, PixelFormat32bppARGB);
        Graphics g(&bmp);
        g.SetSmoothingMode(mode);
        SolidBrush black(Color(255, 0, 0, 0));
        // The ellipse runs from 2.3 to 17.3, so its edge cuts through pixels while its middle
        // covers many of them entirely. Both checks below need that.
        g.FillEllipse(&black, 2.3f, 2.3f, 15.0f, 15.0f);
        std::set<int> alphas;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) alphas.insert(PixelAt(bmp, x, y).GetA());
        const bool partial =
            std::any_of(alphas.begin(), alphas.end(), [](int a) { return a > 0 && a < 255; });
        // The equality tests both directions: smoothing must give some alpha between 0 and 255,
        // and no smoothing must give none.
        EXPECT_EQ(partial, mode == SmoothingModeAntiAlias) << "mode " << mode;
        EXPECT_TRUE(alphas.count(255)) << "mode " << mode;
    }
}

TEST(GdiplusFillTest, TranslucentFillIsStoredPremultipliedAndReadStraight) {
    Bitmap bmp(2, 2, PixelFormat32bppARGB);
    Graphics g(&bmp);
    // Transparent white is all zero once premultiplied. If its white survived, green and blue
    // would show up under the translucent red below.
    g.Clear(Color(0, 255, 255, 255));
    SolidBrush half(Color(128, 255, 0, 0));
    g.FillRectangle(&half, 0, 0, 2, 2);
    // Red is stored as 255 * 128 / 255 = 128, and reading it straight divides by alpha again: 128
    // * 255 / 128 = 255.
    EXPECT_TRUE(Near(PixelAt(bmp, 1, 1), 128, 255, 0, 0)) << Describe(PixelAt(bmp, 1, 1));
    BitmapData data;
    // Locking in the premultiplied format shows the channels without the division that GetPixel
    // makes. The bytes of a pixel lie in the order blue, green, red, alpha, so p[2] is red. The
    // same BitmapData has to go back to UnlockBits.
    ASSERT_EQ(bmp.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
    const auto* p = static_cast<const BYTE*>(data.Scan0);
    EXPECT_EQ(p[2], 128);  // red channel premultiplied by alpha 128
    EXPECT_EQ(p[3], 128);
    ASSERT_EQ(bmp.UnlockBits(&data), Ok);
}

// A 1-pixel pen on an integer coordinate covers exactly that column, even anti-aliased: pixel centres lie on
// integer coordinates.
TEST(GdiplusPenTest, OnePixelLineOnIntegerCoordinateIsCrisp) {
    Bitmap bmp(8, 8, PixelFormat32bppARGB);
    Graphics g(&bmp);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(255, 0, 0, 255), 1.0f);
    // The pen covers x from 2.5 to 3.5, which is all of column 3. With pixel centres at half
    // coordinates, columns 2 and 3 would each be about half covered instead.
    ASSERT_EQ(g.DrawLine(&pen, 3, 1, 3, 6), Ok);
    EXPECT_EQ(PixelAt(bmp, 3, 3).GetA(), 255);
    EXPECT_EQ(PixelAt(bmp, 2, 3).GetA(), 0);
    EXPECT_EQ(PixelAt(bmp, 4, 3).GetA(), 0);
}

TEST(GdiplusPenTest, RoundJoinRoundsTheOuterCorner) {
    // A thick rectangle outline: the miter join fills the corner pixel, the round join leaves it (nearly)
    // empty.
    auto cornerAlpha = [](LineJoin join) {
        Bitmap bmp(40, 40, PixelFormat32bppARGB);
        Graphics g(&bmp);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        Pen pen(Color(255, 0, 0, 0), 12.0f);
        pen.SetLineJoin(join);
        g.DrawRectangle(&pen, 10, 10, 20, 20);
        // The pen reaches 6 to each side of the edge at 10, so the mitred corner starts at 4 and
        // covers pixel (5, 5). That pixel's centre is about 7.07 from the corner point (10, 10),
        // beyond the round join's radius of 6.
        return PixelAt(bmp, 5, 5).GetA();
    };
    EXPECT_EQ(cornerAlpha(LineJoinMiter), 255);
    EXPECT_LT(cornerAlpha(LineJoinRound), 64);
}

TEST(GdiplusClipTest, FillsStayInsideTheClipRectangle) {
    Bitmap bmp(8, 8, PixelFormat32bppARGB);
    Graphics g(&bmp);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    ASSERT_EQ(g.SetClip(Rect(2, 2, 3, 3)), Ok);
    SolidBrush green(Color(255, 0, 255, 0));
    // The fill spans -1.5 to 18.5, past the bitmap on every side, so the clip alone can decide
    // which pixels are painted.
    g.FillRectangle(&green, -1.5f, -1.5f, 20.0f, 20.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            EXPECT_EQ(PixelAt(bmp, x, y).GetA(), inside ? 255 : 0) << x << "," << y;
        }
    // The clip lasts until it is reset; without this call the next fill would leave (0, 0)
    // untouched.
    g.ResetClip();
    g.FillRectangle(&green, -1, -1, 10, 10);
    EXPECT_EQ(PixelAt(bmp, 0, 0).GetA(), 255);
}

TEST(GdiplusClipTest, IntersectNarrowsAndTransformMovesTheClip) {
    Bitmap bmp(10, 10, PixelFormat32bppARGB);
    Graphics g(&bmp);
    g.TranslateTransform(2, 0);
    g.SetClip(RectF(0, 0, 6, 10));         // columns 2..7
    g.IntersectClip(RectF(3, 0, 10, 10));  // columns 5..
    // The clip was turned into pixels when it was set, so dropping the transform must not move it.
    // If it were kept in world coordinates, 3 to 6, the fill would paint columns 3 to 5 instead of
    // 5 to 7.
    g.ResetTransform();
    SolidBrush brush(Color(255, 1, 2, 3));
    g.FillRectangle(&brush, 0, 0, 10, 10);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(PixelAt(bmp, x, 5).GetA(), x >= 5 && x <= 7 ? 255 : 0) << "column " << x;
}

namespace {

// A 4 x 10 bitmap filled with a vertical gradient from y = 0 to y = 10.
Bitmap* GradientStrip(LinearGradientBrush& brush) {
    // The caller owns the returned bitmap and here wraps it in a unique_ptr. The Graphics is a
    // local, so it is gone before any pixel is read.
    auto* bmp = new Bitmap(4, 10, PixelFormat32bppARGB);
    Graphics g(bmp);
    g.FillRectangle(&brush, 0, 0, 4, 10);
    return bmp;
}

}  // namespace

TEST(GdiplusGradientTest, TwoColoursAtStartMiddleAndEnd) {
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 10), Color(255, 255, 0, 0), Color(255, 0, 0, 255));
    std::unique_ptr<Bitmap> bmp(GradientStrip(brush));
    EXPECT_TRUE(Near(PixelAt(*bmp, 1, 0), 255, 255, 0, 0)) << Describe(PixelAt(*bmp, 1, 0));
    EXPECT_TRUE(Near(PixelAt(*bmp, 1, 5), 255, 128, 0, 128)) << Describe(PixelAt(*bmp, 1, 5));
    // Row 9 is 0.9 of the way along: red is 255 * 0.1 = 25.5 and blue 255 * 0.9 = 229.5. The
    // tolerance is 3 here instead of the default 2.
    EXPECT_TRUE(Near(PixelAt(*bmp, 1, 9), 255, 26, 0, 230, 3)) << Describe(PixelAt(*bmp, 1, 9));
    // Every column of a row has the same colour: the gradient is perpendicular to the line of its points.
    EXPECT_EQ(PixelAt(*bmp, 0, 7).GetValue(), PixelAt(*bmp, 3, 7).GetValue());
}

TEST(GdiplusGradientTest, InterpolationColoursReplaceTheEnds) {
    // These two end colours differ from the first and last interpolation colours, so a brush that
    // still used them would fail at row 0.
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 10), Color(255, 124, 233, 241),
                              Color(255, 0, 255, 255));
    const Color colours[3] = {Color(255, 255, 0, 0), Color(255, 255, 255, 255), Color(255, 0, 0, 255)};
    const REAL positions[3] = {0.0f, 0.5f, 1.0f};
    ASSERT_EQ(brush.SetInterpolationColors(colours, positions, 3), Ok);
    EXPECT_EQ(brush.GetInterpolationColorsCount(), 3);
    std::unique_ptr<Bitmap> bmp(GradientStrip(brush));
    EXPECT_TRUE(Near(PixelAt(*bmp, 0, 0), 255, 255, 0, 0)) << Describe(PixelAt(*bmp, 0, 0));
    EXPECT_TRUE(Near(PixelAt(*bmp, 0, 5), 255, 255, 255, 255)) << Describe(PixelAt(*bmp, 0, 5));
    // Position 0.9 lies in the second segment, (0.9 - 0.5) / 0.5 = 0.8 of the way from white to
    // blue, which leaves 255 * 0.2 = 51 of red and green.
    EXPECT_TRUE(Near(PixelAt(*bmp, 0, 9), 255, 51, 51, 255, 3)) << Describe(PixelAt(*bmp, 0, 9));
}

TEST(GdiplusGradientTest, BadInterpolationColoursAreRefusedAndChangeNothing) {
    const Color c[3] = {Color::Red, Color::White, Color::Blue};
    struct Case {
        const char* name;
        REAL positions[3];
        INT count;
    } cases[] = {
        {"one colour", {0, 1, 1}, 1},
        {"does not start at 0", {0.1f, 0.5f, 1}, 3},
        {"does not end at 1", {0, 0.5f, 0.9f}, 3},
        {"falls back", {0, 0.7f, 0.3f}, 3},
    };
    for (const Case& k : cases) {
        // A new brush for each case keeps one refusal from affecting the next.
        LinearGradientBrush brush(PointF(0, 0), PointF(0, 10), Color::Black, Color::White);
        EXPECT_EQ(brush.SetInterpolationColors(c, k.positions, k.count), InvalidParameter) << k.name;
        // The two stops are those of the constructor, so the input has to be checked before any
        // stop is replaced.
        EXPECT_EQ(brush.Stops().size(), 2u) << k.name;
    }
}

TEST(GdiplusGradientTest, TriangularBlendPeaksAtTheFocus) {
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 10), Color(255, 0, 0, 0), Color(255, 200, 200, 200));
    ASSERT_EQ(brush.SetBlendTriangularShape(0.5f), Ok);
    std::unique_ptr<Bitmap> bmp(GradientStrip(brush));
    EXPECT_TRUE(Near(PixelAt(*bmp, 0, 0), 255, 0, 0, 0)) << Describe(PixelAt(*bmp, 0, 0));
    EXPECT_TRUE(Near(PixelAt(*bmp, 0, 5), 255, 200, 200, 200)) << Describe(PixelAt(*bmp, 0, 5));
    // After the peak at 0.5 the blend falls back to the start colour. At 0.9 it is (1 - 0.9) / 0.5
    // = 0.2, so red is about 40; a blend that stayed at its peak would give 200.
    EXPECT_LT(PixelAt(*bmp, 0, 9).GetR(), 60);
}

TEST(GdiplusGradientTest, GradientRepeatsBeyondItsEndPoints) {
    // Tiling: one pixel past the end point the start colour returns.
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 5), Color(255, 255, 0, 0), Color(255, 0, 0, 255));
    // The strip is ten rows tall but the gradient only five long, so row 5 is at position 1, which
    // wraps to 0 and gives red. A gradient held at its end would give blue.
    std::unique_ptr<Bitmap> bmp(GradientStrip(brush));
    EXPECT_TRUE(Near(PixelAt(*bmp, 0, 5), 255, 255, 0, 0)) << Describe(PixelAt(*bmp, 0, 5));
}

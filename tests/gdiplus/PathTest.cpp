// Path building and bounds: lines, arcs (circular and elliptical), the capsule shape the scoring view builds,
// text outlines, transforms and pen-widened bounds.
#include <gtest/gtest.h>

#include <cwchar>

#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

void ExpectRect(const RectF& r, REAL x, REAL y, REAL w, REAL h, const char* name, REAL tol = 0.05f) {
    EXPECT_NEAR(r.X, x, tol) << name;
    EXPECT_NEAR(r.Y, y, tol) << name;
    EXPECT_NEAR(r.Width, w, tol) << name;
    EXPECT_NEAR(r.Height, h, tol) << name;
}

}  // namespace

TEST(GdiplusPathTest, ArcBoundsFollowTheSweep) {
    struct Case {
        const char* name;
        RectF box;
        REAL start, sweep;
        RectF expected;
    } cases[] = {
        {"right half of a circle", RectF(0, 0, 20, 20), 270, 180, RectF(10, 0, 10, 20)},
        {"left half of a circle", RectF(0, 0, 20, 20), 90, 180, RectF(0, 0, 10, 20)},
        {"quarter of an ellipse", RectF(0, 0, 40, 20), 0, 90, RectF(20, 10, 20, 10)},
        {"negative sweep", RectF(0, 0, 40, 20), 0, -90, RectF(20, 0, 20, 10)},
        {"more than a turn", RectF(5, 5, 10, 30), 0, 720, RectF(5, 5, 10, 30)},
    };
    for (const Case& k : cases) {
        GraphicsPath path;
        ASSERT_EQ(path.AddArc(k.box, k.start, k.sweep), Ok) << k.name;
        RectF b;
        ASSERT_EQ(path.GetBounds(&b), Ok);
        ExpectRect(b, k.expected.X, k.expected.Y, k.expected.Width, k.expected.Height, k.name);
    }
    GraphicsPath empty;
    EXPECT_EQ(empty.AddArc(RectF(0, 0, 0, 10), 0, 90), InvalidParameter);
}

TEST(GdiplusPathTest, ArcOnAnEllipseStartsAtTheGeometricAngle) {
    // 45 degrees on a 2:1 ellipse lies on the diagonal from the centre, not at the parametric 45 degrees.
    GraphicsPath path;
    path.AddArc(RectF(-20, -10, 40, 20), 45, 10);
    ASSERT_FALSE(path.Elements().empty());
    const PointF start = path.Elements().front().pts[0];
    EXPECT_NEAR(start.X, start.Y, 0.01f);
}

TEST(GdiplusPathTest, LinesJoinOpenFiguresAndClosedFiguresStartAgain) {
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 10, 0, 10);  // joined to (10, 0) by a line
    EXPECT_EQ(path.GetPointCount(), 4);
    path.CloseFigure();
    path.AddLine(20, 20, 30, 20);  // a new figure
    EXPECT_EQ(path.GetPointCount(), 6);
    int moves = 0;
    for (const PathElement& e : path.Elements()) moves += e.kind == PathElement::Move;
    EXPECT_EQ(moves, 2);
    RectF b;
    path.GetBounds(&b);
    ExpectRect(b, 0, 0, 30, 20, "two figures");
}

TEST(GdiplusPathTest, CapsuleBoundsAreItsBox) {
    // The pitch bar: a line along the top, a half circle, a line along the bottom and a half circle back.
    const REAL x = 10, y = 5, w = 40, h = 8, r = h / 2;
    GraphicsPath path;
    path.AddLine(x + r, y, x + w - r, y);
    path.AddArc(x + w - h, y, h, h, 270, 180);
    path.AddLine(x + w - r, y + h, x + r, y + h);
    path.AddArc(x, y, h, h, 90, 180);
    path.CloseFigure();
    RectF b;
    path.GetBounds(&b);
    ExpectRect(b, x, y, w, h, "capsule");

    Bitmap bmp(60, 20, PixelFormat32bppARGB);
    Graphics g(&bmp);
    SolidBrush brush(Color::Black);
    g.FillPath(&brush, &path);
    Color inside, corner;
    bmp.GetPixel(30, 9, &inside);
    bmp.GetPixel(10, 5, &corner);  // outside the rounded end
    EXPECT_EQ(inside.GetA(), 255);
    EXPECT_EQ(corner.GetA(), 0);
}

TEST(GdiplusPathTest, TransformAndPenMoveAndWidenTheBounds) {
    GraphicsPath path;
    path.AddRectangle(RectF(0, 0, 10, 4));
    Matrix m;
    m.Translate(5, 7);
    RectF b;
    path.GetBounds(&b, &m);
    ExpectRect(b, 5, 7, 10, 4, "through a matrix");
    Pen pen(Color::Black, 2.0f);
    path.GetBounds(&b, nullptr, &pen);
    ExpectRect(b, -1, -1, 12, 6, "widened by the pen");
    path.Transform(&m);
    path.GetBounds(&b);
    ExpectRect(b, 5, 7, 10, 4, "transformed path");
    GraphicsPath none;
    none.GetBounds(&b);
    ExpectRect(b, 0, 0, 0, 0, "empty path");
}

TEST(GdiplusPathTest, StringOutlineBoundsLieInsideTheLineAndGrowWithSize) {
    FontFamily family(L"黑体");
    ASSERT_TRUE(family.IsAvailable());
    RectF previous;
    for (const REAL size : {12.0f, 24.0f, 48.0f}) {
        GraphicsPath path;
        ASSERT_EQ(path.AddString(L"美声A", -1, &family, FontStyleBold, size, PointF(0, 0), nullptr), Ok);
        RectF b;
        path.GetBounds(&b);
        EXPECT_GT(b.Y, 0) << size;                      // ink starts below the top of the line
        EXPECT_LT(b.GetBottom(), size * 1.4f) << size;  // and ends within the line
        EXPECT_GT(b.Height, size * 0.6f) << size;
        EXPECT_GT(b.Width, size * 2.0f) << size;
        EXPECT_GT(b.Width, previous.Width) << size;
        previous = b;
    }
}

TEST(GdiplusPathTest, StringOfAnUnknownFamilyStillGivesAnOutline) {
    FontFamily missing(L"No Such Family Anywhere");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
    GraphicsPath path;
    ASSERT_EQ(path.AddString(L"Ab", -1, &missing, FontStyleRegular, 20, PointF(0, 0), nullptr), Ok);
    EXPECT_GT(path.GetPointCount(), 8);
}

// A glyph's outline does not depend on where the line starts or how far along it the glyph lies: outlines
// far from the origin, to either side, keep every glyph.
TEST(GdiplusPathTest, StringOutlineKeepsGlyphsFarFromTheOrigin) {
    FontFamily family(L"黑体");
    ASSERT_TRUE(family.IsAvailable());
    const REAL size = 24;
    GraphicsPath one;
    ASSERT_EQ(one.AddString(L"美", -1, &family, FontStyleRegular, size, PointF(0, 0), nullptr), Ok);
    const INT glyphPoints = one.GetPointCount();
    ASSERT_GT(glyphPoints, 8);
    struct Case {
        const char* name;
        const wchar_t* text;
        PointF origin;
    } cases[] = {
        {"a long line at the origin", L"美美美美美美美美美美美美美美美美美美美美", PointF(0, 0)},
        {"one glyph far to the right and below", L"美", PointF(3000, 2000)},
        {"one glyph far to the left and above", L"美", PointF(-3000, -2000)},
        {"a line starting far away", L"美美美美美美美美美美", PointF(800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsPath path;
        ASSERT_EQ(path.AddString(c.text, -1, &family, FontStyleRegular, size, c.origin, nullptr), Ok);
        const INT glyphs = static_cast<INT>(std::wcslen(c.text));
        // A glyph lost would take its whole outline; joining figures may save a point between glyphs.
        EXPECT_NEAR(path.GetPointCount(), glyphs * glyphPoints, glyphs);
        RectF b;
        path.GetBounds(&b);
        EXPECT_GT(b.X, c.origin.X - 1);
        EXPECT_GT(b.Width, (glyphs - 1) * size * 0.9f) << "the last glyph lies about one em per glyph along";
        EXPECT_LT(b.Width, glyphs * size * 1.1f);
    }
}

// Shapes: exact pixel coverage of fills, frames, rectangles, lines, styled pens, ellipses, round rectangles,
// polygons with both fill modes, pattern brushes, focus rectangles, and every primitive stopping at the clip
// edge.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PaintFixture.h"

using gditest::Canvas;
using gditest::Pic;

namespace {
// Three distinct colours, so a map of one colour separates outline, fill and untouched pixels
// without overlap.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBack = RGB(0, 0, 255);

// Selects a pen and a brush for the canvas's lifetime.
struct Tools {
    // The device context is borrowed, while the pen and the brush passed in belong to this object
    // from then on. Declare it after its Canvas: locals are destroyed in reverse order, so the
    // destructor below still finds a live device context.
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    Tools(HDC d, HPEN p, HBRUSH b) : dc(d), pen(p), brush(b) {
        // SelectObject hands back the object it replaces; that handle has to be kept, because the
        // destructor needs it to put the device context back as it was.
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        // The old objects go back in before the deletes, since GDI objects must not be deleted
        // while they are still selected into a device context.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};
}  // namespace

TEST(GdiShapes, FillAndFrameExcludeRightAndBottomEdges) {
    Canvas c(6, 4, kBack);
    HBRUSH red = CreateSolidBrush(kRed);
    // Right and bottom are exclusive: 1..4 across and 1..3 down cover columns 1 to 3 and rows 1 to
    // 2, which is three pixels by two.
    RECT r{1, 1, 4, 3};
    FillRect(c.Dc(), &r, red);
    EXPECT_EQ(c.Map(kRed), Pic({"......", ".###..", ".###..", "......"}));
    Canvas f(6, 4, kBack);
    RECT fr{0, 0, 5, 4};
    // The border is one pixel wide and lies inside the rectangle. With right = 5 its last column
    // is 4, so column 5 of the canvas keeps the background.
    FrameRect(f.Dc(), &fr, red);
    EXPECT_EQ(f.Map(kRed), Pic({"#####.", "#...#.", "#...#.", "#####."}));
    // Left equals right, so the rectangle has no width although it has height; the call is
    // expected to report 0.
    RECT empty{3, 3, 3, 5};
    EXPECT_EQ(FrameRect(f.Dc(), &empty, red), 0);
    // FillRect and FrameRect take the brush as an argument and it is never selected here, so it
    // can be deleted without restoring anything first.
    DeleteObject(red);
}

TEST(GdiShapes, RectangleKeepsPenInsideTheBox) {
    struct Case {
        // Used for the solid pen only. With nullPen set, the width appears just in the failure
        // message.
        int penWidth;
        bool nullPen;
        // Expected maps of the red outline and of the green interior.
        std::string pen, brush;
    } cases[] = {
        {1, false, Pic({"......", ".####.", ".#..#.", ".####.", "......"}),
         Pic({"......", "......", "..##..", "......", "......"})},
        {0, true, Pic({"......", "......", "......", "......", "......"}),
         Pic({"......", ".###..", ".###..", "......", "......"})},
    };
    for (const Case& k : cases) {
        Canvas c(6, 5, kBack);
        // Both new handles pass to Tools, which deletes them at the end of each round, before the
        // canvas goes.
        Tools t(c.Dc(), k.nullPen ? CreatePen(PS_NULL, 0, 0) : CreatePen(PS_SOLID, k.penWidth, kRed),
                CreateSolidBrush(kGreen));
        // The box covers columns 1 to 4 and rows 1 to 3. A one pixel pen takes its rim and leaves
        // columns 2 to 3 of row 2 for the brush. With a null pen nothing is outlined and the fill
        // ends one column and one row earlier, at column 3 and row 2.
        Rectangle(c.Dc(), 1, 1, 5, 4);
        EXPECT_EQ(c.Map(kRed), k.pen) << "pen width " << k.penWidth;
        EXPECT_EQ(c.Map(kGreen), k.brush) << "pen width " << k.penWidth;
    }
    Canvas wide(6, 6, kBack);
    Tools t(wide.Dc(), CreatePen(PS_SOLID, 2, kRed), CreateSolidBrush(kGreen));
    // A pen of width 2 must not spill over the box: it takes columns 0 to 1 and 4 to 5, and the
    // same rows, so only the two by two block in the middle is left for the brush.
    Rectangle(wide.Dc(), 0, 0, 6, 6);
    EXPECT_EQ(wide.Map(kGreen), Pic({"......", "......", "..##..", "..##..", "......", "......"}));
}

TEST(GdiShapes, LinesLeaveOutTheirLastPixel) {
    struct Case {
        POINT from, to;
        std::string expected;
    } cases[] = {
        {{0, 0}, {4, 0}, Pic({"####..", "......", "......", "......"})},
        {{5, 3}, {1, 3}, Pic({"......", "......", "......", "..####"})},
        {{0, 0}, {0, 3}, Pic({"#.....", "#.....", "#.....", "......"})},
        {{0, 0}, {3, 3}, Pic({"#.....", ".#....", "..#...", "......"})},
    };
    for (const Case& k : cases) {
        Canvas c(6, 4, kBack);
        Tools t(c.Dc(), CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kGreen));
        MoveToEx(c.Dc(), k.from.x, k.from.y, nullptr);
        // The end point is not painted, so the direction decides which pixel is missing: (0,0) to
        // (4,0) paints columns 0 to 3, while (5,3) to (1,3) paints columns 5 down to 2 and omits
        // column 1.
        LineTo(c.Dc(), k.to.x, k.to.y);
        EXPECT_EQ(c.Map(kRed), k.expected)
            << k.from.x << "," << k.from.y << " -> " << k.to.x << "," << k.to.y;
        POINT pos;
        // The current position still moves to the unpainted end point, so a following LineTo would
        // start there and joined lines leave no hole.
        GetCurrentPositionEx(c.Dc(), &pos);
        EXPECT_EQ(pos.x, k.to.x);
    }
}

TEST(GdiShapes, DottedPenGapsFollowBackgroundMode) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        Canvas c(12, 1, kBack);
        Tools t(c.Dc(), CreatePen(PS_DOT, 1, kRed), CreateSolidBrush(kGreen));
        SetBkMode(c.Dc(), mode);
        // Green differs from the canvas colour, so gaps that were painted can be told from gaps
        // that were left alone.
        SetBkColor(c.Dc(), kGreen);
        MoveToEx(c.Dc(), 0, 0, nullptr);
        LineTo(c.Dc(), 12, 0);
        // The pattern repeats every 6 pixels, 3 on and 3 off. The red dots are the same in both
        // modes; only what happens to columns 3 to 5 and 9 to 11 depends on the mode.
        EXPECT_EQ(c.Map(kRed), Pic({"###...###..."}));
        EXPECT_EQ(c.Map(kGreen), mode == OPAQUE ? Pic({"...###...###"}) : Pic({"............"}));
    }
}

TEST(GdiShapes, EllipseAndRoundRectStayInsideTheirBoxAndAreSymmetric) {
    for (bool round : {false, true}) {
        Canvas c(9, 7, kBack);
        Tools t(c.Dc(), CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kGreen));
        if (round)
            RoundRect(c.Dc(), 1, 1, 8, 6, 4, 4);
        else
            Ellipse(c.Dc(), 1, 1, 8, 6);
        const std::string pen = c.Map(kRed);
        // Extents: columns 1..7 and rows 1..5 are touched, nothing outside.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        // The starting values 99 and -1 lie outside the canvas, so a shape that paints nothing
        // leaves them unchanged and fails the four checks below.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                if (c.At(x, y) != kBack)
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                    maxY = std::max(maxY, y);
        EXPECT_EQ(minX, 1) << round;
        EXPECT_EQ(maxX, 7) << round;
        EXPECT_EQ(minY, 1) << round;
        EXPECT_EQ(maxY, 5) << round;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // The touched columns run from 1 to 7 and the rows from 1 to 5, so mirrored
                // coordinates add up to 8 and to 6. Column 1 pairs with 7, row 1 with 5, and the
                // centre (4, 3) with itself.
                EXPECT_EQ(c.At(x, y), c.At(8 - x, y)) << "mirror x at " << x << "," << y;
                EXPECT_EQ(c.At(x, y), c.At(x, 6 - y)) << "mirror y at " << x << "," << y;
            }
        EXPECT_EQ(c.At(1, 1), kBack) << "corner left out";
        EXPECT_EQ(c.At(4, 3), kGreen) << "centre filled";
        EXPECT_EQ(c.At(1, 3), kRed) << "outline at the left edge";
    }
}

TEST(GdiShapes, PolygonFillModes) {
    // A pentagram: its centre is inside under winding, outside under alternate.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(21, 21, kBack);
        // With a null pen only the fill colours pixels, so no outline can be mistaken for a filled
        // centre.
        Tools t(c.Dc(), CreatePen(PS_NULL, 0, 0), CreateSolidBrush(kGreen));
        SetPolyFillMode(c.Dc(), mode);
        Polygon(c.Dc(), star, 5);
        // A ray going right from (10, 10) crosses two edges, both running downwards. The count is
        // even, so alternate mode calls the point outside; the winding number is 2, not zero, so
        // winding mode fills it.
        EXPECT_EQ(c.At(10, 10) == kGreen, mode == WINDING) << mode;
        // Here the same ray crosses a single edge, so both modes count the point as inside.
        EXPECT_EQ(c.At(10, 3), kGreen) << "a point of the star";
    }
    // A polygon along pixel edges covers exactly the pixels inside it, like the rectangle it outlines.
    const POINT square[] = {{2, 1}, {7, 1}, {7, 4}, {2, 4}};
    HRGN r = CreatePolygonRgn(square, 4, ALTERNATE);
    HRGN same = CreateRectRgn(2, 1, 7, 4);
    // Both regions hold columns 2 to 6 and rows 1 to 3; right and bottom are left out for the
    // polygon as they are for the rectangle.
    EXPECT_TRUE(EqualRgn(r, same));
    DeleteObject(same);
    DeleteObject(r);
}

TEST(GdiShapes, PatternBrushesAlignToTheDeviceAndMonoPatternsTakeDcColours) {
    // Checker of 1x1 cells: rows 0xAA, 0x55 alternately.
    std::uint8_t rows[16];
    // CreateBitmap expects each scan line padded to 16 bits, so a row of 8 one-bit pixels takes
    // two bytes and the second is only padding.
    for (int i = 0; i < 8; ++i) rows[i * 2] = (i & 1) ? 0x55 : 0xAA, rows[i * 2 + 1] = 0;
    HBITMAP checker = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(checker);
    Canvas c(4, 2, kBack);
    SetTextColor(c.Dc(), kRed);  // 0 bits
    SetBkColor(c.Dc(), kGreen);  // 1 bits
    // Starting at column 1 shows where the pattern is anchored. It counts from device column 0, so
    // in row 0 column 1 gets a 0 bit and turns red; anchored to the rectangle it would be green.
    // Column 0 stays untouched and is in neither map.
    RECT r{1, 0, 4, 2};
    FillRect(c.Dc(), &r, brush);
    EXPECT_EQ(c.Map(kGreen), Pic({"..#.", ".#.#"}));
    EXPECT_EQ(c.Map(kRed), Pic({".#.#", "..#."}));
    // Deleting a pattern brush does not delete its bitmap, so the two are released separately.
    DeleteObject(brush);
    DeleteObject(checker);

    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kRed);
    Canvas h(2, 8, kBack);
    SetBkColor(h.Dc(), kGreen);
    RECT all{0, 0, 2, 8};
    FillRect(h.Dc(), &all, hatch);
    // The hatch line falls on row 4 of the 8 row pattern and takes its colour from the brush, not
    // from the text colour.
    EXPECT_EQ(h.Map(kRed), Pic({"..", "..", "..", "..", "##", "..", "..", ".."}));
    DeleteObject(hatch);
}

TEST(GdiShapes, FocusRectIsDottedAndUndoesItself) {
    Canvas c(5, 3, RGB(0, 0, 0));
    RECT r{0, 0, 5, 3};
    DrawFocusRect(c.Dc(), &r);
    // Pixels are set where x + y is even, so the side pixels at (0, 1) and (4, 1) stay black and
    // the middle row looks empty although the frame passes through it.
    EXPECT_EQ(c.Map(RGB(255, 255, 255)), Pic({"#.#.#", ".....", "#.#.#"}));
    // The frame is drawn with XOR, so repeating the call with the same rectangle flips the same
    // pixels back.
    DrawFocusRect(c.Dc(), &r);
    EXPECT_EQ(c.Map(RGB(0, 0, 0)), Pic({"#####", "#####", "#####"}));
    InvertRect(c.Dc(), &r);
    // The last pixel inside the rectangle; black again after the second focus call, it must now be
    // white.
    EXPECT_EQ(c.At(4, 2), RGB(255, 255, 255));
}

TEST(GdiShapes, EveryPrimitiveStopsAtTheClipEdge) {
    // The region and the polygon reach past the clip on all four sides. Some of the lambdas below
    // capture them by reference, so both must outlive the loop that runs them.
    HRGN region = CreateRectRgn(-5, -5, 20, 20);
    const POINT poly[] = {{-3, -3}, {15, -3}, {15, 15}, {-3, 15}};
    const std::vector<std::pair<const char*, std::function<void(HDC)>>> primitives = {
        {"FillRect",
         [](HDC dc) {
             RECT r{-3, -3, 15, 15};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         }},
        {"Rectangle", [](HDC dc) { Rectangle(dc, -3, -3, 15, 15); }},
        {"Ellipse", [](HDC dc) { Ellipse(dc, -12, -12, 24, 24); }},
        {"RoundRect", [](HDC dc) { RoundRect(dc, -3, -3, 15, 15, 3, 3); }},
        {"Polygon", [&](HDC dc) { Polygon(dc, poly, 4); }},
        {"FillRgn", [&](HDC dc) { FillRgn(dc, region, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }},
        {"PatBlt", [](HDC dc) { PatBlt(dc, -3, -3, 20, 20, WHITENESS); }},
        {"ThickLines",
         [](HDC dc) {
             // The pen is 3 pixels thick and the lines lie one row apart, so they overlap into a
             // solid block that would cover the whole canvas without a clip.
             for (int y = -2; y < 12; ++y) {
                 MoveToEx(dc, -3, y, nullptr);
                 LineTo(dc, 15, y);
             }
         }},
    };
    for (const auto& [name, draw] : primitives) {
        // A new canvas for each primitive, so neither pixels nor the clip carry over from the one
        // before.
        Canvas c(8, 8, RGB(0, 0, 0));
        // Pen and brush are both white, so outline and fill count together in the single map.
        Tools t(c.Dc(), CreatePen(PS_SOLID, 3, RGB(255, 255, 255)), CreateSolidBrush(RGB(255, 255, 255)));
        // Leaves columns 2 to 5 and rows 2 to 5. It must come before the draw call, as clipping
        // affects only later output.
        IntersectClipRect(c.Dc(), 2, 2, 6, 6);
        draw(c.Dc());
        EXPECT_EQ(c.Map(RGB(255, 255, 255)), Pic({"........", "........", "..####..", "..####..", "..####..",
                                                  "..####..", "........", "........"}))
            << name;
    }
    // Released only after the loop, because the FillRgn entry uses it there.
    DeleteObject(region);
}

TEST(GdiShapes, FrameRgnDrawsInsideTheRegion) {
    Canvas c(6, 5, kBack);
    HRGN r = CreateRectRgn(0, 0, 6, 5);
    HBRUSH red = CreateSolidBrush(kRed);
    // The two widths differ, so swapping them would show: 2 is the thickness of the left and right
    // sides, 1 that of the top and bottom. That leaves columns 2 to 3 of rows 1 to 3 open.
    FrameRgn(c.Dc(), r, red, 2, 1);
    EXPECT_EQ(c.Map(kRed), Pic({"######", "##..##", "##..##", "##..##", "######"}));
    DeleteObject(r);
    DeleteObject(red);
}

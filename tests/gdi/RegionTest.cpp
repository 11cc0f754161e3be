// Regions: combination results, normal form, extents of round-rect and elliptic regions, hit tests, region
// data, and the region of a bitmap's non-key pixels.
#include <gtest/gtest.h>

#include <vector>

#include "PaintFixture.h"

using gditest::Canvas;

namespace {
// Starts from a zero rectangle and drops the region type that GetRgnBox returns; tests that need
// the type call it directly.
RECT Box(HRGN r) {
    RECT b{};
    GetRgnBox(r, &b);
    return b;
}
// RECT is a plain structure without a comparison operator, so the edges are compared one by one.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(GdiRegions, CombineTable) {
    // Two overlapping squares: A = (0,0)-(4,4), B = (2,2)-(6,6).
    struct Case {
        // The expected result is SIMPLEREGION for a single rectangle and COMPLEXREGION for more.
        // Right and bottom edges are exclusive, which is why (4,4) lies outside A. With RGN_XOR
        // the shared point (3,3) drops out, yet the box still spans both squares.
        int mode;
        int result;
        RECT box;
        std::vector<POINT> inside, outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}}},
        {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}, {3, 3}}, {{5, 0}, {0, 5}}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}}, {{3, 3}, {5, 0}}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {{0, 0}, {3, 1}}, {{3, 3}, {5, 5}}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {{3, 3}}, {{4, 4}}},
    };
    for (const Case& k : cases) {
        // CombineRgn writes into an existing region, so the destination is first created empty.
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, k.mode), k.result) << "mode " << k.mode;
        EXPECT_TRUE(Same(Box(d), k.box)) << "mode " << k.mode;
        for (POINT p : k.inside)
            EXPECT_TRUE(PtInRegion(d, p.x, p.y)) << "mode " << k.mode << " " << p.x << "," << p.y;
        for (POINT p : k.outside)
            EXPECT_FALSE(PtInRegion(d, p.x, p.y)) << "mode " << k.mode << " " << p.x << "," << p.y;
        for (HRGN h : {a, b, d}) DeleteObject(h);
    }
}

TEST(GdiRegions, NormalFormMakesEqualAreasEqual) {
    // Two halves side by side and stacked equal the whole; empty results are NULLREGION.
    HRGN left = CreateRectRgn(0, 0, 2, 4), right = CreateRectRgn(2, 0, 4, 4),
         whole = CreateRectRgn(0, 0, 4, 4);
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    // The halves must merge into one rectangle; left as two pieces, they would report
    // COMPLEXREGION.
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(joined, whole));
    EXPECT_EQ(CombineRgn(joined, whole, whole, RGN_DIFF), NULLREGION);
    // The halves meet at x = 2, but that column belongs only to the right one, so nothing is
    // shared.
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_AND), NULLREGION);
    // This moves the region itself, so the comparisons that need it at the origin come first.
    EXPECT_EQ(OffsetRgn(whole, 10, 20), SIMPLEREGION);
    EXPECT_TRUE(Same(Box(whole), RECT{10, 20, 14, 24}));
    // The moved region ends before (14,24). The first rectangle starts on its last pixel, (13,23),
    // and the second starts just past it.
    RECT probe{13, 23, 20, 30}, miss{14, 24, 20, 30};
    EXPECT_TRUE(RectInRegion(whole, &probe));
    EXPECT_FALSE(RectInRegion(whole, &miss));

    // Region data round trip.
    HRGN shape = CreateRoundRectRgn(0, 0, 20, 10, 8, 8);
    // With no buffer the call returns the size needed, which the second call then fills exactly.
    const DWORD size = GetRegionData(shape, 0, nullptr);
    std::vector<std::uint8_t> data(size);
    ASSERT_EQ(GetRegionData(shape, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
    EXPECT_TRUE(EqualRgn(shape, copy));
    // Data that is one byte short is refused, and no partial region is built.
    EXPECT_EQ(ExtCreateRegion(nullptr, size - 1, reinterpret_cast<RGNDATA*>(data.data())), nullptr);
    for (HRGN h : {left, right, whole, joined, shape, copy}) DeleteObject(h);
}

TEST(GdiRegions, RoundAndEllipticRegionsSpanTheirBoxWithoutCorners) {
    struct Case {
        HRGN region;
        const char* name;
    } cases[] = {{CreateRoundRectRgn(0, 0, 30, 20, 10, 10), "round"},
                 {CreateEllipticRgn(0, 0, 30, 20), "ellipse"}};
    for (const Case& k : cases) {
        EXPECT_TRUE(Same(Box(k.region), RECT{0, 0, 30, 20})) << k.name;
        // The first and last pixels of the box are cut off by the curve, while the middle of the
        // left, top and bottom edges is still reached.
        EXPECT_FALSE(PtInRegion(k.region, 0, 0)) << k.name;
        EXPECT_FALSE(PtInRegion(k.region, 29, 19)) << k.name;
        EXPECT_TRUE(PtInRegion(k.region, 0, 10)) << k.name;
        EXPECT_TRUE(PtInRegion(k.region, 15, 0)) << k.name;
        EXPECT_TRUE(PtInRegion(k.region, 15, 19)) << k.name;
        DeleteObject(k.region);
    }
    // Corners of zero size round nothing, so the result equals the plain rectangle.
    HRGN square = CreateRoundRectRgn(0, 0, 10, 10, 0, 0);
    HRGN plain = CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(EqualRgn(square, plain));
    DeleteObject(square);
    DeleteObject(plain);
}

TEST(GdiRegions, BitmapRegionCoversNonKeyPixels) {
    Canvas all(5, 3, RGB(0, 0, 0));
    // Every pixel has the key colour, so the result is an empty region with a handle that still
    // has to be deleted.
    HRGN none = gdi::RegionFromBitmap(all.Bitmap(), RGB(0, 0, 0));
    RECT box;
    EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
    // The key colour occurs nowhere, so all rows join into one rectangle the size of the bitmap.
    HRGN full = gdi::RegionFromBitmap(all.Bitmap(), RGB(255, 0, 255));
    EXPECT_EQ(GetRgnBox(full, &box), SIMPLEREGION);
    EXPECT_TRUE(Same(box, RECT{0, 0, 5, 3}));

    // Drawing through the DC changes the bitmap selected into it, so the next region sees one key
    // pixel at (2,1).
    SetPixel(all.Dc(), 2, 1, RGB(255, 0, 255));
    HRGN holed = gdi::RegionFromBitmap(all.Bitmap(), RGB(255, 0, 255));
    EXPECT_FALSE(PtInRegion(holed, 2, 1));
    // The neighbours to the left, right and above stay covered, so the hole takes out no more than
    // its own pixel on those sides.
    EXPECT_TRUE(PtInRegion(holed, 1, 1));
    EXPECT_TRUE(PtInRegion(holed, 3, 1));
    EXPECT_TRUE(PtInRegion(holed, 2, 0));
    for (HRGN h : {none, full, holed}) DeleteObject(h);
}

// An area of the plane as a banded list of rectangles, the form clipping and region handles use: rectangles
// are sorted by top, then left; the rectangles of one band share their top and bottom, never touch or
// overlap, and two neighbouring bands with the same spans are merged. Value type; one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/WinTypes.h"

namespace gdi {

enum class RegionOp { And, Or, Xor, Diff };

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);

    // Builds the normalised region covering the union of any rectangles.
    static Region FromRects(std::span<const RECT> rects);
    // Rows of runs: every rectangle one row high, rows given top to bottom with runs left to right (the form
    // a scan of a bitmap produces).
    static Region FromRowRuns(std::span<const RECT> runs);
    // Pixels whose centres lie inside the ellipse inscribed in r, with corners of the given ellipse size (a
    // round rectangle; corner sizes of r's full size make an ellipse).
    static Region RoundRect(const RECT& r, int cornerWidth, int cornerHeight);
    static Region Ellipse(const RECT& r) { return RoundRect(r, r.right - r.left, r.bottom - r.top); }
    // Pixels whose centres lie inside the polygon under the fill mode (ALTERNATE or WINDING).
    static Region Polygon(std::span<const POINT> points, int fillMode);

    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }
    RECT Bounds() const { return m_bounds; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;

    Region Combine(const Region& other, RegionOp op) const;
    void Offset(int dx, int dy);
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    bool operator==(const Region& other) const;

    // The rectangles of the band holding row y, or an empty span.
    std::span<const RECT> BandAt(int y) const;

private:
    void Finish();

    std::vector<RECT> m_rects;
    RECT m_bounds{};
};

// Per-row spans of a convex shape (inclusive right column), the form shapes are drawn from.
struct RowSpan {
    int left = 0;
    int right = -1;  // inclusive; right < left means an empty row
};

// The rows [r.top, r.bottom) of a round rectangle (see Region::RoundRect), one span per row.
std::vector<RowSpan> RoundRectSpans(const RECT& r, int cornerWidth, int cornerHeight);
// The spans left after eroding a convex row set by one pixel in each of the four directions.
std::vector<RowSpan> ErodeSpans(const std::vector<RowSpan>& spans);

}  // namespace gdi

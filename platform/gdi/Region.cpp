/*
 * Builds and combines areas as sorted bands of half-open rectangles. The builders cut their input
 * into horizontal strips, reduce each strip to sorted intervals, append them top to bottom and end
 * in Finish, which merges equal neighbouring bands and sets the bounds. BandAt, Contains,
 * Intersects and Combine rely on that order for searching and stopping early. Round shapes first
 * become inclusive row spans, which can also be eroded on their own.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>

#include "platform/base/GdiTypes.h"

namespace gdi {

namespace {

struct Interval {
    LONG l, r;
};

// Diff depends on operand order: it keeps a without b. Each operation yields false when both
// inputs are false, so a sweep that has left both lists has closed its last interval.
bool Apply(RegionOp op, bool a, bool b) {
    switch (op) {
        case RegionOp::And:
            return a && b;
        case RegionOp::Or:
            return a || b;
        case RegionOp::Xor:
            return a != b;
        case RegionOp::Diff:
            return a && !b;
    }
    return false;
}

// Combines two sorted, disjoint interval lists.
void CombineIntervals(std::span<const RECT> a, std::span<const RECT> b, RegionOp op,
                      std::vector<Interval>& out) {
    // The counters i and j walk edges, not rectangles: an even count is a left edge and an odd one
    // a right edge of rectangle i / 2. A finished list reports the largest LONG, letting the other
    // list's edges go first.
    out.clear();
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false;
    LONG start = 0;
    bool open = false;
    while (i < a.size() * 2 || j < b.size() * 2) {
        const LONG xa = i < a.size() * 2 ? ((i & 1) ? a[i / 2].right : a[i / 2].left) : LONG{0x7FFFFFFF};
        const LONG xb = j < b.size() * 2 ? ((j & 1) ? b[j / 2].right : b[j / 2].left) : LONG{0x7FFFFFFF};
        const LONG x = std::min(xa, xb);
        // Both lists consume an edge at the same x before the result is tested. For [0,5) Or
        // [5,9), a ends and b begins at 5, the state stays true, and one interval [0,9) comes out.
        if (xa == x) inA = !(i & 1), ++i;
        if (xb == x) inB = !(j & 1), ++j;
        const bool now = Apply(op, inA, inB);
        if (now && !open)
            start = x, open = true;
        else if (!now && open) {
            if (x > start) {
                // An interval that reopens exactly where the last one closed extends it, so the
                // output does not hold two touching pieces.
                if (!out.empty() && out.back().r == start)
                    out.back().r = x;
                else
                    out.push_back({start, x});
            }
            open = false;
        }
    }
}

// Sorts by itself, so the input may come in any order. Empty intervals are dropped and overlapping
// or touching ones joined: [4,6), [0,4), [8,9) becomes [0,6), [8,9). The result is compacted in
// place; the write index n never passes the element being read.
void MergeSortedIntervals(std::vector<Interval>& v) {
    std::sort(v.begin(), v.end(), [](const Interval& p, const Interval& q) { return p.l < q.l; });
    std::size_t n = 0;
    for (const Interval& it : v) {
        if (it.r <= it.l) continue;
        // The maximum is needed for nesting: [0,9) followed by [2,4) must keep 9.
        if (n > 0 && it.l <= v[n - 1].r)
            v[n - 1].r = std::max(v[n - 1].r, it.r);
        else
            v[n++] = it;
    }
    v.resize(n);
}

}  // namespace

Region::Region(const RECT& r) {
    if (r.right > r.left && r.bottom > r.top) m_rects.push_back(r);
    Finish();
}

// Expects m_rects sorted by top and then left, with equal bottoms inside each band. It must run
// after the list is built, since it is also what sets m_bounds; an empty list gets a zero box.
void Region::Finish() {
    // Merge vertically neighbouring bands with equal spans.
    std::vector<RECT> out;
    out.reserve(m_rects.size());
    std::size_t prevStart = 0, prevCount = 0;
    std::size_t i = 0;
    while (i < m_rects.size()) {
        std::size_t j = i;
        while (j < m_rects.size() && m_rects[j].top == m_rects[i].top) ++j;
        const std::size_t count = j - i;
        bool merged = false;
        // Bands can merge only if they touch vertically and hold the same number of rectangles;
        // the loop then compares each left and right edge.
        if (prevCount == count && prevCount > 0 && out[prevStart].bottom == m_rects[i].top) {
            merged = true;
            for (std::size_t k = 0; k < count; ++k) {
                if (out[prevStart + k].left != m_rects[i + k].left ||
                    out[prevStart + k].right != m_rects[i + k].right) {
                    merged = false;
                    break;
                }
            }
        }
        if (merged) {
            // prevStart stays put, so a tall shape keeps growing: rows 0, 1 and 2, each spanning
            // [3,7), end as the single rectangle {3,0,7,3}.
            for (std::size_t k = 0; k < count; ++k) out[prevStart + k].bottom = m_rects[i + k].bottom;
        } else {
            prevStart = out.size();
            prevCount = count;
            out.insert(out.end(), m_rects.begin() + static_cast<std::ptrdiff_t>(i),
                       m_rects.begin() + static_cast<std::ptrdiff_t>(j));
        }
        i = j;
    }
    m_rects = std::move(out);
    m_bounds = RECT{};
    if (m_rects.empty()) return;
    m_bounds = m_rects.front();
    for (const RECT& r : m_rects) {
        m_bounds.left = std::min(m_bounds.left, r.left);
        m_bounds.right = std::max(m_bounds.right, r.right);
    }
    // The last band has the lowest edge, and the first rectangle already gave the top, so only
    // left and right need the scan.
    m_bounds.bottom = m_rects.back().bottom;
}

int Region::Complexity() const {
    if (m_rects.empty()) return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Bottoms never decrease along the list, so a binary search finds the first rectangle ending below
// y. With bands [0,2) and [5,8), y = 3 finds the second, whose top 5 is greater, so the row lies
// in a gap. The span points into m_rects and is invalid once the region changes.
std::span<const RECT> Region::BandAt(int y) const {
    auto it = std::upper_bound(m_rects.begin(), m_rects.end(), y,
                               [](int value, const RECT& r) { return value < r.bottom; });
    if (it == m_rects.end() || it->top > y) return {};
    auto end = it;
    while (end != m_rects.end() && end->top == it->top) ++end;
    return {&*it, static_cast<std::size_t>(end - it)};
}

// Cuts the plane at each top and bottom of both regions. Neither operand changes between two
// neighbouring cuts, so the band at y0 stands for the whole strip: bands [0,10) and [5,15) give
// strips 0-5, 5-10 and 10-15. Finish joins strips that turn out equal.
Region Region::Combine(const Region& other, RegionOp op) const {
    std::vector<LONG> ys;
    ys.reserve((m_rects.size() + other.m_rects.size()) * 2);
    for (const RECT& r : m_rects) ys.push_back(r.top), ys.push_back(r.bottom);
    for (const RECT& r : other.m_rects) ys.push_back(r.top), ys.push_back(r.bottom);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region result;
    std::vector<Interval> spans;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const LONG y0 = ys[k], y1 = ys[k + 1];
        CombineIntervals(BandAt(y0), other.BandAt(y0), op, spans);
        for (const Interval& s : spans) result.m_rects.push_back(RECT{s.l, y0, s.r, y1});
    }
    result.Finish();
    return result;
}

// A sweep from top to bottom that accepts overlapping, unsorted or empty rectangles. Active holds
// those covering the current strip; as their edges are all among the cuts, each spans the strip's
// full height.
Region Region::FromRects(std::span<const RECT> rects) {
    std::vector<RECT> sorted;
    sorted.reserve(rects.size());
    for (const RECT& r : rects)
        if (r.right > r.left && r.bottom > r.top) sorted.push_back(r);
    std::sort(sorted.begin(), sorted.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    std::vector<LONG> ys;
    for (const RECT& r : sorted) ys.push_back(r.top), ys.push_back(r.bottom);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region result;
    // Points into sorted, which must not be changed after this.
    std::vector<const RECT*> active;
    std::vector<Interval> spans;
    std::size_t next = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const LONG y0 = ys[k], y1 = ys[k + 1];
        while (next < sorted.size() && sorted[next].top <= y0) active.push_back(&sorted[next++]);
        std::erase_if(active, [y0](const RECT* r) { return r->bottom <= y0; });
        spans.clear();
        for (const RECT* r : active) spans.push_back({r->left, r->right});
        MergeSortedIntervals(spans);
        for (const Interval& s : spans) result.m_rects.push_back(RECT{s.l, y0, s.r, y1});
    }
    result.Finish();
    return result;
}

// Row runs already in order skip the sweep and go straight to Finish. Taller, empty, overlapping
// or out-of-order rectangles fall back to FromRects, so the input order is checked and not
// assumed.
Region Region::FromRowRuns(std::span<const RECT> runs) {
    bool rowsOnly = true;
    for (std::size_t i = 0; i < runs.size() && rowsOnly; ++i) {
        const RECT& r = runs[i];
        if (r.bottom != r.top + 1 || r.right <= r.left)
            rowsOnly = false;
        else if (i > 0 &&
                 (r.top < runs[i - 1].top || (r.top == runs[i - 1].top && r.left < runs[i - 1].right)))
            rowsOnly = false;
    }
    if (!rowsOnly) return FromRects(runs);
    Region result;
    result.m_rects.assign(runs.begin(), runs.end());
    result.Finish();
    return result;
}

// Samples each row at its centre. For a 4x4 box with 4x4 corners, row 0 has dy = 1.5 and t = 0.75,
// so hw is about 1.32 and the span is columns 1 to 2; row 1 gives 0 to 3. Corner sizes are clamped
// to the box, and a zero size leaves full rows.
std::vector<RowSpan> RoundRectSpans(const RECT& r, int cornerWidth, int cornerHeight) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<RowSpan> rows;
    if (w <= 0 || h <= 0) return rows;
    rows.resize(static_cast<std::size_t>(h));
    const double rx = std::clamp(cornerWidth, 0, w) / 2.0;
    const double ry = std::clamp(cornerHeight, 0, h) / 2.0;
    const double cxL = r.left + rx, cxR = r.right - rx;
    const double cyT = r.top + ry, cyB = r.bottom - ry;
    for (int k = 0; k < h; ++k) {
        const double py = r.top + k + 0.5;
        double dy = 0;
        if (py < cyT)
            dy = cyT - py;
        else if (py > cyB)
            dy = py - cyB;
        RowSpan& s = rows[static_cast<std::size_t>(k)];
        if (dy <= 0 || rx <= 0 || ry <= 0) {
            s = {r.left, r.right - 1};
            continue;
        }
        const double t = dy / ry;
        const double hw = t >= 1.0 ? 0.0 : rx * std::sqrt(1.0 - t * t);
        // Column x counts when x + 0.5 lies between the curve's two sides, hence the half
        // subtracted before rounding inwards.
        s.left = static_cast<int>(std::ceil(cxL - hw - 0.5));
        s.right = static_cast<int>(std::floor(cxR + hw - 0.5));
        // Keep the exact tips: a point whose centre sits on the curve belongs to the shape only once.
        s.left = std::max<int>(s.left, r.left);
        s.right = std::min<int>(s.right, r.right - 1);
    }
    return rows;
}

// A pixel stays only if its left, right, upper and lower neighbours are in the shape too, so the
// first and last rows vanish. Rows 1-2, 0-3, 0-3, 1-2 leave 1-2 in the two middle rows. Results go
// to a separate vector because each row needs its neighbours' original spans.
std::vector<RowSpan> ErodeSpans(const std::vector<RowSpan>& spans) {
    std::vector<RowSpan> out(spans.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
        if (k == 0 || k + 1 == spans.size()) {
            out[k] = {0, -1};
            continue;
        }
        const RowSpan& a = spans[k - 1];
        const RowSpan& b = spans[k];
        const RowSpan& c = spans[k + 1];
        out[k].left = std::max({b.left + 1, a.left, c.left});
        out[k].right = std::min({b.right - 1, a.right, c.right});
        if (a.right < a.left || c.right < c.left) out[k] = {0, -1};
    }
    return out;
}

Region Region::RoundRect(const RECT& r, int cornerWidth, int cornerHeight) {
    Region result;
    const std::vector<RowSpan> rows = RoundRectSpans(r, cornerWidth, cornerHeight);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Narrow shapes can have empty tips: an ellipse 2 wide and 20 high gives left 1 and right
        // 0 in its first row.
        if (rows[k].right < rows[k].left) continue;
        const LONG y = r.top + static_cast<LONG>(k);
        result.m_rects.push_back(RECT{rows[k].left, y, rows[k].right + 1, y + 1});
    }
    result.Finish();
    return result;
}

// Scans each pixel row at its centre and fills between sorted edge crossings; the last point
// connects back to the first. Fewer than three points give an empty region.
Region Region::Polygon(std::span<const POINT> points, int fillMode) {
    Region result;
    if (points.size() < 3) return result;
    LONG minY = points[0].y, maxY = points[0].y;
    for (const POINT& p : points) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    std::vector<Interval> spans;
    const std::size_t n = points.size();
    for (LONG y = minY; y < maxY; ++y) {
        // Vertices have whole coordinates, so a scan line at a half never passes through one and
        // no vertex counts twice.
        const double yc = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % n];
            // Horizontal edges cannot cross the scan line and would divide by zero below.
            if (a.y == b.y) continue;
            const bool down = b.y > a.y;
            const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
            if (yc < y0 || yc >= y1) continue;
            const double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            xs.push_back({x, down ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        spans.clear();
        int winding = 0;
        for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
            winding += xs[k].dir;
            // With crossings at 0 and 2 going down and 5 and 8 going up, WINDING counts 1, 2, 1
            // and fills [0,8); the other mode takes every second gap, [0,2) and [5,8).
            const bool inside = fillMode == WINDING ? winding != 0 : (k & 1) == 0;
            if (!inside) continue;
            // Both ends round the same way, so a centre exactly on an edge belongs to the span
            // starting there, and spans sharing an edge neither overlap nor leave a gap.
            const LONG l = static_cast<LONG>(std::ceil(xs[k].x - 0.5));
            const LONG r = static_cast<LONG>(std::ceil(xs[k + 1].x - 0.5));
            if (r > l) spans.push_back({l, r});
        }
        MergeSortedIntervals(spans);
        for (const Interval& s : spans) result.m_rects.push_back(RECT{s.l, y, s.r, y + 1});
    }
    result.Finish();
    return result;
}

// Moving keeps order and band structure, so Finish is not needed. An empty region keeps its zero
// bounds.
void Region::Offset(int dx, int dy) {
    for (RECT& r : m_rects) r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
    if (!m_rects.empty())
        m_bounds.left += dx, m_bounds.right += dx, m_bounds.top += dy, m_bounds.bottom += dy;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : BandAt(y))
        if (x >= r.left && x < r.right) return true;
    return false;
}

bool Region::Intersects(const RECT& q) const {
    if (q.right <= q.left || q.bottom <= q.top) return false;
    for (const RECT& r : m_rects) {
        // Sorted by top, so nothing later can reach q.
        if (r.top >= q.bottom) break;
        if (r.bottom > q.top && r.left < q.right && r.right > q.left) return true;
    }
    return false;
}

// Compares rectangle lists, not areas, and so depends on both regions having been reduced to the
// same merged form.
bool Region::operator==(const Region& other) const {
    if (m_rects.size() != other.m_rects.size()) return false;
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        const RECT& a = m_rects[i];
        const RECT& b = other.m_rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

}  // namespace gdi

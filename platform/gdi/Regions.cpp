/*
 * Exposes Region values through handles. The creating functions build a Region and register it
 * through NewRegion; the others look the object up, then read it or replace its region in place,
 * so the handle stays the same. A handle that is not found yields ERROR, FALSE, zero or null,
 * depending on the return type. An empty area is still a valid region with its own handle,
 * distinct from a failed call.
 */
#include "platform/gdi/Regions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Painter.h"

namespace gdi {

namespace {

HRGN NewRegion(Region r) {
    auto o = std::make_shared<RegionObject>();
    o->region = std::move(r);
    return static_cast<HRGN>(RegisterObject(o));
}

// Accepts corners in either order: (10,10,2,4) becomes {2,4,10,10}. Region itself treats a
// reversed rectangle as empty, so callers pass through here first.
RECT Normalised(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

// Collects the pixels that differ from the key colour, comparing the low 24 bits so the top byte
// plays no part. With key K, the row K A A K A gives runs [1,3) and [4,5). Runs come out in order
// with at least one key pixel between them, which suits FromRowRuns. A bitmap made up of the key
// alone gives an empty region, not null.
HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key) {
    auto b = FindBitmap(bitmap);
    if (!b || !b->surface) return nullptr;
    const Surface& s = *b->surface;
    const std::uint32_t k = ColorToPixel(key & 0xFFFFFF);
    std::vector<RECT> runs;
    // One scratch row serves the whole bitmap and is overwritten for each y, so runs must be taken
    // from it before the next load.
    std::uint32_t* row = Scratch(0, static_cast<std::size_t>(s.Width()));
    for (int y = 0; y < s.Height(); ++y) {
        LoadRow(s.View(), 0, y, s.Width(), row);
        int x = 0;
        while (x < s.Width()) {
            while (x < s.Width() && (row[x] & 0xFFFFFF) == k) ++x;
            const int start = x;
            while (x < s.Width() && (row[x] & 0xFFFFFF) != k) ++x;
            if (x > start) runs.push_back(RECT{start, y, x, y + 1});
        }
    }
    return NewRegion(Region::FromRowRuns(runs));
}

}  // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(Region(Normalised(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Negative corner sizes count by magnitude, and sizes beyond the rectangle are clamped later by
// RoundRectSpans.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return NewRegion(Region::RoundRect(Normalised(left, top, right, bottom), std::abs(cornerWidth),
                                       std::abs(cornerHeight)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return NewRegion(Region::Ellipse(Normalised(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (rect == nullptr) return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Counts of 0 to 2 pass this test and produce an empty region.
    if (points == nullptr || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    return NewRegion(
        Region::Polygon(std::span<const POINT>(points, static_cast<std::size_t>(count)), fillMode));
}

// Only rectangle data without a transform is accepted. The header's bounds and byte size are not
// read; the bounds are worked out again from the rectangles.
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
    if (transform != nullptr || data == nullptr || size < sizeof(RGNDATAHEADER)) return nullptr;
    const RGNDATAHEADER& h = data->rdh;
    if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
    // The sum is done in 64 bits because the count comes from the caller: 0x10000000 rectangles of
    // 16 bytes would wrap to 0 in 32 bits and pass the check. It must precede the allocation and
    // the copy.
    const std::uint64_t needed =
        static_cast<std::uint64_t>(h.dwSize) + static_cast<std::uint64_t>(h.nCount) * sizeof(RECT);
    if (needed > size) return nullptr;
    std::vector<RECT> rects(h.nCount);
    // Rectangles start at dwSize, which may be larger than the header known here.
    if (h.nCount > 0)
        std::memcpy(rects.data(), reinterpret_cast<const std::uint8_t*>(data) + h.dwSize,
                    h.nCount * sizeof(RECT));
    return NewRegion(Region::FromRowRuns(rects));
}

// Meant to be called twice, first with null data to learn the size. Three rectangles need 32 + 48
// = 80 bytes; a smaller buffer is left untouched and gives 0.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
    auto r = FindRegion(region);
    if (!r) return 0;
    const std::vector<RECT>& rects = r->region.Rects();
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (data == nullptr) return needed;
    if (size < needed) return 0;
    RGNDATAHEADER h;
    h.dwSize = sizeof(RGNDATAHEADER);
    h.iType = RDH_RECTANGLES;
    h.nCount = static_cast<DWORD>(rects.size());
    h.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    h.rcBound = r->region.Bounds();
    std::memcpy(static_cast<void*>(data), &h, sizeof(h));
    if (!rects.empty())
        std::memcpy(reinterpret_cast<std::uint8_t*>(data) + sizeof(h), rects.data(),
                    rects.size() * sizeof(RECT));
    return needed;
}

// The destination must already exist; its old area is replaced, and the result tells the new
// complexity. An unknown mode leaves it as it was.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto d = FindRegion(dest);
    auto a = FindRegion(src1);
    if (!d || !a) return ERROR;
    // Handled before src2 is looked up, so a copy works without a second source.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Complexity();
    }
    auto b = FindRegion(src2);
    if (!b) return ERROR;
    RegionOp op;
    switch (mode) {
        case RGN_AND:
            op = RegionOp::And;
            break;
        case RGN_OR:
            op = RegionOp::Or;
            break;
        case RGN_XOR:
            op = RegionOp::Xor;
            break;
        case RGN_DIFF:
            op = RegionOp::Diff;
            break;
        default:
            return ERROR;
    }
    // Combine returns a new region before the assignment, so dest may be the same handle as either
    // source.
    d->region = a->region.Combine(b->region, op);
    return d->region.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto r = FindRegion(region);
    if (!r) return ERROR;
    r->region.Offset(dx, dy);
    return r->region.Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto r = FindRegion(region);
    if (!r) return FALSE;
    r->region = Region(Normalised(left, top, right, bottom));
    return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto r = FindRegion(region);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    auto r = FindRegion(region);
    if (!r || rect == nullptr) return FALSE;
    // Intersects rejects reversed rectangles, so the corners are ordered first. Merely touching
    // edges do not count as overlap.
    return r->region.Intersects(Normalised(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

// For an empty region the box is all zeros and the result NULLREGION.
int GetRgnBox(HRGN region, LPRECT box) {
    auto r = FindRegion(region);
    if (!r || box == nullptr) return ERROR;
    *box = r->region.Bounds();
    return r->region.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = FindRegion(a);
    auto rb = FindRegion(b);
    if (!ra || !rb) return ERROR;
    return ra->region == rb->region ? TRUE : FALSE;
}

// The fill machinery every drawing primitive ends in: a paint target (the DC's surface, where device
// coordinates lie on it, and the effective clip) and a resolved fill (a solid pixel or an 8x8 pattern with a
// binary raster operation). Primitives translate to device coordinates, hand over rectangles or row spans,
// and these clip once against the region's bands and run plain row loops. Internal; one thread at a time per
// target.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gdi/DcObject.h"

namespace gdi {

struct PaintTarget {
    PixelView view;
    int ox = 0;  // surface x = device x + ox
    int oy = 0;
    const Region* clip = nullptr;  // device coordinates
    POINT viewportOrg;
    bool mono = false;

    // False when the DC draws nowhere (no surface or nothing visible).
    static bool From(DcObject& dc, PaintTarget& out);
};

struct Fill {
    bool pattern = false;
    std::uint32_t solid = 0;
    std::array<std::uint32_t, 64> pat{};
    int rop2 = R2_COPYPEN;
    POINT org;
};

Fill SolidFill(COLORREF color, bool monoTarget, int rop2);
// False for a null brush.
bool ResolveBrush(const DcState& state, const BrushObject& brush, bool monoTarget, Fill& out);

void FillDeviceRect(const PaintTarget& t, const RECT& device, const Fill& fill);
// Row y, columns [x0, x1).
void FillDeviceSpan(const PaintTarget& t, int y, int x0, int x1, const Fill& fill);
void FillDeviceRegion(const PaintTarget& t, const Region& device, const Fill& fill);

// Per-thread scratch rows, so that pixel loops never allocate per call once warmed up. Slots 0..3.
std::uint32_t* Scratch(int slot, std::size_t count);

// The binary raster operation on whole words (R2_ values; index bit = pen * 2 + destination).
inline std::uint32_t Rop2(int rop2, std::uint32_t p, std::uint32_t d) {
    const unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
    std::uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r;
}

}  // namespace gdi

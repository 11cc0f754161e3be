/*
 * Turns a DC and a brush into plain data, then writes pixels row by row. PaintTarget::From and
 * ResolveBrush do the lookups once; the rectangle, span and region fills then clip in device
 * coordinates and hand each visible piece to FillRow, the one place here that stores to the
 * surface. The clip's rectangles are sorted and do not overlap, so a single rectangle or span
 * combines a pixel with the pen once, which matters for operations such as R2_XORPEN.
 */
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <vector>

namespace gdi {

// The pointer holds until the same thread asks for the same slot with a larger count, which may
// move the storage. Contents from earlier use remain, so the row does not start zeroed.
std::uint32_t* Scratch(int slot, std::size_t count) {
    thread_local std::vector<std::uint32_t> rows[4];
    std::vector<std::uint32_t>& v = rows[slot & 3];
    if (v.size() < count) v.resize(count);
    return v.data();
}

bool PaintTarget::From(DcObject& dc, PaintTarget& out) {
    Surface* s = dc.Target();
    if (s == nullptr) return false;
    const Region& clip = dc.EffectiveClip();
    if (clip.IsEmpty()) return false;
    out.view = s->View();
    const POINT o = dc.SurfaceOrigin();
    out.ox = o.x;
    out.oy = o.y;
    // Only the address is kept, so the region must stay alive and unchanged while the target is in
    // use.
    out.clip = &clip;
    out.viewportOrg = dc.State().viewportOrg;
    out.mono = s->BitsPerPixel() == 1;
    return true;
}

Fill SolidFill(COLORREF color, bool monoTarget, int rop2) {
    Fill f;
    f.solid = ColorToPixel(color & 0xFFFFFF);
    if (monoTarget) f.solid = MonoOf(f.solid);
    f.rop2 = rop2;
    return f;
}

bool ResolveBrush(const DcState& state, const BrushObject& brush, bool monoTarget, Fill& out) {
    out = Fill{};
    out.rop2 = state.rop2;
    out.org = state.brushOrg;
    if (brush.style == BS_NULL) return false;
    if (brush.style == BS_SOLID) {
        out = SolidFill(brush.color, monoTarget, state.rop2);
        return true;
    }
    out.pattern = true;
    const std::uint32_t fg = ColorToPixel(brush.style == BS_HATCHED ? brush.color : state.textColor);
    const std::uint32_t bg = ColorToPixel(state.bkColor);
    for (std::size_t i = 0; i < 64; ++i) {
        std::uint32_t p = brush.pattern[i];
        // In a mono pattern zero takes the foreground and anything else the background; other
        // patterns keep their own pixels.
        if (brush.monoPattern) p = p ? bg : fg;
        out.pat[i] = monoTarget ? MonoOf(p) : p;
    }
    return true;
}

namespace {

// One row segment in surface coordinates; dx is the device column of the first pixel (the pattern phase).
void FillRow(const PaintTarget& t, int sy, int sx, int n, int dx, int dy, const Fill& f) {
    // Plain copies to 32 and 24 bit surfaces are written directly; other depths, patterns and
    // raster operations go through the scratch row below.
    if (!f.pattern && f.rop2 == R2_COPYPEN) {
        std::uint8_t* row = t.view.Row(sy);
        if (t.view.bpp == 32) {
            std::fill_n(reinterpret_cast<std::uint32_t*>(row) + sx, n, f.solid);
            return;
        }
        if (t.view.bpp == 24) {
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(sx) * 3;
            const std::uint8_t b = static_cast<std::uint8_t>(f.solid),
                               g = static_cast<std::uint8_t>(f.solid >> 8),
                               r = static_cast<std::uint8_t>(f.solid >> 16);
            for (int i = 0; i < n; ++i, p += 3) p[0] = b, p[1] = g, p[2] = r;
            return;
        }
    }
    std::uint32_t* buf = Scratch(0, static_cast<std::size_t>(n));
    // These four operations ignore the destination, so the stale scratch values cancel out:
    // R2_COPYPEN (13) gives index 12, and (p & ~d) | (p & d) is p whatever d holds.
    const bool needDest =
        f.rop2 != R2_COPYPEN && f.rop2 != R2_NOTCOPYPEN && f.rop2 != R2_BLACK && f.rop2 != R2_WHITE;
    if (needDest) {
        if (t.mono)
            LoadMonoBits(t.view, sx, sy, n, buf);
        else
            LoadRow(t.view, sx, sy, n, buf);
    }
    if (f.pattern) {
        // Masking with 7 also wraps negative offsets: a row 3 above the origin gives -3 & 7 = 5,
        // so the pattern row starts at entry 40.
        const std::uint32_t* prow = &f.pat[static_cast<std::size_t>(((dy - f.org.y) & 7) * 8)];
        const int phase = dx - f.org.x;
        for (int i = 0; i < n; ++i) buf[i] = Rop2(f.rop2, prow[(phase + i) & 7], buf[i]);
    } else {
        for (int i = 0; i < n; ++i) buf[i] = Rop2(f.rop2, f.solid, buf[i]);
    }
    if (!t.mono && t.view.bpp == 32) {
        // Raster operations leave the alpha byte as filling does: zero.
        for (int i = 0; i < n; ++i) buf[i] &= 0xFFFFFF;
    }
    StoreRow(t.view, sx, sy, n, buf);
}

}  // namespace

void FillDeviceRect(const PaintTarget& t, const RECT& d, const Fill& fill) {
    if (d.right <= d.left || d.bottom <= d.top) return;
    const RECT& b = t.clip->Bounds();
    if (d.right <= b.left || d.left >= b.right || d.bottom <= b.top || d.top >= b.bottom) return;
    for (const RECT& c : t.clip->Rects()) {
        if (c.top >= d.bottom) break;
        const int x0 = std::max(c.left, d.left), x1 = std::min(c.right, d.right);
        const int y0 = std::max(c.top, d.top), y1 = std::min(c.bottom, d.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        // The device column x0 travels along with the surface column, so the pattern phase does
        // not shift with the clip or the surface origin.
        for (int y = y0; y < y1; ++y) FillRow(t, y + t.oy, x0 + t.ox, x1 - x0, x0, y, fill);
    }
}

void FillDeviceSpan(const PaintTarget& t, int y, int x0, int x1, const Fill& fill) {
    if (x1 <= x0) return;
    for (const RECT& c : t.clip->BandAt(y)) {
        const int a = std::max<int>(c.left, x0), b = std::min<int>(c.right, x1);
        if (a < b) FillRow(t, y + t.oy, a + t.ox, b - a, a, y, fill);
    }
}

void FillDeviceRegion(const PaintTarget& t, const Region& device, const Fill& fill) {
    for (const RECT& r : device.Rects()) FillDeviceRect(t, r, fill);
}

}  // namespace gdi

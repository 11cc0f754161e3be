/*
 * Moves rectangles of pixels onto a DC by ternary raster operation, colour key or alpha. The
 * public calls look up their DCs, describe the source as a BlitSource and end in one of two
 * engines. Stretch normalises and trims the rectangles, then passes them to ScaleSmooth or to
 * RunTransfer, which loads, combines and stores row by row inside the clip. KeyedTransfer serves
 * TransparentBlt and AlphaBlend, with a row callback in place of the raster operation. Between
 * load and store a pixel is a 32-bit word in a Scratch buffer. In both engines a transfer that
 * turns out to have nothing to draw still succeeds.
 */
#include "platform/gdi/Blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DcObject.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Scaler.h"
#include "platform/gdi/ScreenPixels.h"

namespace gdi {

namespace {

// Settled once per transfer, by SourceFromDc, SourceFromDib or KeyedTransfer, so the row loops
// need not compare depths again; LoadSource switches on it for each row.
enum class SourceMode {
    Colour,         // rows as they are (mono DIBs through their colour table)
    MonoToColour,   // mono device bitmap: 0 → text colour, 1 → background colour of the destination
    ColourToMono,   // the source DC's background colour → 1, anything else → 0
    NearestToMono,  // a DIB onto a mono destination: nearest of black and white
    MonoBits,       // mono onto mono: the bits
};

// Owns no pixels: it is valid while the surface or DIB memory behind the view lives. fg, bg and
// key are pixel words rather than COLORREFs, so they can be stored into or compared with loaded
// rows directly.
struct BlitSource {
    PixelView view;
    SourceMode mode = SourceMode::Colour;
    std::uint32_t fg = 0, bg = 0;  // MonoToColour
    std::uint32_t key = 0;         // ColourToMono
    const Surface* surface = nullptr;
};

// Fills out with n pixel words from row y, starting at column x of the source view. The caller
// keeps x, y and n inside the view; Stretch and KeyedTransfer do so by trimming the source
// rectangle first.
void LoadSource(const BlitSource& s, int x, int y, int n, std::uint32_t* out) {
    switch (s.mode) {
        case SourceMode::Colour:
            LoadRow(s.view, x, y, n, out);
            break;
        case SourceMode::MonoBits:
            LoadMonoBits(s.view, x, y, n, out);
            break;
        case SourceMode::MonoToColour:
            LoadMonoBits(s.view, x, y, n, out);
            for (int i = 0; i < n; ++i) out[i] = out[i] ? s.bg : s.fg;
            break;
        case SourceMode::ColourToMono:
            LoadRow(s.view, x, y, n, out);
            // The top byte is masked off, so a 32 bpp pixel 0xFF00FF00 still equals the key
            // 0x00FF00.
            for (int i = 0; i < n; ++i) out[i] = (out[i] & 0xFFFFFF) == s.key ? 0xFFFFFFu : 0u;
            break;
        case SourceMode::NearestToMono:
            LoadRow(s.view, x, y, n, out);
            for (int i = 0; i < n; ++i) out[i] = MonoOf(out[i]);
            break;
    }
}

// The surface argument is for pixels that do not come from the DC's own target, such as a copy of
// the screen. Without it the DC's Target is used and must not be null, which callers ensure by
// calling SourceRect first.
BlitSource SourceFromDc(DcObject& srcDc, const DcState& dstState, bool dstMono, Surface* surface = nullptr) {
    BlitSource s;
    if (surface == nullptr) surface = srcDc.Target();
    s.surface = surface;
    s.view = surface->View();
    const bool srcMono = surface->BitsPerPixel() == 1;
    // The order matters: mono onto mono is settled first, so that no colours come into it. A mono
    // DIB section on a colour destination matches no branch and stays Colour, because its own
    // colour table supplies the colours.
    if (srcMono && dstMono)
        s.mode = SourceMode::MonoBits;
    else if (srcMono && !surface->IsDibSection())
        s.mode = SourceMode::MonoToColour;
    else if (dstMono)
        s.mode = SourceMode::ColourToMono;
    // The two drawing colours come from the destination DC, but the key comes from the source DC.
    // All three are set whatever the mode, and LoadSource reads the ones its mode needs.
    s.fg = ColorToPixel(dstState.textColor);
    s.bg = ColorToPixel(dstState.bkColor);
    s.key = ColorToPixel(srcDc.State().bkColor);
    return s;
}

// A DIB comes without a DC, so there is no background colour to key on; a colour DIB on a mono
// destination goes by brightness to black or white instead.
BlitSource SourceFromDib(const PixelView& view, bool dstMono) {
    BlitSource s;
    s.view = view;
    if (dstMono) s.mode = view.bpp == 1 ? SourceMode::MonoBits : SourceMode::NearestToMono;
    return s;
}

// Bit i of a rop code is the result for the inputs P, S and D read as the number i = 4P + 2S + D.
// The source matters if two bits that differ only in S disagree: shifting by 2 lines up S=1 with
// S=0, and 0x33 picks the S=0 places. For 0xCC, (0x33 ^ 0xCC) & 0x33 is 0x33, so it is read; for
// 0xF0, (0x3C ^ 0xF0) & 0x33 is 0, so it is not.
bool UsesSource(std::uint8_t code) {
    return ((code >> 2) ^ code) & 0x33;
}
// The same test for P, the upper four bits against the lower four. For 0x5A, (0x05 ^ 0x5A) & 0x0F
// is 0x0F, so the pattern is needed.
bool UsesPattern(std::uint8_t code) {
    return ((code >> 4) ^ code) & 0x0F;
}
// The same test for D, odd bits against even ones. For 0xCC, (0x66 ^ 0xCC) & 0x55 is 0, so a plain
// copy need not load the destination.
bool UsesDest(std::uint8_t code) {
    return ((code >> 1) ^ code) & 0x55;
}

// Combines n words in place: d is both the destination input and the result. The cases are short
// forms of the general loop at the end and must give the same bits as it would. s or p may be null
// when the code does not depend on it.
void ApplyRop3(std::uint8_t code, const std::uint32_t* s, const std::uint32_t* p, std::uint32_t* d, int n) {
    switch (code) {
        case 0xCC:
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
            return;
        case 0x88:
            for (int i = 0; i < n; ++i) d[i] &= s[i];
            return;
        case 0xEE:
            for (int i = 0; i < n; ++i) d[i] |= s[i];
            return;
        case 0x66:
            for (int i = 0; i < n; ++i) d[i] ^= s[i];
            return;
        case 0x44:
            for (int i = 0; i < n; ++i) d[i] = s[i] & ~d[i];
            return;
        case 0x33:
            for (int i = 0; i < n; ++i) d[i] = ~s[i];
            return;
        case 0x11:
            for (int i = 0; i < n; ++i) d[i] = ~(s[i] | d[i]);
            return;
        case 0xBB:
            for (int i = 0; i < n; ++i) d[i] |= ~s[i];
            return;
        case 0x55:
            for (int i = 0; i < n; ++i) d[i] = ~d[i];
            return;
        case 0x00:
            std::fill_n(d, n, 0u);
            return;
        case 0xFF:
            std::fill_n(d, n, 0xFFFFFFFFu);
            return;
        case 0xF0:
            std::memcpy(d, p, static_cast<std::size_t>(n) * 4);
            return;
        case 0x5A:
            for (int i = 0; i < n; ++i) d[i] ^= p[i];
            return;
        case 0xC0:
            for (int i = 0; i < n; ++i) d[i] = s[i] & p[i];
            return;
        default:
            break;
    }
    for (int i = 0; i < n; ++i) {
        // An input that is missing reads as 0. Any value would do, since the code gives the same
        // result for both states of an input it does not use.
        const std::uint32_t P = p ? p[i] : 0, S = s ? s[i] : 0, D = d[i];
        std::uint32_t r = 0;
        // Each set bit of the code adds the term for its combination of P, S and D, worked out on
        // all 32 bits of the pixel at once. Code 0xA0 has bits 5 (P, not S, D) and 7 (P, S, D)
        // set, which together make P & D.
        for (int bit = 0; bit < 8; ++bit) {
            if (!((code >> bit) & 1)) continue;
            r |= ((bit & 4) ? P : ~P) & ((bit & 2) ? S : ~S) & ((bit & 1) ? D : ~D);
        }
        d[i] = r;
    }
}

// One transfer from a source (or none) onto a DC through its clip. Destination rectangle in device
// coordinates, normalised; xmap/ymap give the source column and row (source surface coordinates) of each
// destination column and row.
struct Transfer {
    DcObject* dc = nullptr;
    PaintTarget t;
    RECT dst{};
    // src and both maps are borrowed from the caller and stay null when the rop reads no source.
    const BlitSource* src = nullptr;
    const std::vector<int>* xmap = nullptr;
    const std::vector<int>* ymap = nullptr;
    bool identityX = false;  // xmap is consecutive: load runs directly
    std::uint8_t code = 0xCC;
    const Fill* pattern = nullptr;
};

// dx and dy are device coordinates measured against the fill's origin, so separate clip rectangles
// continue one 8 by 8 tile instead of each starting it afresh.
void PatternRow(const Fill& f, int dx, int dy, int n, std::uint32_t* out) {
    if (!f.pattern) {
        std::fill_n(out, n, f.solid);
        return;
    }
    // The mask wraps negative offsets too: with org.y 3 and dy 1 the offset is -2, and -2 & 7
    // gives row 6.
    const std::uint32_t* prow = &f.pat[static_cast<std::size_t>(((dy - f.org.y) & 7) * 8)];
    for (int i = 0; i < n; ++i) out[i] = prow[(dx - f.org.x + i) & 7];
}

// For each clip rectangle and row: load S, P and D as far as the code needs them, combine them
// into D, store D. The buffers are as wide as the whole destination, so a clipped run fits in
// them.
void RunTransfer(const Transfer& tr) {
    const PaintTarget& t = tr.t;
    const bool useS = UsesSource(tr.code) && tr.src != nullptr;
    const bool useP = UsesPattern(tr.code);
    const bool useD = UsesDest(tr.code);
    const int width = tr.dst.right - tr.dst.left;
    std::uint32_t* S = Scratch(0, static_cast<std::size_t>(width));
    std::uint32_t* P = Scratch(1, static_cast<std::size_t>(width));
    std::uint32_t* D = Scratch(2, static_cast<std::size_t>(width));
    int srcLo = 0, srcHi = 0;
    // A stretched or mirrored row is loaded as one span covering the columns the map touches, then
    // picked from by index. A map of 12, 11, 10 gives srcLo 10 and srcHi 13, and the three loaded
    // pixels are read at 2, 1, 0.
    if (useS && !tr.identityX) {
        const auto [lo, hi] = std::minmax_element(tr.xmap->begin(), tr.xmap->end());
        srcLo = *lo, srcHi = *hi + 1;
    }
    std::uint32_t* line =
        useS && !tr.identityX ? Scratch(3, static_cast<std::size_t>(srcHi - srcLo)) : nullptr;
    // With equal depths of 24 or 32 bits, consecutive columns and no colour conversion, rows can
    // be moved as bytes. The top byte of a 32 bpp source travels along.
    const bool fastCopy = tr.code == 0xCC && useS && tr.identityX && tr.src->mode == SourceMode::Colour &&
                          tr.src->view.bpp == t.view.bpp && (t.view.bpp == 32 || t.view.bpp == 24);
    // Other rops can leave bits in the top byte, as 0x33 turns a 0 there into 0xFF, so it is
    // cleared before storing. A plain copy keeps what the source had.
    const bool clearAlpha = t.view.bpp == 32 && tr.code != 0xCC;

    // Copies within one surface run bottom-up when the source lies above the destination.
    bool reverse = false;
    // Take rows 0 to 9 moved down to row 5: going top-down, row 5 would be overwritten before it
    // is read as a source. ymap holds surface rows while dst is in device coordinates, so oy is
    // added before comparing.
    if (useS && tr.src->view.top == t.view.top && tr.ymap != nullptr && !tr.ymap->empty())
        reverse = (*tr.ymap)[0] < tr.dst.top + t.oy;
    const std::vector<RECT>& clipRects = t.clip->Rects();
    const int rectCount = static_cast<int>(clipRects.size());
    for (int ri = 0; ri < rectCount; ++ri) {
        // The rectangles are walked backwards along with the rows, which relies on Rects listing
        // upper ones before lower ones.
        const RECT& c = clipRects[static_cast<std::size_t>(reverse ? rectCount - 1 - ri : ri)];
        const int x0 = std::max(c.left, tr.dst.left), x1 = std::min(c.right, tr.dst.right);
        const int y0 = std::max(c.top, tr.dst.top), y1 = std::min(c.bottom, tr.dst.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        const int n = x1 - x0;
        // The maps cover the unclipped destination, so a clipped run starts this many entries in.
        const int i0 = x0 - tr.dst.left;
        for (int k = 0; k < y1 - y0; ++k) {
            const int y = reverse ? y1 - 1 - k : y0 + k;
            const int sy = tr.ymap ? (*tr.ymap)[static_cast<std::size_t>(y - tr.dst.top)] : 0;
            // Clip, destination and pattern use device coordinates; ox and oy move a position onto
            // the target surface, and only accesses to its view use the result.
            const int ty = y + t.oy, tx = x0 + t.ox;
            if (fastCopy) {
                const int bpp = t.view.bpp / 8;
                // Must be memmove: within one surface the source and destination bytes of a row
                // may overlap.
                std::memmove(t.view.Row(ty) + static_cast<std::ptrdiff_t>(tx) * bpp,
                             tr.src->view.Row(sy) +
                                 static_cast<std::ptrdiff_t>((*tr.xmap)[static_cast<std::size_t>(i0)]) * bpp,
                             static_cast<std::size_t>(n) * bpp);
                continue;
            }
            // The whole run is in S before anything of it is stored, so source and destination may
            // overlap within the run here as well.
            if (useS) {
                if (tr.identityX) {
                    LoadSource(*tr.src, (*tr.xmap)[static_cast<std::size_t>(i0)], sy, n, S);
                } else {
                    LoadSource(*tr.src, srcLo, sy, srcHi - srcLo, line);
                    for (int i = 0; i < n; ++i)
                        S[i] = line[(*tr.xmap)[static_cast<std::size_t>(i0 + i)] - srcLo];
                }
            }
            if (useP) PatternRow(*tr.pattern, x0, y, n, P);
            // When the code ignores the destination, D keeps words from earlier use. ApplyRop3 may
            // still read them, but they cannot affect the result.
            if (useD) {
                if (t.mono)
                    LoadMonoBits(t.view, tx, ty, n, D);
                else
                    LoadRow(t.view, tx, ty, n, D);
            }
            ApplyRop3(tr.code, useS ? S : nullptr, useP ? P : nullptr, D, n);
            if (clearAlpha)
                for (int i = 0; i < n; ++i) D[i] &= 0xFFFFFF;
            StoreRow(t.view, tx, ty, n, D);
        }
    }
}

std::vector<int> Consecutive(int start, int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = start + i;
    return v;
}

// Normalises a rectangle given by origin and signed size; reports whether it was flipped. A negative size
// runs from x down to x + size + 1, so that (width - 1, -width) mirrors a whole picture in place.
bool Normalise(int& x, int& w) {
    if (w >= 0) return false;
    // x = 9 with w = -10 becomes x = 0 with w = 10, the same ten pixels.
    x += w + 1;
    w = -w;
    return true;
}

// Shared by the stretch entry points: dst rectangle in logical coordinates (signed sizes), source rectangle
// in the source view's top-down coordinates (signed sizes).
bool Stretch(DcObject& dc, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
             DWORD rop) {
    PaintTarget t;
    // A DC that offers nothing to paint on ends the call as a success, before the source is looked
    // at.
    if (!PaintTarget::From(dc, t)) return true;
    // The ternary code sits in bits 16 to 23 of the rop: SRCCOPY, 0x00CC0020, gives 0xCC.
    const std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
    bool mirrorX = Normalise(x, w), mirrorY = Normalise(y, h);
    const bool useS = UsesSource(code);
    if (useS) {
        if (src == nullptr) return false;
        // Flipping both the source and the destination along one axis equals flipping neither,
        // hence the exclusive or.
        mirrorX ^= Normalise(sx, sw);
        mirrorY ^= Normalise(sy, sh);
        // Keep the source rectangle on the source picture. A copy without stretching loses the matching part
        // of the destination; a stretch keeps its destination and samples what is left.
        const int l = std::max(sx, 0), r = std::min(sx + sw, src->view.width);
        const int tp = std::max(sy, 0), b = std::min(sy + sh, src->view.height);
        // A source rectangle of zero size, or wholly off the picture, draws nothing.
        if (l >= r || tp >= b) return true;
        if (sw == w && sh == h) {
            // With sx = -3 and sw = w = 10 on a wide source, l is 0, r is 7 and cutL is 3.
            // Unmirrored, the destination loses its three left columns: x grows by 3 and w becomes
            // 7. Mirrored, the source's left edge lands on the right, so x stays and only w
            // shrinks.
            const int cutL = l - sx, cutR = sx + sw - r, cutT = tp - sy, cutB = sy + sh - b;
            x += mirrorX ? cutR : cutL;
            y += mirrorY ? cutB : cutT;
            w -= cutL + cutR;
            h -= cutT + cutB;
        }
        sx = l, sw = r - l, sy = tp, sh = b - tp;
    }
    if (w == 0 || h == 0) return true;
    // ToDevice shifts without scaling, so w and h hold in device units too.
    const POINT d = ToDevice(dc.State(), x, y);
    const RECT dst{d.x, d.y, d.x + w, d.y + h};
    const RECT& bounds = t.clip->Bounds();
    if (dst.right <= bounds.left || dst.left >= bounds.right || dst.bottom <= bounds.top ||
        dst.top >= bounds.bottom)
        return true;

    Fill pattern;
    if (UsesPattern(code)) {
        const DcState& s = dc.State();
        // Without a usable brush the pattern becomes solid black, and the call goes on.
        if (!s.brush || !ResolveBrush(s, *s.brush, t.mono, pattern))
            pattern = SolidFill(0, t.mono, R2_COPYPEN);
    }

    // Smooth scaling needs a real change of size, a plain copy and 24 or 32 bpp on both sides.
    // Mirroring at equal size, other rops and mono pictures go through the nearest-pixel maps even
    // in HALFTONE mode.
    const bool smooth = useS && dc.State().stretchMode == HALFTONE && code == 0xCC && (sw != w || sh != h) &&
                        src->mode == SourceMode::Colour && (src->view.bpp == 24 || src->view.bpp == 32) &&
                        (t.view.bpp == 24 || t.view.bpp == 32);
    if (smooth) {
        SmoothScale job;
        job.src = src->view, job.srcX = sx, job.srcY = sy, job.srcW = sw, job.srcH = sh;
        job.dst = t.view, job.dstX = dst.left + t.ox, job.dstY = dst.top + t.oy, job.dstW = w, job.dstH = h;
        job.mirrorX = mirrorX, job.mirrorY = mirrorY;
        for (const RECT& c : t.clip->Rects()) {
            // The window is relative to dst, while the job keeps the geometry of the whole
            // rectangle for each clip piece. With dst.left 100, a clip from 120 to 150 gives a
            // window from 20 to 50.
            const RECT win{std::max(c.left, dst.left) - dst.left, std::max(c.top, dst.top) - dst.top,
                           std::min(c.right, dst.right) - dst.left, std::min(c.bottom, dst.bottom) - dst.top};
            if (win.right <= win.left || win.bottom <= win.top) continue;
            job.window = win;
            ScaleSmooth(job);
        }
        return true;
    }

    Transfer tr;
    tr.dc = &dc;
    tr.t = t;
    tr.dst = dst;
    tr.code = code;
    tr.pattern = &pattern;
    // The transfer points at these maps and at the pattern, so they must outlive RunTransfer.
    std::vector<int> xmap, ymap;
    if (useS) {
        tr.src = src;
        tr.identityX = sw == w && !mirrorX;
        xmap = tr.identityX ? Consecutive(sx, w) : NearestMap(sw, w, mirrorX);
        // NearestMap counts from 0 within the source rectangle, so the rectangle's offset is added
        // here; Consecutive already starts from it.
        if (!tr.identityX)
            for (int& v : xmap) v += sx;
        ymap = (sh == h && !mirrorY) ? Consecutive(sy, h) : NearestMap(sh, h, mirrorY);
        if (sh != h || mirrorY)
            for (int& v : ymap) v += sy;
        tr.xmap = &xmap;
        tr.ymap = &ymap;
    }
    RunTransfer(tr);
    return true;
}

// The source DC's rectangle in its surface's top-down coordinates.
bool SourceRect(DcObject& src, int& sx, int& sy) {
    // Display DCs have no target and fail here, which is why StretchBlt handles them before
    // calling this.
    if (src.Target() == nullptr) return false;
    const POINT d = ToDevice(src.State(), sx, sy);
    const POINT o = src.SurfaceOrigin();
    sx = d.x + o.x;
    sy = d.y + o.y;
    return true;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    auto dc = FindDc(dst);
    if (!dc) return FALSE;
    const std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
    // A rop that reads no source never looks at src, so PATCOPY or BLACKNESS works with a null
    // source DC.
    if (!UsesSource(code)) return Stretch(*dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop) ? TRUE : FALSE;
    auto sdc = FindDc(src);
    if (!sdc) return FALSE;
    const Surface* ds = dc->Target();
    const bool dstMono = ds != nullptr && ds->BitsPerPixel() == 1;
    if (sdc->DcKind() == DcObject::Kind::Display) {
        // The screen's part under the source rectangle is copied out first and blitted from as a bitmap.
        const POINT d = ToDevice(sdc->State(), srcX, srcY);
        const RECT area{std::min(d.x, d.x + srcWidth), std::min(d.y, d.y + srcHeight),
                        std::max(d.x, d.x + srcWidth), std::max(d.y, d.y + srcHeight)};
        // The copy must live until Stretch returns, since the BlitSource made from it only refers
        // to its pixels.
        std::shared_ptr<Surface> screen = ReadScreen(area);
        if (!screen) return FALSE;
        // The pixels come from the copy, but the key colour still comes from the display DC. The
        // source position is given relative to the corner of the copied area.
        const BlitSource source = SourceFromDc(*sdc, dc->State(), dstMono, screen.get());
        return Stretch(*dc, x, y, width, height, &source, d.x - area.left, d.y - area.top, srcWidth,
                       srcHeight, rop)
                   ? TRUE
                   : FALSE;
    }
    // Rewrites srcX and srcY in place as surface coordinates; the sizes stay, since the mapping
    // only shifts.
    if (!SourceRect(*sdc, srcX, srcY)) return FALSE;
    const BlitSource source = SourceFromDc(*sdc, dc->State(), dstMono);
    return Stretch(*dc, x, y, width, height, &source, srcX, srcY, srcWidth, srcHeight, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (width < 0 || height < 0) return FALSE;
    // Passing one size for both rectangles makes Stretch trim them together and use consecutive
    // maps.
    return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL PatBlt(HDC dst, int x, int y, int width, int height, DWORD rop) {
    auto dc = FindDc(dst);
    // Stretch gets no source from here, so a rop that needs one is refused up front.
    if (!dc || UsesSource(static_cast<std::uint8_t>(rop >> 16))) return FALSE;
    return Stretch(*dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop) ? TRUE : FALSE;
}

int StretchDIBits(HDC dst, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
    auto dc = FindDc(dst);
    PixelView view;
    std::array<std::uint32_t, 256> palette{};
    if (!dc || !DibView(info, bits, view, palette)) return 0;
    // Rows of a bottom-up DIB are counted from its bottom edge.
    int sy = srcY;
    // For a 100-row DIB, srcY 10 and srcHeight 20 give sy = 70: rows 70 to 89 from the top are the
    // ones 10 to 29 from the bottom.
    if (info->bmiHeader.biHeight > 0) sy = view.height - srcY - srcHeight;
    const Surface* ds = dc->Target();
    const BlitSource source = SourceFromDib(view, ds != nullptr && ds->BitsPerPixel() == 1);
    if (!Stretch(*dc, x, y, width, height, &source, srcX, sy, srcWidth, srcHeight, rop)) return 0;
    // This is the height asked for, not the number of rows left after trimming and clipping.
    return std::abs(srcHeight);
}

int SetDIBitsToDevice(HDC dst, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    // The header is read just below, before StretchDIBits gets to check it, so null must be caught
    // here. Only whole images passed in one call are drawn: the scans must start at 0 and, as
    // tested next, cover the full height.
    if (info == nullptr || startScan != 0) return 0;
    const LONG h = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    if (lines < static_cast<UINT>(h)) return 0;
    const int drawn =
        StretchDIBits(dst, x, y, static_cast<int>(width), static_cast<int>(height), srcX, srcY,
                      static_cast<int>(width), static_cast<int>(height), bits, info, usage, SRCCOPY);
    // Reports the DIB's full height even when only a part of it was asked for.
    return drawn != 0 ? static_cast<int>(h) : 0;
}

namespace {

// Shared checks and mapping of TransparentBlt and AlphaBlend: positive sizes, the source rectangle on the
// source surface; calls row(dstRowWords, srcRowWords, n) over every visible destination run.
template <class RowFn>
bool KeyedTransfer(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                   bool needInside, RowFn&& row) {
    auto dc = FindDc(dst);
    auto sdc = FindDc(src);
    if (!dc || !sdc || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
    if (!SourceRect(*sdc, sx, sy)) return false;
    const Surface& ss = *sdc->Target();
    // AlphaBlend sets needInside and fails if its source rectangle overhangs the surface;
    // TransparentBlt goes on with the part inside.
    if (needInside && (sx < 0 || sy < 0 || sx + sw > ss.Width() || sy + sh > ss.Height())) return false;
    const int l = std::max(sx, 0), r = std::min(sx + sw, ss.Width());
    const int tp = std::max(sy, 0), b = std::min(sy + sh, ss.Height());
    // Bad arguments have been turned away by now, so an empty rectangle counts as success.
    if (w == 0 || h == 0 || l >= r || tp >= b) return true;
    PaintTarget t;
    if (!PaintTarget::From(*dc, t)) return true;
    BlitSource source = SourceFromDc(*sdc, dc->State(), t.mono);
    // Overrides the choice made by SourceFromDc: a colour source becomes mono by nearest black or
    // white here, not by matching the source DC's background colour.
    if (t.mono) source.mode = ss.BitsPerPixel() == 1 ? SourceMode::MonoBits : SourceMode::NearestToMono;
    // Both maps count from the corner of the trimmed source. The row gets tp added on loading; the
    // column needs nothing, since line itself starts at l.
    std::vector<int> xmap = NearestMap(r - l, w, false), ymap = NearestMap(b - tp, h, false);
    const POINT d = ToDevice(dc->State(), x, y);
    const RECT dstRect{d.x, d.y, d.x + w, d.y + h};
    // S, D and line are in use at the same time, so each has its own Scratch index.
    std::uint32_t* S = Scratch(0, static_cast<std::size_t>(w));
    std::uint32_t* D = Scratch(2, static_cast<std::size_t>(w));
    std::uint32_t* line = Scratch(3, static_cast<std::size_t>(r - l));
    for (const RECT& c : t.clip->Rects()) {
        const int x0 = std::max(c.left, dstRect.left), x1 = std::min(c.right, dstRect.right);
        const int y0 = std::max(c.top, dstRect.top), y1 = std::min(c.bottom, dstRect.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        const int n = x1 - x0;
        for (int yy = y0; yy < y1; ++yy) {
            LoadSource(source, l, tp + ymap[static_cast<std::size_t>(yy - dstRect.top)], r - l, line);
            for (int i = 0; i < n; ++i) S[i] = line[xmap[static_cast<std::size_t>(x0 - dstRect.left + i)]];
            if (t.mono)
                LoadMonoBits(t.view, x0 + t.ox, yy + t.oy, n, D);
            else
                LoadRow(t.view, x0 + t.ox, yy + t.oy, n, D);
            // D holds the current destination, so pixels the callback leaves alone are stored back
            // with the value just loaded.
            row(D, S, n);
            StoreRow(t.view, x0 + t.ox, yy + t.oy, n, D);
        }
    }
    return true;
}

// Divides by 255 with rounding, without a division, for v up to 255 * 255. For 65025 the sum is
// 65153 + 254 = 65407, and shifting by 8 gives 255; 12700 gives 50, for 49.8.
inline std::uint32_t Div255(std::uint32_t v) {
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

}  // namespace

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
    // Converted once to the layout of loaded pixels, so the loop can compare words; a stray high
    // byte in the argument is dropped.
    const std::uint32_t key = ColorToPixel(transparent & 0xFFFFFF);
    return KeyedTransfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, false,
                         [key](std::uint32_t* d, const std::uint32_t* s, int n) {
                             for (int i = 0; i < n; ++i)
                                 if ((s[i] & 0xFFFFFF) != key) d[i] = s[i];
                         })
               ? TRUE
               : FALSE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER) return FALSE;
    const std::uint32_t sca = blend.SourceConstantAlpha;
    if (blend.AlphaFormat & AC_SRC_ALPHA) {
        auto sdc = FindDc(src);
        // Per-pixel alpha lives in the fourth byte, so the source must have 32 bits per pixel. A
        // display DC has no target and is refused as well.
        if (!sdc || !sdc->Target() || sdc->Target()->BitsPerPixel() != 32) return FALSE;
        return KeyedTransfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, true,
                             [sca](std::uint32_t* d, const std::uint32_t* s, int n) {
                                 for (int i = 0; i < n; ++i) {
                                     std::uint32_t out = 0;
                                     const std::uint32_t sa = Div255((s[i] >> 24) * sca);
                                     for (int sh = 0; sh < 32; sh += 8) {
                                         // The colours are already multiplied by their alpha, so
                                         // the source is scaled by the constant alone and the
                                         // destination by what sa leaves. With sca 128, pixel
                                         // alpha 255, a source channel of 200 and a destination
                                         // channel of 100: sa is 128, sc is 100, the destination
                                         // adds 50, and the result is 150.
                                         const std::uint32_t sc = Div255(((s[i] >> sh) & 0xFF) * sca);
                                         const std::uint32_t dc = (d[i] >> sh) & 0xFF;
                                         // The clamp catches channels larger than their alpha: 255
                                         // with alpha 0 over 200 would sum to 455 and spill into
                                         // the next channel.
                                         out |= std::min<std::uint32_t>(sc + Div255(dc * (255 - sa)), 255)
                                                << sh;
                                     }
                                     d[i] = out;
                                 }
                             })
                   ? TRUE
                   : FALSE;
    }
    return KeyedTransfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, true,
                         [sca](std::uint32_t* d, const std::uint32_t* s, int n) {
                             for (int i = 0; i < n; ++i) {
                                 std::uint32_t out = 0;
                                 for (int sh = 0; sh < 32; sh += 8) {
                                     const std::uint32_t sc = (s[i] >> sh) & 0xFF, dc = (d[i] >> sh) & 0xFF;
                                     // The two weights add up to 255, so the sum is at most 255 *
                                     // 255 and needs no clamp. sca 255 gives the source unchanged,
                                     // 0 the destination.
                                     out |= Div255(sc * sca + dc * (255 - sca)) << sh;
                                 }
                                 d[i] = out;
                             }
                         })
               ? TRUE
               : FALSE;
}

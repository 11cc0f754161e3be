/*
 * Draws lines, outlines and filled shapes into a device context. A drawing call resolves the DC
 * into a Canvas, moves logical coordinates to device ones by the viewport origin, turns the pen or
 * brush into a Fill and hands spans, rectangles or regions to the painter functions. An unknown DC
 * is a failure, whereas a DC with nothing visible counts as success. Line drawing goes through
 * DeviceLine, and round shapes go through SpanShape. The current position lives in the DC state in
 * logical coordinates.
 */
#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/Painter.h"

namespace gdi {

namespace {

// The DC, its paint target and its logical-to-device offset for one primitive.
struct Canvas {
    std::shared_ptr<DcObject> dc;
    PaintTarget t;
    bool ok = false;  // false: nothing visible, the primitive succeeds without drawing

    // Callers must test dc before ok: ok is false both for an unknown handle, which is an error,
    // and for a DC with nothing to draw on.
    explicit Canvas(HDC hdc) : dc(FindDc(hdc)) {
        if (dc) ok = PaintTarget::From(*dc, t);
    }
    int Dx() const { return t.viewportOrg.x; }
    int Dy() const { return t.viewportOrg.y; }
};

// The pen resolved for drawing; width 0 means no outline.
struct PenPaint {
    int width = 0;
    UINT style = PS_SOLID;
    Fill ink;
    Fill gap;  // the background colour under the gaps of a styled pen
    bool opaqueGaps = false;
};

// A missing pen and PS_NULL both give width 0, while a pen whose own width is 0 still draws one
// pixel wide.
PenPaint ResolvePen(const Canvas& c) {
    PenPaint p;
    const DcState& s = c.dc->State();
    if (!s.pen || s.pen->style == PS_NULL) return p;
    p.width = std::max(1, s.pen->width);
    p.style = s.pen->style;
    p.ink = SolidFill(s.pen->color, c.t.mono, s.rop2);
    p.gap = SolidFill(s.bkColor, c.t.mono, s.rop2);
    p.opaqueGaps = s.bkMode == OPAQUE;
    return p;
}

bool ResolveSelectedBrush(const Canvas& c, Fill& out) {
    const DcState& s = c.dc->State();
    return s.brush && ResolveBrush(s, *s.brush, c.t.mono, out);
}

// On/off run lengths of the styled pens, in pixels.
const std::vector<int>& StylePattern(UINT style) {
    // Even entries are drawn and odd ones are gaps. An empty pattern means a continuous line.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    static const std::vector<int> none;
    switch (style) {
        case PS_DASH:
            return dash;
        case PS_DOT:
            return dot;
        case PS_DASHDOT:
            return dashDot;
        case PS_DASHDOTDOT:
            return dashDotDot;
        default:
            return none;
    }
}

// Draws the pen at one device pixel: a square of the pen's width centred on it.
void PenDot(const Canvas& c, const PenPaint& pen, const Fill& fill, int x, int y) {
    // An odd width is centred: 3 covers -1 to +1. An even width has its extra pixel to the right
    // and below: 4 covers -1 to +2.
    const int lo = -(pen.width - 1) / 2;
    for (int k = 0; k < pen.width; ++k) FillDeviceSpan(c.t, y + lo + k, x + lo, x + lo + pen.width, fill);
}

// A line in device coordinates, the end point excluded. styleStep carries the dash phase across segments.
void DeviceLine(const Canvas& c, const PenPaint& pen, int x0, int y0, int x1, int y1, int& styleStep) {
    const std::vector<int>& pattern = StylePattern(pen.style);
    int period = 0;
    for (int v : pattern) period += v;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // The span excludes its right end, so a leftward line needs its limits shifted by one: from 10
    // to 5 it covers 6 to 10, keeping the start and leaving out the end.
    if (pattern.empty() && pen.width == 1 && dy == 0) {
        // Horizontal runs in one span.
        const int a = sx > 0 ? x0 : x1 + 1, b = sx > 0 ? x1 : x0 + 1;
        FillDeviceSpan(c.t, y0, a, b, pen.ink);
        return;
    }
    int err = dx - dy;
    int x = x0, y = y0;
    const int steps = std::max(dx, dy);
    for (int i = 0; i < steps; ++i) {
        bool on = true;
        if (!pattern.empty()) {
            // For the 18, 6 pattern, step 20 leaves phase 2 in entry 1, a gap.
            int phase = styleStep % period, k = 0;
            while (phase >= pattern[static_cast<std::size_t>(k)])
                phase -= pattern[static_cast<std::size_t>(k++)];
            on = (k & 1) == 0;
            ++styleStep;
        }
        if (on)
            PenDot(c, pen, pen.ink, x, y);
        else if (pen.opaqueGaps)
            PenDot(c, pen, pen.gap, x, y);
        // Both tests use the error from before the step, so one pass can move along both axes.
        // From (0,0) to (3,1) the error runs 2, 1, 3 and the pixels are (0,0), (1,0), (2,1).
        const int e2 = 2 * err;
        if (e2 > -dy) err -= dy, x += sx;
        if (e2 < dx) err += dx, y += sy;
    }
}

// Outline and interior of a convex shape given as row spans starting at device row top.
void DrawSpanShape(const Canvas& c, const std::vector<RowSpan>& spans, int top, const PenPaint& pen,
                   bool haveBrush, const Fill& brush) {
    // Eroding once per pixel of pen width leaves the interior, and the pixels lost on the way form
    // the outline. The loop below relies on the eroded list keeping one entry per row.
    std::vector<RowSpan> inner = spans;
    for (int k = 0; k < pen.width; ++k) inner = ErodeSpans(inner);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const int y = top + static_cast<int>(k);
        const RowSpan& o = spans[k];
        if (o.right < o.left) continue;
        const RowSpan& in = inner[k];
        if (in.right < in.left) {
            if (pen.width > 0)
                FillDeviceSpan(c.t, y, o.left, o.right + 1, pen.ink);
            else if (haveBrush)
                FillDeviceSpan(c.t, y, o.left, o.right + 1, brush);
            continue;
        }
        // Span ends are inclusive here and exclusive in FillDeviceSpan, hence the + 1. Interior,
        // left edge and right edge do not overlap, so a mix mode such as XOR meets each pixel
        // once.
        if (haveBrush) FillDeviceSpan(c.t, y, in.left, in.right + 1, brush);
        if (pen.width > 0) {
            FillDeviceSpan(c.t, y, o.left, in.left, pen.ink);
            FillDeviceSpan(c.t, y, in.right + 1, o.right + 1, pen.ink);
        }
    }
}

RECT NormalisedDeviceBox(const Canvas& c, int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l + c.Dx(), t + c.Dy(), r + c.Dx(), b + c.Dy()};
}

bool SpanShape(HDC hdc, int l, int t, int r, int b, int cw, int ch, bool ellipse) {
    Canvas c(hdc);
    if (!c.dc) return false;
    if (!c.ok) return true;
    RECT box = NormalisedDeviceBox(c, l, t, r, b);
    const PenPaint pen = ResolvePen(c);
    // Without an outline the shape is one pixel smaller at the right and bottom, as in Rectangle.
    if (pen.width == 0) --box.right, --box.bottom;
    // An ellipse is a round rectangle whose corners take up the whole box, measured after the
    // shrink above.
    if (ellipse) cw = box.right - box.left, ch = box.bottom - box.top;
    Fill brush;
    const bool haveBrush = ResolveSelectedBrush(c, brush);
    DrawSpanShape(c, RoundRectSpans(box, std::abs(cw), std::abs(ch)), box.top, pen, haveBrush, brush);
    return true;
}

Region LogicalRegionToDevice(const Canvas& c, const Region& r) {
    // Shifting a copy leaves the region behind the caller's handle where it is.
    Region d = r;
    d.Offset(c.Dx(), c.Dy());
    return d;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Canvas c(hdc);
    auto b = FindBrush(brush);
    if (!c.dc || rect == nullptr || !b) return 0;
    if (!c.ok) return 1;
    // The brush is applied in copy mode whatever mix mode is selected. Changing a copy of the
    // state leaves the DC's own mode as it was.
    DcState copy = c.dc->State();
    copy.rop2 = R2_COPYPEN;
    Fill fill;
    if (!ResolveBrush(copy, *b, c.t.mono, fill)) return 1;
    FillDeviceRect(c.t,
                   RECT{rect->left + c.Dx(), rect->top + c.Dy(), rect->right + c.Dx(), rect->bottom + c.Dy()},
                   fill);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Canvas c(hdc);
    auto b = FindBrush(brush);
    if (!c.dc || rect == nullptr || !b) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 0;
    if (!c.ok) return 1;
    DcState copy = c.dc->State();
    copy.rop2 = R2_COPYPEN;
    Fill fill;
    if (!ResolveBrush(copy, *b, c.t.mono, fill)) return 1;
    const int l = rect->left + c.Dx(), t = rect->top + c.Dy(), r = rect->right + c.Dx(),
              bt = rect->bottom + c.Dy();
    // The top and bottom rows run the full width and the sides fill the rows between, so corners
    // are painted once. The two tests skip an edge that would coincide with its opposite in a
    // frame one pixel high or wide.
    FillDeviceRect(c.t, RECT{l, t, r, t + 1}, fill);
    if (bt - 1 > t) FillDeviceRect(c.t, RECT{l, bt - 1, r, bt}, fill);
    FillDeviceRect(c.t, RECT{l, t + 1, l + 1, bt - 1}, fill);
    if (r - 1 > l) FillDeviceRect(c.t, RECT{r - 1, t + 1, r, bt - 1}, fill);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    Canvas c(hdc);
    if (!c.dc || rect == nullptr) return FALSE;
    if (!c.ok) return TRUE;
    // R2_NOT inverts what is already there, so the colour passed along has no effect.
    FillDeviceRect(c.t,
                   RECT{rect->left + c.Dx(), rect->top + c.Dy(), rect->right + c.Dx(), rect->bottom + c.Dy()},
                   SolidFill(0, c.t.mono, R2_NOT));
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    Canvas c(hdc);
    if (!c.dc || rect == nullptr) return FALSE;
    if (!c.ok || rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
    // XOR with white flips a pixel, and drawing the same rectangle again removes it. No pixel may
    // be hit twice in one call, so the sides leave out the corners and the tests below skip
    // coinciding edges.
    const Fill invert = SolidFill(RGB(255, 255, 255), c.t.mono, R2_XORPEN);
    const int l = rect->left + c.Dx(), t = rect->top + c.Dy(), r = rect->right + c.Dx(),
              b = rect->bottom + c.Dy();
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) FillDeviceSpan(c.t, y, x, x + 1, invert);
    };
    for (int x = l; x < r; ++x) {
        dot(x, t);
        if (b - 1 > t) dot(x, b - 1);
    }
    for (int y = t + 1; y < b - 1; ++y) {
        dot(l, y);
        if (r - 1 > l) dot(r - 1, y);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Canvas c(hdc);
    if (!c.dc) return FALSE;
    if (!c.ok) return TRUE;
    RECT box = NormalisedDeviceBox(c, left, top, right, bottom);
    const PenPaint pen = ResolvePen(c);
    Fill brush;
    const bool haveBrush = ResolveSelectedBrush(c, brush);
    if (pen.width == 0) {
        if (haveBrush) FillDeviceRect(c.t, RECT{box.left, box.top, box.right - 1, box.bottom - 1}, brush);
        return TRUE;
    }
    const int w = pen.width;
    if (haveBrush) FillDeviceRect(c.t, RECT{box.left + w, box.top + w, box.right - w, box.bottom - w}, brush);
    if (!StylePattern(pen.style).empty()) {
        // The four lines leave out their end points, so a corner is drawn by the line that starts
        // there. The shared step carries the dash pattern round the corners.
        int step = 0;
        const int l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
        DeviceLine(c, pen, l, t, r, t, step);
        DeviceLine(c, pen, r, t, r, b, step);
        DeviceLine(c, pen, r, b, l, b, step);
        DeviceLine(c, pen, l, b, l, t, step);
        return TRUE;
    }
    // An outline that meets in the middle leaves no interior, so the box is solid pen. With a pen
    // of 2 that holds up to a width or height of 4.
    if (box.right - box.left <= 2 * w || box.bottom - box.top <= 2 * w) {
        FillDeviceRect(c.t, box, pen.ink);
        return TRUE;
    }
    // The sides run between the top and bottom bands; for a 10 x 8 box and a pen of 2 they take
    // rows 2 to 5.
    FillDeviceRect(c.t, RECT{box.left, box.top, box.right, box.top + w}, pen.ink);
    FillDeviceRect(c.t, RECT{box.left, box.bottom - w, box.right, box.bottom}, pen.ink);
    FillDeviceRect(c.t, RECT{box.left, box.top + w, box.left + w, box.bottom - w}, pen.ink);
    FillDeviceRect(c.t, RECT{box.right - w, box.top + w, box.right, box.bottom - w}, pen.ink);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return SpanShape(hdc, left, top, right, bottom, cornerWidth, cornerHeight, false) ? TRUE : FALSE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return SpanShape(hdc, left, top, right, bottom, 0, 0, true) ? TRUE : FALSE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    Canvas c(hdc);
    if (!c.dc || points == nullptr || count < 2) return FALSE;
    if (!c.ok) return TRUE;
    const PenPaint pen = ResolvePen(c);
    if (pen.width == 0) return TRUE;
    int step = 0;
    // A joint is drawn as the start of the next segment, and the very last point is left out.
    for (int i = 0; i + 1 < count; ++i)
        DeviceLine(c, pen, points[i].x + c.Dx(), points[i].y + c.Dy(), points[i + 1].x + c.Dx(),
                   points[i + 1].y + c.Dy(), step);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    Canvas c(hdc);
    if (!c.dc || points == nullptr || count < 2) return FALSE;
    if (!c.ok) return TRUE;
    std::vector<POINT> device(points, points + count);
    for (POINT& p : device) p.x += c.Dx(), p.y += c.Dy();
    Fill brush;
    // The interior is filled before the outline, so the pen ends up on top.
    if (ResolveSelectedBrush(c, brush))
        FillDeviceRegion(c.t, Region::Polygon(device, c.dc->State().polyFillMode), brush);
    const PenPaint pen = ResolvePen(c);
    if (pen.width == 0) return TRUE;
    int step = 0;
    for (int i = 0; i < count; ++i) {
        const POINT& a = device[static_cast<std::size_t>(i)];
        // The modulo joins the last point to the first, so unlike Polyline the figure closes.
        const POINT& b = device[static_cast<std::size_t>((i + 1) % count)];
        DeviceLine(c, pen, a.x, a.y, b.x, b.y, step);
    }
    return TRUE;
}

// Needs no paint target, so the position can be set while nothing is visible.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->State().currentPos;
    dc->State().currentPos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Canvas c(hdc);
    if (!c.dc) return FALSE;
    const POINT from = c.dc->State().currentPos;
    // The position advances before the visibility and pen checks, so a chain of LineTo calls stays
    // in step even when nothing is drawn.
    c.dc->State().currentPos = POINT{x, y};
    if (!c.ok) return TRUE;
    const PenPaint pen = ResolvePen(c);
    if (pen.width == 0) return TRUE;
    int step = 0;
    DeviceLine(c, pen, from.x + c.Dx(), from.y + c.Dy(), x + c.Dx(), y + c.Dy(), step);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    auto dc = FindDc(hdc);
    if (!dc || position == nullptr) return FALSE;
    *position = dc->State().currentPos;
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    Canvas c(hdc);
    auto r = FindRegion(region);
    auto b = FindBrush(brush);
    if (!c.dc || !r || !b) return FALSE;
    if (!c.ok) return TRUE;
    DcState copy = c.dc->State();
    copy.rop2 = R2_COPYPEN;
    Fill fill;
    if (ResolveBrush(copy, *b, c.t.mono, fill))
        FillDeviceRegion(c.t, LogicalRegionToDevice(c, r->region), fill);
    return TRUE;
}

// Uses the DC's own brush and mix mode, whereas FillRgn takes a brush and forces copy mode. Having
// no usable brush still counts as success.
BOOL PaintRgn(HDC hdc, HRGN region) {
    Canvas c(hdc);
    auto r = FindRegion(region);
    if (!c.dc || !r) return FALSE;
    if (!c.ok) return TRUE;
    Fill fill;
    if (ResolveSelectedBrush(c, fill)) FillDeviceRegion(c.t, LogicalRegionToDevice(c, r->region), fill);
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
    Canvas c(hdc);
    auto r = FindRegion(region);
    if (!c.dc || !r) return FALSE;
    if (!c.ok) return TRUE;
    FillDeviceRegion(c.t, LogicalRegionToDevice(c, r->region), SolidFill(0, c.t.mono, R2_NOT));
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    Canvas c(hdc);
    auto r = FindRegion(region);
    auto b = FindBrush(brush);
    if (!c.dc || !r || !b || width < 0 || height < 0) return FALSE;
    if (!c.ok) return TRUE;
    // The frame is the part of the region within width/height of its outside.
    Region inner = r->region;
    // A pixel is interior if it stays covered under all four shifts. For columns 0 to 9 and width
    // 2 the shifted copies cover 2 to 11 and -2 to 7, so 2 to 7 is interior and 0, 1, 8, 9 are
    // framed. A width of 0 leaves only the height to make a frame.
    for (const POINT shift : {POINT{width, 0}, POINT{-width, 0}, POINT{0, height}, POINT{0, -height}}) {
        Region moved = r->region;
        moved.Offset(shift.x, shift.y);
        inner = inner.Combine(moved, RegionOp::And);
    }
    DcState copy = c.dc->State();
    copy.rop2 = R2_COPYPEN;
    Fill fill;
    if (ResolveBrush(copy, *b, c.t.mono, fill))
        FillDeviceRegion(c.t, LogicalRegionToDevice(c, r->region.Combine(inner, RegionOp::Diff)), fill);
    return TRUE;
}

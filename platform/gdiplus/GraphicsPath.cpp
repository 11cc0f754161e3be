/*
 * Keeps a path as a flat list of move, line, curve and close elements and trades outlines with
 * cairo in both directions. The shape builders begin at MoveOrJoin, which either starts a figure
 * or connects to the open one, and then append segments with LineTo and CurveTo. Whether a figure
 * is open follows from m_startNew together with the last element, so the two have to stay in step.
 * Text is laid out, traced by cairo in a throw-away context and read back as elements, while
 * bounds go the other way: the elements are replayed into such a context and measured there.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/gdiplus/CairoPath.h"
#include "platform/gdiplus/FaceCache.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/StringLayout.h"

namespace Gdiplus {
namespace detail {

// Adds to whatever path the context already holds, so a caller that wants only this path must
// start from an empty one. The points pass through the context's current transform, and the fill
// mode is left to the caller.
void AppendPath(cairo_t* cr, const GraphicsPath& path) {
    for (const PathElement& e : path.Elements()) {
        switch (e.kind) {
            case PathElement::Move:
                cairo_move_to(cr, e.pts[0].X, e.pts[0].Y);
                break;
            case PathElement::Line:
                cairo_line_to(cr, e.pts[0].X, e.pts[0].Y);
                break;
            case PathElement::Curve:
                cairo_curve_to(cr, e.pts[0].X, e.pts[0].Y, e.pts[1].X, e.pts[1].Y, e.pts[2].X, e.pts[2].Y);
                break;
            case PathElement::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

void ApplyPenShape(cairo_t* cr, const Pen& pen) {
    cairo_set_line_width(cr, pen.GetWidth());
    switch (pen.GetLineJoin()) {
        case LineJoinRound:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case LineJoinBevel:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        // Every other join is drawn as a miter; the miter limit set below decides when a sharp
        // corner is cut off to a bevel instead.
        default:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            break;
    }
    cairo_set_miter_limit(cr, pen.GetMiterLimit());
    // One cap for both ends: round or square when either end asks for it.
    const LineCap a = pen.GetStartCap(), b = pen.GetEndCap();
    // Cairo has a single cap setting per context, and round is tested first: a square start with a
    // round end gives round caps at both ends.
    if (a == LineCapRound || b == LineCapRound)
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    else if (a == LineCapSquare || b == LineCapSquare)
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    else
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

}  // namespace detail

namespace {

// A throw-away context for outlines and extents. Its surface is unbounded: cairo leaves out of a glyph path
// every glyph that lies well outside a bounded surface, which lost the far glyphs of a long line.
struct ScratchContext {
    // The surface must stay declared before cr, because members are initialised in declaration
    // order and cairo_create needs the finished surface. The null extents are what make it
    // unbounded.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    ScratchContext() = default;
    ~ScratchContext() {
        // The context holds its own reference to the surface, so both have to be released.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    ScratchContext(const ScratchContext&) = delete;
    ScratchContext& operator=(const ScratchContext&) = delete;
};

// The angle on the unit circle whose point, stretched to the ellipse, lies at the given angle from the
// centre; the branch nearest the input keeps sweeps continuous.
double EllipseParam(double angle, double rx, double ry) {
    // With rx = 2, ry = 1 and an angle of 45 degrees this is atan2(2, 1), about 63.4 degrees; the
    // ellipse point there is (0.89, 0.89), which does lie at 45 degrees from the centre.
    const double t = std::atan2(rx * std::sin(angle), ry * std::cos(angle));
    const double turn = 2 * std::numbers::pi;
    // atan2 stays within half a turn of zero, so whole turns are added back: 270 degrees first
    // comes out as -90, and one turn makes it 270 again.
    return t + turn * std::round((angle - t) / turn);
}

PointF Pt(double x, double y) {
    return PointF(static_cast<REAL>(x), static_cast<REAL>(y));
}

}  // namespace

// A figure that has only its Move counts as open, so the next shape joins to that point.
bool GraphicsPath::FigureOpen() const {
    return !m_startNew && !m_elements.empty() && m_elements.back().kind != PathElement::Close;
}

void GraphicsPath::MoveOrJoin(const PointF& p) {
    if (FigureOpen()) {
        PointF last;
        // Cannot fail here: an open figure has a last element that is not a Close, so there is a
        // point to return.
        GetLastPoint(&last);
        // Equal points add no line, which lets consecutive segments share a vertex without a
        // zero-length piece between them.
        if (!last.Equals(p)) LineTo(p);
    } else {
        PathElement e;
        e.kind = PathElement::Move;
        e.pts[0] = p;
        m_elements.push_back(e);
        m_startNew = false;
    }
}

// Does not check for an open figure; callers run MoveOrJoin first so that the line has a starting
// point.
void GraphicsPath::LineTo(const PointF& p) {
    PathElement e;
    e.kind = PathElement::Line;
    e.pts[0] = p;
    m_elements.push_back(e);
}

void GraphicsPath::CurveTo(const PointF& c1, const PointF& c2, const PointF& p) {
    PathElement e;
    e.kind = PathElement::Curve;
    e.pts[0] = c1;
    e.pts[1] = c2;
    e.pts[2] = p;
    m_elements.push_back(e);
}

Status GraphicsPath::AddLine(const PointF& p1, const PointF& p2) {
    MoveOrJoin(p1);
    LineTo(p2);
    return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
    return AddLine(Pt(x1, y1), Pt(x2, y2));
}

// A single point is accepted and only starts a figure or joins to the open one.
Status GraphicsPath::AddLines(const PointF* points, INT count) {
    if (points == nullptr || count < 1) return SetStatus(InvalidParameter);
    MoveOrJoin(points[0]);
    for (INT i = 1; i < count; ++i) LineTo(points[i]);
    return Ok;
}

Status GraphicsPath::AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle) {
    // Written as a negated test so that NaN sizes are refused along with zero and negative ones.
    if (!(rect.Width > 0 && rect.Height > 0)) return SetStatus(InvalidParameter);
    const double rx = rect.Width / 2.0, ry = rect.Height / 2.0;
    const double cx = rect.X + rx, cy = rect.Y + ry;
    const double sweep = std::clamp(static_cast<double>(sweepAngle), -360.0, 360.0);
    const double deg = std::numbers::pi / 180.0;
    const double a0 = startAngle * deg;
    // Each curve covers at most a quarter turn: 360 degrees gives 4 pieces and 100 gives 2. The
    // small subtraction keeps rounding noise just above a multiple of 90 from adding a piece, and
    // a zero sweep still gets one.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
    double t0 = EllipseParam(a0, rx, ry);
    MoveOrJoin(Pt(cx + rx * std::cos(t0), cy + ry * std::sin(t0)));
    for (int i = 1; i <= segments; ++i) {
        // Computed from the start angle each time rather than by adding steps, so rounding errors
        // do not build up along the arc.
        const double a1 = a0 + sweep * deg * i / segments;
        const double t1 = EllipseParam(a1, rx, ry);
        // Length of the control handles relative to the radius; a quarter turn gives about 0.5523.
        // A negative sweep makes k negative, which turns the handles round to the other direction.
        const double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4.0);
        const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
        CurveTo(Pt(cx + rx * (c0 - k * s0), cy + ry * (s0 + k * c0)),
                Pt(cx + rx * (c1 + k * s1), cy + ry * (s1 - k * c1)), Pt(cx + rx * c1, cy + ry * s1));
        t0 = t1;
    }
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4) {
    MoveOrJoin(p1);
    CurveTo(p2, p3, p4);
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    // A rectangle without area adds nothing and still reports Ok, unlike AddEllipse, which reports
    // InvalidParameter. Negative sizes are not refused.
    if (r.Width == 0 || r.Height == 0) return Ok;
    StartFigure();
    MoveOrJoin(PointF(r.X, r.Y));
    LineTo(PointF(r.GetRight(), r.Y));
    LineTo(PointF(r.GetRight(), r.GetBottom()));
    LineTo(PointF(r.X, r.GetBottom()));
    return CloseFigure();
}

Status GraphicsPath::AddEllipse(const RectF& rect) {
    if (!(rect.Width > 0 && rect.Height > 0)) return SetStatus(InvalidParameter);
    // Without this the arc would be joined to an open figure by a line.
    StartFigure();
    AddArc(rect, 0, 360);
    return CloseFigure();
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    if (points == nullptr || count < 3) return SetStatus(InvalidParameter);
    StartFigure();
    AddLines(points, count);
    return CloseFigure();
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style,
                               REAL emSize, const PointF& origin, const StringFormat* format) {
    // A rectangle of zero width and height stands for the bare origin, so both overloads share one
    // layout path.
    return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style,
                               REAL emSize, const RectF& layoutRect, const StringFormat* format) {
    if (text == nullptr || family == nullptr || !(emSize > 0)) return SetStatus(InvalidParameter);
    // A negative length relies on the text being zero-terminated; otherwise exactly length
    // characters are taken and no terminator is needed.
    const std::wstring_view view =
        length < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<std::size_t>(length));
    const Font font(family->IsAvailable() ? family : FontFamily::GenericSansSerif(), emSize, style,
                    UnitPixel);
    detail::StringLayoutResult layout;
    if (!detail::LayoutString(view, font, layoutRect, format, layout)) return SetStatus(FontFamilyNotFound);

    ScratchContext scratch;
    cairo_t* cr = scratch.cr;
    cairo_font_options_t* options = detail::CreateFontOptions(true, false);
    cairo_set_font_options(cr, options);
    // The context keeps its own copy of the options, so they can go at once.
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr, layout.emPixels);
    for (const detail::GlyphRun& run : layout.runs) {
        if (run.glyphs.empty()) continue;
        cairo_set_font_face(cr, run.face->Face());
        cairo_glyph_path(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    // Cairo reports failure through the status of the returned path, so it is checked before the
    // elements are read. Nothing has been appended to this path up to here.
    cairo_path_t* outline = cairo_copy_path(cr);
    if (outline == nullptr || outline->status != CAIRO_STATUS_SUCCESS) {
        if (outline != nullptr) cairo_path_destroy(outline);
        return SetStatus(OutOfMemory);
    }
    // header.length counts the header and its points, so it steps from one header to the next: 2
    // for a move, 4 for a curve. The points of an element follow at d[1] onwards.
    for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
        const cairo_path_data_t* d = &outline->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                // Each glyph contour must be a figure of its own; otherwise MoveOrJoin would draw
                // a line from one contour to the next.
                StartFigure();
                MoveOrJoin(Pt(d[1].point.x, d[1].point.y));
                break;
            case CAIRO_PATH_LINE_TO:
                LineTo(Pt(d[1].point.x, d[1].point.y));
                break;
            case CAIRO_PATH_CURVE_TO:
                CurveTo(Pt(d[1].point.x, d[1].point.y), Pt(d[2].point.x, d[2].point.y),
                        Pt(d[3].point.x, d[3].point.y));
                break;
            case CAIRO_PATH_CLOSE_PATH:
                CloseFigure();
                break;
        }
    }
    cairo_path_destroy(outline);
    for (const RectF& bar : layout.decorations) AddRectangle(bar);
    // Set even when the text gave no outline, so whatever is added next never joins to the string.
    m_startNew = true;
    return Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath* path, BOOL connect) {
    if (path == nullptr) return SetStatus(InvalidParameter);
    bool first = true;
    for (const PathElement& e : path->m_elements) {
        if (e.kind == PathElement::Move) {
            // connect matters for the first figure only: its Move becomes a line from the end of
            // the open figure, or nothing when the two points are equal. Later figures stay
            // separate.
            if (!(first && connect)) StartFigure();
            MoveOrJoin(e.pts[0]);
            first = false;
        } else {
            m_elements.push_back(e);
        }
    }
    // A last figure that was open in the source stays open here, so the next line continues it.
    m_startNew = path->m_startNew;
    return Ok;
}

// Only sets a flag; no element is stored until a point arrives, so repeated calls leave no trace.
Status GraphicsPath::StartFigure() {
    m_startNew = true;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    // Closing an empty path or an already closed figure adds no element.
    if (FigureOpen()) {
        PathElement e;
        e.kind = PathElement::Close;
        m_elements.push_back(e);
    }
    m_startNew = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    std::vector<PathElement> closed;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        // The end of an open figure shows only when the next Move arrives: Move, Line, Move, Line
        // becomes Move, Line, Close, Move, Line, Close, the last Close coming from the check after
        // the loop.
        if (m_elements[i].kind == PathElement::Move && !closed.empty() &&
            closed.back().kind != PathElement::Close)
            closed.push_back(PathElement{PathElement::Close, {}});
        closed.push_back(m_elements[i]);
    }
    if (!closed.empty() && closed.back().kind != PathElement::Close)
        closed.push_back(PathElement{PathElement::Close, {}});
    m_elements = std::move(closed);
    m_startNew = true;
    return Ok;
}

// Also puts the fill mode back to alternate, so a caller that uses another mode has to set it
// again.
Status GraphicsPath::Reset() {
    m_elements.clear();
    m_startNew = true;
    m_fillMode = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
    if (bounds == nullptr) return SetStatus(InvalidParameter);
    *bounds = RectF();
    if (m_elements.empty()) return Ok;
    GraphicsPath copy(*this);
    if (matrix != nullptr) copy.Transform(matrix);
    ScratchContext scratch;
    detail::AppendPath(scratch.cr, copy);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The matrix was applied to the copied points and not to the context, so it does not scale the
    // pen: doubling a path drawn with a 3-wide pen still widens it by a 3-wide stroke.
    if (pen != nullptr) {
        detail::ApplyPenShape(scratch.cr, *pen);
        cairo_stroke_extents(scratch.cr, &x1, &y1, &x2, &y2);
    } else {
        cairo_path_extents(scratch.cr, &x1, &y1, &x2, &y2);
    }
    *bounds = RectF(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2 - x1),
                    static_cast<REAL>(y2 - y1));
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
    if (bounds == nullptr) return SetStatus(InvalidParameter);
    RectF r;
    const Status s = GetBounds(&r, matrix, pen);
    // Rounds outwards so that the integer rectangle covers the whole path: 1.2 to 3.5 becomes left
    // 1 and width 3.
    const auto l = static_cast<INT>(std::floor(r.X)), t = static_cast<INT>(std::floor(r.Y));
    *bounds = Rect(l, t, static_cast<INT>(std::ceil(r.GetRight())) - l,
                   static_cast<INT>(std::ceil(r.GetBottom())) - t);
    return s;
}

Status GraphicsPath::Transform(const Matrix* matrix) {
    if (matrix == nullptr) return Ok;
    for (PathElement& e : m_elements) {
        // Moving the control points along with the end point is enough, since an affine map of a
        // Bezier curve is the curve of the mapped points. A Close has no points of its own.
        const int n = e.kind == PathElement::Curve ? 3 : (e.kind == PathElement::Close ? 0 : 1);
        matrix->TransformPoints(e.pts, n);
    }
    return Ok;
}

// Control points count and closes do not: a rectangle has 4 points, an ellipse 13 (one move and
// four curves of three).
INT GraphicsPath::GetPointCount() const {
    INT n = 0;
    for (const PathElement& e : m_elements)
        n += e.kind == PathElement::Curve ? 3 : (e.kind == PathElement::Close ? 0 : 1);
    return n;
}

Status GraphicsPath::GetLastPoint(PointF* point) const {
    if (point == nullptr) return SetStatus(InvalidParameter);
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        // After a closed figure the result is the last point added before the Close, not the
        // figure's start: for a rectangle, its left bottom corner.
        if (it->kind == PathElement::Close) continue;
        *point = it->kind == PathElement::Curve ? it->pts[2] : it->pts[0];
        return Ok;
    }
    return SetStatus(WrongState);
}

}  // namespace Gdiplus

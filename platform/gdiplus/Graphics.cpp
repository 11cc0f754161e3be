/*
 * Turns drawing calls into cairo operations on a detail::Canvas opened for each call. Shapes
 * become a GraphicsPath and end in FillShape or StrokeShape, text is laid out by LayoutString
 * before its glyphs are shown, and images go through DrawImageRect. Settings, world transform and
 * clip live together in m_state, which the Canvas users read and Save and Restore copy as a whole.
 * Clip shapes are transformed when they are set, so the order of transform and clip calls matters.
 * Arguments are checked before a Canvas is opened, and one that is not ready means nothing is
 * drawn and Ok is returned.
 */
#include "platform/gdiplus/Graphics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gdiplus/CairoPath.h"
#include "platform/gdiplus/Canvas.h"
#include "platform/gdiplus/FaceCache.h"
#include "platform/gdiplus/StringLayout.h"

namespace Gdiplus {
namespace {

// Half the side of the square that GetClipBounds reports when there is no clip, running from
// -4194304 to 4194304. Being powers of two, this value and its double are exact as floats, so the
// right edge adds up without rounding.
constexpr REAL kInfinite = 4194304.0f;

// A negative length means the text ends at its terminating null. Otherwise exactly length
// characters are taken, nulls included, and 0 gives an empty view. The text must not be null,
// which the callers check first; the view only borrows it.
std::wstring_view TextOf(const WCHAR* text, INT length) {
    return length < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<std::size_t>(length));
}

GraphicsPath RectPath(const RectF& r) {
    GraphicsPath p;
    p.AddRectangle(r);
    return p;
}

PointF ToF(INT x, INT y) {
    return PointF(static_cast<REAL>(x), static_cast<REAL>(y));
}

RectF ToF(INT x, INT y, INT w, INT h) {
    return RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}

// Rounds halves upwards for both signs: 2.5 becomes 3 and -2.5 becomes -2. Rounding away from zero
// would change the size of a rectangle when it moves across the origin.
LONG RoundEdge(double v) {
    return static_cast<LONG>(std::floor(v + 0.5));
}

// Cairo takes its own reference to the pattern, so only the one made here is dropped. The pattern
// is tied to the transform in force at this moment, so callers set the transform first.
void SetSource(cairo_t* cr, const Brush& brush) {
    cairo_pattern_t* pattern = detail::CreatePattern(brush);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

}  // namespace

// A constructor returns no status, so a null hdc is noted in m_lastStatus and the object exists
// all the same.
Graphics::Graphics(HDC hdc) : m_hdc(hdc) {
    if (hdc == nullptr) m_lastStatus = InvalidParameter;
}

Graphics::Graphics(Image* image) : m_image(image) {
    if (image == nullptr || image->Surface() == nullptr) m_lastStatus = InvalidParameter;
}

Graphics::~Graphics() = default;

// The caller owns the result and must delete it. A bad argument still yields an object, not null;
// its last status tells.
Graphics* Graphics::FromHDC(HDC hdc) {
    return new Graphics(hdc);
}
Graphics* Graphics::FromImage(Image* image) {
    return new Graphics(image);
}

// ---- Settings

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    if (mode == SmoothingModeInvalid) return SetStatus(InvalidParameter);
    m_state.smoothing = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    m_state.textHint = hint;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    if (mode == InterpolationModeInvalid) return SetStatus(InvalidParameter);
    m_state.interpolation = mode;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    if (mode == PixelOffsetModeInvalid) return SetStatus(InvalidParameter);
    m_state.pixelOffset = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
    m_state.compositing = mode;
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality quality) {
    m_state.compositingQuality = quality;
    return Ok;
}

Status Graphics::SetPageUnit(Unit unit) {
    // Neither accepted unit is stored, because both mean one unit per pixel before the world
    // transform. Any other would need a scale and is refused.
    return unit == UnitPixel || unit == UnitWorld ? Ok : SetStatus(NotImplemented);
}

// ---- Transform

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    // The order says whether the step acts before or after the transform already there. Clip
    // shapes set earlier stay where they are, for all of these transform calls.
    return m_state.world.Translate(dx, dy, order);
}
Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return m_state.world.Scale(sx, sy, order);
}
Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
    return m_state.world.Rotate(angle, order);
}
Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(m_state.world.Multiply(matrix, order));
}
// Copies the matrix, so later changes to the caller's object have no effect here.
Status Graphics::SetTransform(const Matrix* matrix) {
    if (matrix == nullptr) return SetStatus(InvalidParameter);
    m_state.world = *matrix;
    return Ok;
}
Status Graphics::GetTransform(Matrix* matrix) const {
    if (matrix == nullptr) return SetStatus(InvalidParameter);
    *matrix = m_state.world;
    return Ok;
}
Status Graphics::ResetTransform() {
    return m_state.world.Reset();
}

// ---- Clip

Status Graphics::AddClip(ClipItem item, CombineMode mode) {
    // A missing list means no clip at all, while a present one stands for the overlap of its
    // items. Intersecting with no clip is therefore the same as replacing, and both start a fresh
    // list.
    if (mode == CombineModeReplace || !m_state.clip) {
        // Refused modes return before the list is touched, so the old clip stays in force.
        if (mode != CombineModeReplace && mode != CombineModeIntersect) return SetStatus(NotImplemented);
        m_state.clip = std::vector<ClipItem>{};
    } else if (mode != CombineModeIntersect) {
        return SetStatus(NotImplemented);
    }
    m_state.clip->push_back(std::move(item));
    return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    REAL e[6];
    m_state.world.GetElements(e);
    ClipItem item;
    // These two elements are the rotation and shear terms. When both are zero a rectangle stays
    // upright and can be kept as whole pixels; otherwise, even for a quarter turn, it is kept as a
    // path.
    if (e[1] == 0 && e[2] == 0) {
        PointF corners[2] = {PointF(rect.X, rect.Y), PointF(rect.GetRight(), rect.GetBottom())};
        m_state.world.TransformPoints(corners, 2);
        // Minimum and maximum are needed because a negative scale swaps the corners: with x scaled
        // by -1, a rectangle from 10 to 30 gives -10 and -30, hence left -30 and right -10. Edges
        // are rounded, not the width, so two clips that share an edge still meet on the same
        // pixel: 0.4 to 10.6 becomes 0 to 11.
        item.rect = RECT{
            RoundEdge(std::min(corners[0].X, corners[1].X)), RoundEdge(std::min(corners[0].Y, corners[1].Y)),
            RoundEdge(std::max(corners[0].X, corners[1].X)), RoundEdge(std::max(corners[0].Y, corners[1].Y))};
        if (item.rect.right < item.rect.left) item.rect.right = item.rect.left;
        if (item.rect.bottom < item.rect.top) item.rect.bottom = item.rect.top;
    } else {
        item.isRect = false;
        item.path = RectPath(rect);
        // Applied now, so the clip keeps its place when the world transform changes later.
        item.path.Transform(&m_state.world);
    }
    return AddClip(std::move(item), mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
    return SetClip(static_cast<RectF>(rect), mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    if (path == nullptr) return SetStatus(InvalidParameter);
    ClipItem item;
    item.isRect = false;
    // Works on a copy, since the transform below must not alter the caller's path.
    item.path = *path;
    item.path.Transform(&m_state.world);
    return AddClip(std::move(item), mode);
}

Status Graphics::SetClip(const Graphics* other, CombineMode mode) {
    if (other == nullptr) return SetStatus(InvalidParameter);
    // The other side is unlimited here. Replacing by it drops our clip and intersecting with it
    // changes nothing; the remaining modes are refused.
    if (!other->m_state.clip) {
        if (mode == CombineModeReplace) m_state.clip.reset();
        return mode == CombineModeReplace || mode == CombineModeIntersect ? Ok : SetStatus(NotImplemented);
    }
    // Copied first because other may be this very object, and a replace in AddClip would empty the
    // list being read.
    const std::vector<ClipItem> items = *other->m_state.clip;
    Status s = Ok;
    // The mode applies to the first item only. The rest must intersect, as the list stands for
    // their overlap; replacing each time would leave just the last one. The items are already
    // transformed, so neither world transform is applied to them again.
    for (std::size_t i = 0; i < items.size() && s == Ok; ++i)
        s = AddClip(items[i], i == 0 ? mode : CombineModeIntersect);
    return s;
}

Status Graphics::ResetClip() {
    m_state.clip.reset();
    return Ok;
}

// Works in the coordinates left after the world transform, not in world coordinates. A path counts
// with its bounding box, so the result can be larger than the true clip but does not cut any of it
// off.
Status Graphics::GetClipBounds(RectF* rect) const {
    if (rect == nullptr) return SetStatus(InvalidParameter);
    RectF bounds(-kInfinite, -kInfinite, 2 * kInfinite, 2 * kInfinite);
    if (m_state.clip) {
        for (const ClipItem& item : *m_state.clip) {
            RectF r;
            if (item.isRect)
                r = ToF(item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                        item.rect.bottom - item.rect.top);
            else
                item.path.GetBounds(&r);
            // Without an overlap the sides may be negative, so they are set to zero before the
            // caller sees them. No later item could enlarge the area again, hence the break.
            if (!bounds.Intersect(r)) {
                bounds = RectF(bounds.X, bounds.Y, 0, 0);
                break;
            }
        }
    }
    *rect = bounds;
    return Ok;
}

// Rests on bounding boxes: two slanted shapes whose boxes overlap give FALSE even if the shapes
// themselves do not touch.
BOOL Graphics::IsClipEmpty() const {
    RectF r;
    GetClipBounds(&r);
    return r.IsEmptyArea() ? TRUE : FALSE;
}

// The token is the stack depth after the push, so the first is 1 and 0 is never handed out.
GraphicsState Graphics::Save() {
    m_saved.push_back(m_state);
    return static_cast<GraphicsState>(m_saved.size());
}

Status Graphics::Restore(GraphicsState state) {
    if (state == 0 || state > m_saved.size()) return SetStatus(InvalidParameter);
    // Going back to an outer state also discards the inner ones. After three saves, Restore(2)
    // takes entry 1 and leaves one entry, so tokens 2 and 3 are refused until new saves hand them
    // out again.
    m_state = m_saved[state - 1];
    m_saved.resize(state - 1);
    return Ok;
}

// ---- Fills and strokes

Status Graphics::Clear(const Color& color) {
    detail::Canvas canvas(*this);
    if (!canvas.Ready()) return Ok;
    cairo_t* cr = canvas.Cr();
    // Replaces pixels, alpha included, instead of blending, so clearing with a transparent colour
    // really makes the surface transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_paint(cr);
    return Ok;
}

// All fills end here. The fill mode is read from the path, so callers must have set it there.
Status Graphics::FillShape(const Brush* brush, const GraphicsPath& path) {
    if (brush == nullptr) return SetStatus(InvalidParameter);
    detail::Canvas canvas(*this);
    if (!canvas.Ready()) return Ok;
    cairo_t* cr = canvas.Cr();
    // Comes before AppendPath because cairo converts points with the current transform as they are
    // added. The brush is set later for the same reason: its pattern follows the transform too.
    canvas.UseWorld(true);
    canvas.UseShapeQuality();
    detail::AppendPath(cr, path);
    cairo_set_fill_rule(
        cr, path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetSource(cr, *brush);
    cairo_fill(cr);
    return Ok;
}

// Outline counterpart of FillShape with the same order of steps. The transform is still in force
// at cairo_stroke, so a scale widens the line as well: a pen of width 3 under a scale of 2 covers
// 6 pixels.
Status Graphics::StrokeShape(const Pen* pen, const GraphicsPath& path) {
    if (pen == nullptr) return SetStatus(InvalidParameter);
    detail::Canvas canvas(*this);
    if (!canvas.Ready()) return Ok;
    cairo_t* cr = canvas.Cr();
    canvas.UseWorld(true);
    canvas.UseShapeQuality();
    detail::AppendPath(cr, path);
    detail::ApplyPenShape(cr, *pen);
    if (pen->GetWidth() <= 0) {
        // A zero-width pen draws the thinnest line the device has.
        double dx = 1, dy = 0;
        // Takes the length of one device pixel back into user units, so it is one pixel again once
        // the transform applies; under a scale of 4 the width becomes 0.25. The hypot covers
        // rotation, where the step has both an x and a y part. It follows ApplyPenShape so that
        // this width is the one used.
        cairo_device_to_user_distance(cr, &dx, &dy);
        cairo_set_line_width(cr, std::hypot(dx, dy));
    }
    SetSource(cr, *pen->GetPaint());
    cairo_stroke(cr);
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    return FillShape(brush, RectPath(RectF(x, y, width, height)));
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
    return FillShape(brush, RectPath(rect));
}
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
    return FillShape(brush, RectPath(ToF(x, y, width, height)));
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& rect) {
    return FillShape(brush, RectPath(static_cast<RectF>(rect)));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    return FillEllipse(brush, RectF(x, y, width, height));
}
Status Graphics::FillEllipse(const Brush* brush, const RectF& rect) {
    GraphicsPath p;
    // The path decides whether the rectangle is usable. Its refusal is reported as
    // InvalidParameter whatever code it gave, and before the brush is looked at.
    if (p.AddEllipse(rect) != Ok) return SetStatus(InvalidParameter);
    return FillShape(brush, p);
}
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
    return FillEllipse(brush, ToF(x, y, width, height));
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
    // The mode goes into the path because FillShape takes it from there.
    GraphicsPath p(mode);
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return FillShape(brush, p);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (path == nullptr) return SetStatus(InvalidParameter);
    return FillShape(brush, *path);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    GraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return StrokeShape(pen, p);
}
Status Graphics::DrawLine(const Pen* pen, const PointF& p1, const PointF& p2) {
    return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y);
}
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    return DrawLine(pen, ToF(x1, y1), ToF(x2, y2));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    // A line needs two points. The check also keeps the integer overload below from reading
    // through a null pointer or with a negative count.
    if (points == nullptr || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(points, count);
    return StrokeShape(pen, p);
}
Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
    if (points == nullptr || count < 2) return SetStatus(InvalidParameter);
    std::vector<PointF> f;
    // The converted points only have to last until the REAL overload returns, since it builds its
    // own path from them.
    for (INT i = 0; i < count; ++i) f.push_back(ToF(points[i].X, points[i].Y));
    return DrawLines(pen, f.data(), count);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    GraphicsPath p;
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return StrokeShape(pen, p);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    return StrokeShape(pen, RectPath(RectF(x, y, width, height)));
}
Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect) {
    return StrokeShape(pen, RectPath(rect));
}
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
    return StrokeShape(pen, RectPath(ToF(x, y, width, height)));
}
Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect) {
    return StrokeShape(pen, RectPath(static_cast<RectF>(rect)));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    return DrawEllipse(pen, RectF(x, y, width, height));
}
Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect) {
    GraphicsPath p;
    if (p.AddEllipse(rect) != Ok) return SetStatus(InvalidParameter);
    return StrokeShape(pen, p);
}
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
    return DrawEllipse(pen, ToF(x, y, width, height));
}

Status Graphics::DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle) {
    // The fresh path holds nothing but the arc, so no line joins it to an earlier point.
    GraphicsPath p;
    if (p.AddArc(rect, startAngle, sweepAngle) != Ok) return SetStatus(InvalidParameter);
    return StrokeShape(pen, p);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (path == nullptr) return SetStatus(InvalidParameter);
    return StrokeShape(pen, *path);
}

// ---- Text

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    // A rectangle of zero size carries just the origin and, further down, switches off clipping to
    // the layout area.
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
    if (text == nullptr || font == nullptr || brush == nullptr) return SetStatus(InvalidParameter);
    detail::StringLayoutResult layout;
    // A failed layout is blamed on the arguments if the font is not available, and is a general
    // error otherwise.
    if (!detail::LayoutString(TextOf(text, length), *font, layoutRect, format, layout))
        return SetStatus(font->IsAvailable() ? GenericError : InvalidParameter);
    // Text that leaves neither glyphs nor bars succeeds without opening a Canvas.
    if (layout.runs.empty() && layout.decorations.empty()) return Ok;
    detail::Canvas canvas(*this);
    if (!canvas.Ready()) return Ok;
    cairo_t* cr = canvas.Cr();
    canvas.UseWorld(false);
    // Both sides must be positive. A layout of 100 by 0 has no lower limit, and clipping to it
    // would hide everything.
    const bool bounded = layoutRect.Width > 0 && layoutRect.Height > 0;
    if (bounded && (format == nullptr || (format->GetFormatFlags() & StringFormatFlagsNoClip) == 0)) {
        // Cairo applies this setting to the clip edge, which then falls on whole pixels instead of
        // fading the glyphs it cuts. The smoothing of the glyphs themselves comes from the font
        // options below.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height);
        cairo_clip(cr);
    }
    cairo_set_operator(
        cr, m_state.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    const TextRenderingHint hint = m_state.textHint;
    // The two single-bit hints turn smoothing off, and the two hints without GridFit turn fitting
    // off. System default and ClearType keep both on, so they are drawn like AntiAliasGridFit.
    const bool aa =
        hint != TextRenderingHintSingleBitPerPixel && hint != TextRenderingHintSingleBitPerPixelGridFit;
    const bool gridFit = hint != TextRenderingHintAntiAlias && hint != TextRenderingHintSingleBitPerPixel;
    cairo_font_options_t* options = detail::CreateFontOptions(aa, gridFit);
    cairo_set_font_options(cr, options);
    // Cairo has copied the options by now, so they can be released before the text is shown.
    cairo_font_options_destroy(options);
    // Set once for all runs: changing the face in the loop does not reset the size.
    cairo_set_font_size(cr, layout.emPixels);
    SetSource(cr, *brush);
    for (const detail::GlyphRun& run : layout.runs) {
        if (run.glyphs.empty()) continue;
        cairo_set_font_face(cr, run.face->Face());
        cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    if (!layout.decorations.empty()) {
        // The clip step may have left smoothing off, so it is chosen anew to match the glyphs. The
        // bars still use the brush set for the text.
        cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        for (const RectF& bar : layout.decorations) cairo_rectangle(cr, bar.X, bar.Y, bar.Width, bar.Height);
        cairo_fill(cr);
    }
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* boundingBox) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                               RectF* boundingBox) const {
    return MeasureString(text, length, font, layoutRect, nullptr, boundingBox);
}

// Uses the same layout routine as DrawString, so equal arguments break and place the text alike.
// Nothing is drawn and no Canvas is opened. The two counters are optional, and on failure no
// output is written.
Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (text == nullptr || font == nullptr || boundingBox == nullptr) return SetStatus(InvalidParameter);
    detail::StringLayoutResult layout;
    if (!detail::LayoutString(TextOf(text, length), *font, layoutRect, format, layout))
        return SetStatus(InvalidParameter);
    *boundingBox = layout.box;
    if (codepointsFitted != nullptr) *codepointsFitted = layout.codepointsFitted;
    if (linesFilled != nullptr) *linesFilled = layout.linesFilled;
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const SizeF& layoutSize,
                               const StringFormat* format, SizeF* size, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (size == nullptr) return SetStatus(InvalidParameter);
    RectF box;
    const Status s = MeasureString(text, length, font, RectF(0, 0, layoutSize.Width, layoutSize.Height),
                                   format, &box, codepointsFitted, linesFilled);
    // The caller's size keeps its old value when measuring fails.
    if (s == Ok) *size = SizeF(box.Width, box.Height);
    return s;
}

// ---- Images

Status Graphics::DrawImageRect(Image* image, const RectF& dest, const RectF& src) {
    if (image == nullptr || image->Surface() == nullptr) return SetStatus(InvalidParameter);
    // The source sides are divisors below, and a zero destination would give a transform that
    // cannot be inverted, which cairo treats as an error. Negative destination sides pass and
    // mirror the image.
    if (src.Width <= 0 || src.Height <= 0 || dest.Width == 0 || dest.Height == 0) return Ok;
    detail::Canvas canvas(*this);
    if (!canvas.Ready()) return Ok;
    cairo_t* cr = canvas.Cr();
    canvas.UseWorld(false);
    canvas.UseShapeQuality();
    // Cairo applies the step added last first: a point loses the source origin, is scaled, then
    // moves to the destination. With source (10, 0, 20, 20) and destination (100, 50, 40, 40) the
    // scale is 2, so x = 10 lands on 100 and x = 30 on 140.
    cairo_translate(cr, dest.X, dest.Y);
    cairo_scale(cr, dest.Width / src.Width, dest.Height / src.Height);
    cairo_translate(cr, -src.X, -src.Y);
    cairo_set_source_surface(cr, image->Surface(), 0, 0);
    // Stays in force for the default, low quality and plain bilinear modes.
    cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
    switch (m_state.interpolation) {
        case InterpolationModeNearestNeighbor:
            filter = CAIRO_FILTER_NEAREST;
            break;
        case InterpolationModeHighQuality:
        case InterpolationModeHighQualityBilinear:
        case InterpolationModeHighQualityBicubic:
        case InterpolationModeBicubic:
            filter = CAIRO_FILTER_GOOD;
            break;
        default:
            break;
    }
    // The filter belongs to the pattern that cairo_set_source_surface has just made, so it can
    // only be set after that call; a new source would lose it.
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Samples beyond the image repeat its edge pixels. Otherwise smoothing would mix in
    // transparency there and fade the borders of an enlarged image.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Given in source coordinates, which the transform above carries onto the destination.
    cairo_rectangle(cr, src.X, src.Y, src.Width, src.Height);
    cairo_fill(cr);
    return Ok;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    // Checked here as well as in DrawImageRect because the size is read first.
    if (image == nullptr) return SetStatus(InvalidParameter);
    const auto w = static_cast<REAL>(image->GetWidth()), h = static_cast<REAL>(image->GetHeight());
    return DrawImageRect(image, RectF(x, y, w, h), RectF(0, 0, w, h));
}
Status Graphics::DrawImage(Image* image, INT x, INT y) {
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    return DrawImage(image, RectF(x, y, width, height));
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    return DrawImage(image, ToF(x, y, width, height));
}
Status Graphics::DrawImage(Image* image, const RectF& dest) {
    if (image == nullptr) return SetStatus(InvalidParameter);
    return DrawImageRect(
        image, dest,
        RectF(0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight())));
}
Status Graphics::DrawImage(Image* image, const Rect& dest) {
    return DrawImage(image, static_cast<RectF>(dest));
}
// The attributes and the last two pointers are accepted but have no effect. The source rectangle
// is measured in image pixels, so other units are refused before the image is checked.
Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit srcUnit, const ImageAttributes*, void*, void*) {
    if (srcUnit != UnitPixel) return SetStatus(NotImplemented);
    return DrawImageRect(image, static_cast<RectF>(dest), ToF(srcX, srcY, srcWidth, srcHeight));
}
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth,
                           REAL srcHeight, Unit srcUnit, const ImageAttributes*, void*, void*) {
    if (srcUnit != UnitPixel) return SetStatus(NotImplemented);
    return DrawImageRect(image, dest, RectF(srcX, srcY, srcWidth, srcHeight));
}

}  // namespace Gdiplus

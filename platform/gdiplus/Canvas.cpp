/*
 * Opens a cairo context over the pixels a Graphics draws to, holds it for one drawing call and
 * hands the pixels back at the end. The constructor runs one of two openers and then narrows the
 * clip; later transforms build on the m_base and m_pageOffset that the opener has settled. A null
 * m_cr marks a failed opening, and both Ready and the destructor go by it. UseWorld and
 * UseShapeQuality only change the context's state, so they must come before the drawing they are
 * meant to affect.
 */
#include "platform/gdiplus/Canvas.h"

#include <algorithm>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/Region.h"
#include "platform/gdiplus/CairoPath.h"
#include "platform/gdiplus/Graphics.h"

namespace Gdiplus::detail {

Canvas::Canvas(const Graphics& graphics) : m_graphics(graphics) {
    // OpenImage never touches m_base, so the identity has to be in place before either opener
    // runs; OpenDc replaces it for bottom-up memory and for the scratch copy.
    cairo_matrix_init_identity(&m_base);
    const bool opened = graphics.m_hdc != nullptr ? OpenDc() : OpenImage();
    if (!opened) {
        // An opener can fail after cairo_create, since cairo returns a context in an error state
        // rather than null. Clearing m_cr also keeps the destructor from copying scratch pixels
        // back; m_surface is left for the destructor to release.
        if (m_cr != nullptr) cairo_destroy(m_cr);
        m_cr = nullptr;
        return;
    }
    ApplyGraphicsClip();
}

bool Canvas::OpenImage() {
    Image* image = m_graphics.m_image;
    if (image == nullptr || image->Surface() == nullptr) return false;
    // Takes a reference of its own, which the destructor's cairo_surface_destroy gives back, so
    // the image's reference is untouched.
    m_surface = cairo_surface_reference(image->Surface());
    m_cr = cairo_create(m_surface);
    return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::OpenDc() {
    m_dc = gdi::FindDc(m_graphics.m_hdc);
    if (!m_dc) return false;
    gdi::Surface* target = m_dc->Target();
    if (target == nullptr || target->Width() <= 0 || target->Height() <= 0) return false;
    const gdi::Region& visible = m_dc->EffectiveClip();
    if (visible.IsEmpty()) return false;
    const POINT origin = m_dc->SurfaceOrigin();
    const POINT viewport = m_dc->State().viewportOrg;
    // With a viewport origin of (3, 4) and a surface origin of (100, 50), page point (0, 0) lands
    // on surface pixel (103, 54). The clip rectangles below are shifted by the surface origin
    // alone.
    m_pageOffset = POINT{viewport.x + origin.x, viewport.y + origin.y};
    const int width = target->Width(), height = target->Height();

    // The visible part in picture coordinates of the surface.
    std::vector<RECT> rects;
    for (RECT r : visible.Rects()) {
        // Cuts each rectangle to the surface, so the row copies and the clip stay inside its
        // memory; rectangles left empty by the cut are dropped.
        r.left = std::max<LONG>(r.left + origin.x, 0);
        r.top = std::max<LONG>(r.top + origin.y, 0);
        r.right = std::min<LONG>(r.right + origin.x, width);
        r.bottom = std::min<LONG>(r.bottom + origin.y, height);
        if (r.left < r.right && r.top < r.bottom) rects.push_back(r);
    }
    if (rects.empty()) return false;

    if (target->BitsPerPixel() == 32) {
        // cairo borrows this memory without owning it, so drawing lands directly in the target's
        // bits, and they must stay valid until the destructor has released m_surface.
        m_surface = cairo_image_surface_create_for_data(target->Bits(), CAIRO_FORMAT_ARGB32, width, height,
                                                        target->Stride());
        if (!target->TopDown()) {
            // Maps y to height - y: with a height of 100, the top picture row, 0 to 1, becomes 99
            // to 100, the last row in memory.
            cairo_matrix_init(&m_base, 1, 0, 0, -1, 0, height);
            m_flipped = true;
        }
    } else {
        // The scratch surface covers only the bounding box of the visible rectangles. For {10, 5,
        // 20, 15} and {30, 0, 40, 8} that is {10, 0, 40, 15}, or 30 by 15 pixels.
        RECT work = rects.front();
        for (const RECT& r : rects) {
            work.left = std::min(work.left, r.left);
            work.top = std::min(work.top, r.top);
            work.right = std::max(work.right, r.right);
            work.bottom = std::max(work.bottom, r.bottom);
        }
        m_work = work;
        m_scratch = true;
        m_view = target->View();
        m_storeRects = rects;
        const int ww = work.right - work.left, wh = work.bottom - work.top;
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ww, wh);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) return false;
        // Direct access to cairo's pixels needs a flush before it and a mark_dirty after it, or
        // cairo may work from stale contents. The existing pixels are loaded because blending
        // needs them and the whole of each stored rectangle is written back.
        cairo_surface_flush(m_surface);
        unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        for (int y = 0; y < wh; ++y)
            gdi::LoadRow(m_view, work.left, work.top + y, ww,
                         reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
        cairo_surface_mark_dirty(m_surface);
        // Rows are loaded and stored by picture y, so the scratch copy is top-down whatever the
        // target's order; a shift is enough and m_flipped stays false.
        cairo_matrix_init_translate(&m_base, -work.left, -work.top);
    }
    m_cr = cairo_create(m_surface);
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) return false;

    const bool whole = rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 &&
                       rects[0].right == width && rects[0].bottom == height;
    if (!whole) {
        cairo_set_matrix(m_cr, &m_base);
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        // All rectangles go into one path before the single cairo_clip, which gives their union.
        // Clipping to them one by one would intersect them and leave nothing where they are
        // disjoint.
        for (const RECT& r : rects) cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(m_cr);
    }
    return true;
}

cairo_matrix_t Canvas::ShapeBase() const {
    // Without anti-aliasing a pixel belongs to a shape whose edge passes exactly through its centre when that
    // edge is a top (or left) edge. Flipping bottom-up memory turns top edges into bottom edges; a nudge of
    // the smallest fixed-point step keeps the tie on the picture's top edge.
    cairo_matrix_t m = m_base;
    if (m_flipped) m.y0 += 1.0 / 256.0;
    return m;
}

// Each cairo_clip intersects with the clip so far, beginning with the DC's, so an item can only
// shrink the drawable area. Items are placed in page coordinates, without the world transform.
void Canvas::ApplyGraphicsClip() {
    const auto& clip = m_graphics.m_state.clip;
    if (!clip) return;
    const cairo_matrix_t shapeBase = ShapeBase();
    cairo_set_matrix(m_cr, &shapeBase);
    cairo_translate(m_cr, m_pageOffset.x, m_pageOffset.y);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    const PixelOffsetMode mode = m_graphics.m_state.pixelOffset;
    const bool centred = mode != PixelOffsetModeHalf && mode != PixelOffsetModeHighQuality;
    for (const Graphics::ClipItem& item : *clip) {
        if (item.isRect) {
            cairo_rectangle(m_cr, item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                            item.rect.bottom - item.rect.top);
            cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        } else {
            // The half-pixel shift applies to this path alone. cairo_restore brings back the
            // matrix but keeps the current path, whose points were already transformed when they
            // were added.
            cairo_save(m_cr);
            if (centred) cairo_translate(m_cr, 0.5, 0.5);
            AppendPath(m_cr, item.path);
            cairo_restore(m_cr);
            cairo_set_fill_rule(m_cr, item.path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                                 : CAIRO_FILL_RULE_EVEN_ODD);
        }
        cairo_clip(m_cr);
    }
}

// cairo applies the transform added last to a point first, so a point passes through world,
// half-pixel shift, page offset and base in that order. A world shift of 10 and a page offset of 5
// take x = 0 to 10, 10.5 and then 15.5. The matrix is set afresh on each call, so calls do not
// accumulate.
void Canvas::UseWorld(bool shape) {
    const cairo_matrix_t base = shape ? ShapeBase() : m_base;
    cairo_set_matrix(m_cr, &base);
    cairo_translate(m_cr, m_pageOffset.x, m_pageOffset.y);
    const PixelOffsetMode mode = m_graphics.m_state.pixelOffset;
    if (shape && mode != PixelOffsetModeHalf && mode != PixelOffsetModeHighQuality)
        cairo_translate(m_cr, 0.5, 0.5);
    double e[6];
    m_graphics.m_state.world.Get(e);
    cairo_matrix_t world;
    cairo_matrix_init(&world, e[0], e[1], e[2], e[3], e[4], e[5]);
    cairo_transform(m_cr, &world);
}

void Canvas::UseShapeQuality() {
    const SmoothingMode s = m_graphics.m_state.smoothing;
    const bool aa =
        s == SmoothingModeAntiAlias || s == SmoothingModeAntiAlias8x8 || s == SmoothingModeHighQuality;
    cairo_set_antialias(m_cr, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // SOURCE replaces the destination, alpha included, where OVER blends with it.
    cairo_set_operator(m_cr, m_graphics.m_state.compositing == CompositingModeSourceCopy
                                 ? CAIRO_OPERATOR_SOURCE
                                 : CAIRO_OPERATOR_OVER);
}

Canvas::~Canvas() {
    if (m_cr != nullptr) cairo_destroy(m_cr);
    if (m_surface == nullptr) return;
    cairo_surface_flush(m_surface);
    // The context is already destroyed here; m_cr is only compared with null, as the sign that
    // opening succeeded.
    if (m_scratch && m_cr != nullptr) {
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        for (const RECT& r : m_storeRects)
            for (LONG y = r.top; y < r.bottom; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    data + static_cast<std::ptrdiff_t>(y - m_work.top) * stride);
                // The scratch row starts at m_work.left, so a rectangle at 30 in a work area
                // starting at 10 is read from pixel 20. Pixels between the rectangles are never
                // written to the target.
                gdi::StoreRow(m_view, r.left, y, r.right - r.left, row + (r.left - m_work.left));
            }
    }
    cairo_surface_destroy(m_surface);
}

cairo_pattern_t* CreatePattern(const Brush& brush) {
    auto rgba = [](const Color& c, auto add) {
        add(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
    };
    if (brush.GetType() == BrushTypeLinearGradient) {
        const auto& g = static_cast<const LinearGradientBrush&>(brush);
        const PointF a = g.StartPoint(), b = g.EndPoint();
        const auto& stops = g.Stops();
        // A gradient without length has no direction, so it becomes a solid fill in its first
        // stop's colour, or in Color's default opaque black if it has no stops.
        if (a.Equals(b) || stops.empty()) {
            cairo_pattern_t* p = nullptr;
            const Color c = stops.empty() ? Color() : stops.front().color;
            rgba(c, [&](double r, double gr, double bl, double al) {
                p = cairo_pattern_create_rgba(r, gr, bl, al);
            });
            return p;
        }
        cairo_pattern_t* p = cairo_pattern_create_linear(a.X, a.Y, b.X, b.Y);
        for (const GradientStop& s : stops)
            rgba(s.color, [&](double r, double gr, double bl, double al) {
                cairo_pattern_add_color_stop_rgba(p, s.position, r, gr, bl, al);
            });
        switch (g.GetWrapMode()) {
            case WrapModeTile:
                cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
                break;
            case WrapModeClamp:
                cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
                break;
            // Every wrap mode other than tile and clamp mirrors the gradient on each repeat.
            default:
                cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
                break;
        }
        return p;
    }
    // A brush that is neither a gradient nor solid is painted in the default opaque black.
    Color c;
    if (brush.GetType() == BrushTypeSolidColor) c = static_cast<const SolidBrush&>(brush).Value();
    cairo_pattern_t* p = nullptr;
    rgba(c, [&](double r, double g, double b, double a) { p = cairo_pattern_create_rgba(r, g, b, a); });
    return p;
}

}  // namespace Gdiplus::detail

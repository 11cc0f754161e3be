// Graphics: draws paths, shapes, text and images through cairo onto a device context's surface or onto a
// Bitmap. Coordinates are world units (pixels, through the world transform); with the default pixel offset
// mode pixel centres lie at integer coordinates, so a 1-pixel line at x = 3 covers exactly column 3. A DC is
// drawn on as it is when the call comes: its selected bitmap, viewport origin and clip region. 32-bit DC
// surfaces are drawn on in place as premultiplied ARGB (what layered windows show; colours blend correctly
// over opaque GDI pixels too); other depths are copied into an opaque 32-bit scratch surface for the call
// and written back inside the clip only. Clipping is pixel-exact (never anti-aliased). One thread at a time.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus {

class ImageAttributes;
namespace detail {
class Canvas;
}

class Graphics {
public:
    explicit Graphics(HDC hdc);
    explicit Graphics(Image* image);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The caller deletes the result.
    static Graphics* FromHDC(HDC hdc);
    static Graphics* FromImage(Image* image);

    Status GetLastStatus() const {
        const Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }
    void Flush(int = 0) {}
    HDC GetHDC() { return m_hdc; }
    void ReleaseHDC(HDC) {}
    REAL GetDpiX() const { return 96; }
    REAL GetDpiY() const { return 96; }

    // Quality settings.
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_state.smoothing; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_state.textHint; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_state.interpolation; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return m_state.pixelOffset; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_state.compositing; }
    Status SetCompositingQuality(CompositingQuality quality);
    CompositingQuality GetCompositingQuality() const { return m_state.compositingQuality; }
    Status SetTextContrast(UINT) { return Ok; }
    // Only pixels (and world units, which are pixels here) are supported.
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return UnitPixel; }

    // World transform.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();

    // Clipping, in world coordinates at the time of the call. Replace and Intersect are supported.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Graphics* other, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ResetClip();
    // The clip's bounds in page coordinates (a very large rectangle when unclipped).
    Status GetClipBounds(RectF* rect) const;
    BOOL IsClipEmpty() const;

    GraphicsState Save();
    Status Restore(GraphicsState state);

    // Fills the clip with the colour, replacing what was there (alpha included).
    Status Clear(const Color& color);

    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode mode = FillModeAlternate);
    Status FillPath(const Brush* brush, const GraphicsPath* path);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const PointF& p1, const PointF& p2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangle(const Pen* pen, const Rect& rect);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);

    // length -1: up to the terminating zero.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const SizeF& layoutSize,
                         const StringFormat* format, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;

    // Images at their own size, or stretched into a rectangle with the interpolation mode.
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const RectF& dest);
    Status DrawImage(Image* image, const Rect& dest);
    // Part of the image (source rectangle in pixels) into the destination rectangle; attributes are ignored.
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);

private:
    friend class detail::Canvas;

    // One clip step in page coordinates: a pixel rectangle, or a path.
    struct ClipItem {
        bool isRect = true;
        RECT rect{};
        GraphicsPath path;
    };
    struct State {
        SmoothingMode smoothing = SmoothingModeDefault;
        TextRenderingHint textHint = TextRenderingHintSystemDefault;
        InterpolationMode interpolation = InterpolationModeDefault;
        PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
        CompositingMode compositing = CompositingModeSourceOver;
        CompositingQuality compositingQuality = CompositingQualityDefault;
        Matrix world;
        std::optional<std::vector<ClipItem>> clip;  // none: unclipped
    };

    Status SetStatus(Status s) const {
        if (s != Ok) m_lastStatus = s;
        return s;
    }
    Status AddClip(ClipItem item, CombineMode mode);
    Status FillShape(const Brush* brush, const GraphicsPath& path);
    Status StrokeShape(const Pen* pen, const GraphicsPath& path);
    Status DrawImageRect(Image* image, const RectF& dest, const RectF& src);

    HDC m_hdc = nullptr;
    Image* m_image = nullptr;
    State m_state;
    std::vector<State> m_saved;
    mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus

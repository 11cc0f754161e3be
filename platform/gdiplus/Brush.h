// Brushes: a solid colour, or a linear gradient between two points with two colours, preset interpolation
// colours or a triangular blend. A gradient repeats beyond its end points (tile) unless a flip mode is set. A
// brush only describes the paint; the renderer turns it into a pattern per drawing call. One thread at a
// time.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

struct GradientStop {
    REAL position = 0;  // 0 at the start point, 1 at the end point
    Color color;
};

class Brush {
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return m_type; }
    Status GetLastStatus() const {
        const Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

protected:
    explicit Brush(BrushType type) : m_type(type) {}
    Brush(const Brush&) = default;
    Brush& operator=(const Brush&) = default;
    Status SetStatus(Status s) const {
        if (s != Ok) m_lastStatus = s;
        return s;
    }

private:
    BrushType m_type;
    mutable Status m_lastStatus = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}
    Brush* Clone() const override { return new SolidBrush(*this); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color) {
        m_color = color;
        return Ok;
    }
    const Color& Value() const { return m_color; }

private:
    Color m_color;
};

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2);
    // Across a rectangle: left to right, top to bottom, or corner to corner for the diagonal modes.
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

    // The two end colours; also drops preset colours and blends.
    Status SetLinearColors(const Color& c1, const Color& c2);
    Status GetLinearColors(Color* colors) const;
    // Replaces the gradient by count colours at the given positions. The positions must rise from 0 to 1 and
    // count be at least 2; otherwise InvalidParameter and nothing changes.
    Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count);
    INT GetInterpolationColorsCount() const;
    // Start colour at both ends and the mix (1 - scale) * c1 + scale * c2 at focus; both in [0, 1].
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    // WrapModeClamp is not allowed for this brush (InvalidParameter).
    Status SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return m_wrap; }
    Status GetRectangle(RectF* rect) const;

    const PointF& StartPoint() const { return m_p1; }
    const PointF& EndPoint() const { return m_p2; }
    const std::vector<GradientStop>& Stops() const { return m_stops; }

private:
    void SetTwoColours(const Color& c1, const Color& c2);

    PointF m_p1, m_p2;
    Color m_c1, m_c2;
    bool m_preset = false;
    std::vector<GradientStop> m_stops;
    WrapMode m_wrap = WrapModeTile;
};

}  // namespace Gdiplus

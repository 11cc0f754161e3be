// A path of figures made of lines, Bezier curves (arcs and ellipses become curves) and glyph outlines, with a
// fill mode. Adding a line or an arc to an open figure joins it to the figure's last point with a line;
// rectangles, ellipses, polygons and text make closed figures of their own. One thread at a time.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus {

class Pen;

struct PathElement {
    enum Kind { Move, Line, Curve, Close };
    Kind kind = Move;
    PointF pts[3];  // Move and Line use pts[0]; Curve uses all three (two control points, then the end)
};

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : m_fillMode(fillMode) {}

    Status AddLine(const PointF& p1, const PointF& p2);
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2) { return AddLine(PointF(x1, y1), PointF(x2, y2)); }
    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLines(const PointF* points, INT count);
    // An elliptical arc of the ellipse inscribed in the rectangle, angles in degrees clockwise from the x
    // axis, measured on the ellipse; a sweep beyond a full turn is cut to one turn.
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
        return AddArc(RectF(x, y, width, height), startAngle, sweepAngle);
    }
    Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle) {
        return AddArc(static_cast<RectF>(rect), startAngle, sweepAngle);
    }
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect) { return AddRectangle(static_cast<RectF>(rect)); }
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height) {
        return AddEllipse(RectF(x, y, width, height));
    }
    Status AddPolygon(const PointF* points, INT count);
    // The outlines of a string laid out as DrawString lays it out with a font of this family, style and em
    // size (world units) at the origin or in the rectangle. A family that is not installed draws in the
    // generic sans-serif family, as fonts made by name do.
    Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);
    Status AddPath(const GraphicsPath* path, BOOL connect);

    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();
    Status Reset();

    // The smallest rectangle around the path (after the matrix; widened by the pen when given). An empty path
    // gives an empty rectangle at (0, 0).
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status Transform(const Matrix* matrix);
    INT GetPointCount() const;
    Status GetLastPoint(PointF* point) const;
    Status SetFillMode(FillMode mode) {
        m_fillMode = mode;
        return Ok;
    }
    FillMode GetFillMode() const { return m_fillMode; }
    GraphicsPath* Clone() const { return new GraphicsPath(*this); }
    Status GetLastStatus() const {
        const Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

    const std::vector<PathElement>& Elements() const { return m_elements; }

private:
    Status SetStatus(Status s) const {
        if (s != Ok) m_lastStatus = s;
        return s;
    }
    // Starts a new figure at p, or joins p to the open figure with a line.
    void MoveOrJoin(const PointF& p);
    void LineTo(const PointF& p);
    void CurveTo(const PointF& c1, const PointF& c2, const PointF& p);
    bool FigureOpen() const;

    std::vector<PathElement> m_elements;
    FillMode m_fillMode;
    bool m_startNew = true;
    mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus

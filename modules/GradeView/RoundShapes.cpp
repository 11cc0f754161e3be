/*
 * Builds and paints outlined round shapes; FillCapsule joins AddCapsule's path to FillOutlined's
 * painting, while FillDisc paints its ellipse directly.
 */
#include "modules/GradeView/RoundShapes.h"

#include <algorithm>

using namespace Gdiplus;

namespace gradeview {

void FillOutlined(Graphics& g, const GraphicsPath& path, std::uint32_t fill, std::uint32_t border,
                  REAL borderWidth) {
    if ((border >> 24) != 0) {
        Pen pen(Color(static_cast<ARGB>(border)), borderWidth);
        pen.SetLineJoin(LineJoinRound);
        // Stroked before the fill, which then covers the inner half: under an opaque fill a 6 wide
        // border shows 3, all outside the path.
        g.DrawPath(&pen, &path);
    }
    SolidBrush brush(Color(static_cast<ARGB>(fill)));
    g.FillPath(&brush, &path);
}

void AddCapsule(GraphicsPath& path, const RectF& r) {
    const REAL h = r.Height;
    // Widening keeps r.X, so a short bar grows rightwards.
    const REAL w = std::max(r.Width, h);
    path.StartFigure();
    path.AddLine(r.X + h / 2, r.Y, r.X + w - h / 2, r.Y);
    path.AddArc(r.X + w - h, r.Y, h, h, 270, 180);
    path.AddLine(r.X + w - h / 2, r.Y + h, r.X + h / 2, r.Y + h);
    path.AddArc(r.X, r.Y, h, h, 90, 180);
    path.CloseFigure();
}

void FillCapsule(Graphics& g, const RectF& r, std::uint32_t fill, std::uint32_t border, REAL borderWidth) {
    GraphicsPath path;
    AddCapsule(path, r);
    FillOutlined(g, path, fill, border, borderWidth);
}

void FillDisc(Graphics& g, const RectF& r, std::uint32_t fill, std::uint32_t border, REAL borderWidth) {
    SolidBrush brush(Color(static_cast<ARGB>(fill)));
    g.FillEllipse(&brush, r);
    if ((border >> 24) != 0) {
        Pen pen(Color(static_cast<ARGB>(border)), borderWidth);
        // Drawn after the fill, so unlike FillOutlined the border shows at full width, half of it
        // inside r.
        g.DrawEllipse(&pen, r);
    }
}

}  // namespace gradeview

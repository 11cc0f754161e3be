/*
 * Keeps a gradient as two points and a list of colour stops, which the setters rebuild and the
 * renderer reads. The two end colours are stored apart from the stops, so a triangular blend can
 * be computed from them even after preset colours replaced the list. Setters check their arguments
 * before changing anything, and a failure is also recorded for GetLastStatus.
 */
#include "platform/gdiplus/Brush.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {
namespace {

// b - a is computed as int and may be negative: from 200 to 100 at t = 0.25 gives 175. t must lie
// in [0, 1] for the result to fit a byte.
BYTE Mix(BYTE a, BYTE b, REAL t) {
    return static_cast<BYTE>(std::lround(a + (b - a) * static_cast<double>(t)));
}

Color MixColor(const Color& a, const Color& b, REAL t) {
    return Color(Mix(a.GetA(), b.GetA(), t), Mix(a.GetR(), b.GetR(), t), Mix(a.GetG(), b.GetG(), t),
                 Mix(a.GetB(), b.GetB(), t));
}

PointF ToF(const Point& p) {
    return PointF(static_cast<REAL>(p.X), static_cast<REAL>(p.Y));
}

}  // namespace

Status SolidBrush::GetColor(Color* color) const {
    if (color == nullptr) return SetStatus(InvalidParameter);
    *color = m_color;
    return Ok;
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : Brush(BrushTypeLinearGradient), m_p1(p1), m_p2(p2) {
    SetTwoColours(c1, c2);
}

LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    : LinearGradientBrush(ToF(p1), ToF(p2), c1, c2) {}

LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient) {
    // The mode is not stored; it survives only as the direction from m_p1 to m_p2. For a rectangle
    // at (10, 20) sized 100 x 50, forward runs from (10, 20) to (110, 70), backward from (110, 20)
    // to (10, 70).
    switch (mode) {
        case LinearGradientModeHorizontal:
            m_p1 = PointF(r.X, r.Y);
            m_p2 = PointF(r.GetRight(), r.Y);
            break;
        case LinearGradientModeVertical:
            m_p1 = PointF(r.X, r.Y);
            m_p2 = PointF(r.X, r.GetBottom());
            break;
        case LinearGradientModeForwardDiagonal:
            m_p1 = PointF(r.X, r.Y);
            m_p2 = PointF(r.GetRight(), r.GetBottom());
            break;
        case LinearGradientModeBackwardDiagonal:
            m_p1 = PointF(r.GetRight(), r.Y);
            m_p2 = PointF(r.X, r.GetBottom());
            break;
    }
    SetTwoColours(c1, c2);
}

LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(static_cast<RectF>(r), c1, c2, mode) {}

// Resets the stops and the preset flag but leaves the wrap mode and the end points alone.
void LinearGradientBrush::SetTwoColours(const Color& c1, const Color& c2) {
    m_c1 = c1;
    m_c2 = c2;
    m_preset = false;
    m_stops = {{0, c1}, {1, c2}};
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
    SetTwoColours(c1, c2);
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    if (colors == nullptr) return SetStatus(InvalidParameter);
    // colors must have room for two entries. Preset colours do not show here; the last two-colour
    // setting does.
    colors[0] = m_c1;
    colors[1] = m_c2;
    return Ok;
}

Status LinearGradientBrush::SetInterpolationColors(const Color* colors, const REAL* positions, INT count) {
    if (colors == nullptr || positions == nullptr || count < 2) return SetStatus(InvalidParameter);
    if (positions[0] != 0 || positions[count - 1] != 1) return SetStatus(InvalidParameter);
    // Written as a negated >= so that a NaN position fails too. Equal neighbours pass and make a
    // hard colour edge.
    for (INT i = 1; i < count; ++i)
        if (!(positions[i] >= positions[i - 1])) return SetStatus(InvalidParameter);
    m_stops.clear();
    for (INT i = 0; i < count; ++i) m_stops.push_back({positions[i], colors[i]});
    m_preset = true;
    return Ok;
}

INT LinearGradientBrush::GetInterpolationColorsCount() const {
    // Stops that come from two colours or a triangular blend are not counted, although the list
    // holds them.
    return m_preset ? static_cast<INT>(m_stops.size()) : 0;
}

Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale) {
    if (!(focus >= 0 && focus <= 1 && scale >= 0 && scale <= 1)) return SetStatus(InvalidParameter);
    // Mixed from the stored end colours, not from the current stops, so repeated calls do not
    // build on each other.
    const Color peak = MixColor(m_c1, m_c2, scale);
    m_stops.clear();
    if (focus > 0) m_stops.push_back({0, m_c1});
    // Focus 0.25 with scale 1 gives c1 at 0, c2 at 0.25 and c1 at 1. At focus 0 or 1 the peak
    // takes the place of that end's stop, so no position occurs twice.
    m_stops.push_back({focus, peak});
    if (focus < 1) m_stops.push_back({1, m_c1});
    if (m_stops.front().position != 0) m_stops.insert(m_stops.begin(), {0, peak});
    if (m_stops.back().position != 1) m_stops.push_back({1, peak});
    m_preset = false;
    return Ok;
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
    if (mode == WrapModeClamp) return SetStatus(InvalidParameter);
    m_wrap = mode;
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const {
    if (rect == nullptr) return SetStatus(InvalidParameter);
    // The start point may lie right of or below the end point, as in a backward diagonal, so the
    // corners are sorted to keep width and height from being negative.
    const REAL l = std::min(m_p1.X, m_p2.X), t = std::min(m_p1.Y, m_p2.Y);
    *rect = RectF(l, t, std::max(m_p1.X, m_p2.X) - l, std::max(m_p1.Y, m_p2.Y) - t);
    return Ok;
}

}  // namespace Gdiplus

/*
 * Keeps a pen's stroke settings together with a brush of its own. Brushes handed in are cloned and
 * colours are wrapped in a SolidBrush, so callers keep what they passed. GetColor and the copy
 * operations use m_brush without a null check, so code that replaces it must leave a brush there.
 */
#include "platform/gdiplus/Pen.h"

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width) : m_brush(std::make_unique<SolidBrush>(color)), m_width(width) {}

Pen::Pen(const Brush* brush, REAL width) : m_width(width) {
    if (brush != nullptr)
        m_brush.reset(brush->Clone());
    else {
        // A null brush still yields a usable black pen; the error shows in GetLastStatus.
        m_brush = std::make_unique<SolidBrush>(Color(Color::Black));
        SetStatus(InvalidParameter);
    }
}

// The last status is not copied, so a copy starts at Ok.
Pen::Pen(const Pen& other)
    : m_brush(other.m_brush->Clone()),
      m_width(other.m_width),
      m_join(other.m_join),
      m_miterLimit(other.m_miterLimit),
      m_startCap(other.m_startCap),
      m_endCap(other.m_endCap) {}

Pen& Pen::operator=(const Pen& other) {
    if (this != &other) {
        m_brush.reset(other.m_brush->Clone());
        m_width = other.m_width;
        m_join = other.m_join;
        m_miterLimit = other.m_miterLimit;
        m_startCap = other.m_startCap;
        m_endCap = other.m_endCap;
    }
    return *this;
}

Pen::~Pen() = default;

Status Pen::SetWidth(REAL width) {
    // Written as a negated test so that NaN is refused along with negative widths; zero is
    // accepted.
    if (!(width >= 0)) return SetStatus(InvalidParameter);
    m_width = width;
    return Ok;
}

Status Pen::SetColor(const Color& color) {
    // Replacing the brush frees the old one, so a pointer taken earlier from GetPaint is no longer
    // valid.
    m_brush = std::make_unique<SolidBrush>(color);
    return Ok;
}

Status Pen::GetColor(Color* color) const {
    if (color == nullptr) return SetStatus(InvalidParameter);
    // The cast below is valid for solid brushes alone, so the type is checked first.
    if (m_brush->GetType() != BrushTypeSolidColor) return SetStatus(WrongState);
    *color = static_cast<const SolidBrush&>(*m_brush).Value();
    return Ok;
}

Status Pen::SetBrush(const Brush* brush) {
    if (brush == nullptr) return SetStatus(InvalidParameter);
    // The clone is made before the old brush is freed, so passing this pen's own GetPaint() works.
    m_brush.reset(brush->Clone());
    return Ok;
}

Status Pen::SetLineJoin(LineJoin join) {
    m_join = join;
    return Ok;
}

Status Pen::SetMiterLimit(REAL limit) {
    m_miterLimit = limit < 1 ? 1 : limit;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap) {
    m_startCap = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
    m_endCap = cap;
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, int) {
    m_startCap = startCap;
    m_endCap = endCap;
    return Ok;
}

}  // namespace Gdiplus

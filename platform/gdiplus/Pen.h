// A pen: width in world units, a solid colour or any brush as its paint, the line join (miter by default,
// round for outlined text) and the caps at the ends of open lines. One thread at a time.
#pragma once

#include <memory>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();

    Pen* Clone() const { return new Pen(*this); }

    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetColor(const Color& color);
    // The colour of a solid pen; WrongState for a pen painted with another kind of brush.
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    const Brush* GetPaint() const { return m_brush.get(); }
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return m_join; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return m_miterLimit; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    Status SetLineCap(LineCap startCap, LineCap endCap, int dashCap = 0);
    LineCap GetStartCap() const { return m_startCap; }
    LineCap GetEndCap() const { return m_endCap; }
    Status GetLastStatus() const {
        const Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

private:
    Status SetStatus(Status s) const {
        if (s != Ok) m_lastStatus = s;
        return s;
    }

    std::unique_ptr<Brush> m_brush;
    REAL m_width = 1;
    LineJoin m_join = LineJoinMiter;
    REAL m_miterLimit = 10;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus

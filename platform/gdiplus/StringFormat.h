// How a string is laid out: horizontal alignment, vertical (line) alignment within a layout rectangle, the
// format flags (no wrap, trailing spaces measured) and trimming. The default format pads each line by a sixth
// of the em size on both sides; the typographic one does not. Value type; one thread at a time.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0, WORD language = 0) : m_flags(formatFlags) { (void)language; }

    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();
    StringFormat* Clone() const { return new StringFormat(*this); }

    Status SetAlignment(StringAlignment align) {
        m_align = align;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_align; }
    Status SetLineAlignment(StringAlignment align) {
        m_lineAlign = align;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return m_lineAlign; }
    Status SetFormatFlags(INT flags) {
        m_flags = flags;
        return Ok;
    }
    INT GetFormatFlags() const { return m_flags; }
    Status SetTrimming(StringTrimming trimming) {
        m_trimming = trimming;
        return Ok;
    }
    StringTrimming GetTrimming() const { return m_trimming; }
    Status GetLastStatus() const { return Ok; }

    bool Typographic() const { return m_typographic; }

private:
    INT m_flags = 0;
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
    bool m_typographic = false;
};

inline const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat format;
    return &format;
}

inline const StringFormat* StringFormat::GenericTypographic() {
    static const StringFormat format = [] {
        StringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
        f.m_trimming = StringTrimmingNone;
        f.m_typographic = true;
        return f;
    }();
    return &format;
}

}  // namespace Gdiplus

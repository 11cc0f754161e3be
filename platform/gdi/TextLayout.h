// DrawText's layout: splits a text into lines (explicit line breaks, word breaks at blanks and around CJK
// characters), handles "&" prefixes, end ellipses, tab expansion and alignment, and computes the rectangle
// and the height DrawText reports. Pure computation over an ITextMeasurer; draws nothing. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdi/TextMeasurer.h"

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

namespace gdi {

struct LayoutLine {
    std::wstring text;     // what is drawn: prefixes resolved, an ellipsis appended where cut
    int x = 0;             // left of the line's cell
    int y = 0;             // top of the line's cell
    int width = 0;         // advance width of text
    int prefixIndex = -1;  // index in text of the character an "&" prefix underlines, or -1
};

struct TextLayout {
    std::vector<LayoutLine> lines;
    // DrawText's result: the text height, or with DT_VCENTER / DT_BOTTOM on a single line, the distance from
    // the rectangle's top to the bottom of the text.
    int height = 0;
    // With DT_CALCRECT: the rectangle the text needs (left and top kept). Otherwise the rectangle passed in.
    RECT bounds;
    bool clip = true;  // drawing is clipped to the rectangle passed in (no DT_NOCLIP)
    RECT clipRect;
    int tabWidth = 0;  // > 0 when tabs expand (DT_EXPANDTABS)
    bool draw = true;  // false for DT_CALCRECT
};

TextLayout LayoutText(std::wstring_view text, const RECT& rect, UINT format, const ITextMeasurer& measurer);

// Resolves "&" prefixes: "&&" gives "&", "&x" gives x and makes it the underlined character (the first such
// one), a lone "&" at the end is dropped. *prefixIndex is -1 when nothing is underlined.
std::wstring StripPrefixes(std::wstring_view text, int* prefixIndex);

}  // namespace gdi

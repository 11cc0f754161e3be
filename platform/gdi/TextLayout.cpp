/*
 * Turns a text and its DT_ flags into positioned lines: it splits paragraphs, resolves prefixes,
 * wraps, measures with an optional ellipsis, then aligns. The order matters: prefixes go first so
 * that a removed "&" takes no width, and line widths are final before lines are placed or the
 * needed rectangle is computed. Wrapping, cutting and the reported width share one Measure object,
 * so they agree on where tabs lead.
 */
#include "platform/gdi/TextLayout.h"

#include <algorithm>

#include "platform/gdi/FontResolver.h"

namespace gdi {
namespace {

constexpr std::wstring_view kEllipsis = L"...";
constexpr int kTabChars = 8;

// Punctuation that must not start a line, and punctuation that must not end one.
bool NoBreakBefore(wchar_t c) {
    return std::wstring_view(L"，。、；：？！）》」』”’〉】〕…·,.;:!?)]}%").find(c) !=
           std::wstring_view::npos;
}
bool NoBreakAfter(wchar_t c) {
    return std::wstring_view(L"（《「『“‘〈【〔([{").find(c) != std::wstring_view::npos;
}

// i must be at least 1, since the character before it is read. Blanks stay with the word before
// them: in "ab  cd" the only break is at index 4, before the c.
bool CanBreakBefore(std::wstring_view text, std::size_t i) {
    const wchar_t prev = text[i - 1];
    const wchar_t cur = text[i];
    if (cur == L' ') return false;
    if (prev == L' ') return true;
    return (IsCjkChar(cur) || IsCjkChar(prev)) && !NoBreakBefore(cur) && !NoBreakAfter(prev);
}

// A tab's width depends on where the pen stands, so a line is measured from its own start, not
// summed from separately measured pieces. The measurer is held by reference and must outlive this
// object.
class Measure {
public:
    Measure(const ITextMeasurer& measurer, int tabWidth) : m_measurer(measurer), m_tabWidth(tabWidth) {}

    // The advance of ch when the pen stands at x.
    int Advance(wchar_t ch, int x) const {
        // With stops every 64 pixels, a tab at x = 70 advances (1 + 1) * 64 - 70 = 58; a pen
        // already on a stop moves a full 64. A tab width of 0 leaves the tab to the font like
        // other characters.
        if (ch == L'\t' && m_tabWidth > 0) return (x / m_tabWidth + 1) * m_tabWidth - x;
        return m_measurer.CharWidth(ch);
    }
    int Width(std::wstring_view text) const {
        int x = 0;
        for (wchar_t ch : text) x += Advance(ch, x);
        return x;
    }

private:
    const ITextMeasurer& m_measurer;
    int m_tabWidth;
};

// prefixIndex counts from the start of the paragraph and is rebased to the line: start 6 and index
// 8 give 2. A line that does not hold the character keeps -1.
LayoutLine MakeLine(std::wstring_view paragraph, std::size_t start, std::size_t end, int prefixIndex) {
    LayoutLine line;
    line.text.assign(paragraph.substr(start, end - start));
    if (prefixIndex >= 0 && static_cast<std::size_t>(prefixIndex) >= start &&
        static_cast<std::size_t>(prefixIndex) < end) {
        line.prefixIndex = static_cast<int>(prefixIndex - start);
    }
    return line;
}

// Breaks one paragraph into lines no wider than maxWidth where a break is allowed; a word wider than the line
// stays whole. Blanks at a break are dropped.
void WrapParagraph(std::wstring_view text, int prefixIndex, int maxWidth, const Measure& measure,
                   std::vector<LayoutLine>& out) {
    const std::size_t n = text.size();
    // An empty paragraph still gives one line, so a blank line in the text keeps its height.
    if (n == 0) {
        out.emplace_back();
        return;
    }
    std::size_t start = 0;
    while (start < n) {
        int x = 0;
        std::size_t lastBreak = start;
        std::size_t end = n;
        for (std::size_t i = start; i < n; ++i) {
            if (i > start && CanBreakBefore(text, i)) lastBreak = i;
            const int advance = measure.Advance(text[i], x);
            // A blank never triggers the break, so blanks may hang over the edge. With 10-pixel
            // characters and maxWidth 50, "abc def" overflows at the e (60) and goes back to index
            // 4, before the d. While lastBreak equals start there is nowhere to break and the word
            // runs on.
            if (text[i] != L' ' && x + advance > maxWidth && lastBreak > start) {
                end = lastBreak;
                break;
            }
            x += advance;
        }
        std::size_t lineEnd = end;
        while (lineEnd > start && text[lineEnd - 1] == L' ') --lineEnd;
        out.push_back(MakeLine(text, start, lineEnd, prefixIndex));
        // end lies past start on either way out of the scan, so each pass consumes text and the
        // loop ends.
        start = end;
        while (start < n && text[start] == L' ') ++start;
    }
}

// Cuts the line at a character so that the kept part and "..." fit; keeps only "..." when nothing fits.
void AddEllipsis(LayoutLine& line, int maxWidth, const Measure& measure) {
    const int ellipsisWidth = measure.Width(kEllipsis);
    std::size_t keep = 0;
    int x = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const int next = x + measure.Advance(line.text[i], x);
        // With 10-pixel characters and maxWidth 60, the 30-pixel ellipsis leaves room for three
        // characters. Below 30 nothing is kept and the "..." itself is wider than the line.
        if (next + ellipsisWidth > maxWidth) break;
        x = next;
        keep = i + 1;
    }
    line.text.resize(keep);
    line.text.append(kEllipsis);
    // The underlined character was cut off; its index would now point into the dots.
    if (line.prefixIndex >= static_cast<int>(keep)) line.prefixIndex = -1;
}

}  // namespace

std::wstring StripPrefixes(std::wstring_view text, int* prefixIndex) {
    std::wstring out;
    out.reserve(text.size());
    int underlined = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 >= text.size()) break;
        ++i;
        // The output's length before the push is the character's index in the result: "A&&B&C"
        // becomes "A&BC" with index 3.
        if (text[i] != L'&' && underlined < 0) underlined = static_cast<int>(out.size());
        out.push_back(text[i]);
    }
    if (prefixIndex != nullptr) *prefixIndex = underlined;
    return out;
}

TextLayout LayoutText(std::wstring_view text, const RECT& rect, UINT format, const ITextMeasurer& measurer) {
    TextLayout layout;
    layout.bounds = rect;
    layout.clipRect = rect;
    layout.clip = (format & DT_NOCLIP) == 0;
    layout.draw = (format & DT_CALCRECT) == 0;
    // At least one pixel per character, because a tab width of 0 means that tabs do not expand.
    layout.tabWidth =
        (format & DT_EXPANDTABS) != 0 ? kTabChars * std::max(1, measurer.AverageCharWidth()) : 0;
    const Measure measure(measurer, layout.tabWidth);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const int maxWidth = rect.right - rect.left;
    const int lineHeight =
        measurer.LineHeight() + ((format & DT_EXTERNALLEADING) != 0 ? measurer.ExternalLeading() : 0);

    // Paragraphs: the whole text on one line, or the pieces between CR LF, LF and CR (a break at the very end
    // starts no further line).
    std::vector<std::wstring> paragraphs;
    if (!text.empty()) {
        if (singleLine) {
            std::wstring joined;
            for (wchar_t ch : text) {
                if (ch != L'\r' && ch != L'\n') joined.push_back(ch);
            }
            paragraphs.push_back(std::move(joined));
        } else {
            std::size_t start = 0;
            for (std::size_t i = 0; i <= text.size(); ++i) {
                if (i == text.size() || text[i] == L'\n' || text[i] == L'\r') {
                    // The pass at i == text.size() adds the last piece only if characters remain:
                    // "a\n" gives one paragraph, while "a\n\nb" gives "a", an empty one and "b".
                    if (i < text.size() || start < text.size())
                        paragraphs.emplace_back(text.substr(start, i - start));
                    if (i + 1 < text.size() && text[i] == L'\r' && text[i + 1] == L'\n') ++i;
                    start = i + 1;
                }
            }
        }
    }

    const bool prefixes = (format & DT_NOPREFIX) == 0;
    for (const std::wstring& paragraph : paragraphs) {
        int prefixIndex = -1;
        std::wstring visible = prefixes ? StripPrefixes(paragraph, &prefixIndex) : paragraph;
        // The "&" characters are still removed; only the underline is suppressed.
        if ((format & DT_HIDEPREFIX) != 0) prefixIndex = -1;
        if ((format & DT_WORDBREAK) != 0 && !singleLine) {
            WrapParagraph(visible, prefixIndex, maxWidth, measure, layout.lines);
        } else {
            LayoutLine line;
            line.text = std::move(visible);
            line.prefixIndex = prefixIndex;
            layout.lines.push_back(std::move(line));
        }
    }

    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    int widest = 0;
    for (LayoutLine& line : layout.lines) {
        line.width = measure.Width(line.text);
        if (ellipsis && line.width > maxWidth) {
            AddEllipsis(line, maxWidth, measure);
            // Measured again after the cut, so alignment and the DT_CALCRECT width use the
            // shortened text.
            line.width = measure.Width(line.text);
        }
        widest = std::max(widest, line.width);
    }

    const int count = static_cast<int>(layout.lines.size());
    int top = rect.top;
    // For a rectangle from 10 to 50 and a 16-pixel line, DT_VCENTER gives top = 10 + (40 - 16) / 2
    // = 22, and the height below becomes 12 + 16 = 28. When only calculating, top stays at the
    // rectangle's top.
    if (singleLine && layout.draw && count > 0) {
        if ((format & DT_VCENTER) != 0) {
            top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        } else if ((format & DT_BOTTOM) != 0) {
            top = rect.bottom - lineHeight;
        }
    }
    for (int i = 0; i < count; ++i) {
        LayoutLine& line = layout.lines[static_cast<std::size_t>(i)];
        line.y = top + i * lineHeight;
        if ((format & DT_CENTER) != 0) {
            // A line wider than the rectangle gets a negative offset and sticks out on both sides:
            // width 120 in 100 starts 10 pixels left of it.
            line.x = rect.left + (maxWidth - line.width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            line.x = rect.right - line.width;
        } else {
            line.x = rect.left;
        }
    }
    layout.height = count == 0 ? 0 : (top - rect.top) + count * lineHeight;
    if (!layout.draw) {
        layout.bounds.right = rect.left + widest;
        layout.bounds.bottom = rect.top + count * lineHeight;
    }
    return layout;
}

}  // namespace gdi

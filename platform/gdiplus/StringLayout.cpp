/*
 * Turns a string into positioned glyph runs, underline and strikeout bars and a bounding box.
 * LayoutString maps the characters to glyphs, in a fallback face where the primary has none, and
 * makes one Cell for each character kept. The cells are split into lines at hard breaks, then
 * wrapped to the width, cut to the height and trimmed with an ellipsis. Placement comes last
 * because alignment needs the final line widths and line count.
 */
#include "platform/gdiplus/StringLayout.h"

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/FontResolver.h"
#include "platform/gdiplus/FaceCache.h"

namespace Gdiplus::detail {
namespace {

// Owns one cairo scaled font at em size with an identity transform, so measurements come out in em
// pixels, free of any world transform. Cairo reports failure through an error object, not a null
// pointer; that object is released here and font becomes null, which users test.
struct ScaledFont {
    cairo_scaled_font_t* font = nullptr;
    ScaledFont(const FaceEntry& face, double em, const cairo_font_options_t* options) {
        cairo_matrix_t fontMatrix, ctm;
        cairo_matrix_init_scale(&fontMatrix, em, em);
        cairo_matrix_init_identity(&ctm);
        font = cairo_scaled_font_create(face.Face(), &fontMatrix, &ctm, options);
        if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(font);
            font = nullptr;
        }
    }
    ~ScaledFont() {
        if (font != nullptr) cairo_scaled_font_destroy(font);
    }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;
};

// Glyph indexes of a string in one face (0 where the face has none).
std::vector<unsigned long> MapChars(const ScaledFont& scaled, std::wstring_view text) {
    // The result has one entry per character even on failure, when it stays all zeros, so callers
    // can index it by text position.
    std::vector<unsigned long> out(text.size(), 0);
    if (scaled.font == nullptr) return out;
    // The locked face is shared with cairo and must be unlocked again before returning.
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled.font);
    if (face == nullptr) return out;
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<std::uint32_t>(text[i])));
    cairo_ft_scaled_font_unlock_face(scaled.font);
    return out;
}

double Advance(cairo_scaled_font_t* font, unsigned long index) {
    cairo_glyph_t g{index, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font, &g, 1, &e);
    return e.x_advance;
}

// The index means something only together with face, since each face numbers its glyphs in its own
// way.
struct Cell {
    wchar_t ch = 0;
    int face = 0;  // 0 primary, 1 fallback
    unsigned long index = 0;
    double advance = 0;
};

// Other blanks, such as the no-break space, are not counted, so no line is broken after them on
// that ground.
bool IsSpace(wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == 0x3000;
}

struct Line {
    std::vector<Cell> cells;
    double width = 0;  // measured width (trailing spaces per the format)
};

// With advances 5, 5, 3, 3 for two letters and two spaces, the result is 16 with trailing set and
// 10 without. A range of nothing but spaces then measures 0.
double MeasureCells(const std::vector<Cell>& cells, std::size_t from, std::size_t to, bool trailing) {
    if (!trailing)
        while (to > from && IsSpace(cells[to - 1].ch)) --to;
    double w = 0;
    for (std::size_t i = from; i < to; ++i) w += cells[i].advance;
    return w;
}

}  // namespace

// The caller destroys the result. Metric hinting is off for both gridFit values, so advances are
// not rounded to whole pixels.
cairo_font_options_t* CreateFontOptions(bool antialias, bool gridFit) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, gridFit ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    return options;
}

// Returns false when the font cannot be used; out has then been reset and holds no runs. Empty
// text is not a failure: it returns true with an empty box.
bool LayoutString(std::wstring_view text, const Font& font, const RectF& layout, const StringFormat* format,
                  StringLayoutResult& out) {
    out = StringLayoutResult{};
    const std::shared_ptr<const FaceEntry>& primary = font.Face();
    if (!font.IsAvailable() || !primary) return false;
    if (format == nullptr) format = StringFormat::GenericDefault();
    const INT flags = format->GetFormatFlags();
    const double em = font.EmPixels();
    out.emPixels = static_cast<REAL>(em);
    const FaceMetrics& m = primary->Metrics();
    // Metrics are in font units. With em 16, ascent 1854 and 2048 units per em, this gives about
    // 14.5 pixels.
    const double ascent = em * m.cellAscent / m.unitsPerEm;
    const double lineHeight = em * m.lineSpacing / m.unitsPerEm;
    // At em 12 the pad is 2 on each side, so a layout width of 100 leaves 96 for text.
    const double pad = format->Typographic() ? 0.0 : em / 6.0;
    const bool trailing = (flags & StringFormatFlagsMeasureTrailingSpaces) != 0;

    cairo_font_options_t* options = CreateFontOptions(true, false);
    ScaledFont primaryFont(*primary, em, options);
    std::shared_ptr<const FaceEntry> fallback;
    std::unique_ptr<ScaledFont> fallbackFont;
    const std::vector<unsigned long> primaryIndex = MapChars(primaryFont, text);
    std::vector<unsigned long> fallbackIndex;
    // The fallback is fetched just when some character lacks a glyph. Otherwise fallbackIndex
    // stays empty, which the loop below tests before indexing it.
    if ((flags & StringFormatFlagsNoFontFallback) == 0 &&
        std::find(primaryIndex.begin(), primaryIndex.end(), 0ul) != primaryIndex.end()) {
        fallback = font.FallbackFace();
        if (fallback && fallback != primary) {
            fallbackFont = std::make_unique<ScaledFont>(*fallback, em, options);
            fallbackIndex = MapChars(*fallbackFont, text);
        }
    }
    // Advance does not check for a null font, so this return must come before the first
    // measurement.
    if (primaryFont.font == nullptr) {
        cairo_font_options_destroy(options);
        return false;
    }

    // Characters into lines at hard breaks.
    std::vector<Line> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t ch = text[i];
        if (ch == L'\r') {
            // The line feed that follows makes the break, so a CR LF pair counts once while a lone
            // CR breaks by itself.
            if (i + 1 < text.size() && text[i + 1] == L'\n') continue;
            paragraphs.emplace_back();
            continue;
        }
        if (ch == L'\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (ch != L'\t' && static_cast<std::uint32_t>(ch) < 0x20) continue;
        Cell c;
        c.ch = ch;
        if (ch == L'\t') {
            c.index = primaryIndex[i];
            // A tab is a fixed gap of four spaces, not a jump to a tab stop.
            c.advance = Advance(primaryFont.font, MapChars(primaryFont, L" ")[0]) * 4;
            paragraphs.back().cells.push_back(c);
            continue;
        }
        // A fallback font that failed to open maps everything to 0, so this test also keeps its
        // null font away from Advance.
        if (primaryIndex[i] == 0 && !fallbackIndex.empty() && fallbackIndex[i] != 0) {
            c.face = 1;
            c.index = fallbackIndex[i];
            c.advance = Advance(fallbackFont->font, c.index);
        } else {
            c.index = primaryIndex[i];
            c.advance = Advance(primaryFont.font, c.index);
        }
        paragraphs.back().cells.push_back(c);
    }
    cairo_font_options_destroy(options);

    // Soft breaks inside a bounded width.
    const bool wrap = layout.Width > 0 && (flags & StringFormatFlagsNoWrap) == 0;
    // Clamped at zero for layouts narrower than the padding; wrapping then still places one cell
    // per line.
    const double avail = std::max(0.0, static_cast<double>(layout.Width) - 2 * pad);
    std::vector<Line> lines;
    for (Line& para : paragraphs) {
        if (!wrap) {
            lines.push_back(std::move(para));
            continue;
        }
        std::size_t start = 0;
        const std::vector<Cell>& cells = para.cells;
        // Keeps blank lines, which the loop below would drop.
        if (cells.empty()) lines.emplace_back();
        while (start < cells.size()) {
            double w = 0;
            std::size_t lastBreak = start;  // a break may come before this index
            std::size_t i = start;
            for (; i < cells.size(); ++i) {
                const Cell& c = cells[i];
                // A line may break after a space and on either side of a CJK character.
                if (i > start &&
                    (IsSpace(cells[i - 1].ch) || gdi::IsCjkChar(c.ch) || gdi::IsCjkChar(cells[i - 1].ch)))
                    lastBreak = i;
                // Spaces may hang over the edge without forcing a break. The i > start test keeps
                // at least one cell on each line, without which the outer loop would not advance.
                // The small tolerance absorbs rounding in the sums.
                if (!IsSpace(c.ch) && w + c.advance > avail + 1e-6 && i > start) break;
                w += c.advance;
            }
            std::size_t end = i;
            // With 50 available and 10 per character, "abc def" overflows at "e", and the cut goes
            // back to before "d". A word with no break point is cut where it overflows.
            if (i < cells.size() && lastBreak > start) end = lastBreak;
            Line line;
            line.cells.assign(cells.begin() + static_cast<std::ptrdiff_t>(start),
                              cells.begin() + static_cast<std::ptrdiff_t>(end));
            lines.push_back(std::move(line));
            start = end;
            while (start < cells.size() && IsSpace(cells[start].ch)) ++start;
        }
    }

    // Lines that fit the layout height.
    if (layout.Height > 0) {
        const bool whole = (flags & StringFormatFlagsLineLimit) != 0;
        std::size_t keep = 0;
        while (keep < lines.size()) {
            const double top = keep * lineHeight;
            if (whole ? top + lineHeight > layout.Height + 1e-3 : top >= layout.Height) break;
            ++keep;
        }
        lines.resize(std::max<std::size_t>(keep, 1));
    }

    // Ellipsis trimming of lines wider than the layout width.
    const StringTrimming trimming = format->GetTrimming();
    const bool ellipsis = trimming == StringTrimmingEllipsisCharacter ||
                          trimming == StringTrimmingEllipsisWord || trimming == StringTrimmingEllipsisPath;
    for (Line& line : lines) {
        line.width = MeasureCells(line.cells, 0, line.cells.size(), trailing);
        if (!ellipsis || layout.Width <= 0 || line.width <= avail + 1e-6) continue;
        Cell dots;
        dots.ch = 0x2026;
        dots.index = MapChars(primaryFont, L"\u2026")[0];
        // Without an ellipsis glyph in the primary face the line is left untrimmed.
        if (dots.index == 0) continue;
        dots.advance = Advance(primaryFont.font, dots.index);
        // With 50 available and 10 for each character and the dots, seven characters shrink to
        // four plus the dots. Spaces before the dots are not counted here, and if no cell fits,
        // the dots stand alone.
        while (!line.cells.empty() &&
               MeasureCells(line.cells, 0, line.cells.size(), false) + dots.advance > avail + 1e-6)
            line.cells.pop_back();
        line.cells.push_back(dots);
        line.width = MeasureCells(line.cells, 0, line.cells.size(), trailing);
    }

    // Placement.
    const double total = lines.size() * lineHeight;
    // Without a layout height, Y is an anchor, not a top edge. For a total of 40 and Y 10,
    // centring gives top 40 in a height of 100, but -10 without a height.
    double top = layout.Y;
    const StringAlignment lineAlign = format->GetLineAlignment();
    if (lineAlign == StringAlignmentCenter)
        top = layout.Height > 0 ? layout.Y + (layout.Height - total) / 2 : layout.Y - total / 2;
    else if (lineAlign == StringAlignmentFar)
        top = layout.Height > 0 ? layout.Y + layout.Height - total : layout.Y - total;

    const StringAlignment align = format->GetAlignment();
    // Starts inside out so that the first line sets both edges.
    double boxLeft = 1e300, boxRight = -1e300;
    bool anyText = false;
    const double underlineThick = std::max(1.0, em / 14.0);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        double x = layout.X + pad;
        // Centring leaves the pad out because it is equal on both sides and cancels; the near and
        // far cases must add or subtract it.
        if (align == StringAlignmentCenter)
            x = layout.Width > 0 ? layout.X + (layout.Width - line.width) / 2 : layout.X - line.width / 2;
        else if (align == StringAlignmentFar)
            x = layout.Width > 0 ? layout.X + layout.Width - pad - line.width : layout.X - pad - line.width;
        // Cairo places glyphs by their baseline, hence the ascent below the line's top.
        const double baseline = top + li * lineHeight + ascent;
        if (!line.cells.empty()) anyText = true;
        boxLeft = std::min(boxLeft, x - pad);
        boxRight = std::max(boxRight, x + line.width + pad);
        const double lineStart = x;
        // No face matches -1, so each line with cells opens a new run before any glyph is added.
        int currentFace = -1;
        for (const Cell& c : line.cells) {
            if (c.face != currentFace) {
                out.runs.push_back(GlyphRun{c.face == 0 ? primary : fallback, {}});
                currentFace = c.face;
            }
            // Spaces and tabs move x on without producing a glyph, so a run may hold no glyphs.
            if (!IsSpace(c.ch)) out.runs.back().glyphs.push_back(cairo_glyph_t{c.index, x, baseline});
            x += c.advance;
            ++out.codepointsFitted;
        }
        // Lines of zero measured width get no bar. The bar starts a tenth of an em below the
        // baseline and is at least one pixel thick.
        if (line.width > 0 && (font.GetStyle() & FontStyleUnderline) != 0)
            out.decorations.emplace_back(static_cast<REAL>(lineStart), static_cast<REAL>(baseline + em * 0.1),
                                         static_cast<REAL>(line.width), static_cast<REAL>(underlineThick));
        if (line.width > 0 && (font.GetStyle() & FontStyleStrikeout) != 0)
            out.decorations.emplace_back(static_cast<REAL>(lineStart),
                                         static_cast<REAL>(baseline - em * 0.28),
                                         static_cast<REAL>(line.width), static_cast<REAL>(underlineThick));
    }
    out.linesFilled = static_cast<INT>(lines.size());
    // Text without cells gets a zero-size box at the layout corner. Its lines still count unless
    // the string is empty, so a single line feed reports two when the height allows.
    if (!anyText) {
        out.box = RectF(layout.X, layout.Y, 0, 0);
        out.linesFilled = text.empty() ? 0 : out.linesFilled;
    } else {
        out.box = RectF(static_cast<REAL>(boxLeft), static_cast<REAL>(top),
                        static_cast<REAL>(boxRight - boxLeft), static_cast<REAL>(total));
    }
    return true;
}

}  // namespace Gdiplus::detail

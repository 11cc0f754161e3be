// Internal to the vector drawing layer: lays a string out for DrawString, MeasureString and
// GraphicsPath::AddString alike, so that measured boxes, drawn text and text outlines agree. Lines break at
// "\n", and within a bounded layout width at spaces or between CJK characters unless wrapping is off; each
// line is padded by a sixth of the em on both sides (none for the typographic format); the first baseline
// lies the cell ascent below the top. Advances are unhinted. Any thread.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <cairo.h>

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus::detail {

class FaceEntry;

struct GlyphRun {
    std::shared_ptr<const FaceEntry> face;
    std::vector<cairo_glyph_t> glyphs;  // positions in layout coordinates, on the baseline
};

struct StringLayoutResult {
    std::vector<GlyphRun> runs;
    std::vector<RectF> decorations;  // underline and strike-out bars
    RectF box;                       // what MeasureString reports
    REAL emPixels = 0;
    INT codepointsFitted = 0;
    INT linesFilled = 0;
};

// The layout rectangle's width or height of 0 means unbounded in that direction (a point origin). The format
// may be null (the default format). False when the font is unusable.
bool LayoutString(std::wstring_view text, const Font& font, const RectF& layout, const StringFormat* format,
                  StringLayoutResult& out);

// Font options for the text rendering hint: grey or no anti-aliasing, never hinted metrics.
cairo_font_options_t* CreateFontOptions(bool antialias, bool gridFit);

}  // namespace Gdiplus::detail

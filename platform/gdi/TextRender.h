// Draws text into pixel memory: glyph coverage blended with the text colour, an optional opaque background
// over the text cell, underline and strike-out, all clipped to a list of rectangles. Independent of device
// contexts: a DC hands over its pixels, clip rectangles (device coordinates) and state. The caller's thread;
// the memory is used by one thread at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/WinTypes.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TextLayout.h"

namespace gdi {

struct TextRunStyle {
    POINT origin;  // top-left of the run's cell, in surface pixels
    COLORREF textColor = 0;
    bool opaque = false;  // fill the cell with backColor first (OPAQUE background mode)
    COLORREF backColor = 0xFFFFFF;
    // Rectangles drawing may touch, not overlapping (a region's rectangles). Null: the whole surface; a
    // non-null pointer with a count of 0 draws nothing.
    const RECT* clipRects = nullptr;
    std::size_t clipCount = 0;
    int tabWidth = 0;      // > 0: a tab moves the pen to the next multiple of it
    int prefixIndex = -1;  // character underlined for an "&" prefix, or -1
};

// Draws one line of text; returns its advance width. 32- and 24-bit memory is blended directly (the alpha
// byte of 32-bit pixels is left as it was); other depths go through the surface's row conversion.
int DrawTextRun(const PixelView& target, const FontInstance& font, std::wstring_view text,
                const TextRunStyle& style);

// Draws the lines of a DrawText layout. The style's origin is ignored (each line has its own) and its clip
// list is further limited to the layout's rectangle unless the layout does not clip. Nothing is drawn for
// DT_CALCRECT.
void DrawTextLayout(const PixelView& target, const FontInstance& font, const TextLayout& layout,
                    const TextRunStyle& style);

}  // namespace gdi

// The lyric pages' previews draw their sample text outlined: the outline at the eight neighbouring pixels,
// then the fill on top.
#pragma once

#include "platform/gdiplus/Gdiplus.h"

namespace lyrictools {

// Draws text outlined, clipped to the part [from, to] (fractions of its width) of box. bounds is the text's
// measured path bounds, whose offset is taken out so the text's ink starts at the box's corner.
void DrawOutlinedPart(Gdiplus::Graphics& g, const wchar_t* text, const Gdiplus::RectF& box,
                      const Gdiplus::RectF& bounds, const Gdiplus::Font& font, float from, float to,
                      const Gdiplus::Brush& fill, const Gdiplus::Brush& outline);

}  // namespace lyrictools

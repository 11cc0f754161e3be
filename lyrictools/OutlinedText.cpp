/*
 * Paints one horizontal slice of an outlined text through a clip, so two calls with adjoining
 * parts and different brushes give a line in two colours.
 */
#include "lyrictools/OutlinedText.h"

#include <cwchar>

namespace lyrictools {

void DrawOutlinedPart(Gdiplus::Graphics& g, const wchar_t* text, const Gdiplus::RectF& box,
                      const Gdiplus::RectF& bounds, const Gdiplus::Font& font, float from, float to,
                      const Gdiplus::Brush& fill, const Gdiplus::Brush& outline) {
    // With a box at X 10 and 200 wide, from 0.25 to 0.5 clips to X 60 and a width of 50.
    g.SetClip(Gdiplus::RectF(box.X + box.Width * from, box.Y, box.Width * (to - from), box.Height));
    const Gdiplus::PointF origin(box.X - bounds.X, box.Y - bounds.Y);
    static constexpr float kOffsets[8][2] = {{1, 0},   {-1, 0}, {0, 1},  {0, -1},
                                             {-1, -1}, {1, 1},  {1, -1}, {-1, 1}};
    const auto length = static_cast<INT>(std::wcslen(text));
    for (const auto& o : kOffsets)
        g.DrawString(text, length, &font, Gdiplus::PointF(origin.X + o[0], origin.Y + o[1]), &outline);
    g.DrawString(text, length, &font, origin, &fill);
    g.ResetClip();
}

}  // namespace lyrictools

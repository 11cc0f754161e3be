// The outlined shapes the grade view draws with the vector drawing layer: a path filled over its outline,
// the round-ended bars of notes and sung stretches, and the ball. Called from the frame tick's thread only.
#pragma once

#include <cstdint>

#include "platform/gdiplus/Gdiplus.h"

namespace gradeview {

// Strokes the path's outline with a round-joined pen of border (skipped when border is transparent), then
// fills the path over it. Colours are ARGB.
void FillOutlined(Gdiplus::Graphics& g, const Gdiplus::GraphicsPath& path, std::uint32_t fill,
                  std::uint32_t border, Gdiplus::REAL borderWidth);

// A bar with round ends over r; narrower than it is high, it is a circle.
void AddCapsule(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r);

// The bar of AddCapsule, drawn by FillOutlined.
void FillCapsule(Gdiplus::Graphics& g, const Gdiplus::RectF& r, std::uint32_t fill, std::uint32_t border,
                 Gdiplus::REAL borderWidth);

// The ellipse in r filled, then outlined with a pen of border (skipped when border is transparent).
void FillDisc(Gdiplus::Graphics& g, const Gdiplus::RectF& r, std::uint32_t fill, std::uint32_t border,
              Gdiplus::REAL borderWidth);

}  // namespace gradeview

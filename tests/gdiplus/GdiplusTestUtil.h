// Helpers for the vector drawing tests: reading pixels of a Bitmap as straight ARGB.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/gdiplus/Gdiplus.h"

namespace gdiplus_test {

inline Gdiplus::Color PixelAt(const Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color c;
    (void)bitmap.GetPixel(x, y, &c);
    return c;
}

inline bool Near(const Gdiplus::Color& c, int a, int r, int g, int b, int tolerance = 2) {
    return std::abs(c.GetA() - a) <= tolerance && std::abs(c.GetR() - r) <= tolerance &&
           std::abs(c.GetG() - g) <= tolerance && std::abs(c.GetB() - b) <= tolerance;
}

inline std::string Describe(const Gdiplus::Color& c) {
    return "argb(" + std::to_string(c.GetA()) + "," + std::to_string(c.GetR()) + "," +
           std::to_string(c.GetG()) + "," + std::to_string(c.GetB()) + ")";
}

}  // namespace gdiplus_test

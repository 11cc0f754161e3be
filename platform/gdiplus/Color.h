// An ARGB colour (alpha in the top byte, then red, green, blue), straight, not premultiplied, with the
// conversions to and from the 0x00BBGGRR COLORREF of the GDI side. Value type; any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Color {
public:
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Transparent = 0x00FFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        Yellow = 0xFFFFFF00,
        Gray = 0xFF808080,
    };
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };

    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    Color(ARGB argb) : m_argb(argb) {}  // NOLINT: implicit, as callers pass ARGB words where a Color is taken

    BYTE GetA() const { return static_cast<BYTE>(m_argb >> AlphaShift); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> RedShift); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> GreenShift); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb >> BlueShift); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }

    // Opaque colour from a COLORREF.
    void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
    COLORREF ToCOLORREF() const {
        return static_cast<COLORREF>(GetR()) | (static_cast<COLORREF>(GetG()) << 8) |
               (static_cast<COLORREF>(GetB()) << 16);
    }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (static_cast<ARGB>(a) << AlphaShift) | (static_cast<ARGB>(r) << RedShift) |
               (static_cast<ARGB>(g) << GreenShift) | (static_cast<ARGB>(b) << BlueShift);
    }

    bool operator==(const Color& other) const { return m_argb == other.m_argb; }

private:
    ARGB m_argb = Black;
};

}  // namespace Gdiplus

// A tiny paintable bitmap for drawing tests: a memory DC over a top-down 32-bit DIB section, with pixel reads
// and an ASCII picture of where one colour landed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"

namespace gditest {

class Canvas {
public:
    Canvas(int width, int height, COLORREF background = RGB(0, 0, 0), int bpp = 32)
        : m_width(width), m_height(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
        m_dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<std::uint8_t*>(bits);
        m_bpp = bpp;
        m_old = SelectObject(m_dc, m_bitmap);
        gdi::FillSolidRect(m_dc, RECT{0, 0, width, height}, background);
    }
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    std::uint8_t* Bits() const { return m_bits; }
    int Stride() const { return gdi::DibStride(m_width, m_bpp); }

    COLORREF At(int x, int y) const {
        const std::uint8_t* p = m_bits + static_cast<std::ptrdiff_t>(y) * Stride() + x * (m_bpp / 8);
        return RGB(p[2], p[1], p[0]);
    }
    // One line per row: '#' where the pixel equals ink, '.' elsewhere.
    std::string Map(COLORREF ink) const {
        std::string s;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) s += At(x, y) == ink ? '#' : '.';
            s += '\n';
        }
        return s;
    }

private:
    int m_width, m_height, m_bpp = 32;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    std::uint8_t* m_bits = nullptr;
};

// Joins picture rows written one per argument.
inline std::string Pic(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}

}  // namespace gditest

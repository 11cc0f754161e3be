// Pixel memory of the drawing layer: a Surface owns (or borrows) rows of 1, 4, 8, 16, 24 or 32 bits per
// pixel, top-down or bottom-up, with rows padded to 4 bytes as bitmaps are; a PixelView is the non-owning
// description every pixel loop works on. Row helpers convert a run of pixels to and from 0xAARRGGBB words so
// that the generic paths choose the format once per row. A surface is used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/WinTypes.h"

namespace gdi {

// Row y counts from the top of the picture; the pitch is negative for bottom-up memory.
struct PixelView {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t pitch = 0;
    int width = 0;
    int height = 0;
    int bpp = 32;
    const std::uint32_t* palette = nullptr;  // 0xAARRGGBB entries for depths of 8 or less
    bool rgb565 = false;                     // 16-bit pixels are 5-5-5 unless this is set

    std::uint8_t* Row(int y) const { return top + pitch * y; }
    bool Empty() const { return top == nullptr || width <= 0 || height <= 0; }
};

// Bytes in one row of a bitmap, padded to 4 bytes.
inline int DibStride(int width, int bpp) {
    return static_cast<int>(((static_cast<std::int64_t>(width) * bpp + 31) / 32) * 4);
}

// COLORREF (0x00BBGGRR) and pixel words (0xAARRGGBB in memory order B, G, R, A).
inline std::uint32_t ColorToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF PixelToColor(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

class Surface {
public:
    // Zero-filled memory of the given size and depth. A mono bitmap gets the black/white table. nullptr when
    // the size is out of range or memory cannot be had.
    static std::shared_ptr<Surface> Create(int width, int height, int bpp, bool topDown);
    // Borrowed memory (a window's backing store): the caller keeps it alive longer than the surface.
    static std::shared_ptr<Surface> Wrap(void* bits, int width, int height, int bpp, int stride,
                                         bool topDown);

    int Width() const { return m_view.width; }
    int Height() const { return m_view.height; }
    int BitsPerPixel() const { return m_view.bpp; }
    int Stride() const { return m_stride; }
    bool TopDown() const { return m_topDown; }
    // The first byte of the memory (the bottom row of a bottom-up surface).
    std::uint8_t* Bits() const { return m_bits; }
    std::size_t ByteSize() const {
        return static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(Height());
    }
    const PixelView& View() const { return m_view; }

    std::array<std::uint32_t, 256>& Palette() { return m_palette; }
    int PaletteSize() const { return m_view.bpp <= 8 ? (1 << m_view.bpp) : 0; }
    void SetRgb565(bool on) { m_view.rgb565 = on; }

    // A device-dependent monochrome bitmap takes its two colours from the DC it is drawn through; a DIB
    // section's mono rows take them from its own colour table.
    bool IsDibSection() const { return m_dibSection; }
    void SetDibSection(bool on) { m_dibSection = on; }

private:
    Surface() = default;
    void Init(std::uint8_t* bits, int width, int height, int bpp, int stride, bool topDown);

    std::unique_ptr<std::uint8_t[]> m_owned;
    std::uint8_t* m_bits = nullptr;
    int m_stride = 0;
    bool m_topDown = false;
    bool m_dibSection = false;
    std::array<std::uint32_t, 256> m_palette{};
    PixelView m_view;
};

// Reads n pixels of row y from column x as 0xAARRGGBB words (24-bit and palette pixels get alpha 0). Mono
// rows read as their palette colours.
void LoadRow(const PixelView& v, int x, int y, int n, std::uint32_t* out);
// Writes n words to row y from column x. Mono rows take bit 1 for any word whose colour part is nonzero,
// which is what the monochrome raster paths hand over (0 or 0xFFFFFF); palette depths of 4 and 8 bits take
// the nearest palette entry.
void StoreRow(const PixelView& v, int x, int y, int n, const std::uint32_t* in);
// Reads n mono pixels as 0 (bit clear) or 0xFFFFFF (bit set), regardless of the colour table.
void LoadMonoBits(const PixelView& v, int x, int y, int n, std::uint32_t* out);

// Nearest of black and white for a mono destination.
inline std::uint32_t MonoOf(std::uint32_t pixel) {
    const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 3 * 128 ? 0xFFFFFFu : 0u;
}

}  // namespace gdi

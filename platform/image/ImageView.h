// A borrowed, read-only view of pixels in memory: blue-green-red (3 bytes) or blue-green-red-alpha (4 bytes)
// per pixel, rows top-down or bottom-up, with any row stride. Encoders and conversions take pictures through
// it, so a decoded frame, a pipeline buffer (24-bit, bottom-up, packed rows) and a DIB (rows padded to 4
// bytes) all encode without a copy. The viewed memory must outlive the view. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace image {

struct ImageView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;   // 3: B, G, R; 4: B, G, R, A
    std::size_t stride = 0;  // bytes from one row to the next in memory
    bool bottomUp = false;   // the first row in memory is the bottom row of the picture

    // Row y counted from the top of the picture.
    const std::uint8_t* Row(int y) const {
        const int memoryRow = bottomUp ? height - 1 - y : y;
        return pixels + static_cast<std::size_t>(memoryRow) * stride;
    }
    bool Valid() const;

    // 32-bit BGRA rows, top-down, packed (a decoded frame).
    static ImageView Bgra(const std::uint8_t* pixels, int width, int height);
    // The video pipeline's layout: 24-bit BGR, bottom-up, width x height x 3 bytes with no row padding.
    static ImageView Bgr24BottomUp(const std::uint8_t* pixels, int width, int height);
    // A bottom-up DIB of 24 or 32 bits whose rows are padded to a multiple of 4 bytes.
    static ImageView Dib(const std::uint8_t* pixels, int width, int height, int bitsPerPixel);
};

}  // namespace image

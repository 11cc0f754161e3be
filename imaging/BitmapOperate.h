// CBitmapOperate: blends one bitmap (an effect frame) into another (the output frame) pixel by pixel, by
// colour key, saturating addition or a bitwise operation. Both bitmaps are bottom-up pixel buffers of 24 or
// 32 bits per pixel in the video pipeline's layout: rows packed at width x bytes per pixel, for any width.
// One instance lives for one blend on the thread that made it (the frame tick on the UI thread).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"

// Combine modes.
constexpr int BLEND_AND = 1;
constexpr int BLEND_OR = 2;
constexpr int BLEND_XOR = 4;
constexpr int BLEND_ADD = 8;        // saturating addition
constexpr int BLEND_SUBTRACT = 16;  // source minus destination, clamped at 0
constexpr int BLEND_MULTIPLY = 32;  // plain product, clamped at 255
constexpr int BLEND_COLORKEY = 96;  // copy the source except pixels within +-10 of the key colour

class CBitmapOperate {
public:
    CBitmapOperate() = default;
    ~CBitmapOperate() = default;
    CBitmapOperate(const CBitmapOperate&) = delete;
    CBitmapOperate& operator=(const CBitmapOperate&) = delete;

    // The blends use the widest vector instructions the processor has, up to this width in bits (512, 256, or
    // 128 for the baseline), so that tests and benchmarks can run every path on one machine. Process-wide.
    static void LimitVectorWidth(int bits);

    // Bytes in one row: the pipeline packs rows without padding, so a 24-bit row of an odd width ends where
    // the next one starts (for 32 bits this equals the padded DIB stride).
    static int RowStride(int width, int bitsPerPixel);

    // Builds the row tables (entry 0 is the top image row, the last in memory). 0, and nothing built, when
    // either rectangle has no width or height; otherwise 1.
    int Attach(const RECT& srcRect, const RECT& dstRect, int srcBitsPerPixel, int dstBitsPerPixel,
               const BYTE* srcPixels, BYTE* dstPixels);

    // Blends the common area of the two rectangles through the tables Attach built; the pixel pointers are
    // not used again. The key colour (0x00BBGGRR) matters only for the colour-key mode. A fourth byte per
    // pixel is never touched.
    void Combine(const RECT& srcRect, const RECT& dstRect, int srcBitsPerPixel, int dstBitsPerPixel,
                 const BYTE* srcPixels, BYTE* dstPixels, int mode, BOOL keyEnabled, COLORREF keyColor);

private:
    std::vector<BYTE*> m_dstRows;
    std::vector<const BYTE*> m_srcRows;
    int m_dstRowBytes = 0;
    int m_srcRowBytes = 0;
};

// Picture scaling for the stretch blits: nearest-pixel index maps (COLORONCOLOR) and the smooth scaler
// (HALFTONE: area averaging along an axis that shrinks, bilinear along one that grows), separable, in fixed
// point with the weights of every column and row computed once per call. Also the conversion for the video
// pipeline's packed 24-bit pictures (no row padding, any width). Any thread; no shared state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Surface.h"

namespace gdi {

// For each of dstLen output positions, the source position (0 .. srcLen - 1) whose centre is nearest;
// reversed when mirrored.
std::vector<int> NearestMap(int srcLen, int dstLen, bool mirror);

struct SmoothScale {
    PixelView src;  // 24 or 32 bits per pixel
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    PixelView dst;  // 24 or 32 bits per pixel
    int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
    bool mirrorX = false, mirrorY = false;
    // The part of the destination rectangle to produce, relative to (dstX, dstY); the whole of it when empty.
    RECT window{};
};

// Scales src's rectangle onto dst's, writing only the window. The source rectangle must lie inside src.
void ScaleSmooth(const SmoothScale& job);

enum class PackedScale { Nearest, Smooth };

// Scales a packed 24-bit picture (rows of width * 3 bytes, no padding; either orientation, the same for both
// buffers) to another size. Writes exactly dstWidth * dstHeight * 3 bytes. False when a buffer is missing or
// a size is not positive.
bool ScalePackedBgr24(const std::uint8_t* src, int srcWidth, int srcHeight, std::uint8_t* dst, int dstWidth,
                      int dstHeight, PackedScale mode);

}  // namespace gdi

// A decoded picture: its size, its source format and one or more frames of 32-bit BGRA pixels, rows top-down,
// width x height x 4 bytes each. Every frame of an animated GIF is already composed onto the full canvas
// (disposal applied), so a frame can be drawn on its own; the frame's own rectangle, delay and disposal are
// kept for callers that animate it themselves. A value type owned by whoever loaded it; not shared between
// threads without the owner's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImageView.h"

namespace image {

// What happens to a GIF frame's rectangle before the next frame is drawn.
enum class FrameDisposal : int {
    None = 0,        // unspecified: leave it
    Keep = 1,        // leave it
    Background = 2,  // clear the rectangle (to transparent)
    Previous = 3,    // restore what was under the frame
};

struct PictureFrame {
    std::vector<std::uint8_t> pixels;  // BGRA, top-down, canvas width x height x 4
    // Delay before the next frame in milliseconds: the file's hundredths of a second x 10, 0 when it gave
    // none.
    int delayMs = 0;
    bool hasDelay = false;  // a GIF graphic control extension came with this frame
    FrameDisposal disposal = FrameDisposal::None;
    int left = 0, top = 0, width = 0, height = 0;  // the frame's own rectangle on the canvas
    int transparentIndex = -1;                     // the frame's transparent palette index, -1 when none
};

struct Picture {
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Unknown;
    int sourceBitsPerPixel = 0;  // the depth stored in the file (8 for palette pictures)
    std::vector<PictureFrame> frames;
    // Some pixel of some frame is not fully opaque (alpha channel, transparent index, uncovered GIF canvas).
    bool hasAlpha = false;
    // The file names one colour as transparent: a GIF transparent index, a PNG tRNS entry or colour.
    bool hasTransparentColor = false;
    int transparentIndex = -1;           // palette index of that colour, -1 when it is not a palette entry
    COLORREF transparentColor = 0;       // 0x00BBGGRR like RGB()
    std::vector<std::uint32_t> palette;  // source palette as 0xAARRGGBB, empty for true-colour files

    bool Empty() const { return frames.empty() || width <= 0 || height <= 0; }
    int FrameCount() const { return static_cast<int>(frames.size()); }
    // A view of frame i (the first frame when i is out of range); an invalid view when empty.
    ImageView View(int frame = 0) const;
};

// A one-frame picture holding a copy of the given pixels (alpha 255 for 3-byte pixels).
Picture PictureFromView(const ImageView& view);

}  // namespace image

// Loading pictures from a file or from memory. The format is found from the content (ImageFormat.h), never
// from the name. Every size read from the data is checked with 64-bit arithmetic against the limits below
// before anything is allocated; truncated and corrupt data fail with an ImageStatus. Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/ImageFormat.h"
#include "platform/image/ImageStatus.h"
#include "platform/image/Picture.h"

namespace image {

struct LoadOptions {
    int maxDimension = 16384;               // per side
    std::uint64_t maxPixels = 64ull << 20;  // canvas pixels summed over all frames
    // GIF: canvas pixels summed over all frames (4 bytes each once decoded, 128 MiB). Each frame of a GIF
    // becomes a whole canvas however few bytes it takes in the file, so a file of a few kilobytes can ask
    // for hundreds of megabytes; one beyond this is refused with an Error line.
    std::uint64_t maxGifPixels = 32ull << 20;
    std::uint64_t maxFileBytes = 256ull << 20;  // files above this are refused unread
    // When not Unknown, the content must be of this format (a caller trying "GIF, then PNG, then JPEG").
    ImageFormat onlyFormat = ImageFormat::Unknown;
    // GIF: decode only the first frame (a still picture or a thumbnail).
    bool firstFrameOnly = false;
};

ImageStatus Load(const std::string& path, Picture& out, const LoadOptions& options = {});
ImageStatus LoadFromMemory(const std::uint8_t* data, std::size_t size, Picture& out,
                           const LoadOptions& options = {});

}  // namespace image

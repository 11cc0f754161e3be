// Picture file formats and their detection from the first bytes of the content (never from a file name). The
// numbers are the picture library's own numbering that the program stores and compares. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace image {

enum class ImageFormat : int {
    Unknown = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4,
    Tga = 7,
};

// The format the bytes are in, Unknown when none. TGA has no signature: it is only taken when no other format
// matches and its header is self-consistent.
ImageFormat DetectImageFormat(const std::uint8_t* data, std::size_t size);

const char* ImageFormatName(ImageFormat format);

}  // namespace image

/*
 * Tells the picture format by comparing the leading bytes with known signatures, and gives the
 * formats printable names. In the signature checks the size is tested before the bytes are read,
 * so data too short for one signature falls through to the next check.
 */
#include "platform/image/ImageFormat.h"

#include <cstring>

#include "platform/image/CodecInternals.h"

namespace image {

ImageFormat DetectImageFormat(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return ImageFormat::Unknown;
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
    // Accepts exactly the two versions GIF87a and GIF89a.
    if (size >= 6 && std::memcmp(data, "GIF8", 4) == 0 && (data[4] == '7' || data[4] == '9') &&
        data[5] == 'a')
        return ImageFormat::Gif;
    // Two bytes decide here, so even plain text beginning with "BM" is reported as Bmp.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::Bmp;
    if (detail::LooksLikeTga(data, size)) return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp:
            return "BMP";
        case ImageFormat::Gif:
            return "GIF";
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Tga:
            return "TGA";
        case ImageFormat::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace image

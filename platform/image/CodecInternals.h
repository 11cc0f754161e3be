// Shared pieces of the decoders and encoders inside platform/image: a bounds-checked little-endian reader and
// the size checks every decoder runs before it allocates. Not part of the library's interface. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/ImageLoader.h"

namespace image::detail {

// Reads little-endian values from a buffer; every read fails instead of passing the end.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }
    const std::uint8_t* Current() const { return m_data + m_pos; }

    bool Seek(std::size_t pos) {
        if (pos > m_size) return false;
        m_pos = pos;
        return true;
    }
    bool Skip(std::uint64_t n) {
        if (n > Remaining()) return false;
        m_pos += static_cast<std::size_t>(n);
        return true;
    }
    bool U8(std::uint8_t& v) {
        if (Remaining() < 1) return false;
        v = m_data[m_pos++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (Remaining() < 2) return false;
        v = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (Remaining() < 4) return false;
        v = static_cast<std::uint32_t>(m_data[m_pos]) | (static_cast<std::uint32_t>(m_data[m_pos + 1]) << 8) |
            (static_cast<std::uint32_t>(m_data[m_pos + 2]) << 16) |
            (static_cast<std::uint32_t>(m_data[m_pos + 3]) << 24);
        m_pos += 4;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Checks a size read from a file against the options: each side 1..maxDimension, and the running pixel total
// (frames already accepted plus this one) within maxPixels.
ImageStatus CheckDimensions(std::int64_t width, std::int64_t height, const LoadOptions& options,
                            std::uint64_t pixelsSoFar = 0);

// Sets hasAlpha from the frames' pixels.
void UpdateHasAlpha(Picture& picture);

inline COLORREF ColorRefFromArgb(std::uint32_t argb) {
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

ImageStatus DecodeBmp(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out);
ImageStatus DecodeTga(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out);
ImageStatus DecodeGif(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out);
ImageStatus DecodePng(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out);
ImageStatus DecodeJpeg(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out);

// True when the 18-byte TGA header at data is self-consistent.
bool LooksLikeTga(const std::uint8_t* data, std::size_t size);

}  // namespace image::detail

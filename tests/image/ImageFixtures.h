// Small pictures written byte by byte for the image tests, so the decoders are checked against files built
// independently of them, and helpers to read decoded pixels. Test thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/Picture.h"

namespace image_fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void Put8(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
}
inline void Put16(Bytes& b, unsigned v) {
    Put8(b, v & 0xFF), Put8(b, (v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF), Put16(b, v >> 16);
}
inline void Append(Bytes& b, std::initializer_list<unsigned> values) {
    for (unsigned v : values) Put8(b, v);
}

// Pixel (x, y) of frame f as 0xAARRGGBB.
inline std::uint32_t PixelAt(const image::Picture& p, int x, int y, int f = 0) {
    const std::uint8_t* px =
        p.frames[static_cast<std::size_t>(f)].pixels.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
    return (static_cast<std::uint32_t>(px[3]) << 24) | (static_cast<std::uint32_t>(px[2]) << 16) |
           (static_cast<std::uint32_t>(px[1]) << 8) | px[0];
}

// BMP file and info headers (40 bytes) for an uncompressed or RLE picture; offBits follows the palette.
inline Bytes BmpHeader(int width, int height, int bpp, std::uint32_t compression, int paletteEntries,
                       std::uint32_t imageBytes) {
    Bytes b;
    const std::uint32_t offBits = 54 + static_cast<std::uint32_t>(paletteEntries) * 4;
    Append(b, {'B', 'M'});
    Put32(b, offBits + imageBytes);
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bpp));
    Put32(b, compression);
    Put32(b, imageBytes);
    Put32(b, 0), Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(paletteEntries));
    Put32(b, 0);
    return b;
}

// Packs codes of the given widths, least significant bit first, into GIF sub-blocks (with the terminator).
class GifCodeWriter {
public:
    void Code(unsigned code, int width) {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    Bytes SubBlocks() {
        if (m_count > 0) m_bytes.push_back(static_cast<std::uint8_t>(m_bits & 0xFF)), m_count = 0, m_bits = 0;
        Bytes out;
        for (std::size_t i = 0; i < m_bytes.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, m_bytes.size() - i);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), m_bytes.begin() + static_cast<long>(i),
                       m_bytes.begin() + static_cast<long>(i + n));
        }
        out.push_back(0);
        return out;
    }

private:
    Bytes m_bytes;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

// Image data with minimum code size 2 written as plain literals: a clear code before every second index keeps
// the code width at 3 bits, so no dictionary entry is ever used.
inline Bytes GifLiteralData(const std::vector<unsigned>& indices) {
    GifCodeWriter w;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) w.Code(4, 3);
        w.Code(indices[i], 3);
    }
    w.Code(5, 3);
    Bytes out{2};
    const Bytes blocks = w.SubBlocks();
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// Real LZW compression with a growing dictionary (code widths up to 12 bits, a clear code when it is full).
inline Bytes GifLzwData(const std::vector<unsigned>& indices, int minCodeSize) {
    GifCodeWriter w;
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    int width = minCodeSize + 1;
    unsigned next = clear + 2;
    std::map<std::pair<unsigned, unsigned>, unsigned> dictionary;
    auto emit = [&](unsigned code) {
        w.Code(code, width);
        if (next >= (1u << width) && width < 12) ++width;
    };
    emit(clear);
    unsigned current = indices.at(0);
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto key = std::make_pair(current, indices[i]);
        if (auto it = dictionary.find(key); it != dictionary.end()) {
            current = it->second;
            continue;
        }
        emit(current);
        if (next >= 4095) {
            emit(clear);
            dictionary.clear();
            next = clear + 2;
            width = minCodeSize + 1;
        } else {
            dictionary[key] = next++;
        }
        current = indices[i];
    }
    emit(current);
    emit(end);
    Bytes out{static_cast<std::uint8_t>(minCodeSize)};
    const Bytes blocks = w.SubBlocks();
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

inline void GifHeader(Bytes& b, int width, int height,
                      const std::vector<std::uint32_t>& palette /* 0xRRGGBB */) {
    Append(b, {'G', 'I', 'F', '8', '9', 'a'});
    Put16(b, static_cast<unsigned>(width));
    Put16(b, static_cast<unsigned>(height));
    int sizeBits = 0;
    while ((2u << sizeBits) < palette.size()) ++sizeBits;
    Put8(b, 0x80u | static_cast<unsigned>(sizeBits));
    Put8(b, 0), Put8(b, 0);
    for (std::size_t i = 0; i < (2u << sizeBits); ++i) {
        const std::uint32_t c = i < palette.size() ? palette[i] : 0;
        Append(b, {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
    }
}

inline void GifControl(Bytes& b, int disposal, unsigned delayCs, int transparentIndex) {
    Append(b, {0x21, 0xF9, 4});
    Put8(b, static_cast<unsigned>(disposal << 2) | (transparentIndex >= 0 ? 1u : 0u));
    Put16(b, delayCs);
    Put8(b, transparentIndex >= 0 ? static_cast<unsigned>(transparentIndex) : 0u);
    Put8(b, 0);
}

inline void GifImage(Bytes& b, int left, int top, int width, int height, const Bytes& data,
                     bool interlaced = false) {
    Put8(b, 0x2C);
    Put16(b, static_cast<unsigned>(left)), Put16(b, static_cast<unsigned>(top));
    Put16(b, static_cast<unsigned>(width)), Put16(b, static_cast<unsigned>(height));
    Put8(b, interlaced ? 0x40 : 0);
    b.insert(b.end(), data.begin(), data.end());
}

}  // namespace image_fixtures

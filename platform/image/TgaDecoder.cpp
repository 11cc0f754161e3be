// TGA reading: colour-mapped, true-colour and grey pictures, plain or run-length encoded, 8 to 32 bits, any
// origin corner, with the alpha channel kept.
#include <algorithm>
#include <cstring>

#include "platform/image/CodecInternals.h"

namespace image::detail {

namespace {

struct TgaHeader {
    std::uint8_t idLength = 0, colorMapType = 0, imageType = 0;
    std::uint16_t mapFirst = 0, mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t width = 0, height = 0;
    std::uint8_t depth = 0, descriptor = 0;
};

TgaHeader ParseHeader(const std::uint8_t* d) {
    TgaHeader h;
    h.idLength = d[0], h.colorMapType = d[1], h.imageType = d[2];
    h.mapFirst = static_cast<std::uint16_t>(d[3] | (d[4] << 8));
    h.mapLength = static_cast<std::uint16_t>(d[5] | (d[6] << 8));
    h.mapEntryBits = d[7];
    h.width = static_cast<std::uint16_t>(d[12] | (d[13] << 8));
    h.height = static_cast<std::uint16_t>(d[14] | (d[15] << 8));
    h.depth = d[16], h.descriptor = d[17];
    return h;
}

bool ValidEntryBits(std::uint8_t bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool HeaderConsistent(const TgaHeader& h) {
    if (h.colorMapType > 1 || h.width == 0 || h.height == 0) return false;
    if ((h.descriptor & 0xC0) != 0) return false;  // interleaving was never used
    if (h.colorMapType == 1 && (!ValidEntryBits(h.mapEntryBits) || h.mapLength == 0)) return false;
    switch (h.imageType & ~8) {
        case 1:
            return h.colorMapType == 1 && h.depth == 8;
        case 2:
            return ValidEntryBits(h.depth);
        case 3:
            return h.depth == 8 || h.depth == 16;
        default:
            return false;
    }
}

// A colour of 15 to 32 bits in the file's little-endian B, G, R(, A) or 1-5-5-5 layout, as 0xAARRGGBB.
// useAlpha decides whether the file's alpha bits count; without, the colour is opaque.
std::uint32_t ReadColor(const std::uint8_t* p, int bits, bool useAlpha) {
    if (bits == 15 || bits == 16) {
        const unsigned v = static_cast<unsigned>(p[0] | (p[1] << 8));
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        const unsigned a = bits == 16 && useAlpha ? ((v & 0x8000) ? 255u : 0u) : 255u;
        return (a << 24) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
               ((b << 3) | (b >> 2));
    }
    const std::uint32_t a = bits == 32 && useAlpha ? p[3] : 255u;
    return (a << 24) | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
           p[0];
}

// Unpacks run-length packets into pixelCount stored values at out; a packet's count is cut to the pixels
// left. Without out the packets are only walked, so a stream that ends before the picture does is found
// before anything of the picture's size is allocated. False when the data ends first.
bool ReadRlePixels(ByteReader r, std::size_t pixelCount, std::size_t bytesPerPixel, std::uint8_t* out) {
    std::size_t done = 0;
    while (done < pixelCount) {
        std::uint8_t packet = 0;
        if (!r.U8(packet)) return false;
        const std::size_t count = std::min<std::size_t>((packet & 0x7Fu) + 1u, pixelCount - done);
        const std::size_t stored = packet & 0x80 ? bytesPerPixel : count * bytesPerPixel;
        if (r.Remaining() < stored) return false;
        if (out != nullptr) {
            std::uint8_t* o = out + done * bytesPerPixel;
            if (packet & 0x80) {
                for (std::size_t i = 0; i < count; ++i)
                    std::memcpy(o + i * bytesPerPixel, r.Current(), stored);
            } else {
                std::memcpy(o, r.Current(), stored);
            }
        }
        (void)r.Skip(stored);
        done += count;
    }
    return true;
}

}  // namespace

bool LooksLikeTga(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 18) return false;
    return HeaderConsistent(ParseHeader(data));
}

ImageStatus DecodeTga(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out) {
    if (size < 18) return ImageStatus::Fail(ImageError::Truncated, "header is cut short");
    const TgaHeader h = ParseHeader(data);
    if (!HeaderConsistent(h)) return ImageStatus::Fail(ImageError::Corrupt, "inconsistent header");
    if (ImageStatus s = CheckDimensions(h.width, h.height, options); !s.ok()) return s;
    ByteReader r(data, size);
    if (!r.Skip(18u + h.idLength)) return ImageStatus::Fail(ImageError::Truncated, "data ends in the header");

    const int alphaBits = h.descriptor & 0x0F;
    const int kind = h.imageType & ~8;
    const bool rle = (h.imageType & 8) != 0;
    // 16-bit colours carry alpha only when the descriptor says so; 32-bit ones always store it, but writers
    // disagree on the descriptor, so an alpha channel of all zeros is taken as absent below.
    const bool alpha16 = alphaBits > 0;

    if (h.colorMapType == 1) {
        const std::size_t entryBytes = (h.mapEntryBits + 7u) / 8u;
        if (r.Remaining() < entryBytes * h.mapLength)
            return ImageStatus::Fail(ImageError::Truncated, "data ends in the colour map");
        out.palette.reserve(h.mapLength);
        for (unsigned i = 0; i < h.mapLength; ++i, (void)r.Skip(entryBytes))
            out.palette.push_back(ReadColor(r.Current(), h.mapEntryBits, h.mapEntryBits == 32 || alpha16));
    }

    const int w = h.width, ht = h.height;
    const std::size_t pixelCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(ht);
    const std::size_t bytesPerPixel = (h.depth + 7u) / 8u;
    // The data must hold every pixel before anything of the picture's size is allocated: a header of a few
    // bytes may claim a hundred megabytes.
    if (!rle && r.Remaining() < pixelCount * bytesPerPixel)
        return ImageStatus::Fail(ImageError::Truncated, "data ends in the pixels");
    if (rle && !ReadRlePixels(r, pixelCount, bytesPerPixel, nullptr))
        return ImageStatus::Fail(ImageError::Truncated, "data ends in the pixels");
    // The pixels in file order, one stored value each, before orientation is applied.
    std::vector<std::uint8_t> raw(pixelCount * bytesPerPixel);
    if (!rle)
        std::memcpy(raw.data(), r.Current(), raw.size());
    else
        (void)ReadRlePixels(r, pixelCount, bytesPerPixel, raw.data());

    PictureFrame frame;
    frame.width = w, frame.height = ht;
    frame.pixels.resize(pixelCount * 4);
    const bool topOrigin = (h.descriptor & 0x20) != 0;
    const bool rightOrigin = (h.descriptor & 0x10) != 0;
    bool anyAlpha = false;
    for (int fy = 0; fy < ht; ++fy) {
        const int y = topOrigin ? fy : ht - 1 - fy;
        for (int fx = 0; fx < w; ++fx) {
            const int x = rightOrigin ? w - 1 - fx : fx;
            const std::uint8_t* p = raw.data() + (static_cast<std::size_t>(fy) * static_cast<std::size_t>(w) +
                                                  static_cast<std::size_t>(fx)) *
                                                     bytesPerPixel;
            std::uint32_t c = 0;
            if (kind == 1) {
                const unsigned index = (h.depth == 8 ? p[0] : 0u);
                const unsigned slot = index - h.mapFirst;
                c = index >= h.mapFirst && slot < out.palette.size() ? out.palette[slot] : 0xFF000000u;
            } else if (kind == 3) {
                const std::uint32_t a = h.depth == 16 ? p[1] : 255u;
                c = (a << 24) | (static_cast<std::uint32_t>(p[0]) * 0x010101u);
            } else {
                c = ReadColor(p, h.depth, h.depth == 32 || alpha16);
            }
            std::uint8_t* o =
                frame.pixels.data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            o[0] = static_cast<std::uint8_t>(c), o[1] = static_cast<std::uint8_t>(c >> 8);
            o[2] = static_cast<std::uint8_t>(c >> 16), o[3] = static_cast<std::uint8_t>(c >> 24);
            if (o[3] != 0) anyAlpha = true;
        }
    }
    if (!anyAlpha) {
        for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    }
    out.width = w, out.height = ht;
    out.sourceBitsPerPixel = h.depth;
    out.frames.push_back(std::move(frame));
    UpdateHasAlpha(out);
    return ImageStatus::Ok();
}

}  // namespace image::detail

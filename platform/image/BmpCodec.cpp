// BMP reading (Windows and OS/2 headers; 1, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and bit fields) and
// writing (24 and 32 bits, no compression).
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/image/CodecInternals.h"
#include "platform/image/ImageEncoder.h"

namespace image {

namespace detail {

namespace {

// Decodes BMP data into one BGRA picture with its top row first, and encodes a pixel view as an
// uncompressed bottom-up BMP. DecodeBmp reads the header, then masks or palette, then pixels, and
// checks sizes and data length before it allocates the picture. Pictures of up to 8 bits,
// run-length coded or not, first become one palette index per byte and share IndicesToBgra; deeper
// ones are converted straight from their rows, using Channel for 16 and 32 bits. The frame is
// added to the result only once its pixels are complete, so a failed decode may leave size or
// palette set but adds no frame.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

ImageStatus Truncated() {
    return ImageStatus::Fail(ImageError::Truncated, "data ends inside the picture");
}

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
    // A mask of 0 leaves max at 0, which Get takes to mean that the channel is absent.
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        // Without this return the loop below would never find a set bit.
        if (mask == 0) return;
        while (((mask >> shift) & 1) == 0) ++shift;
        // The largest value the field can hold: mask 0x03E0 gives shift 5 and max 31.
        max = mask >> shift;
    }
    // Scales with rounding to nearest, so 0 maps to 0 and max to 255. With max 31, a field of 16
    // gives (16 * 255 + 15) / 31 = 132. The 64-bit product leaves room for a mask of all 32 bits.
    std::uint8_t Get(std::uint32_t pixel, std::uint8_t absent) const {
        if (max == 0) return absent;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

// Expands palette indices (one byte per pixel, bottom row first) into BGRA rows.
void IndicesToBgra(const std::vector<std::uint8_t>& indices, const std::vector<std::uint32_t>& palette,
                   int width, int height, bool topDown, std::uint8_t* out) {
    for (int fy = 0; fy < height; ++fy) {
        // Indices stay in file order and only the output row is mirrored: with height 3, file row
        // 0 lands on row 2 unless topDown is set.
        const int y = topDown ? fy : height - 1 - fy;
        const std::uint8_t* in =
            indices.data() + static_cast<std::size_t>(fy) * static_cast<std::size_t>(width);
        std::uint8_t* o = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, o += 4) {
            // A palette may be shorter than the index range; an index past its end is drawn as
            // opaque black instead of being read out of bounds.
            const std::uint32_t c = in[x] < palette.size() ? palette[in[x]] : 0xFF000000u;
            o[0] = static_cast<std::uint8_t>(c), o[1] = static_cast<std::uint8_t>(c >> 8);
            o[2] = static_cast<std::uint8_t>(c >> 16), o[3] = 255;
        }
    }
}

// RLE4/RLE8: runs and literal spans of indices, row ends, deltas; pixels no code reaches stay index 0.
// Without indices the codes are only walked: a stream that ends before the picture does is found before
// anything of the picture's size is allocated.
ImageStatus DecodeRle(ByteReader r, bool rle4, int width, int height, std::vector<std::uint8_t>* indices) {
    // The reader is passed by value, so a walk and the decode that follows it both start at the
    // same byte.
    if (indices != nullptr)
        indices->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Position in file order; 64 bits wide because runs and deltas may push x far past the row's
    // end.
    std::int64_t x = 0, y = 0;
    // Pixels beyond the row's end are dropped, not wrapped: x keeps counting, and only a row end
    // code sets it back to 0.
    auto put = [&](std::uint8_t index) {
        if (x < width && y < height)
            (*indices)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = index;
        ++x;
    };
    // Ends at an end code or once y passes the last row, so a stream that finishes its last row
    // needs no end code.
    while (y < height) {
        std::uint8_t count = 0, value = 0;
        if (!r.U8(count) || !r.U8(value)) return Truncated();
        if (count > 0) {
            if (indices == nullptr) {
                x += count;
                continue;
            }
            // An RLE4 run alternates the two nibbles, high one first: count 5 with value 0x12
            // gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(rle4 ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        // A count of 0 makes the second byte a code: 0 ends the row, 1 ends the picture, 2 is a
        // delta, and 3 or more is the length of a literal span.
        if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A delta moves right and down from the current position, keeping x; a dy that takes y
            // to height or beyond ends the loop.
            std::uint8_t dx = 0, dy = 0;
            if (!r.U8(dx) || !r.U8(dy)) return Truncated();
            x += dx, y += dy;
        } else {
            // RLE4 packs two literal pixels per byte, rounded up: 5 pixels take 3 bytes.
            const std::size_t bytes = rle4 ? (value + 1u) / 2u : value;
            if (r.Remaining() < bytes) return Truncated();
            const std::uint8_t* p = r.Current();
            if (indices == nullptr) {
                x += value;
            } else {
                for (int i = 0; i < value; ++i)
                    put(rle4 ? static_cast<std::uint8_t>(i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0F)
                             : p[i]);
            }
            // Literal spans are padded to an even number of bytes, so 3 bytes of data advance the
            // reader by 4. Missing the pad byte would shift every later code.
            if (!r.Skip(bytes + (bytes & 1))) return Truncated();
        }
    }
    return ImageStatus::Ok();
}

}  // namespace

ImageStatus DecodeBmp(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out) {
    ByteReader r(data, size);
    std::uint16_t magic = 0;
    std::uint32_t fileSize = 0, reserved = 0, offBits = 0, headerSize = 0;
    if (!r.U16(magic) || !r.U32(fileSize) || !r.U32(reserved) || !r.U32(offBits) || !r.U32(headerSize))
        return Truncated();
    std::int64_t width = 0, height = 0;
    std::uint16_t planes = 0, bpp = 0;
    std::uint32_t compression = kBiRgb, clrUsed = 0;
    std::array<std::uint32_t, 4> masks{};
    // The short OS/2 header has 16-bit sizes and no compression or colour count, so those keep
    // their defaults: uncompressed, full palette.
    if (headerSize == 12) {
        std::uint16_t w = 0, h = 0;
        if (!r.U16(w) || !r.U16(h) || !r.U16(planes) || !r.U16(bpp)) return Truncated();
        // Height is read as signed, so a negative one is handled as top-down below, as with the
        // longer headers.
        width = w, height = static_cast<std::int16_t>(h);
    } else if (headerSize >= 40 && headerSize <= 1024) {
        std::int32_t w = 0, h = 0;
        std::uint32_t sizeImage = 0, xppm = 0, yppm = 0, important = 0;
        if (!r.I32(w) || !r.I32(h) || !r.U16(planes) || !r.U16(bpp) || !r.U32(compression) ||
            !r.U32(sizeImage) || !r.U32(xppm) || !r.U32(yppm) || !r.U32(clrUsed) || !r.U32(important))
            return Truncated();
        width = w, height = h;
        // Longer headers carry the colour masks inside, right after the first 40 bytes, and from
        // 56 bytes on an alpha mask too.
        if (headerSize >= 52) {
            if (!r.U32(masks[0]) || !r.U32(masks[1]) || !r.U32(masks[2])) return Truncated();
        }
        if (headerSize >= 56 && !r.U32(masks[3])) return Truncated();
    } else {
        return ImageStatus::Fail(ImageError::Unsupported,
                                 "unknown header size " + std::to_string(headerSize));
    }
    // Passes over header fields not read above. The 14 bytes are the file header, which headerSize
    // does not count.
    if (!r.Seek(14 + static_cast<std::size_t>(headerSize))) return Truncated();
    // With a 40-byte header the masks follow it instead, ahead of any palette.
    if ((compression == kBiBitfields || compression == kBiAlphaBitfields) && headerSize == 40) {
        if (!r.U32(masks[0]) || !r.U32(masks[1]) || !r.U32(masks[2])) return Truncated();
        if (compression == kBiAlphaBitfields && !r.U32(masks[3])) return Truncated();
    }
    // The sign only gives the row order. It is removed before the size check, in 64 bits, where
    // even the lowest 32-bit value can be negated.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (ImageStatus s = CheckDimensions(width, height, options); !s.ok()) return s;

    // Later steps rely on this: bpp is never 0, and any depth up to 8 divides a byte evenly.
    const bool validDepth =
        (compression == kBiRgb &&
         (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
        (compression == kBiRle8 && bpp == 8) || (compression == kBiRle4 && bpp == 4) ||
        ((compression == kBiBitfields || compression == kBiAlphaBitfields) && (bpp == 16 || bpp == 32));
    if (!validDepth)
        return ImageStatus::Fail(ImageError::Unsupported, "compression " + std::to_string(compression) +
                                                              " with " + std::to_string(bpp) +
                                                              " bits per pixel");

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    out.width = w, out.height = h, out.sourceBitsPerPixel = bpp;
    if (bpp <= 8) {
        const std::uint32_t maxEntries = 1u << bpp;
        // A count of 0 means a full palette, and a larger one is capped: 300 entries at 4 bits
        // become 16.
        const std::uint32_t entries = clrUsed == 0 ? maxEntries : std::min(clrUsed, maxEntries);
        const int entrySize = headerSize == 12 ? 3 : 4;
        out.palette.reserve(entries);
        for (std::uint32_t i = 0; i < entries; ++i) {
            if (r.Remaining() < static_cast<std::size_t>(entrySize)) return Truncated();
            const std::uint8_t* p = r.Current();
            // Entries are stored blue, green, red; a fourth byte is ignored and alpha is forced to
            // opaque.
            out.palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) |
                                  (static_cast<std::uint32_t>(p[1]) << 8) | p[0]);
            (void)r.Skip(static_cast<std::uint64_t>(entrySize));
        }
    }
    // The offset counts from the start of the data. When it is 0, the pixels are taken from where
    // the reader stands, after the masks or palette.
    if (offBits != 0 && !r.Seek(offBits)) return Truncated();

    // The data is checked against the size the header claims before the picture is allocated.
    PictureFrame frame;
    frame.width = w, frame.height = h;
    const auto allocate = [&] {
        frame.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        return frame.pixels.data();
    };

    if (compression == kBiRle8 || compression == kBiRle4) {
        const bool rle4 = compression == kBiRle4;
        // A run codes at most 255 pixels in two bytes. The delta and end codes may leave pixels out, and
        // those stay index 0, but a picture larger than its data could code even at that rate is refused:
        // otherwise a lone end code claims a picture of hundreds of megabytes, all of it left out.
        if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > r.Remaining() / 2 * 255)
            return ImageStatus::Fail(ImageError::Truncated, "data too short to code a picture of this size");
        // The first pass only validates; the index buffer and the picture are allocated after it
        // succeeds.
        if (ImageStatus s = DecodeRle(r, rle4, w, h, nullptr); !s.ok()) return s;
        std::vector<std::uint8_t> indices;
        if (ImageStatus s = DecodeRle(r, rle4, w, h, &indices); !s.ok()) return s;
        IndicesToBgra(indices, out.palette, w, h, topDown, allocate());
        out.frames.push_back(std::move(frame));
        return ImageStatus::Ok();
    }

    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which round up to 16 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(w) * bpp + 31) / 32 * 4;
    // This one check covers every row read below, which use plain pointers without further bounds
    // tests.
    if (stride * static_cast<std::uint64_t>(h) > r.Remaining()) return Truncated();
    const std::uint8_t* base = r.Current();
    std::uint8_t* pixels = allocate();

    if (bpp <= 8) {
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const int perByte = 8 / bpp;
        const unsigned mask = (1u << bpp) - 1;
        for (int fy = 0; fy < h; ++fy) {
            const std::uint8_t* row = base + static_cast<std::size_t>(fy) * stride;
            std::uint8_t* o = indices.data() + static_cast<std::size_t>(fy) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - bpp * (x % perByte + 1);
                o[x] = static_cast<std::uint8_t>((row[x / perByte] >> shift) & mask);
            }
        }
        IndicesToBgra(indices, out.palette, w, h, topDown, pixels);
        out.frames.push_back(std::move(frame));
        return ImageStatus::Ok();
    }

    // Uncompressed files have fixed layouts whatever masks a long header carries. A 32-bit one often stores
    // alpha in its fourth byte; that counts unless the byte is zero everywhere (then the picture is opaque).
    if (compression == kBiRgb && bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (compression == kBiRgb && bpp == 32) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000u};
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool anyAlpha = false;
    for (int fy = 0; fy < h; ++fy) {
        const std::uint8_t* row = base + static_cast<std::size_t>(fy) * stride;
        const int y = topDown ? fy : h - 1 - fy;
        std::uint8_t* o = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x, o += 4) {
            if (bpp == 24) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
                o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = 255;
                continue;
            }
            std::uint32_t px = 0;
            if (bpp == 16) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * 2;
                px = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
            } else {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
                px = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            }
            // A missing colour channel reads as 0, but a missing alpha channel as 255, so pictures
            // without an alpha mask come out opaque.
            o[0] = blue.Get(px, 0), o[1] = green.Get(px, 0), o[2] = red.Get(px, 0), o[3] = alpha.Get(px, 255);
            if (o[3] != 0) anyAlpha = true;
        }
    }
    // Also entered for 24-bit pictures, which never set the flag; their alpha is already 255, so
    // nothing changes.
    if (!anyAlpha) {
        for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    }
    out.frames.push_back(std::move(frame));
    // Must follow the alpha correction above, since it judges by the final pixels.
    UpdateHasAlpha(out);
    return ImageStatus::Ok();
}

}  // namespace detail

namespace {

void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x)), v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x & 0xFFFF), Put16(v, x >> 16);
}

}  // namespace

// Clears out first, so a rejected argument leaves it empty. The headers are appended field by
// field, then the rows are written in place, last view row first.
ImageStatus EncodeBmp(const ImageView& view, int bitsPerPixel, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!view.Valid()) return ImageStatus::Fail(ImageError::InvalidArgument, "BMP: no pixels to encode");
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return ImageStatus::Fail(ImageError::InvalidArgument, "BMP: only 24 and 32 bits are written");
    // Same 4-byte row padding as in decoding: 3 pixels at 24 bits take 12 bytes, 3 of them
    // padding.
    const std::uint64_t stride = (static_cast<std::uint64_t>(view.width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(view.height);
    const std::uint64_t fileSize = 54 + imageSize;
    // Keeps the sizes written below within a signed 32-bit field.
    if (fileSize > 0x7FFFFFFFu)
        return ImageStatus::Fail(ImageError::InvalidArgument, "BMP: picture too large");
    out.reserve(static_cast<std::size_t>(fileSize));
    out.push_back('B'), out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(fileSize));
    Put32(out, 0);
    // Pixel data starts after the 14-byte file header and the 40-byte info header, as no palette
    // is written.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(view.width));
    Put32(out, static_cast<std::uint32_t>(view.height));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 2835), Put32(out, 2835);  // 72 dpi
    Put32(out, 0), Put32(out, 0);
    // Zero-fills the pixel area, which leaves the row padding at 0 because the loop below writes
    // pixels only.
    out.resize(static_cast<std::size_t>(fileSize), 0);
    const int outBytes = bitsPerPixel / 8;
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* in = view.Row(y);
        std::uint8_t* o = out.data() + 54 + static_cast<std::size_t>(view.height - 1 - y) * stride;
        for (int x = 0; x < view.width; ++x, in += view.bytesPerPixel, o += outBytes) {
            o[0] = in[0], o[1] = in[1], o[2] = in[2];
            // Alpha is copied only from a view with 4 bytes per pixel; other views are written as
            // opaque, and 24-bit output drops alpha.
            if (outBytes == 4) o[3] = view.bytesPerPixel == 4 ? in[3] : 255;
        }
    }
    return ImageStatus::Ok();
}

}  // namespace image

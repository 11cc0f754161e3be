// GIF reading (87a and 89a): every image of the file decoded (LZW) and composed onto the logical screen in
// order, with each frame's delay, disposal and transparent index. The canvas starts fully transparent, and
// disposal 2 clears to transparent, so a caller sees exactly which pixels the file leaves uncovered.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/image/CodecInternals.h"

namespace image::detail {

namespace {

constexpr int kMaxCodes = 4096;

// Reads a sub-block chain (length byte, bytes, ..., zero byte) into out; false when the data ends inside it.
bool ReadSubBlocks(ByteReader& r, std::vector<std::uint8_t>* out) {
    for (;;) {
        std::uint8_t length = 0;
        if (!r.U8(length)) return false;
        if (length == 0) return true;
        if (r.Remaining() < length) return false;
        if (out != nullptr) out->insert(out->end(), r.Current(), r.Current() + length);
        (void)r.Skip(length);
    }
}

bool ReadColorTable(ByteReader& r, int entries, std::array<std::uint32_t, 256>& table) {
    if (r.Remaining() < static_cast<std::size_t>(entries) * 3) return false;
    table.fill(0xFF000000u);
    const std::uint8_t* p = r.Current();
    for (int i = 0; i < entries; ++i, p += 3)
        table[static_cast<std::size_t>(i)] = 0xFF000000u | (static_cast<std::uint32_t>(p[0]) << 16) |
                                             (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    (void)r.Skip(static_cast<std::uint64_t>(entries) * 3);
    return true;
}

// Decodes LZW codes into at most out.size() indices. Returns how many were produced; data that ends early or
// holds an impossible code stops the decoding there, as viewers do, and the rest stays index 0.
std::size_t DecodeLzw(const std::vector<std::uint8_t>& data, int minCodeSize,
                      std::vector<std::uint8_t>& out) {
    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint8_t, kMaxCodes> first{};
    std::array<std::uint8_t, kMaxCodes> stack{};
    const int clear = 1 << minCodeSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<std::uint8_t>(i);
    int codeSize = minCodeSize + 1, next = clear + 2, prev = -1;
    std::size_t produced = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t pos = 0;
    while (produced < out.size()) {
        while (bitCount < codeSize) {
            if (pos >= data.size()) return produced;
            bits |= static_cast<std::uint32_t>(data[pos++]) << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1, next = clear + 2, prev = -1;
            continue;
        }
        if (code == end) return produced;
        if (prev < 0) {
            if (code >= clear) return produced;
            out[produced++] = static_cast<std::uint8_t>(code);
            prev = code;
            continue;
        }
        int walk = code;
        int depth = 0;
        if (code < next) {
            if (next < kMaxCodes) {
                prefix[next] = static_cast<std::uint16_t>(prev);
                suffix[next] = first[code];
                first[next] = first[prev];
                ++next;
            }
        } else if (code == next && next < kMaxCodes) {
            // The code being defined right now: the previous string and its own first index.
            prefix[next] = static_cast<std::uint16_t>(prev);
            suffix[next] = first[prev];
            first[next] = first[prev];
            ++next;
        } else {
            return produced;
        }
        while (walk >= clear) {
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[depth++] = suffix[walk];
        while (depth > 0 && produced < out.size()) out[produced++] = stack[--depth];
        if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        prev = code;
    }
    return produced;
}

struct Rect {
    int left, top, width, height;
};

// The part of r that lies on a canvas of the given size.
Rect Clip(const Rect& r, int canvasWidth, int canvasHeight) {
    const int x0 = std::clamp(r.left, 0, canvasWidth), y0 = std::clamp(r.top, 0, canvasHeight);
    const int x1 = static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(r.left) + r.width, 0, canvasWidth));
    const int y1 = static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(r.top) + r.height, 0, canvasHeight));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

ImageStatus DecodeGif(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out) {
    ByteReader r(data, size);
    std::uint16_t screenWidth = 0, screenHeight = 0;
    std::uint8_t packed = 0, background = 0, aspect = 0;
    if (!r.Skip(6) || !r.U16(screenWidth) || !r.U16(screenHeight) || !r.U8(packed) || !r.U8(background) ||
        !r.U8(aspect))
        return ImageStatus::Fail(ImageError::Truncated, "header is cut short");
    std::array<std::uint32_t, 256> globalTable{};
    const bool hasGlobalTable = (packed & 0x80) != 0;
    if (hasGlobalTable && !ReadColorTable(r, 2 << (packed & 7), globalTable))
        return ImageStatus::Fail(ImageError::Truncated, "data ends in the colour table");
    if (hasGlobalTable) out.palette.assign(globalTable.begin(), globalTable.begin() + (2 << (packed & 7)));

    int canvasWidth = screenWidth, canvasHeight = screenHeight;
    std::vector<std::uint8_t> canvas;       // the composed picture so far
    std::vector<std::uint8_t> beforeFrame;  // the canvas under the last frame, for disposal 3
    Rect lastRect{0, 0, 0, 0};
    FrameDisposal lastDisposal = FrameDisposal::None;
    std::uint64_t pixelsSoFar = 0;

    // Graphic control extension state, applying to the next image only.
    bool haveControl = false;
    int delayCs = 0, transparent = -1;
    FrameDisposal disposal = FrameDisposal::None;

    std::vector<std::uint8_t> lzwData, indices;
    bool cut = false;
    for (;;) {
        std::uint8_t introducer = 0;
        if (!r.U8(introducer)) break;  // a missing trailer is common and harmless
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            std::uint8_t label = 0;
            if (!r.U8(label)) {
                cut = true;
                break;
            }
            if (label == 0xF9) {
                std::uint8_t length = 0, flags = 0, index = 0;
                std::uint16_t delay = 0;
                const std::size_t start = r.Position();
                if (!r.U8(length) || length < 4 || !r.U8(flags) || !r.U16(delay) || !r.U8(index) ||
                    !r.Seek(start + 1 + length) || !ReadSubBlocks(r, nullptr)) {
                    cut = true;
                    break;
                }
                haveControl = true;
                delayCs = delay;
                const int method = (flags >> 2) & 7;
                disposal = method <= 3 ? static_cast<FrameDisposal>(method) : FrameDisposal::None;
                transparent = (flags & 1) ? index : -1;
                continue;
            }
            if (!ReadSubBlocks(r, nullptr)) {
                cut = true;
                break;
            }
            continue;
        }
        if (introducer != 0x2C) {
            if (out.frames.empty())
                return ImageStatus::Fail(ImageError::Corrupt, "unknown block in the data");
            break;  // trailing junk after good frames
        }

        std::uint16_t left = 0, top = 0, width = 0, height = 0;
        std::uint8_t imagePacked = 0;
        if (!r.U16(left) || !r.U16(top) || !r.U16(width) || !r.U16(height) || !r.U8(imagePacked)) {
            cut = true;
            break;
        }
        std::array<std::uint32_t, 256> localTable{};
        const bool hasLocalTable = (imagePacked & 0x80) != 0;
        if (hasLocalTable && !ReadColorTable(r, 2 << (imagePacked & 7), localTable)) {
            cut = true;
            break;
        }
        std::uint8_t minCodeSize = 0;
        if (!r.U8(minCodeSize)) {
            cut = true;
            break;
        }
        if (minCodeSize < 1 || minCodeSize > 11) {
            if (out.frames.empty()) return ImageStatus::Fail(ImageError::Corrupt, "invalid LZW code size");
            break;
        }
        lzwData.clear();
        if (!ReadSubBlocks(r, &lzwData)) {
            cut = true;
            break;
        }

        if (out.frames.empty()) {
            // Some writers leave the logical screen at 0: the first image then defines the canvas.
            if (canvasWidth == 0 || canvasHeight == 0)
                canvasWidth = left + width, canvasHeight = top + height;
            if (ImageStatus s = CheckDimensions(canvasWidth, canvasHeight, options); !s.ok()) return s;
            canvas.assign(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight) * 4,
                          0);
            out.width = canvasWidth, out.height = canvasHeight;
            if (!hasGlobalTable && hasLocalTable)
                out.palette.assign(localTable.begin(), localTable.begin() + (2 << (imagePacked & 7)));
        } else if (ImageStatus s = CheckDimensions(canvasWidth, canvasHeight, options, pixelsSoFar);
                   !s.ok()) {
            return s;
        }
        pixelsSoFar += static_cast<std::uint64_t>(canvasWidth) * static_cast<std::uint64_t>(canvasHeight);

        // The previous frame's disposal happens before this frame is drawn.
        const Rect lastClip = Clip(lastRect, canvasWidth, canvasHeight);
        if (lastDisposal == FrameDisposal::Background) {
            for (int y = lastClip.top; y < lastClip.top + lastClip.height; ++y)
                std::memset(canvas.data() + (static_cast<std::size_t>(y) * canvasWidth + lastClip.left) * 4,
                            0, static_cast<std::size_t>(lastClip.width) * 4);
        } else if (lastDisposal == FrameDisposal::Previous && beforeFrame.size() == canvas.size()) {
            for (int y = lastClip.top; y < lastClip.top + lastClip.height; ++y) {
                const std::size_t offset = (static_cast<std::size_t>(y) * canvasWidth + lastClip.left) * 4;
                std::memcpy(canvas.data() + offset, beforeFrame.data() + offset,
                            static_cast<std::size_t>(lastClip.width) * 4);
            }
        }
        if (disposal == FrameDisposal::Previous) beforeFrame = canvas;

        if (width > 0 && height > 0) {
            if (ImageStatus s = CheckDimensions(width, height, options); !s.ok()) return s;
        }
        indices.assign(static_cast<std::size_t>(width) * height, 0);
        DecodeLzw(lzwData, minCodeSize, indices);

        const std::array<std::uint32_t, 256>& table = hasLocalTable ? localTable : globalTable;
        const Rect rect{left, top, width, height};
        const Rect clip = Clip(rect, canvasWidth, canvasHeight);
        const bool interlaced = (imagePacked & 0x40) != 0;
        // Rows of an interlaced image come in four passes: every 8th from 0, every 8th from 4, every 4th
        // from 2, every 2nd from 1.
        int pass = 0, row = 0;
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int i = 0; i < height; ++i) {
            int y = i;
            if (interlaced) {
                while (row >= height && pass < 3) row = kStart[++pass];
                y = row;
                row += kStep[pass];
            }
            const int canvasY = top + y;
            if (canvasY < clip.top || canvasY >= clip.top + clip.height) continue;
            const std::uint8_t* in = indices.data() + static_cast<std::size_t>(i) * width;
            std::uint8_t* o =
                canvas.data() + (static_cast<std::size_t>(canvasY) * canvasWidth + clip.left) * 4;
            for (int x = clip.left - left; x < clip.left - left + clip.width; ++x, o += 4) {
                const int index = in[x];
                if (index == transparent) continue;
                const std::uint32_t c = table[static_cast<std::size_t>(index)];
                o[0] = static_cast<std::uint8_t>(c), o[1] = static_cast<std::uint8_t>(c >> 8);
                o[2] = static_cast<std::uint8_t>(c >> 16), o[3] = 255;
            }
        }

        PictureFrame frame;
        frame.pixels = canvas;
        frame.delayMs = haveControl ? delayCs * 10 : 0;
        frame.hasDelay = haveControl;
        frame.disposal = disposal;
        frame.left = left, frame.top = top, frame.width = width, frame.height = height;
        frame.transparentIndex = transparent;
        if (transparent >= 0 && !out.hasTransparentColor) {
            out.hasTransparentColor = true;
            out.transparentIndex = transparent;
            out.transparentColor = ColorRefFromArgb(table[static_cast<std::size_t>(transparent)]);
        }
        out.frames.push_back(std::move(frame));
        lastRect = rect;
        lastDisposal = disposal;
        haveControl = false, delayCs = 0, transparent = -1, disposal = FrameDisposal::None;
        if (options.firstFrameOnly) break;
    }
    if (out.frames.empty())
        return cut ? ImageStatus::Fail(ImageError::Truncated, "data ends inside the first image")
                   : ImageStatus::Fail(ImageError::Corrupt, "the file holds no image");
    out.sourceBitsPerPixel = 8;
    UpdateHasAlpha(out);
    return ImageStatus::Ok();
}

}  // namespace image::detail

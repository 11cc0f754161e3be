// GIF reading (87a and 89a) through giflib: every image of the file decoded and composed onto the logical
// screen in order, with each frame's delay, disposal and transparent index. The canvas starts fully
// transparent, and disposal 2 clears to transparent, so a caller sees exactly which pixels the file leaves
// uncovered. An image whose codes stop early (or hold an impossible code) keeps index 0 for the rest, as
// viewers do; an image the data ends inside is dropped.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/PlatformLog.h"
#include "platform/image/CodecInternals.h"

namespace image::detail {

namespace {

// giflib reads through this: the bytes in memory, and whether a read ever asked past their end.
struct Source {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool hitEnd = false;
};

int ReadSource(GifFileType* gif, GifByteType* buffer, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t left = source->size - source->pos;
    std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
    if (n > left) {
        n = left;
        source->hitEnd = true;
    }
    std::memcpy(buffer, source->data + source->pos, n);
    source->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

void CopyColorMap(const ColorMapObject* map, std::array<std::uint32_t, 256>& table, int& entries) {
    table.fill(0xFF000000u);
    entries = 0;
    if (map == nullptr) return;
    entries = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < entries; ++i) {
        const GifColorType& c = map->Colors[i];
        table[static_cast<std::size_t>(i)] = 0xFF000000u | (static_cast<std::uint32_t>(c.Red) << 16) |
                                             (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
    }
}

// Reads the rest of an image's code blocks, so the next record can be read.
bool SkipCodeBlocks(GifFileType* gif) {
    GifByteType* block = nullptr;
    do {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    } while (block != nullptr);
    return true;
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

// The most pixels the LZW codes in bytes of data can stand for: since the table's last clear the i-th code
// stands for at most i pixels, none for more than 4096, and no code takes fewer than 3 bits. A canvas or an
// image larger than that cannot come from the data, however its codes stop.
std::uint64_t MostPixelsIn(std::size_t bytes) {
    constexpr std::uint64_t kLongest = 4096;
    const std::uint64_t codes = static_cast<std::uint64_t>(bytes) * 8 / 3;
    if (codes <= kLongest) return codes * (codes + 1) / 2;
    return kLongest * (kLongest + 1) / 2 + (codes - kLongest) * kLongest;
}

ImageStatus CheckFillable(std::int64_t width, std::int64_t height, std::size_t bytes, const char* what) {
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= MostPixelsIn(bytes))
        return ImageStatus::Ok();
    return ImageStatus::Fail(ImageError::Truncated, "the data cannot fill a " + std::to_string(width) +
                                                        " x " + std::to_string(height) + " " + what);
}

}  // namespace

ImageStatus DecodeGif(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out) {
    Source source{data, size};
    int openError = 0;
    GifPtr gif(DGifOpen(&source, ReadSource, &openError));
    if (!gif) {
        return source.hitEnd ? ImageStatus::Fail(ImageError::Truncated, "header is cut short")
                             : ImageStatus::Fail(ImageError::Corrupt, GifErrorString(openError));
    }
    std::array<std::uint32_t, 256> globalTable{};
    int globalEntries = 0;
    CopyColorMap(gif->SColorMap, globalTable, globalEntries);
    const bool hasGlobalTable = gif->SColorMap != nullptr;
    if (hasGlobalTable) out.palette.assign(globalTable.begin(), globalTable.begin() + globalEntries);

    int canvasWidth = gif->SWidth, canvasHeight = gif->SHeight;
    std::vector<std::uint8_t> canvas;       // the composed picture so far
    std::vector<std::uint8_t> beforeFrame;  // the canvas under the last frame, for disposal 3
    Rect lastRect{0, 0, 0, 0};
    FrameDisposal lastDisposal = FrameDisposal::None;
    std::uint64_t pixelsSoFar = 0;

    // Graphic control extension state, applying to the next image only.
    bool haveControl = false;
    int delayCs = 0, transparent = -1;
    FrameDisposal disposal = FrameDisposal::None;

    bool cut = false;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            if (source.hitEnd) break;  // a missing trailer is common and harmless
            if (out.frames.empty())
                return ImageStatus::Fail(ImageError::Corrupt, "unknown block in the data");
            break;  // trailing junk after good frames
        }
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int label = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &label, &block) == GIF_ERROR) {
                cut = true;
                break;
            }
            bool readable = true;
            if (label == GRAPHICS_EXT_FUNC_CODE) {
                if (block == nullptr || block[0] < 4) {
                    cut = true;
                    break;
                }
                haveControl = true;
                const int flags = block[1];
                delayCs = block[2] | (block[3] << 8);
                const int method = (flags >> 2) & 7;
                disposal = method <= 3 ? static_cast<FrameDisposal>(method) : FrameDisposal::None;
                transparent = (flags & 1) ? block[4] : -1;
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    readable = false;
                    break;
                }
            }
            if (!readable) {
                cut = true;
                break;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            if (out.frames.empty())
                return ImageStatus::Fail(ImageError::Corrupt, "unknown block in the data");
            break;
        }

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            if (source.hitEnd) {
                cut = true;
                break;
            }
            if (out.frames.empty()) return ImageStatus::Fail(ImageError::Corrupt, "invalid LZW code size");
            break;
        }
        const GifImageDesc& desc = gif->Image;
        const int left = desc.Left, top = desc.Top, width = desc.Width, height = desc.Height;
        std::array<std::uint32_t, 256> localTable{};
        int localEntries = 0;
        CopyColorMap(desc.ColorMap, localTable, localEntries);
        const bool hasLocalTable = desc.ColorMap != nullptr;

        if (out.frames.empty()) {
            // Some writers leave the logical screen at 0: the first image then defines the canvas.
            if (canvasWidth == 0 || canvasHeight == 0)
                canvasWidth = left + width, canvasHeight = top + height;
            if (ImageStatus s = CheckDimensions(canvasWidth, canvasHeight, options); !s.ok()) return s;
        } else if (ImageStatus s = CheckDimensions(canvasWidth, canvasHeight, options, pixelsSoFar);
                   !s.ok()) {
            return s;
        }
        if (width > 0 && height > 0) {
            if (ImageStatus s = CheckDimensions(width, height, options); !s.ok()) return s;
            if (ImageStatus s = CheckFillable(width, height, size, "image"); !s.ok()) return s;
        }
        // Checked before either is allocated: a few bytes must not cost a canvas of megabytes.
        if (ImageStatus s = CheckFillable(canvasWidth, canvasHeight, size, "canvas"); !s.ok()) return s;
        const std::uint64_t canvasPixels =
            static_cast<std::uint64_t>(canvasWidth) * static_cast<std::uint64_t>(canvasHeight);
        if (pixelsSoFar + canvasPixels > options.maxGifPixels) {
            platform_log::Write(
                platform_log::Level::Error,
                "A GIF of %d x %d is refused at its frame %zu: its frames would take %llu MiB "
                "decoded, over the %llu MiB an animation may take",
                canvasWidth, canvasHeight, out.frames.size() + 1,
                static_cast<unsigned long long>((pixelsSoFar + canvasPixels) * 4 >> 20),
                static_cast<unsigned long long>(options.maxGifPixels * 4 >> 20));
            return ImageStatus::Fail(ImageError::TooLarge,
                                     "the animation's frames hold more pixels than the limit");
        }

        // The image's rows, in the order the file stores them; after codes that stop early the rest are 0.
        // A frame the data ends inside is not kept, so its rows are read before the canvas is touched.
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                          0);
        bool complete = true;
        for (int i = 0; i < height && complete; ++i) {
            if (DGifGetLine(gif.get(), indices.data() + static_cast<std::size_t>(i) * width, width) ==
                GIF_ERROR)
                complete = false;
        }
        if (width == 0 || height == 0) {
            int codeSize = 0;
            GifByteType* block = nullptr;
            complete = DGifGetCode(gif.get(), &codeSize, &block) != GIF_ERROR &&
                       (block == nullptr || SkipCodeBlocks(gif.get()));
        }
        if (source.hitEnd) {
            cut = true;
            break;
        }
        // Codes that stopped early: the rest of the image's blocks are passed over to reach the next record.
        const bool canGoOn = complete || SkipCodeBlocks(gif.get());

        if (out.frames.empty()) {
            canvas.assign(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight) * 4,
                          0);
            out.width = canvasWidth, out.height = canvasHeight;
            if (!hasGlobalTable && hasLocalTable)
                out.palette.assign(localTable.begin(), localTable.begin() + localEntries);
        }
        pixelsSoFar += canvasPixels;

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

        const std::array<std::uint32_t, 256>& table = hasLocalTable ? localTable : globalTable;
        const Rect rect{left, top, width, height};
        const Rect clip = Clip(rect, canvasWidth, canvasHeight);
        const bool interlaced = desc.Interlace;
        // Rows of an interlaced image come in four passes: every 8th from 0, every 8th from 4, every 4th
        // from 2, every 2nd from 1.
        int pass = 0, next = 0;
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int i = 0; i < height; ++i) {
            int y = i;
            if (interlaced) {
                while (next >= height && pass < 3) next = kStart[++pass];
                y = next;
                next += kStep[pass];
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
        if (options.firstFrameOnly || !canGoOn) break;
    }
    if (out.frames.empty())
        return cut ? ImageStatus::Fail(ImageError::Truncated, "data ends inside the first image")
                   : ImageStatus::Fail(ImageError::Corrupt, "the file holds no image");
    out.sourceBitsPerPixel = 8;
    UpdateHasAlpha(out);
    return ImageStatus::Ok();
}

}  // namespace image::detail

// The multi-channel module: several copies of the camera picture stand side by side over a background
// picture, one main copy in the middle and smaller side copies to its left and right, every copy standing
// on the bottom edge and shaped by the mask picture. Settings: channels (3, 5, 7 or 9 copies), offset of the
// main copy (0..80, 40 centred), opacity (0..100), main size (0..100: 40 % to 100 % of the frame height) and
// side size (1..100 % of the main copy). Without a background picture the copies stand over the darkened
// picture itself. UI thread through its wrapper.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct ChannelState {
    int width = 0, height = 0;
    int channels = 3;
    int offset = 40;
    int alpha = 100;
    int mainSize = 100;
    int subSize = 50;
    modkit::Bytes background;  // empty: none chosen
    modkit::Bytes mask;        // one grey byte per pixel at frame size; empty: the whole rectangle
    modkit::Bytes original;
    std::vector<int> columns;
};

ChannelState g_channel;

// One copy of the picture scaled to cw x ch with its centre column at cx, standing on the bottom edge.
void DrawCopy(const ChannelState& s, std::uint8_t* out, int cx, int cw, int ch, std::vector<int>& columns) {
    const int w = s.width, h = s.height;
    if (cw <= 0 || ch <= 0) return;
    const int left = cx - cw / 2;
    const int x0 = std::max(left, 0), x1 = std::min(left + cw, w);
    const int rows = std::min(ch, h);
    if (x0 >= x1) return;
    columns.resize(std::size_t(x1 - x0));
    for (int x = x0; x < x1; ++x) columns[std::size_t(x - x0)] = int(std::int64_t(x - left) * w / cw);
    const int alpha = s.alpha * 255 / 100;
    const bool masked = !s.mask.empty();
    for (int y = 0; y < rows; ++y) {
        const int sy = int(std::int64_t(y) * h / ch);
        const std::uint8_t* srow = s.original.data() + std::size_t(sy) * std::size_t(w) * 3;
        const std::uint8_t* mrow = masked ? s.mask.data() + std::size_t(sy) * std::size_t(w) : nullptr;
        std::uint8_t* d = out + (std::size_t(y) * std::size_t(w) + std::size_t(x0)) * 3;
        for (int i = 0; i < x1 - x0; ++i, d += 3) {
            const int sx = columns[std::size_t(i)];
            const int a = masked ? alpha * mrow[sx] / 255 : alpha;
            if (a == 0) continue;
            const std::uint8_t* p = srow + std::size_t(sx) * 3;
            if (a == 255) {
                d[0] = p[0], d[1] = p[1], d[2] = p[2];
                continue;
            }
            d[0] = std::uint8_t(d[0] + ((p[0] - d[0]) * a) / 255);
            d[1] = std::uint8_t(d[1] + ((p[1] - d[1]) * a) / 255);
            d[2] = std::uint8_t(d[2] + ((p[2] - d[2]) * a) / 255);
        }
    }
}

}  // namespace

VEXA_MODULE_EXPORT int MultChannel_Initialize(int width, int height) {
    ChannelState& s = g_channel;
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
    s.background.clear();
    s.mask.clear();
    s.original.assign(modkit::FrameBytes(s.width, s.height), 0);
    return 0;
}

VEXA_MODULE_EXPORT void MultChannel_UnInitialize() {
    g_channel.background.clear();
    g_channel.mask.clear();
    g_channel.original.clear();
    g_channel.width = g_channel.height = 0;
}

VEXA_MODULE_EXPORT int MultChannel_SetBackImage(wchar_t* path) {
    ChannelState& s = g_channel;
    modkit::Bytes picture;
    if (!modkit::LoadPictureFrame(modkit::PathFromWide(path), s.width, s.height, picture)) return -1;
    s.background = std::move(picture);
    return 0;
}

VEXA_MODULE_EXPORT int MultChannel_SetMask(wchar_t* path) {
    ChannelState& s = g_channel;
    modkit::Bytes mask;
    if (!modkit::LoadPictureMask(modkit::PathFromWide(path), s.width, s.height, mask)) {
        s.mask.clear();
        return -1;
    }
    s.mask = std::move(mask);
    return 0;
}

VEXA_MODULE_EXPORT void MultChannel_SetChannels(int channels) {
    g_channel.channels = channels == 5 || channels == 7 || channels == 9 ? channels : 3;
}
VEXA_MODULE_EXPORT void MultChannel_SetOffset(int offset) {
    g_channel.offset = std::clamp(offset, 0, 80);
}
VEXA_MODULE_EXPORT void MultChannel_SetAlpha(int alpha) {
    g_channel.alpha = std::clamp(alpha, 0, 100);
}
VEXA_MODULE_EXPORT void MultChannel_SetMainImageSize(int size) {
    g_channel.mainSize = std::clamp(size, 0, 100);
}
VEXA_MODULE_EXPORT void MultChannel_SetSubImageSize(int size) {
    g_channel.subSize = std::clamp(size, 1, 100);
}

// What the module was last given, for the program's checks.
VEXA_MODULE_EXPORT int MultChannel_GetChannels() {
    return g_channel.channels;
}
VEXA_MODULE_EXPORT int MultChannel_GetOffset() {
    return g_channel.offset;
}
VEXA_MODULE_EXPORT int MultChannel_GetAlpha() {
    return g_channel.alpha;
}
VEXA_MODULE_EXPORT int MultChannel_GetMainImageSize() {
    return g_channel.mainSize;
}
VEXA_MODULE_EXPORT int MultChannel_GetSubImageSize() {
    return g_channel.subSize;
}
VEXA_MODULE_EXPORT int MultChannel_HasBackImage() {
    return g_channel.background.empty() ? 0 : 1;
}
VEXA_MODULE_EXPORT int MultChannel_HasMask() {
    return g_channel.mask.empty() ? 0 : 1;
}

VEXA_MODULE_EXPORT void MultChannel_GetFrame(unsigned char* pixels) {
    ChannelState& s = g_channel;
    const int w = s.width, h = s.height;
    if (pixels == nullptr || w < 2 || h < 2 || s.original.empty()) return;
    const std::size_t bytes = modkit::FrameBytes(w, h);
    std::memcpy(s.original.data(), pixels, bytes);
    if (!s.background.empty()) {
        std::memcpy(pixels, s.background.data(), bytes);
    } else {
        for (std::size_t i = 0; i < bytes; ++i) pixels[i] = std::uint8_t(pixels[i] / 2);
    }
    const int mainH = h * (40 + s.mainSize * 60 / 100) / 100;
    const int mainW = int(std::int64_t(w) * mainH / h);
    const int subH = std::max(1, mainH * s.subSize / 100);
    const int subW = std::max(1, int(std::int64_t(w) * subH / h));
    const int cx = w / 2 + (s.offset - 40) * w / 160;
    const int perSide = (s.channels - 1) / 2;
    // The side copies share the room between the main copy's edge and the frame's edge.
    const int room = std::max(w / 2 - mainW / 2, subW / 2);
    const int step = std::max(1, room / perSide);
    for (int k = perSide; k >= 1; --k) {
        const int distance = mainW / 2 + step * (2 * k - 1) / 2;
        DrawCopy(s, pixels, cx - distance, subW, subH, s.columns);
        DrawCopy(s, pixels, cx + distance, subW, subH, s.columns);
    }
    DrawCopy(s, pixels, cx, mainW, mainH, s.columns);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/MultiChannelExports.def"

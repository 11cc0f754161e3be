// The double-image module: the camera picture stands in front of a background picture or video. Mode 1
// keys the person out of a plain background; mode 0 takes the whole picture. The person is placed with a
// zoom (percent), horizontal and vertical offsets (pixels, panel value - 200) and an opacity (0..100), and
// shaped by the mask picture when one is set. Background video frames arrive through SetBkFrame from the
// media player's thread while the UI thread calls GetFrame: the background store takes its own lock.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

constexpr int kKeyThreshold = 60;

struct DoubleImageState {
    int width = 0, height = 0;
    int mode = 1;
    int horizontal = 0, vertical = 0;
    int zoom = 100;
    int alpha = 100;
    int queueRunning = 0;
    modkit::Bytes mask;
    modkit::CBackgroundStore background;
    modkit::CKeyer keyer;
    modkit::Bytes current;
    modkit::Bytes person;
};

DoubleImageState g_double;

}  // namespace

VEXA_MODULE_EXPORT int DoubleImageInit(int width, int height) {
    DoubleImageState& s = g_double;
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
    s.background.Resize(s.width, s.height);
    s.keyer.Resize(s.width, s.height);
    s.mask.clear();
    s.person.assign(modkit::FrameBytes(s.width, s.height), 0);
    return 0;
}

VEXA_MODULE_EXPORT void DoubleImageUnInit() {
    g_double.background.Resize(0, 0);
    g_double.keyer.Resize(0, 0);
    g_double.mask.clear();
    g_double.person.clear();
    g_double.width = g_double.height = 0;
}

VEXA_MODULE_EXPORT void DoubleImageSetMode(int mode) {
    g_double.mode = mode;
}
VEXA_MODULE_EXPORT int DoubleImageGetMode() {
    return g_double.mode;
}
VEXA_MODULE_EXPORT void DoubleImageSetHorizontalAddValue(int value) {
    g_double.horizontal = std::clamp(value, -200, 200);
}
VEXA_MODULE_EXPORT int DoubleImageGetHorizontalAddValue() {
    return g_double.horizontal;
}
VEXA_MODULE_EXPORT void DoubleImageSetVerticalAddValue(int value) {
    g_double.vertical = std::clamp(value, -200, 200);
}
VEXA_MODULE_EXPORT int DoubleImageGetVerticalAddValue() {
    return g_double.vertical;
}
VEXA_MODULE_EXPORT void DoubleImageSetZoomValue(int value) {
    g_double.zoom = std::clamp(value, 10, 400);
}
VEXA_MODULE_EXPORT int DoubleImageGetZoomValue() {
    return g_double.zoom;
}
VEXA_MODULE_EXPORT void DoubleImageSetAlphaValue(int value) {
    g_double.alpha = std::clamp(value, 0, 100);
}
VEXA_MODULE_EXPORT int DoubleImageGetAlphaValue() {
    return g_double.alpha;
}

// An empty path clears the mask and is accepted; -1 for a file that is not a picture.
VEXA_MODULE_EXPORT int DoubleImageSetMaskFileName(wchar_t* path) {
    const std::string file = modkit::PathFromWide(path);
    if (file.empty()) {
        g_double.mask.clear();
        return 0;
    }
    modkit::Bytes mask;
    if (!modkit::LoadPictureMask(file, g_double.width, g_double.height, mask)) return -1;
    g_double.mask = std::move(mask);
    return 0;
}

VEXA_MODULE_EXPORT int DoubleImageSetBGFileName(wchar_t* path) {
    return g_double.background.SetPicture(modkit::PathFromWide(path));
}

VEXA_MODULE_EXPORT void DoubleImageStartQueue() {
    g_double.queueRunning = 1;
}
VEXA_MODULE_EXPORT void DoubleImageStopQueue() {
    g_double.queueRunning = 0;
}

VEXA_MODULE_EXPORT void DoubleImageSetBkFrame(unsigned char* pixels, int size, int width, int height) {
    g_double.background.SetVideoFrame(pixels, size, width, height);
}
VEXA_MODULE_EXPORT void DoubleImageSetIsSetBKFrame(int on) {
    g_double.background.SetWantVideo(on);
}
VEXA_MODULE_EXPORT int DoubleImageGetIsSetBKFrame() {
    return g_double.background.WantVideo();
}

VEXA_MODULE_EXPORT void DoubleImageGetFrame(unsigned char* pixels) {
    DoubleImageState& s = g_double;
    const int w = s.width, h = s.height;
    if (pixels == nullptr || w < 2 || h < 2 || !s.background.CopyTo(s.current)) return;
    const std::size_t bytes = modkit::FrameBytes(w, h);
    std::memcpy(s.person.data(), pixels, bytes);
    const bool keyed = s.mode != 0;
    if (keyed) s.keyer.KeyPlain(s.person.data(), kKeyThreshold);
    std::memcpy(pixels, s.current.data(), bytes);
    const int alpha = s.alpha * 255 / 100;
    const bool masked = !s.mask.empty();
    const std::uint8_t* matte = s.keyer.Matte().data();
    // The person's picture, zoomed about the frame's centre and moved by the offsets.
    const int64_t zoom = s.zoom;
    for (int y = 0; y < h; ++y) {
        const int sy = int((std::int64_t(y - h / 2 - s.vertical) * 100) / zoom) + h / 2;
        if (sy < 0 || sy >= h) continue;
        std::uint8_t* d = pixels + std::size_t(y) * std::size_t(w) * 3;
        for (int x = 0; x < w; ++x, d += 3) {
            const int sx = int((std::int64_t(x - w / 2 - s.horizontal) * 100) / zoom) + w / 2;
            if (sx < 0 || sx >= w) continue;
            const std::size_t si = std::size_t(sy) * std::size_t(w) + std::size_t(sx);
            int a = alpha;
            if (keyed) a = a * matte[si] / 255;
            if (masked) a = a * s.mask[si] / 255;
            if (a == 0) continue;
            const std::uint8_t* p = &s.person[si * 3];
            d[0] = std::uint8_t(d[0] + ((p[0] - d[0]) * a) / 255);
            d[1] = std::uint8_t(d[1] + ((p[1] - d[1]) * a) / 255);
            d[2] = std::uint8_t(d[2] + ((p[2] - d[2]) * a) / 255);
        }
    }
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/DoubleImageExports.def"

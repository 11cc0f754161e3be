// The host double-frame module: picture-in-picture of two sources. The frame given to SetBkFrame is the
// full picture; the frame given to GetFrame is scaled into the inset rectangle over it, shaped by the mask
// picture (white shows the inset, black the full picture), and the result replaces GetFrame's pixels.
// SetBkFrame and GetFrame may come from different threads: the background frame is guarded by a lock.
#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct DoubleFrameState {
    std::mutex lock;
    int width = 0, height = 0;
    modkit::Bytes background;
    bool hasBackground = false;
    modkit::Bytes mask;
    // The inset in memory rows (bottom-up): columns [left, right), rows [bottom, top).
    int left = 0, bottom = 0, right = 0, top = 0;
    modkit::Bytes scratch;
};

DoubleFrameState g_frame;

void DefaultRect(DoubleFrameState& s) {
    s.left = s.width * 5 / 8;
    s.right = s.width - s.width / 16;
    s.bottom = s.height / 16;
    s.top = s.bottom + (s.right - s.left) * s.height / std::max(s.width, 1);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

VEXA_MODULE_EXPORT int DoubleFrameInit(int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    std::lock_guard<std::mutex> guard(g_frame.lock);
    g_frame.width = width;
    g_frame.height = height;
    g_frame.background.assign(modkit::FrameBytes(width, height), 0);
    g_frame.hasBackground = false;
    g_frame.scratch.assign(g_frame.background.size(), 0);
    g_frame.mask.clear();
    DefaultRect(g_frame);
    return 0;
}

VEXA_MODULE_EXPORT void DoubleFrameUnInit() {
    std::lock_guard<std::mutex> guard(g_frame.lock);
    g_frame.background.clear();
    g_frame.scratch.clear();
    g_frame.mask.clear();
    g_frame.hasBackground = false;
    g_frame.width = g_frame.height = 0;
}

// 0 when accepted: a mask picture, or no file at all (the inset is then a plain rectangle); -1 for a null
// path or a file that is not a picture.
VEXA_MODULE_EXPORT int DoubleFrameSetMaskFileName(wchar_t* path) {
    if (path == nullptr) return -1;
    const std::string file = modkit::PathFromWide(path);
    std::lock_guard<std::mutex> guard(g_frame.lock);
    if (!FileExists(file)) {
        g_frame.mask.clear();
        return 0;
    }
    modkit::Bytes mask;
    if (!modkit::LoadPictureMask(file, g_frame.width, g_frame.height, mask)) return -1;
    g_frame.mask = std::move(mask);
    return 0;
}

VEXA_MODULE_EXPORT void DoubleFrameSetRect(int left, int bottom, int right, int top) {
    std::lock_guard<std::mutex> guard(g_frame.lock);
    g_frame.left = std::min(left, right);
    g_frame.right = std::max(left, right);
    g_frame.bottom = std::min(bottom, top);
    g_frame.top = std::max(bottom, top);
}

// A frame of another size than the module's is scaled to it.
VEXA_MODULE_EXPORT void DoubleFrameSetBkFrame(unsigned char* pixels, int size, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0 || size < 0 ||
        std::size_t(size) < modkit::FrameBytes(width, height)) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_frame.lock);
    if (g_frame.background.empty()) return;
    modkit::ScaleFrame(pixels, width, height, g_frame.background.data(), g_frame.width, g_frame.height);
    g_frame.hasBackground = true;
}

VEXA_MODULE_EXPORT void DoubleFrameGetFrame(unsigned char* pixels) {
    DoubleFrameState& s = g_frame;
    std::lock_guard<std::mutex> guard(s.lock);
    const int w = s.width, h = s.height;
    if (pixels == nullptr || !s.hasBackground || w <= 0 || h <= 0) return;
    const std::size_t bytes = modkit::FrameBytes(w, h);
    std::memcpy(s.scratch.data(), pixels, bytes);  // the inset picture
    std::memcpy(pixels, s.background.data(), bytes);
    const int rw = s.right - s.left, rh = s.top - s.bottom;
    if (rw <= 0 || rh <= 0) return;
    const int x0 = std::max(s.left, 0), x1 = std::min(s.right, w);
    const int y0 = std::max(s.bottom, 0), y1 = std::min(s.top, h);
    const bool masked = !s.mask.empty();
    for (int y = y0; y < y1; ++y) {
        const int sy = int(std::int64_t(y - s.bottom) * h / rh);
        const std::uint8_t* srow = s.scratch.data() + std::size_t(sy) * std::size_t(w) * 3;
        const std::uint8_t* mrow = masked ? s.mask.data() + std::size_t(sy) * std::size_t(w) : nullptr;
        std::uint8_t* d = pixels + (std::size_t(y) * std::size_t(w) + std::size_t(x0)) * 3;
        for (int x = x0; x < x1; ++x, d += 3) {
            const int sx = int(std::int64_t(x - s.left) * w / rw);
            const std::uint8_t* p = srow + std::size_t(sx) * 3;
            const int a = masked ? mrow[sx] : 255;
            d[0] = std::uint8_t(d[0] + ((p[0] - d[0]) * a) / 255);
            d[1] = std::uint8_t(d[1] + ((p[1] - d[1]) * a) / 255);
            d[2] = std::uint8_t(d[2] + ((p[2] - d[2]) * a) / 255);
        }
    }
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/HostDoubleFrameExports.def"

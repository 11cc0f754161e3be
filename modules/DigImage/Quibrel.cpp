// The background-replacement module: the person is told from a captured picture of the empty scene (the
// camera without the person) and put in front of a background picture or video. Threshold is the colour
// distance from the empty scene at which a pixel counts as person (default 25 x 3); with shadow removal on,
// a darker copy of the scene stays background. Alpha (0..100) is the person's opacity. Background video
// frames arrive through DigImageSetBkFrame from the media player's thread; the store takes its own lock.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct DigImageState {
    int width = 0, height = 0;
    int threshold = 25;
    int detect = 0;
    int virtualValue = 0;
    int alpha = 100;
    int delShadow = 0;
    int quality = 0;
    int queueRunning = 0;
    modkit::Bytes captured;  // empty until a scene is captured
    modkit::CBackgroundStore background;
    modkit::CKeyer keyer;
    modkit::Bytes current;
};

DigImageState g_dig;

}  // namespace

VEXA_MODULE_EXPORT int DigImageInit(int width, int height) {
    g_dig.width = std::max(width, 0);
    g_dig.height = std::max(height, 0);
    g_dig.background.Resize(g_dig.width, g_dig.height);
    g_dig.keyer.Resize(g_dig.width, g_dig.height);
    g_dig.captured.clear();
    return 0;
}

VEXA_MODULE_EXPORT void DigImageUnInit() {
    g_dig.background.Resize(0, 0);
    g_dig.keyer.Resize(0, 0);
    g_dig.captured.clear();
    g_dig.width = g_dig.height = 0;
}

// The empty scene at its own size, scaled to the module's. Nothing is taken from a null or short buffer.
VEXA_MODULE_EXPORT void DigImageSetCapBG(unsigned char* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0 || g_dig.width <= 0) return;
    g_dig.captured.resize(modkit::FrameBytes(g_dig.width, g_dig.height));
    modkit::ScaleFrame(pixels, width, height, g_dig.captured.data(), g_dig.width, g_dig.height);
}

VEXA_MODULE_EXPORT void DigImageStartQueue() {
    g_dig.queueRunning = 1;
}
VEXA_MODULE_EXPORT void DigImageStopQueue() {
    g_dig.queueRunning = 0;
}
VEXA_MODULE_EXPORT int DigImageSetBGFileName(wchar_t* path) {
    return g_dig.background.SetPicture(modkit::PathFromWide(path));
}
VEXA_MODULE_EXPORT void DigImageSetThresholdValue(int value) {
    g_dig.threshold = std::clamp(value, 0, 255);
}
VEXA_MODULE_EXPORT int DigImageGetThresholdValue() {
    return g_dig.threshold;
}
VEXA_MODULE_EXPORT void DigImageSetDetectValue(int value) {
    g_dig.detect = value;
}
VEXA_MODULE_EXPORT int DigImageGetDetectValue() {
    return g_dig.detect;
}
VEXA_MODULE_EXPORT void DigImageSetVirtualValue(int value) {
    g_dig.virtualValue = value;
}
VEXA_MODULE_EXPORT int DigImageGetVirtualValue() {
    return g_dig.virtualValue;
}
VEXA_MODULE_EXPORT void DigImageSetAlphaValue(int value) {
    g_dig.alpha = std::clamp(value, 0, 100);
}
VEXA_MODULE_EXPORT int DigImageGetAlphaValue() {
    return g_dig.alpha;
}
VEXA_MODULE_EXPORT void DigImageSetDelShadow(int on) {
    g_dig.delShadow = on;
}
VEXA_MODULE_EXPORT void DigImageSetQuality(int quality) {
    g_dig.quality = quality;
}

VEXA_MODULE_EXPORT void DigImageSetBkFrame(unsigned char* pixels, int size, int width, int height) {
    g_dig.background.SetVideoFrame(pixels, size, width, height);
}
VEXA_MODULE_EXPORT void DigImageSetIsSetBKFrame(int on) {
    g_dig.background.SetWantVideo(on);
}
VEXA_MODULE_EXPORT int DigImageGetIsSetBKFrame() {
    return g_dig.background.WantVideo();
}

VEXA_MODULE_EXPORT void DigImageGetFrame(unsigned char* pixels) {
    DigImageState& s = g_dig;
    if (pixels == nullptr || s.captured.empty() || !s.background.CopyTo(s.current)) return;
    s.keyer.KeyCaptured(pixels, s.captured.data(), s.threshold * 3, s.delShadow != 0);
    s.keyer.Composite(pixels, s.current.data(), s.alpha * 255 / 100);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/DigImageExports.def"

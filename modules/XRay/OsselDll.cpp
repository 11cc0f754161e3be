// The x-ray module (the virtual background): the person is keyed out of a plain background and put in front
// of a background picture or video. Model 0 finds the background colour from the picture's edges, 1 keys
// green, 2 keys blue, 3 keys the colour given as (red, green, blue). Property 1 is the key threshold (colour
// distance, default 60), property 3 how much of the key colour's spill is taken out of the person (0..100).
// Reverse swaps person and background; alpha (0..100) is the person's opacity. Background video frames
// arrive through XRay_SetBkFrame from the media player's thread; the background store takes its own lock.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct XRayState {
    int width = 0, height = 0;
    int reverse = 0;
    int alpha = 100;
    int model = 0;
    int key[3] = {0, 0, 0};        // blue, green, red
    int modelArgs[3] = {0, 0, 0};  // red, green, blue as the last XRay_SetModel gave them
    int threshold = 60;
    int property2 = 0;
    int spill = 0;
    modkit::CBackgroundStore background;
    modkit::CKeyer keyer;
    modkit::Bytes current;
};

XRayState g_xray;

}  // namespace

VEXA_MODULE_EXPORT int XRay_Initialize(int width, int height) {
    g_xray.width = std::max(width, 0);
    g_xray.height = std::max(height, 0);
    g_xray.background.Resize(g_xray.width, g_xray.height);
    g_xray.keyer.Resize(g_xray.width, g_xray.height);
    return 0;
}

VEXA_MODULE_EXPORT void XRay_UnInitialize() {
    g_xray.background.Resize(0, 0);
    g_xray.keyer.Resize(0, 0);
    g_xray.width = g_xray.height = 0;
}

VEXA_MODULE_EXPORT void XRay_Reverse(int on) {
    g_xray.reverse = on;
}
VEXA_MODULE_EXPORT void XRay_SetAlpha(int alpha) {
    g_xray.alpha = std::clamp(alpha, 0, 100);
}
VEXA_MODULE_EXPORT void XRay_SetProperty1(int threshold) {
    g_xray.threshold = std::clamp(threshold, 0, 765);
}
VEXA_MODULE_EXPORT void XRay_SetProperty2(int value) {
    g_xray.property2 = value;
}
VEXA_MODULE_EXPORT void XRay_SetProperty3(int spill) {
    g_xray.spill = std::clamp(spill, 0, 100);
}

VEXA_MODULE_EXPORT void XRay_SetModel(int model, int red, int green, int blue) {
    XRayState& s = g_xray;
    s.model = std::clamp(model, 0, 3);
    s.modelArgs[0] = red, s.modelArgs[1] = green, s.modelArgs[2] = blue;
    if (s.model == 1) {
        s.key[0] = 0, s.key[1] = 255, s.key[2] = 0;
    } else if (s.model == 2) {
        s.key[0] = 255, s.key[1] = 0, s.key[2] = 0;
    } else if (s.model == 3) {
        s.key[0] = std::clamp(blue, 0, 255), s.key[1] = std::clamp(green, 0, 255),
        s.key[2] = std::clamp(red, 0, 255);
    }
}

// What the setters received, for the program's checks: reverse, alpha, property 1, property 2, property 3,
// model, then the model's red, green and blue; at most count values are written. The number written.
VEXA_MODULE_EXPORT int XRay_GetSettings(int* values, int count) {
    if (values == nullptr || count <= 0) return 0;
    const XRayState& s = g_xray;
    const int all[9] = {s.reverse, s.alpha,        s.threshold,    s.property2,   s.spill,
                        s.model,   s.modelArgs[0], s.modelArgs[1], s.modelArgs[2]};
    const int n = std::min(count, 9);
    for (int i = 0; i < n; ++i) values[i] = all[i];
    return n;
}

VEXA_MODULE_EXPORT int XRay_SetBackImage(wchar_t* path) {
    return g_xray.background.SetPicture(modkit::PathFromWide(path));
}

VEXA_MODULE_EXPORT void XRay_SetBkFrame(unsigned char* pixels, int size, int width, int height) {
    g_xray.background.SetVideoFrame(pixels, size, width, height);
}
VEXA_MODULE_EXPORT void XRay_SetIsSetBKFrame(int on) {
    g_xray.background.SetWantVideo(on);
}
VEXA_MODULE_EXPORT int XRay_GetIsSetBKFrame() {
    return g_xray.background.WantVideo();
}

VEXA_MODULE_EXPORT void XRay_GetFrame(unsigned char* pixels) {
    XRayState& s = g_xray;
    if (pixels == nullptr || s.width < 2 || s.height < 2 || !s.background.CopyTo(s.current)) return;
    if (s.model == 0) {
        s.keyer.KeyPlain(pixels, s.threshold);
    } else {
        s.keyer.KeyColour(pixels, s.key, s.threshold);
    }
    if (s.reverse) s.keyer.Invert();
    if (s.spill > 0 && s.model != 0) {
        // Pull the key colour's channel back toward the other two where the person is.
        const int keyChannel =
            s.key[1] >= s.key[0] && s.key[1] >= s.key[2] ? 1 : (s.key[0] >= s.key[2] ? 0 : 2);
        const std::size_t n = std::size_t(s.width) * std::size_t(s.height);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t* p = pixels + i * 3;
            int others = 0;
            for (int c = 0; c < 3; ++c) others = c != keyChannel ? std::max(others, int(p[c])) : others;
            if (p[keyChannel] > others)
                p[keyChannel] = std::uint8_t(p[keyChannel] - (p[keyChannel] - others) * s.spill / 100);
        }
    }
    s.keyer.Composite(pixels, s.current.data(), s.alpha * 255 / 100);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/XRayExports.def"

// The face tracker module: finds the face in each camera picture and draws the running face masks over it.
// The finder is our own skin-blob finder (ModuleKit FindFace): no model files are needed, so the model paths
// given to FT_Instance are only kept. The face's place is smoothed from frame to frame so the masks do not
// jitter, and kept for a few frames when the finder misses. UI thread through its wrapper.
#include <algorithm>
#include <cstdint>
#include <string>

#include "interfaces/IFaceMaskSource.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct TrackerState {
    bool instanced = false;
    int detect = 1;
    std::string faceModel, eyeModel;
    modkit::FaceRect face;  // smoothed, top-down
    int missed = 0;
    // The masks drawn last, for FT_MergeMaskEffect.
    IFaceMaskSource* lastSource = nullptr;
};

TrackerState g_tracker;
constexpr int kKeepFrames = 10;

// A mask picture (BGRA, bottom-up) scaled over the face: 1.6 times its width, centred on it.
void DrawMask(const FaceMaskPicture& mask, const modkit::FaceRect& face, std::uint8_t* pixels, int w, int h) {
    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0) return;
    const int mw = face.width * 8 / 5;
    const int mh = std::max(1, int(std::int64_t(mw) * mask.height / mask.width));
    const int left = face.left + face.width / 2 - mw / 2;
    const int top = face.top + face.height / 2 - mh / 2;
    for (int y = std::max(top, 0); y < std::min(top + mh, h); ++y) {
        // Rows of both pictures are bottom-up: mask row from its top is mask.height-1-sy.
        const int sy = int(std::int64_t(y - top) * mask.height / mh);
        const std::uint8_t* srow =
            mask.pixels + std::size_t(mask.height - 1 - sy) * std::size_t(mask.width) * 4;
        std::uint8_t* drow = pixels + std::size_t(h - 1 - y) * std::size_t(w) * 3;
        for (int x = std::max(left, 0); x < std::min(left + mw, w); ++x) {
            const int sx = int(std::int64_t(x - left) * mask.width / mw);
            const std::uint8_t* s = srow + std::size_t(sx) * 4;
            const int a = s[3];
            if (a == 0) continue;
            std::uint8_t* d = drow + std::size_t(x) * 3;
            for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(d[c] + ((s[c] - d[c]) * a) / 255);
        }
    }
}

void DrawAll(IFaceMaskSource* source, DWORD t, std::uint8_t* pixels, int w, int h) {
    const int count = source->GetMaskCount();
    for (int i = 0; i < count; ++i) {
        FaceMaskPicture mask;
        if (source->GetMask(i, t, mask)) DrawMask(mask, g_tracker.face, pixels, w, h);
    }
}

}  // namespace

VEXA_MODULE_EXPORT int FT_Instance(wchar_t* faceModelPath, wchar_t* eyeModelPath) {
    g_tracker = TrackerState();
    g_tracker.faceModel = modkit::PathFromWide(faceModelPath);
    g_tracker.eyeModel = modkit::PathFromWide(eyeModelPath);
    g_tracker.instanced = true;
    return 0;
}

VEXA_MODULE_EXPORT void FT_Release() {
    g_tracker = TrackerState();
}

VEXA_MODULE_EXPORT void FT_SetDetectFace(int on) {
    g_tracker.detect = on;
}

// Finds the face in the picture (bottom-up, width x height x 3) and draws every mask the source has at t.
// 1 when masks were drawn over a face, 0 otherwise.
VEXA_MODULE_EXPORT int FT_TrackEntry(IFaceMaskSource* masks, unsigned char* pixels, int width, int height,
                                     DWORD t) {
    TrackerState& s = g_tracker;
    if (!s.instanced || masks == nullptr || pixels == nullptr || width <= 0 || height <= 0) return 0;
    s.lastSource = masks;
    if (s.detect) {
        const modkit::FaceRect found = modkit::FindFace(pixels, width, height);
        if (!found.Empty()) {
            if (s.face.Empty()) {
                s.face = found;
            } else {
                s.face.left = (s.face.left + found.left) / 2;
                s.face.top = (s.face.top + found.top) / 2;
                s.face.width = (s.face.width + found.width) / 2;
                s.face.height = (s.face.height + found.height) / 2;
            }
            s.missed = 0;
        } else if (++s.missed > kKeepFrames) {
            s.face = modkit::FaceRect();
        }
    }
    if (s.face.Empty()) return 0;
    DrawAll(masks, t, pixels, width, height);
    return 1;
}

// Draws the masks of the last track call at the last face into another picture of the same size (a photo).
VEXA_MODULE_EXPORT int FT_MergeMaskEffect(unsigned char* pixels, int width, int height, DWORD t) {
    TrackerState& s = g_tracker;
    if (!s.instanced || s.lastSource == nullptr || pixels == nullptr || s.face.Empty()) return 0;
    DrawAll(s.lastSource, t, pixels, width, height);
    return 1;
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/FaceTrackerExports.def"

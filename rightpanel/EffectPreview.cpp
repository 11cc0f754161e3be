#include "rightpanel/EffectPreview.h"

#include "online/UrlConfig.h"

namespace {

IEffectPreviewWindow*& Installed() {
    static IEffectPreviewWindow* window = nullptr;
    return window;
}

}  // namespace

CString EffectPreviewUrl(int pageId) {
    const UrlConfig& urls = UrlConfig::Global();
    switch (pageId) {
        case 242:
            return urls.SetColorPreviewURL;
        case 243:
            return urls.DigImagePreviewURL;
        case 252:
            return urls.DoubleImagePreviewURL;
        case 272:
            return urls.XRayPreviewURL;
        case 314:
            return urls.MutilChannelPreviewURL;
        default:
            return CString();
    }
}

IEffectPreviewWindow& EffectPreviewNeighbours::Window() {
    static IEffectPreviewWindow none;
    return Installed() != nullptr ? *Installed() : none;
}

void EffectPreviewNeighbours::Install(IEffectPreviewWindow* window) {
    Installed() = window;
}

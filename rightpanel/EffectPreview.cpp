/*
 * Maps a page id to its configured preview address and gives access to the window that shows it.
 * The two halves are independent: the caller fetches the address, then passes it to whichever
 * window is installed, or to a fallback that only logs.
 */
#include "rightpanel/EffectPreview.h"

#include "core/Logger.h"
#include "online/UrlConfig.h"

namespace {

// No preview window while the shell has installed none (a panel without the main window).
class CAbsentEffectPreview final : public IEffectPreviewWindow {
public:
    void Show(HWND, const CString&, const CString& url, int, int) override {
        LOG_AT(LOG_ERROR, "No window shows the effect preview \"%s\": the shell installed none.",
               url.ToUtf8().c_str());
    }
};

// A function-local static is initialised on first use, so installing does not depend on the order
// in which other files' globals are constructed.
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
            // An empty address tells the caller that this page has no preview.
            return CString();
    }
}

IEffectPreviewWindow& EffectPreviewNeighbours::Window() {
    static CAbsentEffectPreview none;
    return Installed() != nullptr ? *Installed() : none;
}

void EffectPreviewNeighbours::Install(IEffectPreviewWindow* window) {
    Installed() = window;
}

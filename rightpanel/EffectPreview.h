// The web preview an effect page asks the right-hand panel for (WM_USER_SHOW_EFFECT_PREVIEW with the page's
// template id): the page's preview address from the address configuration, shown in the modal preview window
// (540 by 410, titled string 992), which the web pages build and the shell shows through
// IEffectPreviewWindow; before the shell installs it, the absent form shows nothing and says so in the error
// log. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

constexpr int kEffectPreviewWidth = 540;
constexpr int kEffectPreviewHeight = 410;

// The preview address of the page: 242 colour, 243 and 252 the background pages, 272 virtual background, 314
// multi-channel; empty for any other page or an address not configured.
CString EffectPreviewUrl(int pageId);

class IEffectPreviewWindow {
public:
    virtual ~IEffectPreviewWindow() = default;
    // Runs the preview window modally over parent.
    virtual void Show(HWND parent, const CString& title, const CString& url, int width, int height) = 0;
};

struct EffectPreviewNeighbours {
    static IEffectPreviewWindow& Window();
    // Null restores the absent form; the installer keeps ownership.
    static void Install(IEffectPreviewWindow* window);
};

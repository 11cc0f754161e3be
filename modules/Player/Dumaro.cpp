// The media-player source module: its panel (a plain child window of the right panel for now) and the
// settings the program hands it. The media source's pictures do not come from here: the right panel plays the
// chosen file on the shared media player and feeds slot 3 itself, so this module's object delivers nothing.
#include <mutex>
#include <string>

#include "modules/common/ModuleExport.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/WinTypes.h"

namespace {

class CMediaPlayerSource : public modules::CSourceModuleBase {
public:
    CMediaPlayerSource() : CSourceModuleBase(L"DumaroPanel", nullptr) {}

    void Release() override;

protected:
    bool ProduceFrame(std::vector<std::uint8_t>& /*out*/, int /*width*/, int /*height*/) override {
        return false;
    }
};

struct PlayerSettings {
    HWND rightWnd = nullptr;
    HWND mainWnd = nullptr;
    std::wstring decoderUrl;
    std::wstring userFolder;
    std::wstring videoFolder;
    int muted = 0;
    int videoList = 0;
};

std::mutex g_lock;
CMediaPlayerSource* g_object = nullptr;
PlayerSettings g_settings;

// How a video that does not fill the frame is fitted: 0 with borders (aspect kept), 1 stretched, 2 cropped to
// 4:3; and the colour of the borders.
constexpr int kFillMode = 0;
constexpr COLORREF kBorderColor = RGB(0, 0, 0);

void CMediaPlayerSource::Release() {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_object = nullptr;
    }
    CSourceModuleBase::Release();
}

}  // namespace

VEXA_MODULE_EXPORT ISourceModule* GetSourcePlayerInterface() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_object == nullptr) g_object = new CMediaPlayerSource();
    return g_object;
}

VEXA_MODULE_EXPORT void SetRightWnd(HWND rightWnd) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.rightWnd = rightWnd;
}

VEXA_MODULE_EXPORT void SetVexaDlg(HWND mainWnd) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.mainWnd = mainWnd;
}

VEXA_MODULE_EXPORT void SetDownloadDecoderUrl(const wchar_t* url) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.decoderUrl = url != nullptr ? url : L"";
}

// The panel's background brush: the plain panel paints with its class's default, so there is none.
VEXA_MODULE_EXPORT HBRUSH GetBrush() {
    return nullptr;
}

VEXA_MODULE_EXPORT int GetType() {
    return kFillMode;
}

VEXA_MODULE_EXPORT COLORREF GeCLRBrush() {
    return kBorderColor;
}

VEXA_MODULE_EXPORT void SetUserName(const wchar_t* folder) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.userFolder = folder != nullptr ? folder : L"";
}

VEXA_MODULE_EXPORT void SetMyVideoPath(const wchar_t* folder) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.videoFolder = folder != nullptr ? folder : L"";
}

// Non-zero: the video's sound is off.
VEXA_MODULE_EXPORT void SetMediaWaveclose(int muted) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.muted = muted;
}

// The list the panel shows (0: the program's videos, 1: my videos) and its scroll bar; the plain panel has
// neither yet, so only the choice is kept.
VEXA_MODULE_EXPORT void VisibleVideoList(int row) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.videoList = row;
}

VEXA_MODULE_EXPORT void AdjustScrollBar(int /*row*/) {}

// Fills "my videos" from the video folder; the plain panel has no list to fill.
VEXA_MODULE_EXPORT void LoadMyVideo() {}

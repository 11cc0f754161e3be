#include "video/FrameNeighbours.h"

#include <array>
#include <mutex>

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "interfaces/ServiceAddressDefaults.h"

namespace {

constexpr int kEffectRows = 16;

std::atomic<bool> g_appClosing{false};
std::atomic<bool> g_outputMirrored{false};
std::atomic<HWND> g_bgPreview{nullptr};
std::atomic<bool> g_bgLive{false};
std::atomic<bool> g_hostPipActive{false};
std::atomic<bool> g_hostPipSwapped{false};
std::atomic<bool> g_screenCaptureActive{false};
std::atomic<int> g_videoSource{0};
std::atomic<int> g_vipFlag{0};
std::array<std::atomic<bool>, kEffectRows> g_effectPages{};
// The effect settings are one value: a tick sees all of one publication or all of the next.
std::mutex g_effectSettingsLock;
FrameEffectSettings g_effectSettings;  // guarded by g_effectSettingsLock

// The address configuration's values; UI thread.
bool g_addressesConfigured = false;
CString g_excludeDevices;
CString g_decoderUrl;

class CAbsentFrameShell final : public IFrameShell {
public:
    HWND GetMainWnd() override {
        LogAbsentNeighbour("IFrameShell", "GetMainWnd");
        return nullptr;
    }
    HWND GetRightPanelWnd() override {
        LogAbsentNeighbour("IFrameShell", "GetRightPanelWnd");
        return nullptr;
    }
    // The warning is never lost: it goes to the log.
    int ShowMessageBox(HWND /*parent*/, const CString& text, const CString& caption, UINT /*type*/) override {
        LogAbsentNeighbour("IFrameShell", "ShowMessageBox");
        return LogMessageBox(text, caption);
    }
};

class CAbsentFrameRenderPanel final : public IFrameRenderPanel {
public:
    void ShowRecordPrompt(const CString& /*path*/, const CString& /*prefix*/) override {
        LogAbsentNeighbour("IFrameRenderPanel", "ShowRecordPrompt");
    }
    HWND GetRenderPanelWnd() override {
        LogAbsentNeighbour("IFrameRenderPanel", "GetRenderPanelWnd");
        return nullptr;
    }
    void SetCaptureButtons(int /*record*/, int /*fast*/) override {
        LogAbsentNeighbour("IFrameRenderPanel", "SetCaptureButtons");
    }
    void LayoutHostPip(int /*width*/, int /*height*/) override {
        LogAbsentNeighbour("IFrameRenderPanel", "LayoutHostPip");
    }
    void DrawHostPipBorder(VideoFrameRef& /*frame*/, int /*width*/, int /*height*/) override {
        LogAbsentNeighbour("IFrameRenderPanel", "DrawHostPipBorder");
    }
};

// Nobody logged in as far as the frame loop can tell.
class CAbsentFramePanels final : public IFramePanels {
public:
    int GetOnlineLoginState() override {
        LogAbsentNeighbour("IFramePanels", "GetOnlineLoginState");
        return 0;
    }
};

// No passes: the picture goes out as the source gave it.
class CAbsentFramePasses final : public IFramePasses {
public:
    void BeginTick(const FrameTickFlags& /*flags*/) override {
        LogAbsentNeighbour("IFramePasses", "BeginTick");
    }
    bool TouchedPicture() override {
        LogAbsentNeighbour("IFramePasses", "TouchedPicture");
        return false;
    }
    bool ScreenCaptureExists() override {
        LogAbsentNeighbour("IFramePasses", "ScreenCaptureExists");
        return false;
    }
    void ImageEffects(VideoFrameRef& /*frame*/) override {
        LogAbsentNeighbour("IFramePasses", "ImageEffects");
    }
    void ColorAdjust(const BITMAPINFO& /*header*/, BYTE* /*pixels*/) override {
        LogAbsentNeighbour("IFramePasses", "ColorAdjust");
    }
    void EffectModules(BYTE* /*pixels*/, int /*width*/, int /*height*/, VideoFrameRef& /*frame*/,
                       DWORD /*tick*/) override {
        LogAbsentNeighbour("IFramePasses", "EffectModules");
    }
    void GeneralEffects(VideoFrameRef& /*frame*/) override {
        LogAbsentNeighbour("IFramePasses", "GeneralEffects");
    }
    void TextAndOverlays(VideoFrameRef& /*frame*/) override {
        LogAbsentNeighbour("IFramePasses", "TextAndOverlays");
    }
    void SceneEffect(VideoFrameRef& /*frame*/) override { LogAbsentNeighbour("IFramePasses", "SceneEffect"); }
    bool HostFrameLoaded() override {
        LogAbsentNeighbour("IFramePasses", "HostFrameLoaded");
        return false;
    }
    bool HostFrameCompose(BYTE* /*source*/, BYTE* /*second*/, int /*width*/, int /*height*/,
                          bool /*swapped*/) override {
        LogAbsentNeighbour("IFramePasses", "HostFrameCompose");
        return false;
    }
    bool FlipHorizontal(BYTE* /*pixels*/, int /*width*/, int /*height*/) override {
        LogAbsentNeighbour("IFramePasses", "FlipHorizontal");
        return false;
    }
};

CAbsentFrameShell g_absentShell;
CAbsentFrameRenderPanel g_absentRenderPanel;
CAbsentFramePanels g_absentPanels;
CAbsentFramePasses g_absentPasses;
CMediaRoute g_mediaRoute;

IFrameShell* g_shell = &g_absentShell;
IFrameRenderPanel* g_renderPanel = &g_absentRenderPanel;
IFramePanels* g_panels = &g_absentPanels;
IFramePasses* g_passes = &g_absentPasses;
IFrameMedia* g_media = &g_mediaRoute;

}  // namespace

FrameTickFlags ReadFrameTickFlags() {
    FrameTickFlags flags;
    flags.hostPipActive = g_hostPipActive.load();
    flags.hostPipSwapped = g_hostPipSwapped.load();
    flags.screenCaptureActive = g_screenCaptureActive.load();
    flags.appClosing = g_appClosing.load();
    flags.outputMirrored = g_outputMirrored.load();
    flags.bgCapturePreview = FrameNeighbours::IsBgCaptureLive() ? g_bgPreview.load() : nullptr;
    flags.videoSource = g_videoSource.load();
    flags.vipFlag = g_vipFlag.load();
    flags.effects = FrameNeighbours::EffectSettings();
    return flags;
}

int LogMessageBox(const CString& text, const CString& caption) {
    LOG_AT(LOG_ERROR, "Message box %s: %s", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return 1;  // IDOK
}

IFrameShell& FrameNeighbours::Shell() {
    return *g_shell;
}
IFrameRenderPanel& FrameNeighbours::RenderPanel() {
    return *g_renderPanel;
}
IFramePanels& FrameNeighbours::Panels() {
    return *g_panels;
}
IFramePasses& FrameNeighbours::Passes() {
    return *g_passes;
}
IFrameMedia& FrameNeighbours::Media() {
    return *g_media;
}
CMediaRoute& FrameNeighbours::MediaRoute() {
    return g_mediaRoute;
}

void FrameNeighbours::Install(IFrameShell* shell) {
    g_shell = shell ? shell : &g_absentShell;
}
void FrameNeighbours::Install(IFrameRenderPanel* panel) {
    g_renderPanel = panel ? panel : &g_absentRenderPanel;
}
void FrameNeighbours::Install(IFramePanels* panels) {
    g_panels = panels ? panels : &g_absentPanels;
}
void FrameNeighbours::Install(IFramePasses* passes) {
    g_passes = passes ? passes : &g_absentPasses;
}
void FrameNeighbours::Install(IFrameMedia* media) {
    g_media = media ? media : &g_mediaRoute;
}

void FrameNeighbours::PublishAppClosing(bool closing) {
    g_appClosing.store(closing);
}
bool FrameNeighbours::AppClosing() {
    return g_appClosing.load();
}
const std::atomic<bool>& FrameNeighbours::AppClosingFlag() {
    return g_appClosing;
}

void FrameNeighbours::PublishOutputMirrored(bool mirrored) {
    g_outputMirrored.store(mirrored);
}

void FrameNeighbours::PublishBgCapture(HWND preview, bool live) {
    g_bgPreview.store(preview);
    g_bgLive.store(live);
}
bool FrameNeighbours::IsBgCaptureLive() {
    return g_bgLive.load() && g_bgPreview.load() != nullptr;
}
HWND FrameNeighbours::BgCapturePreview() {
    return g_bgPreview.load();
}

void FrameNeighbours::PublishHostPip(bool active) {
    g_hostPipActive.store(active);
}
void FrameNeighbours::PublishHostPipSwapped(bool swapped) {
    g_hostPipSwapped.store(swapped);
}
bool FrameNeighbours::HostPipActive() {
    return g_hostPipActive.load();
}
bool FrameNeighbours::HostPipSwapped() {
    return g_hostPipSwapped.load();
}

void FrameNeighbours::PublishScreenCapture(bool active) {
    g_screenCaptureActive.store(active);
}
bool FrameNeighbours::ScreenCaptureActive() {
    return g_screenCaptureActive.load();
}

void FrameNeighbours::PublishVideoSource(int source) {
    g_videoSource.store(source);
}
int FrameNeighbours::VideoSource() {
    return g_videoSource.load();
}

void FrameNeighbours::PublishVipFlag(int vip) {
    g_vipFlag.store(vip);
}
int FrameNeighbours::VipFlag() {
    return g_vipFlag.load();
}

void FrameNeighbours::PublishEffectSettings(const FrameEffectSettings& settings) {
    std::lock_guard lock(g_effectSettingsLock);
    g_effectSettings = settings;
}
FrameEffectSettings FrameNeighbours::EffectSettings() {
    std::lock_guard lock(g_effectSettingsLock);
    return g_effectSettings;
}

void FrameNeighbours::SetServiceAddresses(const CString& excludeDevices, const CString& decoderUrl) {
    g_excludeDevices = excludeDevices;
    g_decoderUrl = decoderUrl;
    g_addressesConfigured = true;
}
CString FrameNeighbours::ExcludeDevices() {
    return g_addressesConfigured ? g_excludeDevices : CString(kDefaultExcludeDevices);
}
CString FrameNeighbours::DownloadDecoderUrl() {
    return g_addressesConfigured ? g_decoderUrl : CString(kDefaultDownloadDecoderUrl);
}

void FrameNeighbours::SetEffectPageExists(int row, bool exists) {
    if (row >= 0 && row < kEffectRows) g_effectPages[std::size_t(row)].store(exists);
}
bool FrameNeighbours::EffectPageExists(int row) {
    return row >= 0 && row < kEffectRows && g_effectPages[std::size_t(row)].load();
}

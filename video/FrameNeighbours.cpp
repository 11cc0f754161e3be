#include "video/FrameNeighbours.h"

#include <array>

#include "core/Logger.h"

std::atomic<int> hostPipActive{0};
std::atomic<int> hostPipSwapped{0};
std::atomic<int> screenCaptureActive{0};

FrameTickFlags ReadFrameTickFlags() {
    FrameTickFlags flags;
    flags.hostPipActive = hostPipActive.load(std::memory_order_relaxed) != 0;
    flags.hostPipSwapped = hostPipSwapped.load(std::memory_order_relaxed) != 0;
    flags.screenCaptureActive = screenCaptureActive.load(std::memory_order_relaxed) != 0;
    return flags;
}

int LogMessageBox(const CString& text, const CString& caption) {
    LOG_AT(LOG_ERROR, "Message box %s: %s", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return 1;  // IDOK
}

namespace {

class CLoggingShell : public IFrameShell {
public:
    int ShowMessageBox(HWND /*parent*/, const CString& text, const CString& caption, UINT /*type*/) override {
        return LogMessageBox(text, caption);
    }
};

// Answers with the address configuration's two values once it has loaded them, the built-ins before.
class CConfiguredPanels : public IFramePanels {
public:
    CString GetExcludeDevices() override {
        return m_configured ? m_excludeDevices : IFramePanels::GetExcludeDevices();
    }
    CString GetDownloadDecoderUrl() override {
        return m_configured ? m_decoderUrl : IFramePanels::GetDownloadDecoderUrl();
    }
    bool IsBgCaptureLive() override { return m_bgLive.load() && m_bgPreview.load() != nullptr; }
    HWND GetBgCapturePreview() override { return m_bgPreview.load(); }
    bool EffectPageExists(int row) override {
        return row >= 0 && row < kRows && m_pages[std::size_t(row)].load();
    }
    void PublishBgCapture(HWND preview, bool live) {
        m_bgPreview.store(preview);
        m_bgLive.store(live);
    }
    void SetEffectPageExists(int row, bool exists) {
        if (row >= 0 && row < kRows) m_pages[std::size_t(row)].store(exists);
    }
    void Set(const CString& excludeDevices, const CString& decoderUrl) {
        m_excludeDevices = excludeDevices;
        m_decoderUrl = decoderUrl;
        m_configured = true;
    }

private:
    static constexpr int kRows = 16;
    std::atomic<HWND> m_bgPreview{nullptr};
    std::atomic<bool> m_bgLive{false};
    std::array<std::atomic<bool>, kRows> m_pages{};
    bool m_configured = false;
    CString m_excludeDevices;
    CString m_decoderUrl;
};

// No render panel: no preview shows an inset, so no border is drawn.
class CNoRenderPanel final : public IFrameRenderPanel {
public:
    void DrawHostPipBorder(VideoFrameRef& /*frame*/, int /*width*/, int /*height*/) override {}
};

CLoggingShell g_nullShell;
CNoRenderPanel g_nullRenderPanel;
CConfiguredPanels g_nullPanels;
IFrameRecorder g_nullRecorder;
IFramePasses g_nullPasses;
CMediaRoute g_mediaRoute;

IFrameShell* g_shell = &g_nullShell;
IFrameRenderPanel* g_renderPanel = &g_nullRenderPanel;
IFramePanels* g_panels = &g_nullPanels;
IFrameRecorder* g_recorder = &g_nullRecorder;
IFramePasses* g_passes = &g_nullPasses;
IFrameMedia* g_media = &g_mediaRoute;

}  // namespace

IFrameShell& FrameNeighbours::Shell() {
    return *g_shell;
}
IFrameRenderPanel& FrameNeighbours::RenderPanel() {
    return *g_renderPanel;
}
void FrameNeighbours::SetServiceAddresses(const CString& excludeDevices, const CString& decoderUrl) {
    g_nullPanels.Set(excludeDevices, decoderUrl);
}

void FrameNeighbours::PublishBgCapture(HWND preview, bool live) {
    g_nullPanels.PublishBgCapture(preview, live);
}
void FrameNeighbours::SetEffectPageExists(int row, bool exists) {
    g_nullPanels.SetEffectPageExists(row, exists);
}

IFramePanels& FrameNeighbours::Panels() {
    return *g_panels;
}
IFrameRecorder& FrameNeighbours::Recorder() {
    return *g_recorder;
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
    g_shell = shell ? shell : &g_nullShell;
}
void FrameNeighbours::Install(IFrameRenderPanel* panel) {
    g_renderPanel = panel ? panel : &g_nullRenderPanel;
}
void FrameNeighbours::Install(IFramePanels* panels) {
    g_panels = panels ? panels : &g_nullPanels;
}
void FrameNeighbours::Install(IFrameRecorder* recorder) {
    g_recorder = recorder ? recorder : &g_nullRecorder;
}
void FrameNeighbours::Install(IFramePasses* passes) {
    g_passes = passes ? passes : &g_nullPasses;
}
void FrameNeighbours::Install(IFrameMedia* media) {
    g_media = media ? media : &g_mediaRoute;
}

// The program's frame loop: registers the default picture (bitmap 149, from bin/DefaultPicture149.png),
// starts the still-image module (source 1) on bin/still.jpg and makes it the active source and the frame
// output's source module, installs the frame effect passes (with the general-effect pool and the effect
// modules) and the login's answers (CShellFramePanels), publishes the stored effect settings and has them
// republished whenever the store changes them, and starts the frame clock (video/FrameClock.h), whose ticks
// run CFrameOutput::Tick every 42 ms on deadlines counted from the start (a late tick does not move the next
// one, and missed deadlines are not made up). Run on its own
// (Start) it gives the frame output a small top-level preview window (titled with the product name, 480 x
// 360) that shows each preview frame; closing that window posts WM_QUIT (wParam 0), which ends the caller's
// loop as a stop signal does. Under the main window (StartForPanel) the render panel's preview shows the
// frames; the loop has no window of its own. Either way, when the driver's frame mapping cannot take the
// pictures, a line on standard output says that no frames are delivered and why, and another says when they
// are again. The caller pumps the UI thread's messages. UI thread only.
#pragma once

#include <vector>

#include "effects/EffectModulePasses.h"
#include "effects/EffectPools.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "shell/ShellFramePanels.h"
#include "video/DriverHandOff.h"
#include "video/FrameClock.h"
#include "video/FrameNeighbours.h"
#include "video/FramePasses.h"
#include "video/Recording.h"
#include "video/VideoFrame.h"

class CFrameLoop : private IFrameTickListener {
public:
    static constexpr UINT kTickMs = 42;

    CFrameLoop() = default;
    ~CFrameLoop() override { Stop(); }
    CFrameLoop(const CFrameLoop&) = delete;
    CFrameLoop& operator=(const CFrameLoop&) = delete;

    // Pictures are read from binFolder. False when the preview window or the clock could not be made (the
    // loop is then stopped again).
    bool Start(const CString& binFolder);
    // The same pipeline and clock without a preview window: the render panel attaches its preview to the
    // frame output. The first deadline is one period from now. False when the clock could not be made.
    bool StartForPanel(const CString& binFolder);
    // Clock stopped, frame output released, preview window destroyed (dropping the frames still queued to
    // it), source registry released, passes uninstalled. Safe to call twice.
    void Stop();

    HWND PreviewWindow() const { return m_preview; }
    // Preview frames received so far.
    unsigned FramesShown() const { return m_framesShown; }
    // Until the right panel exists: publishes the camera page as the panel's source and shows the camera's
    // slot (source 0, fed by whatever produces camera pictures), or goes back to the still picture. The
    // camera-only effect passes run while the camera page is published; Stop takes it back.
    void ShowCameraPage(bool camera);
    CEffectModulePasses& Modules() { return m_modules; }
    // The passes, whose painters their owners set while they live.
    CFramePasses& Passes() { return m_passes; }
    // The tick's deadlines, ticks served and deadlines missed.
    const CTickPacer& Pacer() const { return m_clock.Pacer(); }
    // The loop's recording, an output of its frames while it runs; the render panel's record button starts
    // and stops it. A recording still running when the loop stops ends with it.
    CRecording& Recording() { return m_recording; }

private:
    // The loop's shell until the main window installs itself, and for good when it runs on its own: it has
    // no main window or right panel, and shows message boxes itself.
    class CPanelStandIn final : public IFrameShell {
    public:
        HWND GetMainWnd() override { return nullptr; }
        HWND GetRightPanelWnd() override { return nullptr; }
        // The skinned message box; without a display (nobody to answer it) the text is logged and the
        // program goes on as if OK was pressed.
        int ShowMessageBox(HWND parent, const CString& text, const CString& caption, UINT type) override;
    };
    // Running on its own there is no render panel: no preview shows an inset, recording or a capture.
    class CNoRenderPanel final : public IFrameRenderPanel {
    public:
        void ShowRecordPrompt(const CString& /*path*/, const CString& /*prefix*/) override {}
        HWND GetRenderPanelWnd() override { return nullptr; }
        void SetCaptureButtons(int /*record*/, int /*fast*/) override {}
        void LayoutHostPip(int /*width*/, int /*height*/) override {}
        void DrawHostPipBorder(VideoFrameRef& /*frame*/, int /*width*/, int /*height*/) override {}
    };

    static LRESULT PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void StartStillSource(const CString& binFolder);
    void PaintPreview(HWND hwnd);
    // After a tick: a console line when the delivery to the driver changed since the last report.
    void ReportDelivery();
    // Starts everything but the preview window and the timer.
    void StartPipeline(const CString& binFolder);
    // IFrameTickListener: the console's delivery report after each tick.
    void OnFrameTicked() override { ReportDelivery(); }

    CFramePasses m_passes;
    // The scene panel's effect worker as the tick's scene pass reads it.
    CSceneEffectHook m_sceneHook;
    CEffectModulePasses m_modules;
    CPanelStandIn m_panel;
    CShellFramePanels m_login;
    CNoRenderPanel m_noRenderPanel;
    bool m_noRenderPanelInstalled = false;
    CFrameClock m_clock{kTickMs};
    CRecording m_recording;
    HWND m_preview = nullptr;
    bool m_started = false;
    bool m_classRegistered = false;
    bool m_pictureRegistered = false;
    bool m_stillSourceMade = false;
    bool m_cameraPageShown = false;
    unsigned m_framesShown = 0;
    FrameDelivery m_reportedDelivery = FrameDelivery::NoMapping;
    DWORD m_reportedControlError = ERROR_SUCCESS;
    bool m_deliveryFaultReported = false;
    VideoFrameRef m_shown;           // the last preview frame, painted on WM_PAINT
    std::vector<BYTE> m_paddedRows;  // the frame's rows padded to DIB rows, when its width needs it
};

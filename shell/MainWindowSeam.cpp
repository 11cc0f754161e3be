#include "shell/MainWindowSeam.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "core/Paths.h"
#include "core/StartValues.h"
#include "platform/base/TextConv.h"
#include "platform/ui/Backend.h"
#include "platform/ui/DisplayLost.h"
#include "shell/EndingSteps.h"
#include "shell/ProcessKiller.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "shell/VexaVirtualCameraApp.h"

namespace {

// What the main window asks of the application object: its name and command line, the start values, and
// the process killer it loaded.
class CApplicationNeighbours : public CShellProgramNeighbours {
public:
    CString GetAppName() override {
        CWinApp* app = AfxGetApp();
        return app != nullptr && !app->m_pszAppName.IsEmpty() ? app->m_pszAppName
                                                              : CShellProgramNeighbours::GetAppName();
    }
    CString GetCommandLineText() override {
        auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp());
        return app != nullptr ? app->m_lpCmdLine : CString();
    }
    BOOL IsVistaOrLater() override { return isVistaOrLater != 0; }
    bool StartSoundTest() override { return startSoundTest != 0; }
    unsigned GetInstalledVersion() override { return installedVersion; }
    void KillProcess(const CString& name) override { CProcessKiller::Global().Kill(name.ToUtf8().c_str()); }
    void RunEndingSteps() override { shell::RunEndingSteps(); }
};

std::unique_ptr<CApplicationNeighbours> g_neighbours;
std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_displayLost{false};

// The display went away (the user logged out): the program ends as at any other end. Its ending steps run
// here and now, on the thread that found the display gone: none of them needs the display, and the UI thread
// may never come back from it, so nothing waits for that thread. A display lost while the shut-down runs them
// waits for them and then finds the recording finished. Either way the user is told where the settings
// went, as at the end of any run.
void EndOnDisplayLost() {
    g_displayLost.store(true);
    shell::RunEndingSteps();
    auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp());
    if (app != nullptr && !app->SettingsSavedBeforeTeardown().empty())
        CVexaVirtualCameraApp::SaySettingsSaved(app->SettingsSavedBeforeTeardown());
}

}  // namespace

namespace main_window {

CWnd* Create() {
    g_neighbours = std::make_unique<CApplicationNeighbours>();
    ui::SetDisplayLostHook(&EndOnDisplayLost);
    return CVexaDlg::MakeInstance(g_neighbours->Hosts());
}

void RunModal() {
    std::printf("VexaVirtualCamera: frames of 480 x 360 to the virtual camera; watch them with %s\n",
                (GetModuleDir() + L"/VirtualCameraReader").ToUtf8().c_str());
    // Headless there is no window to speak of; the frames still go to the virtual camera.
    std::printf(ui::CurrentBackend().IsInteractive()
                    ? "VexaVirtualCamera: main window up; running until SIGINT or SIGTERM\n"
                    : "VexaVirtualCamera: no window (headless); running until SIGINT or SIGTERM\n");
    std::fflush(stdout);
    (void)CVexaDlg::Instance()->DoModal();
    const int reason = g_stopSignal.load();
    if (g_displayLost.load()) {
        std::printf("VexaVirtualCamera: stopping (the display is gone), saving settings\n");
    } else if (reason != 0) {
        std::printf("VexaVirtualCamera: stopping (signal %d), saving settings\n", reason);
    } else {
        std::printf("VexaVirtualCamera: stopping (window closed), saving settings\n");
    }
    std::fflush(stdout);
}

void NoteStopSignal(int signal) {
    g_stopSignal.store(signal);
}

void DisplayClosed() {
    ui::SetDisplayLostHook(nullptr);
}

void Release() {
    if (CVexaDlg::Exists()) CVexaDlg::Release();
    g_neighbours.reset();
}

}  // namespace main_window

#include "shell/MainWindowSeam.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "core/Paths.h"
#include "core/StartValues.h"
#include "platform/base/TextConv.h"
#include "platform/ui/Backend.h"
#include "shell/ProcessKiller.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "shell/VexaVirtualCameraApp.h"

namespace {

// What the main window asks of the application object: its name and command line, the start values, and
// the process killer it loaded.
class CApplicationNeighbours : public CShellNeighbours {
public:
    CString GetAppName() override {
        CWinApp* app = AfxGetApp();
        return app != nullptr && !app->m_pszAppName.IsEmpty() ? app->m_pszAppName
                                                              : CShellNeighbours::GetAppName();
    }
    CString GetCommandLineText() override {
        auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp());
        return app != nullptr ? app->m_lpCmdLine : CString();
    }
    BOOL IsVistaOrLater() override { return isVistaOrLater != 0; }
    bool StartSoundTest() override { return startSoundTest != 0; }
    unsigned GetInstalledVersion() override { return installedVersion; }
    void KillProcess(const CString& name) override { CProcessKiller::Global().Kill(name.ToUtf8().c_str()); }
    void SaveSettingsBeforeTeardown() override {
        if (auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp())) app->SaveSettingsBeforeTeardown();
    }
};

std::unique_ptr<CApplicationNeighbours> g_neighbours;
std::atomic<int> g_stopSignal{0};

}  // namespace

namespace main_window {

CWnd* Create() {
    g_neighbours = std::make_unique<CApplicationNeighbours>();
    CVexaDlg::SetNeighbours(g_neighbours.get());
    return CVexaDlg::Instance();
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
    if (reason != 0) {
        std::printf("VexaVirtualCamera: stopping (signal %d), saving settings\n", reason);
    } else {
        std::printf("VexaVirtualCamera: stopping (window closed), saving settings\n");
    }
    std::fflush(stdout);
}

void NoteStopSignal(int signal) {
    g_stopSignal.store(signal);
}

void Release() {
    if (CVexaDlg::Exists()) CVexaDlg::Release();
    CVexaDlg::SetNeighbours(nullptr);
    g_neighbours.reset();
}

}  // namespace main_window

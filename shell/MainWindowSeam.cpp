#include "shell/MainWindowSeam.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "core/Paths.h"
#include "core/StartValues.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/Backend.h"
#include "platform/ui/DisplayLost.h"
#include "platform/ui/MessageQueue.h"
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
    void SaveSettingsBeforeTeardown() override {
        if (auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp()))
            (void)app->SaveSettingsBeforeTeardown();
        if (g_settingsSaved != nullptr) SetEvent(g_settingsSaved);
    }

    // Set once the shut-down saved the settings (the display-lost hook waits for it).
    static inline HANDLE g_settingsSaved = nullptr;
};

std::unique_ptr<CApplicationNeighbours> g_neighbours;
std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_displayLost{false};
DWORD g_uiThread = 0;

// The display went away (the user logged out): the UI thread is asked to end as a stop signal would, and its
// shut-down saves the settings first thing. A UI thread held by the lost display never gets there; then it
// touches nothing any more, and the settings are saved from here. A display lost while the shut-down runs
// finds them saved already. Either way the user is told where they went, as at the end of any run.
void SaveOnDisplayLost() {
    g_displayLost.store(true);
    const HANDLE saved = CApplicationNeighbours::g_settingsSaved;
    bool done = saved != nullptr && WaitForSingleObject(saved, 0) == WAIT_OBJECT_0;
    if (!done && GetCurrentThreadId() != g_uiThread && saved != nullptr) {
        PostThreadMessage(g_uiThread, WM_QUIT, 0, 0);
        constexpr DWORD kWaitForTheShutDown = 3000;
        done = WaitForSingleObject(saved, kWaitForTheShutDown) == WAIT_OBJECT_0;
    }
    auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp());
    if (app == nullptr) return;
    if (!done) (void)app->SaveSettingsBeforeTeardown();
    if (!app->SettingsSavedBeforeTeardown().empty())
        CVexaVirtualCameraApp::SaySettingsSaved(app->SettingsSavedBeforeTeardown());
}

}  // namespace

namespace main_window {

CWnd* Create() {
    g_neighbours = std::make_unique<CApplicationNeighbours>();
    g_uiThread = GetCurrentThreadId();
    if (CApplicationNeighbours::g_settingsSaved == nullptr)
        CApplicationNeighbours::g_settingsSaved = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ui::SetDisplayLostHook(&SaveOnDisplayLost);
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

#include "shell/VexaVirtualCameraApp.h"

#include <cstdio>
#include <string>

#include "audio/CInitModules.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "effects/MediaConverter.h"
#include "platform/base/PlatformLog.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/X11Backend.h"
#include "shell/FrameLoop.h"

CVexaVirtualCameraApp::CVexaVirtualCameraApp() = default;
CVexaVirtualCameraApp::~CVexaVirtualCameraApp() = default;

BOOL CVexaVirtualCameraApp::InitInstance() {
    CMiniDump::Install(this);

    CLogger* logger = CLogger::Instance();
    logger->SetSinks(LOG_SINK_FILE);
    logger->SetLevelMask(LOG_ERROR);
    LOG_AT(LOG_STARTUP, "App init.");
    // The platform layer's errors and warnings go to the same log.
    platform_log::SetSink([](platform_log::Level level, const char* line) {
        WriteLog(level == platform_log::Level::Error ? LOG_ERROR : LOG_WARNING, "%s", line);
    });

    UserSettings::Instance()->Load();
    UserSettings::Instance()->LoadDisplayTips();
    m_settingsLoaded = true;

    // The sound module and its parts; without it the program runs silent.
    if (CInitModules::Instance()->Init() != 0) LOG_AT(LOG_WARNING, "Running without the sound module.");
    InstallConvertObjectCreator(CInitModules::Instance()->ConvertCreator());

    std::printf("VexaVirtualCamera: settings loaded (per-user folder %s), log in %s\n",
                UserSettings::Instance()->GetSongListPath().ToUtf8().c_str(),
                logger->GetLogFolder().ToUtf8().c_str());

    // Before the first window: real windows when there is a display.
    std::string displayFailure;
    const ui::DisplayChoice display = ui::InstallDisplayBackend(&displayFailure);
    if (display == ui::DisplayChoice::DisplayFailed) {
        LOG_AT(LOG_WARNING, "%s; running without a display", displayFailure.c_str());
    }
    std::printf("VexaVirtualCamera: preview window %s\n",
                display == ui::DisplayChoice::X11 ? "on the X display" : "headless (no display)");

    // Other programs of the user reach the program's windows (copied data, the client audio channel).
    if (!ui::PublishWindows())
        LOG_AT(LOG_WARNING, "The program's windows cannot be reached by other programs.");

    m_frameLoop = std::make_unique<CFrameLoop>();
    const CString binFolder = GetModuleDir();
    if (m_frameLoop->Start(binFolder)) {
        std::printf(
            "VexaVirtualCamera: frames of 480 x 360 every %u ms to the virtual camera; watch them with %s\n",
            CFrameLoop::kTickMs, (binFolder + L"/VirtualCameraReader").ToUtf8().c_str());
    } else {
        LOG_AT(LOG_ERROR, "The frame loop could not start.");
        m_frameLoop.reset();
    }
    std::printf("VexaVirtualCamera: no main window or audio yet; running until SIGINT or SIGTERM\n");
    std::fflush(stdout);

    // Until WM_QUIT: the stop request carries its signal number.
    MSG msg{};
    BOOL got = 0;
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    const int reason = got == 0 ? static_cast<int>(msg.wParam) : 0;
    if (reason != 0) {
        std::printf("VexaVirtualCamera: stopping (signal %d), saving settings\n", reason);
    } else {
        std::printf("VexaVirtualCamera: stopping (window closed), saving settings\n");
    }
    std::fflush(stdout);
    return FALSE;
}

int CVexaVirtualCameraApp::ExitInstance() {
    LOG_AT(LOG_SHUTDOWN, "App uninit.");
    // The frame output goes first, then its preview stand-in, while every service it uses still exists.
    if (m_frameLoop) m_frameLoop->Stop();
    m_frameLoop.reset();
    // Converters go before the module that made them.
    InstallConvertObjectCreator(nullptr);
    CInitModules::Release();
    ui::StopPublishingWindows();
    ui::CloseDisplayBackend();
    if (UserSettings::Exists()) {
        LOG_AT(LOG_SHUTDOWN, "TextTop:%d", UserSettings::Instance()->GetTextTop());
        if (m_settingsLoaded) {
            // The stopping line promised a save; the user learns whether it happened.
            UserSettings* settings = UserSettings::Instance();
            if (settings->Save()) {
                std::printf("VexaVirtualCamera: settings saved in %s\n",
                            settings->GetUserIniPath().ToUtf8().c_str());
            } else {
                std::printf("VexaVirtualCamera: settings NOT saved: %s\n",
                            settings->GetSaveFailure().ToUtf8().c_str());
            }
            std::fflush(stdout);
        }
        UserSettings::Release();
    }
    platform_log::SetSink(nullptr);
    CLogger::Release();
    return 0;
}

void CVexaVirtualCameraApp::OnDumpWritten(const CString& dumpPath) {
    sys::ProcessStart start;
    start.program = GetModuleDir() + L"/VexaCrashReporter";
    start.arguments = {dumpPath, CString(product::kVersion)};
    start.hidden = false;
    HANDLE reporter = sys::StartProcess(start);
    if (reporter != nullptr) CloseHandle(reporter);
}

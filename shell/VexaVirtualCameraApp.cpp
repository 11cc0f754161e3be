#include "shell/VexaVirtualCameraApp.h"

#include <cstdio>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"

BOOL CVexaVirtualCameraApp::InitInstance() {
    CMiniDump::Install(this);

    CLogger* logger = CLogger::Instance();
    logger->SetSinks(LOG_SINK_FILE);
    logger->SetLevelMask(LOG_ERROR);
    LOG_AT(LOG_STARTUP, "App init.");

    UserSettings::Instance()->Load();
    UserSettings::Instance()->LoadDisplayTips();
    m_settingsLoaded = true;

    std::printf("VexaVirtualCamera: settings loaded (per-user folder %s), log in %s\n",
                UserSettings::Instance()->GetSongListPath().ToUtf8().c_str(),
                logger->GetLogFolder().ToUtf8().c_str());
    std::printf(
        "VexaVirtualCamera: no window system, video pipeline or audio yet; running until SIGINT or "
        "SIGTERM\n");
    std::fflush(stdout);

    const int reason = m_waitForStop ? m_waitForStop() : 0;
    std::printf("VexaVirtualCamera: stopping (signal %d), saving settings\n", reason);
    std::fflush(stdout);
    return FALSE;
}

int CVexaVirtualCameraApp::ExitInstance() {
    LOG_AT(LOG_SHUTDOWN, "App uninit.");
    if (UserSettings::Exists()) {
        LOG_AT(LOG_SHUTDOWN, "TextTop:%d", UserSettings::Instance()->GetTextTop());
        if (m_settingsLoaded) UserSettings::Instance()->Save();
        UserSettings::Release();
    }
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

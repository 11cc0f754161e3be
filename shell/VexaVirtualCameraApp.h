// The application object: start-up of the process-wide services before the main window, the main window's
// run, and shut-down. Until the main window exists, the run waits for a stop request (SIGINT or SIGTERM). UI
// thread, except OnDumpWritten, which runs on whichever thread crashed.
#pragma once

#include <functional>

#include "core/MiniDump.h"
#include "platform/base/WinTypes.h"

class CVexaVirtualCameraApp : public CMiniDump::IListener {
public:
    // Blocks until the application is asked to stop; returns the reason (the signal number), 0 when none.
    using WaitForStop = std::function<int()>;

    explicit CVexaVirtualCameraApp(WaitForStop waitForStop) : m_waitForStop(std::move(waitForStop)) {}

    // Always FALSE: the process ends through ExitInstance once the run is over.
    BOOL InitInstance();
    int ExitInstance();

    // Starts the crash reporter beside the executable with the report's path and the version text; the
    // reporter is not waited for.
    void OnDumpWritten(const CString& dumpPath) override;

private:
    WaitForStop m_waitForStop;
    // Set once the settings were loaded, so that a start-up that stopped early never overwrites stored
    // settings with defaults.
    bool m_settingsLoaded = false;
};

// The application object: start-up of the process-wide services before the main window, the main window's
// run, and shut-down. Until the main window exists, the run starts the frame loop (CFrameLoop) and pumps the
// UI thread's messages until a WM_QUIT arrives: the stop request (SIGINT or SIGTERM), posted by main's signal
// watcher with the signal number as its wParam, or the preview window's close (wParam 0). Windows are real
// X11 windows when DISPLAY names a display that opens, headless otherwise. UI thread, except OnDumpWritten,
// which runs on whichever thread crashed.
#pragma once

#include <memory>

#include "core/MiniDump.h"
#include "platform/base/WinTypes.h"

class CFrameLoop;

class CVexaVirtualCameraApp : public CMiniDump::IListener {
public:
    CVexaVirtualCameraApp();
    ~CVexaVirtualCameraApp() override;
    CVexaVirtualCameraApp(const CVexaVirtualCameraApp&) = delete;
    CVexaVirtualCameraApp& operator=(const CVexaVirtualCameraApp&) = delete;

    // Always FALSE: the process ends through ExitInstance once the run is over.
    BOOL InitInstance();
    int ExitInstance();

    // Starts the crash reporter beside the executable with the report's path and the version text; the
    // reporter is not waited for.
    void OnDumpWritten(const CString& dumpPath) override;

private:
    std::unique_ptr<CFrameLoop> m_frameLoop;
    // Set once the settings were loaded, so that a start-up that stopped early never overwrites stored
    // settings with defaults.
    bool m_settingsLoaded = false;
};

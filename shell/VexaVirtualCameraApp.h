// The application object: start-up of the process-wide services before the main window (the steps of
// InitInstance, in order), the main window's run (shell/MainWindowSeam.h), and shut-down (ExitInstance).
// Windows are real X11 windows when DISPLAY names a display that opens, headless otherwise. UI thread, except
// OnDumpWritten, which runs on whichever thread crashed.
#pragma once

#include <string>

#include "core/MiniDump.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/mfc/CWinApp.h"

class CVexaVirtualCameraApp : public CWinApp, public CMiniDump::IListener {
public:
    // The command line is the program's arguments joined by single blanks, without the program's name.
    explicit CVexaVirtualCameraApp(const CString& commandLine = CString());
    ~CVexaVirtualCameraApp() override;
    CVexaVirtualCameraApp(const CVexaVirtualCameraApp&) = delete;
    CVexaVirtualCameraApp& operator=(const CVexaVirtualCameraApp&) = delete;

    // Always FALSE: the process ends through ExitInstance once the run is over, or earlier when another copy
    // runs, the updater runs, or a pending installer was started (exit code 1).
    BOOL InitInstance() override;
    int ExitInstance() override;

    // Starts the crash reporter beside the executable with the report's path and the version text; the
    // reporter is not waited for.
    void OnDumpWritten(const CString& dumpPath) override;

    // Saves the loaded settings before the main window's teardown begins, so that a fault while the parts
    // are taken down cannot cost the user's choices; ExitInstance saves them again at the end. A failure is
    // said on the standard output. Does nothing when the start-up stopped before the settings were loaded.
    // True when the settings were written.
    bool SaveSettingsBeforeTeardown();
    // The settings file that save wrote; empty until one succeeded.
    const std::string& SettingsSavedBeforeTeardown() const { return m_settingsSavedBeforeTeardown; }
    // The line that tells the user where the settings were saved.
    static void SaySettingsSaved(const std::string& file);

    const CString& VersionText() const { return m_versionText; }
    CString m_lpCmdLine;

private:
    // Another copy owns the instance mutex: waits for its window and hands it the command line's song text
    // (saying on the console how that went, and in a box on the display when the copy's window did not
    // answer or the song was not taken, naming the song); true when this start ends here, false when that
    // copy ended before its window was up and this one took the mutex and runs.
    bool GiveWayToRunningInstance();

    HANDLE m_appMutex = nullptr;
    CString m_versionText;
    ULONG_PTR m_gdiplusToken = 0;
    bool m_gdiplusStarted = false;
    bool m_handCursorLoaded = false;
    bool m_globalKeysInstalled = false;
    // Set once the settings were loaded, so that a start-up that stopped early never overwrites stored
    // settings with defaults.
    bool m_settingsLoaded = false;
    std::string m_settingsSavedBeforeTeardown;
    // The process services that only a start-up past the single-instance guard made.
    bool m_servicesStarted = false;
};

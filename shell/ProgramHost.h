// IProgramHost: what the main window asks of the application object and the process it runs in: the program's
// name and command line, the system's answers (its version, the machine's identity), other programs run
// hidden or ended by name, the sound modules' start, the updater, and the statistics posts of the shut-down.
// Handed to the main window by its owner (CMainWindowHosts); the program's answers are
// CShellProgramNeighbours. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "shell/LibraryAddress.h"

class IProgramHost {
public:
    virtual ~IProgramHost() = default;

    // The application object's values and hooks.
    virtual CString GetAppName() = 0;
    virtual CString GetCommandLineText() = 0;
    virtual BOOL IsVistaOrLater() = 0;
    virtual bool StartSoundTest() = 0;
    virtual unsigned GetInstalledVersion() = 0;
    // Ends every process of this user with that name (the application object's loaded killer); null here.
    virtual void KillProcess(const CString& /*name*/) = 0;
    // The adapter address and disk id the library address carries, as the system gives them.
    virtual MachineIdentity GetMachineIdentity() = 0;
    // Runs a program hidden; false when it did not start.
    virtual bool RunHidden(const CString& path) = 0;
    // Whether the sound module and the grade view started (the application object started them).
    virtual bool SoundModulesStarted() = 0;

    // The updater, for the configuration check's answer (a newer version) and for the menu's update
    // command: bin/VexaModuleManager with the installed version, the update address and the reason.
    virtual void RunUpdater() = 0;
    virtual void OnlineUpgrade() = 0;
    // The shut-down's synchronous statistics posts (forms built by the main window).
    virtual void PostUsageStatistics(const CString& form) = 0;
    virtual void PostViewedEffects(const CString& form) = 0;
};

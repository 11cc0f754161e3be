// The process killer of start-up and of the main window: "Tarnix.dll" (bin/Tarnix.so) loaded from the
// executable's folder, and its export KillProcess, which ends this user's processes of a name. The library
// stays loaded for the life of the process. Without it nothing is ended. UI thread.
#pragma once

#include "interfaces/ModuleExportTable.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The library's export (interfaces/ProcessKillerExports.def).
struct ProcessKillerExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/ProcessKillerExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/ProcessKillerExports.def"
        };
    }
};

class CProcessKiller {
public:
    // The one killer of the program, which start-up loads and the main window's timer uses.
    static CProcessKiller& Global();

    CProcessKiller() = default;
    ~CProcessKiller();
    CProcessKiller(const CProcessKiller&) = delete;
    CProcessKiller& operator=(const CProcessKiller&) = delete;

    // Loads "<binFolder>/Tarnix.dll" and looks up KillProcess; false when either is missing (then the library
    // is not kept).
    bool Load(const CString& binFolder);
    bool Loaded() const { return m_exports.KillProcess != nullptr; }
    // Asks the library to end the processes of that file name ("QProtect.exe"); nothing when not loaded.
    void Kill(const char* processFileName) const;

    // Start-up, before the main window: stale copies of the program and of its sibling programs.
    void EndStaleProcesses() const;
    // After the main window's run, and once on the main window's 300th tick of its timer 1989: the two
    // protector programs the main window starts.
    void EndProtectors() const;

private:
    HMODULE m_library = nullptr;
    ProcessKillerExports m_exports;
};

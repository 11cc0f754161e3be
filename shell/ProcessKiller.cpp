/*
 * Loads a library at run time and ends processes by name through its export, with the fixed name
 * lists kept here.
 */
#include "shell/ProcessKiller.h"

#include "core/ModuleExports.h"
#include "platform/sys/Module.h"

CProcessKiller& CProcessKiller::Global() {
    static CProcessKiller killer;
    return killer;
}

CProcessKiller::~CProcessKiller() {
    if (m_library != nullptr) FreeLibrary(m_library);
}

bool CProcessKiller::Load(const CString& binFolder) {
    // A repeated call stops here, so m_library is not overwritten while it holds a loaded library.
    if (Loaded()) return true;
    HMODULE library = LoadLibrary(binFolder + L"\\Tarnix.dll");
    if (library == nullptr) return false;
    if (!ResolveModuleExports(library, m_exports.Table())) {
        FreeLibrary(library);
        return false;
    }
    m_library = library;
    return true;
}

void CProcessKiller::Kill(const char* processFileName) const {
    // This test lets the callers below run without asking Loaded first.
    if (m_exports.KillProcess != nullptr) m_exports.KillProcess(processFileName);
}

void CProcessKiller::EndStaleProcesses() const {
    for (const char* name :
         {"VexaVirtualCamera.exe", "PelkVirtualCamera.exe", "QProtect.exe", "QoviProtect.exe"})
        Kill(name);
}

void CProcessKiller::EndProtectors() const {
    Kill("QProtect.exe");
    Kill("QoviProtect.exe");
}

#include "shell/ProcessKiller.h"

#include "platform/sys/Module.h"

CProcessKiller& CProcessKiller::Global() {
    static CProcessKiller killer;
    return killer;
}

CProcessKiller::~CProcessKiller() {
    if (m_library != nullptr) FreeLibrary(m_library);
}

bool CProcessKiller::Load(const CString& binFolder) {
    if (m_kill != nullptr) return true;
    HMODULE library = LoadLibrary(binFolder + L"\\Tarnix.dll");
    if (library == nullptr) return false;
    auto kill = reinterpret_cast<KillProcessFn>(GetProcAddress(library, "KillProcess"));
    if (kill == nullptr) {
        FreeLibrary(library);
        return false;
    }
    m_library = library;
    m_kill = kill;
    return true;
}

void CProcessKiller::Kill(const char* processFileName) const {
    if (m_kill != nullptr) m_kill(processFileName);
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

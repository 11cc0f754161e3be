#include "video/ModuleLibrary.h"

#include "core/Paths.h"
#include "platform/base/LastError.h"

CModuleLibrary::~CModuleLibrary() {
    if (m_handle != nullptr) (void)FreeLibrary(m_handle);
}

CString CModuleLibrary::PathBesideExe(const wchar_t* relativePath) {
    CString path;
    path.Format(L"%s/%s", GetModulePath(), relativePath);
    return path;
}

bool CModuleLibrary::Open(const wchar_t* relativePath) {
    // The new handle is taken before the old one is given back: reopening the module that is loaded never
    // unmaps it in between under an object it made.
    HMODULE next = LoadLibrary(PathBesideExe(relativePath).GetString());
    const DWORD error = GetLastError();
    Close();
    m_handle = next;
    SetLastError(error);
    return m_handle != nullptr;
}

void CModuleLibrary::AddTable(const ModuleExportTable& table) {
    for (const ModuleExport& exported : table) m_exports.push_back(Entry{exported, false});
}

std::vector<const char*> CModuleLibrary::ResolveExports() {
    std::vector<const char*> missing;
    for (const Entry& entry : m_exports) {
        if (entry.later) continue;
        if (!Resolve(entry)) missing.push_back(entry.exported.name);
    }
    return missing;
}

void CModuleLibrary::Close() {
    for (const Entry& entry : m_exports) entry.exported.assign(entry.exported.slot, nullptr);
    if (m_handle != nullptr) {
        (void)FreeLibrary(m_handle);
        m_handle = nullptr;
    }
}

CModuleLibrary::Entry* CModuleLibrary::Find(const void* slot) {
    for (Entry& entry : m_exports) {
        if (entry.exported.slot == slot) return &entry;
    }
    return nullptr;
}

bool CModuleLibrary::Resolve(const Entry& entry) const {
    const FARPROC function = m_handle != nullptr ? GetProcAddress(m_handle, entry.exported.name) : nullptr;
    entry.exported.assign(entry.exported.slot, function);
    return function != nullptr;
}

#include "platform/sys/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Files.h"

namespace {

thread_local CString t_loaderError;

void RecordLoaderError(DWORD code, const CString& fallback) {
    const char* message = ::dlerror();
    t_loaderError = message ? CString(message) : fallback;
    SetLastError(code);
}

// A dlopen handle is the module handle: nothing else stands behind it.
void* Native(HMODULE module) {
    return reinterpret_cast<void*>(module);
}

}  // namespace

namespace sys {

CString MapModulePath(const CString& path) {
    std::wstring mapped = path.str();
    for (auto& c : mapped) {
        if (c == L'\\') c = L'/';
    }
    if (mapped.size() >= 4 &&
        text::EqualsNoCase(std::wstring_view(mapped).substr(mapped.size() - 4), L".dll")) {
        mapped.replace(mapped.size() - 4, 4, L".so");
    }
    return CString(std::move(mapped));
}

CString GetLastLoaderError() {
    return t_loaderError;
}

CString GetModulePath(HMODULE module) {
    link_map* map = nullptr;
    if (!module || ::dlinfo(Native(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return CString();
    }
    // The program's own handle (dlopen of no file) has no name of its own: it is the executable.
    if (!*map->l_name) return GetExecutablePath();
    return CString(text::Utf8ToWide(map->l_name));
}

}  // namespace sys

HMODULE LoadLibrary(LPCWSTR path) {
    if (!path || !*path) {
        t_loaderError = L"no module path";
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    CString mapped = sys::MapModulePath(path);
    if (mapped.GetAt(0) != L'/') {
        // A relative path names a file below the current folder, never one of the loader's search folders.
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd) {
            t_loaderError = L"cannot read the current folder";
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        mapped = CString(text::Utf8ToWide(cwd)) + L"/" + mapped;
        std::free(cwd);
    }
    mapped = sys::ResolvePathNoCase(mapped);
    ::dlerror();
    void* handle = ::dlopen(mapped.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        RecordLoaderError(ERROR_MOD_NOT_FOUND, L"cannot load " + mapped);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(handle);
}

BOOL FreeLibrary(HMODULE module) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ::dlerror();
    if (::dlclose(Native(module)) != 0) {
        RecordLoaderError(ERROR_INVALID_HANDLE, L"cannot unload the module");
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR exportName) {
    if (!module || !exportName) {
        t_loaderError = L"no module or export name";
        SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(Native(module), exportName);
    if (!symbol) {
        RecordLoaderError(ERROR_PROC_NOT_FOUND, CString(L"no export ") + CString(exportName));
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

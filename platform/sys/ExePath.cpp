#include "platform/sys/ExePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Module.h"

namespace {

std::mutex g_overrideLock;
CString g_override;

// When the executable's file is replaced or removed while the program runs (an upgrade, a rebuild), the
// kernel names the running file with this suffix. Everything the program derives from its path (its ini file,
// its folders) must keep the real name.
constexpr std::string_view kDeletedSuffix = " (deleted)";

// Whether path names the very file this process runs.
bool NamesRunningFile(const std::string& path) {
    struct stat named {
    }, running{};
    return ::stat(path.c_str(), &named) == 0 && ::stat("/proc/self/exe", &running) == 0 &&
           named.st_dev == running.st_dev && named.st_ino == running.st_ino;
}

CString ReadProcSelfExe() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return CString();
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // A program whose file really ends so keeps its name.
    if (buffer.size() > kDeletedSuffix.size() && buffer.ends_with(kDeletedSuffix) &&
        !NamesRunningFile(buffer)) {
        buffer.resize(buffer.size() - kDeletedSuffix.size());
    }
    return CString(text::Utf8ToWide(buffer));
}

}  // namespace

namespace sys {

CString GetExecutablePath() {
    {
        std::lock_guard<std::mutex> guard(g_overrideLock);
        if (!g_override.IsEmpty()) return g_override;
    }
    return ReadProcSelfExe();
}

void SetExecutablePathOverride(const CString& path) {
    std::lock_guard<std::mutex> guard(g_overrideLock);
    g_override = path;
}

}  // namespace sys

DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) {
    const CString path = module ? sys::GetModulePath(module) : sys::GetExecutablePath();
    if (path.IsEmpty()) {
        SetLastError(module ? ERROR_MOD_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(path.GetLength());
    if (length < size) {
        std::copy_n(path.GetString(), length + 1, buffer);
        SetLastError(ERROR_SUCCESS);
        return length;
    }
    std::copy_n(path.GetString(), size - 1, buffer);
    buffer[size - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

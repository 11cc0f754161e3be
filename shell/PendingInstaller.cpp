/*
 * Reads the installed version from a small binary file, and starts an update's installer at most
 * once per request, answering with how far it got. RunPendingInstaller takes the request from the
 * ini, clears it, and lets RefusalOf judge the file before a process is made. The two public
 * functions share no state; the caller gives each the program's folder.
 */
#include "shell/PendingInstaller.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sys/Process.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"

namespace {

constexpr wchar_t kSection[] = L"Upadedata";

// Why the file may not run, or empty when it may.
CString RefusalOf(const CString& path) {
    // lstat looks at the link itself, so a symbolic link fails the regular-file test even when its
    // target would pass.
    struct stat st {};
    if (lstat(path.ToUtf8().c_str(), &st) != 0) return L"it cannot be read";
    if (!S_ISREG(st.st_mode)) return L"it is not a regular file";
    if (st.st_uid != geteuid()) return L"it belongs to another user";
    // Either write bit is enough to refuse: mode 0775 is turned away for its group bit, 0755
    // passes.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return L"others may write it";
    if ((st.st_mode & S_IXUSR) == 0) return L"it is not executable";
    return L"";
}

}  // namespace

std::uint32_t ReadInstalledVersion(const CString& binFolder) {
    const CString path = binFolder + L"/Ver.dat";
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (file == nullptr) return 0;
    unsigned char bytes[4] = {};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != sizeof bytes) return 0;
    // Each byte is widened before its shift, so the top one never lands in a signed int's sign
    // bit. Bytes 01 02 00 00 give 513.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

PendingInstaller RunPendingInstaller(const CString& binFolder, CString* reason) {
    const CString ini = binFolder + L"/DlgSign.ini";
    if (GetPrivateProfileInt(kSection, L"Value", 0, ini) != 1) return PendingInstaller::None;
    wchar_t buffer[260] = {};
    GetPrivateProfileString(kSection, L"Path", L"", buffer, 260, ini);
    CString path(buffer);
    // A bare name is the update's file beside the program, never one of whatever folder we were started in.
    if (!path.IsEmpty() && path[0] != L'/') path = binFolder + L"/" + path;
    // The reset comes before the checks, so each return below has already passed it.
    WritePrivateProfileString(kSection, L"Value", L"0", ini);

    struct stat st {};
    // This return leaves *reason untouched; only Refused and StartFailed fill it.
    if (path.IsEmpty() || lstat(path.ToUtf8().c_str(), &st) != 0) return PendingInstaller::PathMissing;
    const CString refusal = RefusalOf(path);
    if (!refusal.IsEmpty()) {
        if (reason) *reason = refusal;
        return PendingInstaller::Refused;
    }
    sys::ProcessStart start;
    start.program = path;
    start.hidden = false;
    HANDLE installer = sys::StartProcess(start);
    if (installer == nullptr) {
        if (reason) *reason = L"it could not be started";
        return PendingInstaller::StartFailed;
    }
    CloseHandle(installer);
    return PendingInstaller::Started;
}

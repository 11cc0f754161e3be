/*
 * Finds or makes the per-user folder for rendezvous files, preferring the session's runtime folder
 * and falling back to one under /tmp. The fallback and the program's sub-folder pass through the
 * same steps: make, check, narrow. A path refused for its type or owner is kept under a mutex, so
 * any thread can ask for it later.
 */
#include "platform/sys/RuntimeFolder.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/base/PlatformLog.h"

namespace sys {

namespace {

std::mutex g_refusedMutex;
std::string g_refused;

// Makes the folder 0700 when missing, then checks it. A folder of ours whose mode is too open is narrowed
// (an earlier run may have made it under another umask); anybody else's is refused.
bool EnsurePrivateFolder(const std::string& path) {
    // EEXIST is no failure here: the checks below decide whether what already stands at the path
    // may be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        platform_log::Write(platform_log::Level::Error, "Runtime folder %s is not a folder of this user.",
                            path.c_str());
        {
            std::lock_guard lock(g_refusedMutex);
            g_refused = path;
        }
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The owner check comes first, so only this user's folder is narrowed: 0755 & 077 gives 055,
    // which is not zero, and the mode becomes 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return IsPrivateFolder(path);
}

}  // namespace

std::string RefusedRuntimeFolder() {
    std::lock_guard lock(g_refusedMutex);
    return g_refused;
}

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string ProgramRuntimeFolder() {
    std::string base;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // This folder is only checked, never changed; if it fails, the /tmp path is used, ending in
    // 1000 for user id 1000.
    if (xdg && xdg[0] == '/' && IsPrivateFolder(xdg)) {
        base = xdg;
    } else {
        base = "/tmp/vexa-runtime-" + std::to_string(::getuid());
        if (!EnsurePrivateFolder(base)) return {};
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string folder = base + "/vexa";
    if (!EnsurePrivateFolder(folder)) return {};
    return folder;
}

}  // namespace sys

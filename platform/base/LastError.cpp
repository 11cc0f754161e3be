/*
 * Keeps one error code per thread and translates errno values into the Windows codes that callers
 * test for. Setting and reading touch only the calling thread's copy, so no lock is needed. A
 * later call that sets the value overwrites it, so read it straight after the failure.
 */
#include "platform/base/LastError.h"

#include <cerrno>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD code) {
    t_lastError = code;
}

void SetLastErrorFromErrno(int err) {
    // One line for each errno and the error it stands for.
    // clang-format off
    switch (err) {
        case 0: t_lastError = ERROR_SUCCESS; break;
        case ENOENT: t_lastError = ERROR_FILE_NOT_FOUND; break;
        case ENOTDIR: t_lastError = ERROR_PATH_NOT_FOUND; break;
        case EACCES:
        case EPERM:
        case EROFS: t_lastError = ERROR_ACCESS_DENIED; break;
        case EBADF: t_lastError = ERROR_INVALID_HANDLE; break;
        case ENOMEM: t_lastError = ERROR_NOT_ENOUGH_MEMORY; break;
        case EEXIST: t_lastError = ERROR_ALREADY_EXISTS; break;
        case EINVAL: t_lastError = ERROR_INVALID_PARAMETER; break;
        case ENAMETOOLONG: t_lastError = ERROR_INVALID_NAME; break;
        case ETIMEDOUT: t_lastError = ERROR_TIMEOUT; break;
        case ENOSPC:
        case EIO: t_lastError = ERROR_WRITE_FAULT; break;
        // Unmapped values keep their number under bit 29, which Windows reserves for
        // application-defined codes: errno 32 becomes 0x20000020.
        default: t_lastError = 0x20000000u | static_cast<DWORD>(err); break;
    }
    // clang-format on
}

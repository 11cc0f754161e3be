// The installer an update left to run at the next start: "DlgSign.ini" beside the executable names it
// ([Upadedata] Value=1, Path=...), and start-up runs it and ends, so that the installer can replace the
// program's files. Also reads the installed version number from "Ver.dat". UI thread, during start-up.
#pragma once

#include <cstdint>

#include "platform/base/CString.h"

// The first 4 bytes of "<binFolder>/Ver.dat", little-endian; 0 when the file is missing or shorter.
std::uint32_t ReadInstalledVersion(const CString& binFolder);

enum class PendingInstaller {
    None,         // Value is not 1: nothing to do
    PathMissing,  // the path names nothing: Value reset, start-up goes on
    Refused,      // not a regular executable file of this user that others cannot write: Value reset, go on
    StartFailed,  // the file could not be started: Value reset, go on
    Started,      // the installer runs: Value reset, the process ends with code 1
};

// Runs a pending installer from "<binFolder>/DlgSign.ini"; a relative Path is taken in binFolder. Only a
// regular file owned by the user, executable and not writable by the group or others is started (by argument
// vector, never through a shell), since anyone who can write that file or the ini would otherwise run code as
// the user. Whenever Value was 1 it is reset to 0, so a refused or failed installer is not tried at every
// start. *reason (when given) says why an installer was not started.
PendingInstaller RunPendingInstaller(const CString& binFolder, CString* reason = nullptr);

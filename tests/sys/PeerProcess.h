// Starting the test peer (the sys_peer program) with a list of steps, and waiting for its end. Test thread.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "tests/common/BuildPaths.h"

namespace peer {

// Long enough for a slow, sanitised start of the peer on a loaded machine; reached only when something is
// broken.
constexpr DWORD kTimeoutMs = 60'000;

// The peer's steps are described in SysPeer.cpp. Its stderr goes to the test's output.
inline HANDLE Start(const std::vector<std::string>& steps, DWORD* processId = nullptr) {
    sys::ProcessStart start;
    start.program = CString(testing_support::BuildFile("SYS_PEER"));
    for (const std::string& step : steps) start.arguments.push_back(CString(step));
    start.hidden = false;
    return sys::StartProcess(start, processId);
}

// The exit code of a process after waiting for its end; 0xDEAD when it did not end in time.
inline DWORD WaitForExit(HANDLE process) {
    if (WaitForSingleObject(process, kTimeoutMs) != WAIT_OBJECT_0) return 0xDEAD;
    DWORD code = 0xDEAD;
    GetExitCodeProcess(process, &code);
    return code;
}

// Runs the peer to its end: 0 when every step succeeded, 100 + the index of the step that failed.
inline DWORD Run(const std::vector<std::string>& steps) {
    HANDLE process = Start(steps);
    if (!process) return 0xDEAD;
    const DWORD code = WaitForExit(process);
    CloseHandle(process);
    return code;
}

}  // namespace peer

// Child processes, started from an argument vector (never through a shell), and the process list. A process
// handle is waitable and signalled when the process has ended. Any thread.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace sys {

struct ProcessStart {
    CString program;                 // path of the program to run
    std::vector<CString> arguments;  // argv[1..]; argv[0] is the program path
    CString workingFolder;           // empty: the caller's
    bool hidden = true;              // no window: output goes nowhere (stdin, stdout and stderr on /dev/null)
    CString stdoutFile;              // non-empty: the child's stdout goes to this absolute path (truncated)
};

// Starts the process; returns its handle (the caller closes it), or null with the last error set.
HANDLE StartProcess(const ProcessStart& start, DWORD* processId = nullptr);

// Process ids whose executable file name (the last element of its path) equals name without case.
std::vector<DWORD> FindProcessesByName(const CString& name);

}  // namespace sys

// STILL_ACTIVE while the process runs. A process that ended by a signal has 128 + the signal number, except
// that one ended by TerminateProcess has the code given there. The exit code of a process that is not a child
// of this one cannot be learnt: it reads 0 then (or the TerminateProcess code).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends the process (SIGKILL) and records the exit code for GetExitCodeProcess. Fails with ERROR_ACCESS_DENIED
// when the process has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// A handle to a running process by id; null when it does not exist or belongs to another user.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// Ends the calling process at once, without clean-up: no destructor or exit handler runs. Named objects that
// only this process held go, as when the system closes a dead process's handles (NamedObjects.h).
[[noreturn]] void ExitProcess(UINT exitCode);
// The system pages memory in and out by itself; this gives the heap's free pages back (malloc_trim) and
// succeeds, whatever the limits and whichever process is named.
BOOL SetProcessWorkingSetSize(HANDLE process, std::size_t minimum, std::size_t maximum);

constexpr DWORD PROCESS_ALL_ACCESS = 0x1FFFFF;
constexpr DWORD PROCESS_TERMINATE = 0x0001;

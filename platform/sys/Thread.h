// Threads with Windows-style ids and handles: a thread handle is waitable and signalled when the thread has
// ended; it stays valid (exit code readable) until closed, whether or not the thread still runs. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x4;  // not supported: CreateThread fails with it
constexpr int THREAD_PRIORITY_NORMAL = 0;

// Starts a thread running routine(parameter). Writes the new thread's id when threadId is given. Null when
// the thread could not be started.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD flags, DWORD* threadId);
// The calling thread's id: the kernel's thread id, unique among the running threads of the machine.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Priorities are accepted and ignored.
BOOL SetThreadPriority(HANDLE thread, int priority);

namespace sys {
// Work that must be done on a thread started by CreateThread after its routine returned and before its handle
// is signalled (a higher layer ends the thread's message queue and windows there), so that a waiter on the
// handle finds it all gone. One hook per process, installed once before threads start; null removes it.
using ThreadEndHook = void (*)();
void SetThreadEndHook(ThreadEndHook hook);
}  // namespace sys

// Kernel objects for synchronisation, with the Windows names and behaviour the program relies on: events
// (auto and manual reset), mutexes, and waits with time-outs on one or several handles. Objects created with
// a name are shared with other processes of the same user (see NamedObjects.h for names and lifetime);
// CloseHandle drops a handle of any kind. Timed waits measure their time-out on the program's clock
// (Clock.h). Any thread.
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// ReleaseMutex by a thread that does not own the mutex.
constexpr DWORD ERROR_NOT_OWNER = 288;

// Creates an event, or opens the existing event of that name (then GetLastError() is ERROR_ALREADY_EXISTS and
// the two flags are ignored). Fails (null) when the name is taken by an object of another kind.
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
// Opens an existing named event; null (ERROR_FILE_NOT_FOUND) when there is none.
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes are owned by a thread and may be taken again by the owner (counted). A named mutex is shared
// between processes; a holder that dies leaves it abandoned, and the next wait reports WAIT_ABANDONED and
// owns it.
HANDLE CreateMutex(void* security, BOOL initialOwner, LPCWSTR name);
HANDLE OpenMutex(DWORD access, BOOL inherit, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Waits on events, mutexes, threads and processes. WAIT_OBJECT_0 + i names the object that ended the wait:
// the lowest index among those ready, which alone is taken (an auto-reset event reset, a mutex owned). With
// waitAll, all are taken at once; WAIT_ABANDONED_0 + i then names an abandoned mutex among them. WAIT_FAILED
// with ERROR_INVALID_HANDLE for a closed handle or one that cannot be waited on (a file mapping), and with
// ERROR_INVALID_PARAMETER for no handles, more than MAXIMUM_WAIT_OBJECTS, or one object twice in a wait for
// all. Waits on named objects and processes notice changes made by other processes within a few ms. Another
// process may see a wait for all take named objects one by one (and give them back when one was gone).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Closes a handle of any kind. The object goes when its last handle (and, for threads and processes, its run)
// has gone.
BOOL CloseHandle(HANDLE handle);

constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;
constexpr DWORD SYNCHRONIZE = 0x00100000;

// Interlocked operations on 32-bit values. Increment and Decrement return the new value; Exchange,
// CompareExchange and ExchangeAdd return the value found before.
LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);

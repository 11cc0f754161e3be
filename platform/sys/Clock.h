// The one clock of the program: tick counts, local and system time, sleeps and the deadlines of every timed
// wait read it. Normally it follows the machine's clocks; a test may switch it to driven mode, where time
// stands still until the test advances it (and a Sleep moves it forward by the time slept). Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

// Milliseconds since an arbitrary start; wraps after 49.7 days like the system's counter.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
// Suspends the calling thread for the given milliseconds (driven mode: advances the clock by that much
// instead, and returns at once). Sleep(0) yields; Sleep(INFINITE) never returns, in either mode.
void Sleep(DWORD milliseconds);

namespace sys {

// Time conversions shared by the platform layer; FILETIME units are 100 ns since 1601-01-01 UTC.
std::int64_t SystemTimeToUnixMs(const SYSTEMTIME& utc);
SYSTEMTIME UnixMsToSystemTime(std::int64_t unixMs);
SYSTEMTIME UnixMsToLocalTime(std::int64_t unixMs);
std::int64_t LocalTimeToUnixMs(const SYSTEMTIME& local);

class Clock {
public:
    // Milliseconds on the monotonic scale that tick counts and wait deadlines use.
    static std::uint64_t NowMs();
    // Wall-clock milliseconds since 1970 UTC (driven mode: the set start plus the time advanced since).
    static std::int64_t UnixNowMs();

    // Driven mode, for tests. Start: the wall-clock time the driven clock shows now (UTC ms since 1970), and
    // the tick count it starts from (so wrap-around can be tested). Switch modes while no timed wait is in
    // progress (a test's set-up and tear-down): a wait measures its deadline on the scale in force when it
    // began.
    static void SetDriven(std::int64_t unixStartMs, std::uint32_t tickStart = 1000);
    static void SetReal();
    static bool IsDriven();
    // Moves driven time forward and wakes every wait whose deadline has come. Does nothing in real mode.
    static void Advance(std::uint64_t milliseconds);

    // How a waiter learns about time moving in driven mode: the generation changes on every Advance, and
    // every wait blocked in the wait hub is woken (see KernelObject.h).
    static std::uint64_t Generation();

    // For tests that advance the clock under a waiting thread: blocks until at least count threads of this
    // process are blocked in waits (WaitForSingleObject and the like; their deadlines are then fixed), or
    // realTimeoutMs of real time has passed. True when they are.
    static bool WaitForBlockedWaits(std::size_t count, std::uint32_t realTimeoutMs);
};

}  // namespace sys

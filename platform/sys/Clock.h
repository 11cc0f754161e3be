// The one clock of the program: tick counts, local and system time, sleeps and the deadlines of every timed wait
// read it. Normally it follows the machine's clocks; a test may switch it to driven mode, where time stands still
// until the test advances it (and a Sleep moves it forward by the time slept). Any thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

// Milliseconds since an arbitrary start; wraps after 49.7 days like the system's counter.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
// Suspends the calling thread for the given milliseconds (driven mode: advances the clock by that much instead).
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

    // Driven mode, for tests. Start: the wall-clock time the driven clock shows now (UTC ms since 1970), and the
    // tick count it starts from (so wrap-around can be tested).
    static void SetDriven(std::int64_t unixStartMs, std::uint32_t tickStart = 1000);
    static void SetReal();
    static bool IsDriven();
    // Moves driven time forward and wakes every wait whose deadline has come.
    static void Advance(std::uint64_t milliseconds);

    // How a waiter learns about time moving in driven mode: the generation changes on every Advance, and every
    // waiter registered with the wait hub is woken (see KernelObject.h).
    static std::uint64_t Generation();
};

}  // namespace sys

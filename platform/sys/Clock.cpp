/*
 * Supplies time from the machine's clocks or, in driven mode, from two stored counters, and
 * converts between Unix milliseconds and calendar fields. Each reader checks g_driven without a
 * lock; changes go through ChangeClock, which takes the wait hub's lock, raises the generation and
 * wakes the waits. The free functions at the end are built on Clock, so they follow the mode too.
 */
#include "platform/sys/Clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "platform/sys/KernelObject.h"

namespace sys {
namespace {

std::atomic<bool> g_driven{false};
std::atomic<std::uint64_t> g_drivenTickMs{0};
std::atomic<std::int64_t> g_drivenUnixMs{0};
std::atomic<std::uint64_t> g_generation{0};

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t ReadClockMs(clockid_t id) {
    timespec now{};
    ::clock_gettime(id, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Rounds down where plain division rounds towards zero; the divisor must be positive. For -1 ms
// and a day the quotient is -1, not 0, which leaves 86399999 ms of the day: 23:59:59.999 on
// 1969-12-31.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor < 0) --quotient;
    return quotient;
}

// Changes the driven clock's state under the wait hub's lock, so that a wait cannot miss the change between
// reading the clock and going to sleep; then wakes every wait to look at its deadline again.
template <class Change>
void ChangeClock(Change change) {
    auto lock = detail::WaitHub::Lock();
    change();
    // Raised after the change, so whoever sees the new generation also sees the new time.
    g_generation.fetch_add(1);
    detail::WaitHub::WakeAll();
}

}  // namespace

// Counts whole days since 1970 and adds the time of day: 1970-01-02 00:00:01.005 gives 86400000 +
// 1005 = 86401005. wDayOfWeek is not read.
std::int64_t SystemTimeToUnixMs(const SYSTEMTIME& utc) {
    using namespace std::chrono;
    const sys_days date = year(utc.wYear) / month(utc.wMonth) / day(utc.wDay);
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * kMsPerDay +
           ((static_cast<std::int64_t>(utc.wHour) * 60 + utc.wMinute) * 60 + utc.wSecond) * 1000 +
           utc.wMilliseconds;
}

SYSTEMTIME UnixMsToSystemTime(std::int64_t unixMs) {
    using namespace std::chrono;
    const std::int64_t dayNumber = FloorDiv(unixMs, kMsPerDay);
    std::int64_t msOfDay = unixMs - dayNumber * kMsPerDay;
    const sys_days date{days(dayNumber)};
    const year_month_day ymd(date);
    SYSTEMTIME result;
    result.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    result.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    result.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    // c_encoding counts from Sunday as 0, as wDayOfWeek does.
    result.wDayOfWeek = static_cast<WORD>(weekday(date).c_encoding());
    result.wHour = static_cast<WORD>(msOfDay / 3'600'000);
    msOfDay %= 3'600'000;
    result.wMinute = static_cast<WORD>(msOfDay / 60'000);
    msOfDay %= 60'000;
    result.wSecond = static_cast<WORD>(msOfDay / 1000);
    result.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    return result;
}

SYSTEMTIME UnixMsToLocalTime(std::int64_t unixMs) {
    // Rounding down keeps the milliseconds between 0 and 999 before 1970 as well: -1500 gives
    // second -2 and 500 ms.
    const std::int64_t seconds = FloorDiv(unixMs, 1000);
    const auto time = static_cast<time_t>(seconds);
    tm local{};
    ::localtime_r(&time, &local);
    SYSTEMTIME result;
    result.wYear = static_cast<WORD>(local.tm_year + 1900);
    result.wMonth = static_cast<WORD>(local.tm_mon + 1);
    result.wDay = static_cast<WORD>(local.tm_mday);
    result.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    result.wHour = static_cast<WORD>(local.tm_hour);
    result.wMinute = static_cast<WORD>(local.tm_min);
    result.wSecond = static_cast<WORD>(local.tm_sec);
    result.wMilliseconds = static_cast<WORD>(unixMs - seconds * 1000);
    return result;
}

// Goes back through the process's time zone. An hour that occurs twice when summer time ends is
// ambiguous, so a trip through UnixMsToLocalTime and back may be off by the shift.
std::int64_t LocalTimeToUnixMs(const SYSTEMTIME& local) {
    tm fields{};
    fields.tm_year = local.wYear - 1900;
    fields.tm_mon = local.wMonth - 1;
    fields.tm_mday = local.wDay;
    fields.tm_hour = local.wHour;
    fields.tm_min = local.wMinute;
    fields.tm_sec = local.wSecond;
    fields.tm_isdst = -1;  // let the time zone decide, as the wall clock showed it
    return static_cast<std::int64_t>(::mktime(&fields)) * 1000 + local.wMilliseconds;
}

std::uint64_t Clock::NowMs() {
    if (g_driven.load()) return g_drivenTickMs.load();
    return static_cast<std::uint64_t>(ReadClockMs(CLOCK_MONOTONIC));
}

std::int64_t Clock::UnixNowMs() {
    if (g_driven.load()) return g_drivenUnixMs.load();
    return ReadClockMs(CLOCK_REALTIME);
}

void Clock::SetDriven(std::int64_t unixStartMs, std::uint32_t tickStart) {
    ChangeClock([&] {
        // Both counters are set before the flag, because a reader that finds g_driven true takes
        // the values at once, without the lock.
        g_drivenTickMs.store(tickStart);
        g_drivenUnixMs.store(unixStartMs);
        g_driven.store(true);
    });
}

void Clock::SetReal() {
    ChangeClock([] { g_driven.store(false); });
}

bool Clock::IsDriven() {
    return g_driven.load();
}

void Clock::Advance(std::uint64_t milliseconds) {
    if (!g_driven.load()) return;
    ChangeClock([&] {
        // Both scales move by the same amount, so tick differences and wall-clock differences
        // agree in driven mode.
        g_drivenTickMs.fetch_add(milliseconds);
        g_drivenUnixMs.fetch_add(static_cast<std::int64_t>(milliseconds));
    });
}

// Switching the mode changes it too, not only Advance.
std::uint64_t Clock::Generation() {
    return g_generation.load();
}

bool Clock::WaitForBlockedWaits(std::size_t count, std::uint32_t realTimeoutMs) {
    return detail::WaitHub::WaitForBlocked(count, realTimeoutMs);
}

}  // namespace sys

DWORD GetTickCount() {
    // Keeps the low 32 bits. From a driven start of 4294967290, advancing by 10 gives 4 here and
    // 4294967300 from GetTickCount64; the unsigned DWORD difference 4 - 4294967290 is still 10.
    return static_cast<DWORD>(sys::Clock::NowMs());
}

ULONGLONG GetTickCount64() {
    return sys::Clock::NowMs();
}

void GetLocalTime(SYSTEMTIME* time) {
    if (time) *time = sys::UnixMsToLocalTime(sys::Clock::UnixNowMs());
}

void GetSystemTime(SYSTEMTIME* time) {
    if (time) *time = sys::UnixMsToSystemTime(sys::Clock::UnixNowMs());
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        // Never returns, in either mode: moving a driven clock by 49 days would end every wait at once.
        for (;;) ::pause();
    }
    // Handled before the mode is looked at, so a zero sleep yields in driven mode as well and
    // wakes no waits.
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    if (sys::Clock::IsDriven()) {
        sys::Clock::Advance(milliseconds);
        return;
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1'000'000};
    // A signal ends nanosleep early with the unslept time written back, so the loop sleeps only
    // the rest.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

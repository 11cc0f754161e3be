// The program's clock: real and driven time, the tick count's wrap-around, and the time conversions.
#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The day of the week comes before the day of the month, as in SYSTEMTIME, and counts from Sunday
// as 0: (2024, 2, 4, 29) is Thursday, 29 February.
SYSTEMTIME MakeTime(WORD year, WORD month, WORD dayOfWeek, WORD day, WORD hour, WORD minute, WORD second,
                    WORD milliseconds) {
    return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, milliseconds};
}

// Compares field by field, so a failure names the field that differs; what tells which case it
// was.
void ExpectSameTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected, const char* what) {
    EXPECT_EQ(actual.wYear, expected.wYear) << what;
    EXPECT_EQ(actual.wMonth, expected.wMonth) << what;
    EXPECT_EQ(actual.wDayOfWeek, expected.wDayOfWeek) << what;
    EXPECT_EQ(actual.wDay, expected.wDay) << what;
    EXPECT_EQ(actual.wHour, expected.wHour) << what;
    EXPECT_EQ(actual.wMinute, expected.wMinute) << what;
    EXPECT_EQ(actual.wSecond, expected.wSecond) << what;
    EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds) << what;
}

// The clock's mode is shared by the whole process. Going back to real time after each test, even a
// failed one, keeps driven time out of tests that expect the machine's clock.
class DrivenClockTest : public ::testing::Test {
protected:
    void TearDown() override { sys::Clock::SetReal(); }
};

TEST(ClockTest, RealModeFollowsTheMachineClocks) {
    ASSERT_FALSE(sys::Clock::IsDriven());
    // std::time gives whole seconds, so before may lie up to 999 ms behind the true time but not
    // ahead of it. The 5000 ms limit leaves room for that and for a slow machine.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
    const std::int64_t now = sys::Clock::UnixNowMs();
    EXPECT_GE(now, before);
    EXPECT_LT(now, before + 5000);

    const ULONGLONG first = GetTickCount64();
    const ULONGLONG second = GetTickCount64();
    EXPECT_LE(first, second);
}

TEST_F(DrivenClockTest, TimeStandsStillUntilAdvancedOrSlept) {
    // Wall time starts 100 ms before midnight on a leap day and the tick count at 5000, so one
    // advance can be checked on both.
    sys::Clock::SetDriven(sys::SystemTimeToUnixMs(MakeTime(2024, 2, 4, 29, 23, 59, 59, 900)), 5000);
    const std::uint64_t generation = sys::Clock::Generation();
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(GetTickCount(), 5000u);

    sys::Clock::Advance(100);
    EXPECT_NE(sys::Clock::Generation(), generation);
    Sleep(250);  // returns at once, the clock moved by the time slept
    // 5000 + 100 advanced + 250 slept.
    EXPECT_EQ(GetTickCount(), 5350u);

    SYSTEMTIME utc;
    GetSystemTime(&utc);
    // The same 350 ms carry 23:59:59.900 over midnight to 00:00:00.250, from 29 February to
    // Friday, 1 March.
    ExpectSameTime(utc, MakeTime(2024, 3, 5, 1, 0, 0, 0, 250), "system time after the leap day");
    SYSTEMTIME local;
    GetLocalTime(&local);
    // Holds only while the process runs in UTC, which is why the time zone test below puts TZ back
    // to UTC.
    ExpectSameTime(local, utc, "local time in UTC");
}

TEST_F(DrivenClockTest, TickCountWrapsAfter49Days) {
    // Starts 0x100 ms before the 32-bit count overflows. Advancing 0x200 leaves 0x100 in the
    // 32-bit count, while the 64-bit count keeps the carry.
    sys::Clock::SetDriven(0, 0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    sys::Clock::Advance(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u);
    EXPECT_EQ(GetTickCount64(), 0x100000100ull);
    EXPECT_EQ(GetTickCount() - 0xFFFFFF00u, 0x200u) << "an unsigned difference spans the wrap";
}

TEST(TimeConversionTest, UnixMillisecondsAndSystemTimeConvertBothWays) {
    // The edges of the conversion: -1 must round down to the last millisecond of 1969, not toward
    // zero; 2000 is a leap year despite ending a century; 2147483648 seconds no longer fit a
    // signed 32-bit count; 1601 is where Windows file times begin.
    const struct {
        std::int64_t unixMs;
        SYSTEMTIME utc;
    } cases[] = {
        {0, MakeTime(1970, 1, 4, 1, 0, 0, 0, 0)},
        {-1, MakeTime(1969, 12, 3, 31, 23, 59, 59, 999)},
        {951827696789, MakeTime(2000, 2, 2, 29, 12, 34, 56, 789)},
        {2147483648000, MakeTime(2038, 1, 2, 19, 3, 14, 8, 0)},
        {4102444800000, MakeTime(2100, 1, 5, 1, 0, 0, 0, 0)},
        {-11644473600000, MakeTime(1601, 1, 1, 1, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.unixMs);
        ExpectSameTime(sys::UnixMsToSystemTime(c.unixMs), c.utc, what.c_str());
        EXPECT_EQ(sys::SystemTimeToUnixMs(c.utc), c.unixMs) << what;
    }
}

TEST(TimeConversionTest, LocalTimeFollowsTheTimeZone) {
    // TZ belongs to the whole process, so the destructor resets it on every way out of the test.
    // The tzset call makes the C library take up the new value.
    struct ZoneGuard {
        ~ZoneGuard() {
            setenv("TZ", "UTC", 1);
            tzset();
        }
    } guard;
    // POSIX zone strings count hours west of Greenwich, so -8 means eight hours ahead of UTC: 1500
    // ms after the epoch is 08:00:01.500 local time.
    setenv("TZ", "CST-8", 1);
    tzset();
    ExpectSameTime(sys::UnixMsToLocalTime(1500), MakeTime(1970, 1, 4, 1, 8, 0, 1, 500), "UTC+8");
    EXPECT_EQ(sys::LocalTimeToUnixMs(MakeTime(1970, 1, 4, 1, 8, 0, 1, 500)), 1500);

    // Summer time: 2024-07-01 12:00 in New York is 16:00 UTC; in winter the offset is five hours.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    const std::int64_t summer = sys::SystemTimeToUnixMs(MakeTime(2024, 7, 1, 1, 16, 0, 0, 0));
    ExpectSameTime(sys::UnixMsToLocalTime(summer), MakeTime(2024, 7, 1, 1, 12, 0, 0, 0), "summer");
    // SYSTEMTIME carries no summer time flag, so the way back must work out from the date that
    // July is four hours behind UTC and January five.
    EXPECT_EQ(sys::LocalTimeToUnixMs(MakeTime(2024, 7, 1, 1, 12, 0, 0, 0)), summer);
    const std::int64_t winter = sys::SystemTimeToUnixMs(MakeTime(2024, 1, 1, 15, 17, 0, 0, 0));
    EXPECT_EQ(sys::LocalTimeToUnixMs(MakeTime(2024, 1, 1, 15, 12, 0, 0, 0)), winter);
}

}  // namespace

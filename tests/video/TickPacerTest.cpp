// The frame tick's pacing: deadlines counted from the start, a late tick serving the latest deadline that
// has passed without making up the missed ones, and the delay the timer is armed with.
#include "video/TickPacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kStart = 1000;

struct Fire {
    std::uint64_t at;      // milliseconds after the start
    bool ticks;            // a tick runs
    std::uint64_t served;  // the deadline index it serves (when it ticks)
    std::uint64_t lateness;
};

TEST(TickPacerTest, TicksServeTheirDeadlinesAndLateOnesAreNotMadeUp) {
    struct Case {
        const char* name;
        std::vector<Fire> fires;
        std::uint64_t missed;
    };
    const Case cases[] = {
        {"on time", {{42, true, 1, 0}, {84, true, 2, 0}, {126, true, 3, 0}}, 0},
        {"the timer fires before the deadline", {{41, false, 0, 0}, {42, true, 1, 0}, {83, false, 0, 0}}, 0},
        {"a few milliseconds late does not move the next deadline",
         {{45, true, 1, 3}, {84, true, 2, 0}, {129, true, 3, 3}},
         0},
        {"a tick held 100 ms late: no repeats, the next deadline keeps its time",
         {{42, true, 1, 0}, {184, true, 4, 16}, {209, false, 0, 0}, {210, true, 5, 0}, {252, true, 6, 0}},
         2},
        {"a tick that overran the next deadline runs that one at once",
         {{42, true, 1, 0}, {90, true, 2, 6}, {126, true, 3, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTickPacer pacer(42);
        pacer.Start(kStart);
        std::uint64_t ticks = 0;
        for (const Fire& fire : c.fires) {
            SCOPED_TRACE(fire.at);
            ASSERT_EQ(pacer.TakeTick(kStart + fire.at), fire.ticks);
            if (!fire.ticks) continue;
            ++ticks;
            EXPECT_EQ(pacer.LastDeadlineIndex(), fire.served);
            EXPECT_EQ(pacer.LastDeadline(), kStart + fire.served * 42);
            EXPECT_EQ(pacer.LastLatenessMs(), fire.lateness);
        }
        EXPECT_EQ(pacer.Ticks(), ticks);
        EXPECT_EQ(pacer.MissedDeadlines(), c.missed);
    }
}

TEST(TickPacerTest, TheDelayIsWhatIsLeftUntilTheNextDeadline) {
    CTickPacer pacer(42);
    pacer.Start(kStart);
    EXPECT_EQ(pacer.DelayToNext(kStart), 42u);
    ASSERT_TRUE(pacer.TakeTick(kStart + 45));
    EXPECT_EQ(pacer.DelayToNext(kStart + 45), 39u) << "a late tick shortens the wait";
    EXPECT_EQ(pacer.DelayToNext(kStart + 80), 4u) << "a long tick shortens it further";
    EXPECT_EQ(pacer.DelayToNext(kStart + 90), 0u) << "a deadline passed during the tick is due at once";
}

// A timer that fires every few milliseconds, as a busy thread would see it: one tick per deadline, never
// more, and after a minute the ticks are where the deadlines are.
TEST(TickPacerTest, AMinuteGivesOneTickPerDeadline) {
    for (std::uint64_t step : {1u, 5u, 13u, 41u}) {
        SCOPED_TRACE(step);
        CTickPacer pacer(42);
        pacer.Start(kStart);
        std::uint64_t maxLateness = 0;
        for (std::uint64_t t = step; t <= 60'000; t += step) {
            if (pacer.TakeTick(kStart + t)) maxLateness = std::max(maxLateness, pacer.LastLatenessMs());
        }
        EXPECT_EQ(pacer.Ticks(), 1428u);
        EXPECT_EQ(pacer.MissedDeadlines(), 0u);
        EXPECT_LT(maxLateness, step);
        EXPECT_EQ(pacer.NextDeadline(), kStart + 1429 * 42) << "no drift";
    }
}

}  // namespace

// Timers on the driven clock: due order, one pending WM_TIMER per timer, re-arming and KillTimer, timers of
// destroyed windows, thread timers with procedures, timers behind posted messages, GetMessage waking for a
// timer.
#include <thread>

#include "platform/sys/Clock.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr std::uint32_t kStartTick = 1000;

class TimerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000, kStartTick);
    }
    void TearDown() override {
        UiTest::TearDown();
        sys::Clock::SetReal();
    }

    // Advances the clock and returns the ids of the WM_TIMER messages that then come, dispatching them.
    std::vector<UINT_PTR> AdvanceAndCollect(std::uint64_t ms) {
        sys::Clock::Advance(ms);
        std::vector<UINT_PTR> ids;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER) ids.push_back(msg.wParam);
            DispatchMessage(&msg);
        }
        return ids;
    }
};

TEST_F(TimerTest, TimersFireInTheOrderTheyFallDue) {
    HWND hwnd = MakeWindow();
    ASSERT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(hwnd, 2, 250, nullptr), 2u);
    struct Step {
        std::uint64_t advance;
        std::vector<UINT_PTR> expected;
    };
    // Timer 1 falls due at 100, 200, 300, 400, 500; timer 2 at 250 and 500 (a tie goes to the older timer).
    const std::vector<Step> steps = {
        {99, {}}, {1, {1}}, {100, {1}}, {50, {2}}, {50, {1}}, {100, {1}}, {100, {1, 2}},
    };
    std::uint64_t at = 0;
    for (const Step& step : steps) {
        at += step.advance;
        EXPECT_EQ(AdvanceAndCollect(step.advance), step.expected) << "at " << at << " ms";
    }
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_TIMER), 7);
}

TEST_F(TimerTest, AtMostOneWmTimerPendingAndPeriodsRestartAtRetrieval) {
    HWND hwnd = MakeWindow();
    SetTimer(hwnd, 7, 100, nullptr);
    EXPECT_EQ(AdvanceAndCollect(1000), std::vector<UINT_PTR>{7});  // ten periods passed, one message
    EXPECT_EQ(AdvanceAndCollect(99), std::vector<UINT_PTR>{});
    EXPECT_EQ(AdvanceAndCollect(1), std::vector<UINT_PTR>{7});
}

TEST_F(TimerTest, ReArmingReplacesAndKillTimerStops) {
    HWND hwnd = MakeWindow();
    SetTimer(hwnd, 1, 100, nullptr);
    EXPECT_EQ(AdvanceAndCollect(60), std::vector<UINT_PTR>{});
    SetTimer(hwnd, 1, 100, nullptr);  // starts over: due 100 ms from now
    EXPECT_EQ(AdvanceAndCollect(60), std::vector<UINT_PTR>{});
    EXPECT_EQ(AdvanceAndCollect(40), std::vector<UINT_PTR>{1});
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_EQ(AdvanceAndCollect(500), std::vector<UINT_PTR>{});
    EXPECT_FALSE(KillTimer(hwnd, 1));
    // A period below the minimum is raised to it.
    SetTimer(hwnd, 2, 1, nullptr);
    EXPECT_EQ(AdvanceAndCollect(USER_TIMER_MINIMUM - 1), std::vector<UINT_PTR>{});
    EXPECT_EQ(AdvanceAndCollect(1), std::vector<UINT_PTR>{2});
}

TEST_F(TimerTest, PeriodsBelowTheSystemMinimumRunAtTenMilliseconds) {
    // Every period, not only the first, keeps to the minimum; window timers, thread timers and a timer
    // re-armed from a longer period alike.
    struct Case {
        UINT requested;
        std::uint64_t period;
    } cases[] = {{0, 10}, {1, 10}, {5, 10}, {9, 10}, {10, 10}, {11, 11}};
    HWND hwnd = MakeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested << " ms");
        ASSERT_EQ(SetTimer(hwnd, 3, 500, nullptr), 3u);
        ASSERT_EQ(SetTimer(hwnd, 3, c.requested, nullptr), 3u);
        const UINT_PTR thread = SetTimer(nullptr, 0, c.requested, nullptr);
        ASSERT_NE(thread, 0u);
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(AdvanceAndCollect(c.period - 1), std::vector<UINT_PTR>{}) << "round " << round;
            EXPECT_EQ(AdvanceAndCollect(1), (std::vector<UINT_PTR>{3, thread})) << "round " << round;
        }
        EXPECT_TRUE(KillTimer(hwnd, 3));
        EXPECT_TRUE(KillTimer(nullptr, thread));
    }
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
    HWND hwnd = MakeWindow();
    HWND other = MakeWindow();
    SetTimer(hwnd, 1, 100, nullptr);
    SetTimer(other, 1, 100, nullptr);
    sys::Clock::Advance(100);  // due, but not yet retrieved
    DestroyWindow(hwnd);
    EXPECT_EQ(AdvanceAndCollect(0), std::vector<UINT_PTR>{1});
    EXPECT_EQ(Recorder::Get().Count(other, WM_TIMER), 1);
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_TIMER), 0);
    SetLastError(0);
    EXPECT_FALSE(KillTimer(hwnd, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 0u);
}

std::vector<std::pair<UINT_PTR, DWORD>> g_procCalls;
void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD tick) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(message, WM_TIMER);
    g_procCalls.emplace_back(id, tick);
}
void ForeignProc(HWND, UINT, UINT_PTR id, DWORD tick) {
    g_procCalls.emplace_back(id + 1000, tick);
}

TEST_F(TimerTest, ThreadTimerCallsItsProcedure) {
    g_procCalls.clear();
    const UINT_PTR id = SetTimer(nullptr, 0, 100, TimerProc);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(SetTimer(nullptr, id, 200, TimerProc), id);  // names the existing timer: re-armed
    EXPECT_NE(SetTimer(nullptr, 0, 300, TimerProc), id);   // a new one
    sys::Clock::Advance(200);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, id);
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&TimerProc));
    DispatchMessage(&msg);
    EXPECT_EQ(g_procCalls, (std::vector<std::pair<UINT_PTR, DWORD>>{{id, kStartTick + 200}}));
    // A WM_TIMER whose procedure no timer of this thread armed calls nothing.
    msg.lParam = reinterpret_cast<LPARAM>(&ForeignProc);
    DispatchMessage(&msg);
    EXPECT_EQ(g_procCalls.size(), 1u);
    KillTimer(nullptr, id);
}

TEST_F(TimerTest, TimersWaitBehindPostedMessages) {
    HWND hwnd = MakeWindow();
    SetTimer(hwnd, 1, 100, nullptr);
    sys::Clock::Advance(100);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    Pump();
    EXPECT_EQ(Recorder::Get().Only({WM_TIMER, WM_USER + 1}),
              (std::vector<std::pair<HWND, UINT>>{{hwnd, WM_USER + 1}, {hwnd, WM_TIMER}}));
}

TEST_F(TimerTest, GetMessageWakesWhenTheClockReachesTheTimer) {
    DWORD firedAt = 0;
    std::thread worker([&] {
        SetTimer(nullptr, 0, 100, nullptr);
        MSG msg;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, WM_TIMER);
        firedAt = GetTickCount();
    });
    // Once the worker sleeps in GetMessage, its time-out is fixed; move the clock to the timer.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 60000));
    sys::Clock::Advance(100);
    worker.join();
    EXPECT_EQ(firedAt, kStartTick + 100);
}

}  // namespace

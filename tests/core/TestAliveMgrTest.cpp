// The watchdog on a driven clock: the heartbeat event an outside guardian waits on, timer ticks, and liveness
// probes of managers that answer, stall, or stall long enough to end the process.
#include "core/BasePlatform/TestAliveMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/BasePlatform/ThreadMgr.h"
#include "core/Logger.h"
#include "platform/base/Format.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr int kBlock = 1000;  // the handler of this code waits until the test opens the gate
constexpr std::int64_t kDrivenStartMs = 1'700'000'000'000;
constexpr DWORD kDrivenTickStart = 1000;  // the tick count the driven clock starts from

using testing_support::TestEvent;

class WorkerMgr : public CThreadMgr {
public:
    // Posts kBlock and returns once the worker is inside its handler.
    void BlockWorker() {
        ASSERT_EQ(PostCommand(kBlock, 0, nullptr, CMD_FLAG_TAIL), 0);
        blockEntered.Wait();
    }
    std::vector<UINT> Timers() {
        std::lock_guard lock(m_mutex);
        return m_timers;
    }

    TestEvent blockEntered;
    TestEvent gate{true};
    TestEvent idle;
    TestEvent timerFired;

protected:
    BOOL Init() override { return TRUE; }
    void Uninit() override {}
    void OnIdle() override { idle.Set(); }
    int OnCommand(const CCommand& command) override {
        if (command.GetCode() == kBlock) {
            blockEntered.Set();
            gate.Wait();
        }
        return 1;
    }
    void OnTimer(UINT id) override {
        {
            std::lock_guard lock(m_mutex);
            m_timers.push_back(id);
        }
        timerFired.Set();
    }

private:
    std::mutex m_mutex;
    std::vector<UINT> m_timers;
};

class TestAliveMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys::Clock::SetDriven(kDrivenStartMs, kDrivenTickStart);
        CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    }
    void TearDown() override { sys::Clock::SetReal(); }

    static CTestAliveMgr* Watchdog() {
        EXPECT_EQ(CTestAliveMgr::Exists(), 1);
        return CTestAliveMgr::Instance();
    }

    // Moves the clock and returns once the watchdog has run a pass that saw the new time. The command wakes
    // it even when it went back to its wait only after the clock moved (its deadline then lies ahead).
    static void Step(DWORD milliseconds) {
        sys::Clock::Advance(milliseconds);
        const DWORD now = GetTickCount();
        ASSERT_EQ(Watchdog()->PostCommand(0, 0, nullptr, CMD_FLAG_TAIL), 0);
        Watchdog()->WaitForIdlePass(now);
    }

    static std::string ReadLog() {
        std::string text;
        const std::filesystem::path folder(CLogger::Instance()->GetLogFolder().ToUtf8());
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".log") text += testing_support::ReadFileBytes(entry.path());
        }
        return text;
    }
    static int CountInLog(const std::string& needle) {
        const std::string log = ReadLog();
        int count = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++count;
        return count;
    }

    testing_support::AppFolder m_app;  // before the logger exists, so the log lands in the test's folder
};

using TestAliveMgrDeathTest = TestAliveMgrTest;

TEST_F(TestAliveMgrTest, HeartbeatEventIsSetOnceMoreThanASecondHasPassed) {
    const CString name = CTestAliveMgr::HeartbeatEventName();
    EXPECT_EQ(name, CString(L"Global/VexaVirtualCamera.tsa"));

    WorkerMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    Step(0);  // the watchdog's Init has made the event
    // Opened by name, as the guardian process does.
    const HANDLE beat = OpenEvent(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(beat, nullptr);

    for (int second = 1; second <= 3; ++second) {
        SCOPED_TRACE("second " + std::to_string(second));
        Step(1000);
        EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_TIMEOUT);
        Step(1);
        EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_TIMEOUT) << "the heartbeat resets itself";
    }
    CloseHandle(beat);
    mgr.Stop();
    // An exempt manager is never put under probe.
    EXPECT_EQ(CountInLog("] RegisteMgr."), 0);
}

TEST_F(TestAliveMgrTest, BetweenItsMomentsTheWatchdogSleeps) {
    WorkerMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    Step(1);
    const HANDLE beat = OpenEvent(SYNCHRONIZE, FALSE, CTestAliveMgr::HeartbeatEventName());
    ASSERT_NE(beat, nullptr);
    const std::uint64_t passes = Watchdog()->IdlePassCount();

    // Up to the heartbeat's moment time moves 10 ms at a time. Nothing can be waited on here: the pause after
    // each step gives a watchdog that wakes to look the time to run its pass, which would count.
    while (GetTickCount() - kDrivenTickStart < 1000) {
        sys::Clock::Advance(std::min<DWORD>(10, 1000 - (GetTickCount() - kDrivenTickStart)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_TIMEOUT);
    sys::Clock::Advance(1);
    Watchdog()->WaitForIdlePass(GetTickCount());
    EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_OBJECT_0);
    EXPECT_EQ(Watchdog()->IdlePassCount(), passes + 1) << "one pass, at the heartbeat";
    CloseHandle(beat);
    mgr.Stop();
}

TEST_F(TestAliveMgrTest, TimerArmedWhileTheWatchdogSleepsFiresAtItsOwnMoment) {
    WorkerMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    Step(1);  // the watchdog sleeps now until its heartbeat, about a second away
    mgr.SetTimer(3, 50);
    // No command wakes the watchdog: only the arming and the time.
    sys::Clock::Advance(51);
    mgr.timerFired.Wait();
    EXPECT_EQ(mgr.Timers(), std::vector<UINT>{3});
    mgr.Stop();
}

TEST_F(TestAliveMgrTest, TimerFiresEachTimeMoreThanItsElapseHasPassed) {
    WorkerMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    mgr.SetTimer(7, 500);
    mgr.SetTimer(7, 100);  // already armed: left as it was

    // The pass that saw the time is over, so a tick would already be queued; the sent command goes behind it.
    auto expectNoTick = [&](const char* when, std::size_t ticksSoFar) {
        SCOPED_TRACE(when);
        ASSERT_EQ(mgr.SendCommand(0, 0, nullptr, CMD_FLAG_TAIL), 0);
        EXPECT_EQ(mgr.Timers().size(), ticksSoFar);
    };
    Step(500);
    expectNoTick("500 ms after arming", 0);
    Step(1);
    mgr.timerFired.Wait();
    EXPECT_EQ(mgr.Timers(), std::vector<UINT>{7});

    Step(500);
    expectNoTick("500 ms after the first tick", 1);
    Step(1);
    mgr.timerFired.Wait();
    EXPECT_EQ(mgr.Timers(), (std::vector<UINT>{7, 7}));

    mgr.KillTimer(7);
    Step(501);
    expectNoTick("after KillTimer", 2);
    mgr.Stop();

    EXPECT_EQ(CountInLog("RegisteMgrTimer TimerId=7 Elaspe=500(ms)."), 1);
    EXPECT_EQ(CountInLog("Elaspe=100(ms)."), 0);
    EXPECT_EQ(CountInLog("UnregisteMgrTimer TimerId=7."), 1);
}

TEST_F(TestAliveMgrTest, ManagerAnsweringEveryProbeIsNeverReported) {
    WorkerMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_WAIT_INFINITE), 0);  // under probe; OnIdle only after commands
    CTestAliveMgr* watchdog = Watchdog();
    watchdog->RegisteMgr(&mgr);      // a second registration keeps the one record
    watchdog->RegisteMgr(watchdog);  // the watchdog never watches itself

    constexpr int kPasses = 12;  // more than enough to end the process if answers were not counted
    for (int pass = 1; pass <= kPasses; ++pass) {
        Step(3001);  // a probe pass: the probe goes to the head of the manager's queue
        mgr.idle.Wait();
        // Queued behind the manager's answer, so the answer has been applied when this returns.
        ASSERT_EQ(watchdog->SendCommand(0, 0, nullptr, CMD_FLAG_TAIL), 0);
    }
    const DWORD id = mgr.GetThreadId();
    EXPECT_EQ(
        CountInLog(text::FormatNarrow("|[Trace]|TestAliveMgr ThreadId[%04x] ProcessTestAliveRsp.\n", id)),
        kPasses);
    EXPECT_EQ(CountInLog("DoTestAlive Found"), 0);
    EXPECT_EQ(CountInLog(text::FormatNarrow("ThreadId[%04x] RegisteMgr.", id)), 2);
    EXPECT_EQ(CountInLog(text::FormatNarrow("ThreadId[%04x] RegisteMgr.", watchdog->GetThreadId())), 0);
    mgr.Stop();
}

TEST_F(TestAliveMgrTest, StalledManagerIsReportedFromTheSixthMissedProbe) {
    WorkerMgr mgr;
    ASSERT_NE(mgr.Create(0), 0);
    mgr.BlockWorker();
    Watchdog()->RegisteMgr(&mgr);

    for (int pass = 1; pass <= 10; ++pass) Step(3001);

    // Probes pile up at the head of the stalled queue, one per pass.
    for (int missed = 1; missed <= 10; ++missed) {
        const std::string line = text::FormatNarrow(
            "|[Warning]|TestAliveMgr ThreadId[%04x] DoTestAlive Found TimeoutCount=%d CmdCount=%d\n",
            mgr.GetThreadId(), missed, missed);
        EXPECT_EQ(CountInLog(line), missed >= 6 ? 1 : 0) << line;
    }
    EXPECT_EQ(CountInLog("ProcessExpireMgr"), 0);
    mgr.gate.Set();
    mgr.Stop();
}

TEST_F(TestAliveMgrTest, ManagerWhoseInitFailedIsNotLeftUnderProbe) {
    class FailingMgr : public WorkerMgr {
    protected:
        BOOL Init() override { return FALSE; }
    } mgr;
    ASSERT_NE(mgr.Create(0), 0);
    ASSERT_EQ(WaitForSingleObject(mgr.GetThreadHandle(), INFINITE), WAIT_OBJECT_0);

    // Eleven probe passes would end the process if the dead manager were still watched.
    for (int pass = 1; pass <= 11; ++pass) Step(3001);
    EXPECT_EQ(CountInLog("DoTestAlive Found"), 0);
    mgr.Stop();
}

TEST_F(TestAliveMgrTest, HeartbeatNameTakenByAnotherKindLeavesTheWatchdogStopped) {
    const HANDLE squatter = CreateMutex(nullptr, FALSE, CTestAliveMgr::HeartbeatEventName());
    ASSERT_NE(squatter, nullptr);

    WorkerMgr mgr;
    CTestAliveMgr* watchdog = Watchdog();
    ASSERT_EQ(WaitForSingleObject(watchdog->GetThreadHandle(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(watchdog->GetState(), THREAD_STATE_INIT_FAILED);
    EXPECT_EQ(
        CountInLog("|[Error]|TestAliveMgr CreateEvent Failed EvtName=Global/VexaVirtualCamera.tsa LastErr="),
        1)
        << ReadLog();
    EXPECT_EQ(watchdog->PostCommand(0, 0, nullptr, CMD_FLAG_TAIL), -1);

    // Workers still run; only the watchdog's services are gone.
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    EXPECT_EQ(mgr.SendCommand(0, 0, nullptr, CMD_FLAG_TAIL), 0);
    mgr.Stop();
    CloseHandle(squatter);
}

TEST_F(TestAliveMgrDeathTest, ManagerMissingElevenProbesEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            WorkerMgr mgr;
            if (mgr.Create(0) != 0) {
                mgr.BlockWorker();
                for (int pass = 1; pass <= 11; ++pass) Step(3001);
            }
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(CountInLog("] ProcessExpireMgr.\n"), 1) << ReadLog();
    EXPECT_EQ(CountInLog("DoTestAlive Found TimeoutCount=10 "), 1);
}

}  // namespace

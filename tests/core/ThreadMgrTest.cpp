// The worker-thread base: queue order, refusals by state, the quit and what it drops, waiting senders, the
// queue-length warning and the watchdog's lifetime. The clock is driven, so idle workers sleep until a test
// moves it and Stop's pause costs nothing.
#include "core/BasePlatform/ThreadMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/BasePlatform/TestAliveMgr.h"
#include "core/Logger.h"
#include "platform/base/Format.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr int kBlock = 1000;  // the handler of this code waits until the test opens the gate
// No test compares against this value. They look only at how far the clock has moved, so any fixed
// start would do.
constexpr std::int64_t kDrivenStartMs = 1'700'000'000'000;

using testing_support::TestEvent;

// One command as a handler saw it. The defaulted comparison lets a test compare whole vectors, so
// order, codes and flags are checked in one expectation.
struct Seen {
    int code;
    int flags;
    bool operator==(const Seen&) const = default;
};

// Records what reaches each handler. kBlock holds the worker until the gate opens, so that a test can fill
// the queue behind it.
class RecordingMgr : public CThreadMgr {
public:
    // By default Init succeeds at once. With holdInit the worker stays inside Init until the test
    // sets initGate, which keeps the manager in its initialising state for as long as a test needs
    // it.
    explicit RecordingMgr(bool initSucceeds = true, bool holdInit = false)
        : m_initSucceeds(initSucceeds), m_holdInit(holdInit) {}

    // Returns a copy made under the lock, because the worker may be appending while the test
    // reads.
    std::vector<Seen> Handled() {
        std::lock_guard lock(m_mutex);
        return m_handled;
    }
    // Works on the copy from Handled, so the lock is not held while the codes are gathered.
    std::vector<int> HandledCodes() {
        std::vector<int> codes;
        for (const Seen& seen : Handled()) codes.push_back(seen.code);
        return codes;
    }
    std::vector<Seen> Dropped() {
        std::lock_guard lock(m_mutex);
        return m_dropped;
    }
    // True only if the worker ran Uninit. After a failed Init it stays false.
    bool UninitCalled() const { return m_uninitCalled.load(); }

    // Posts kBlock and returns once the worker is inside its handler.
    void BlockWorker() {
        // A failed ASSERT returns from this helper only. That skips the wait below, which would
        // never end if the command had been refused.
        ASSERT_EQ(PostCommand(kBlock, 0, nullptr, CMD_FLAG_TAIL), 0);
        blockEntered.Wait();
    }
    // Waits on the thread handle without calling Stop, so a test can look at what the worker left
    // when it ended by itself. Call it before the stop, since the handle reads null once StopAll
    // is done.
    void WaitForThreadEnd() { ASSERT_EQ(WaitForSingleObject(GetThreadHandle(), INFINITE), WAIT_OBJECT_0); }

    // Set by the worker after it has recorded kBlock. From then on the queue holds only what the
    // test puts there.
    TestEvent blockEntered;
    TestEvent gate{true};
    TestEvent initEntered;
    TestEvent initGate{true};
    TestEvent idle;

protected:
    // Runs on the worker. initEntered is set before the wait, so the test knows the hold has begun
    // before it posts or stops anything.
    BOOL Init() override {
        if (m_holdInit) {
            initEntered.Set();
            initGate.Wait();
        }
        return m_initSucceeds ? TRUE : FALSE;
    }
    void Uninit() override { m_uninitCalled = true; }
    void OnIdle() override { idle.Set(); }
    // Records first and blocks second, so kBlock leads the handled list even while the worker is
    // held. The 1 returned here is not what a sender gets: SendCommand answers 0 for a handled
    // command.
    int OnCommand(const CCommand& command) override {
        {
            // The lock ends with this inner scope, before the wait on the gate. Held across that
            // wait, it would block a test that calls Handled while the worker is inside kBlock.
            std::lock_guard lock(m_mutex);
            m_handled.push_back({command.GetCode(), command.GetFlags()});
        }
        if (command.GetCode() == kBlock) {
            blockEntered.Set();
            gate.Wait();
        }
        return 1;
    }
    // Takes the commands that left the queue without being handled. They are kept apart from
    // m_handled, so a test can show that a command reached exactly one of the two.
    void OnDropCommand(const CCommand& command) override {
        std::lock_guard lock(m_mutex);
        m_dropped.push_back({command.GetCode(), command.GetFlags()});
    }

private:
    const bool m_initSucceeds;
    const bool m_holdInit;
    // Guards both vectors below, which the worker fills and the test thread reads.
    std::mutex m_mutex;
    std::vector<Seen> m_handled;
    std::vector<Seen> m_dropped;
    std::atomic<bool> m_uninitCalled{false};
};

// For the few states that have no event of their own (a sender has queued; Stop has posted its quit).
template <class Predicate>
void SpinUntil(Predicate done) {
    while (!done()) std::this_thread::yield();
}

// Fixture with a driven clock and a log that goes to files. m_app is a member, so its folder
// exists before SetUp first touches the logger.
class ThreadMgrTest : public ::testing::Test {
protected:
    // Both settings come before a test makes a manager, so its worker waits on the driven clock
    // from the start and its log lines land where ReadLog looks.
    void SetUp() override {
        sys::Clock::SetDriven(kDrivenStartMs);
        CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    }
    // The driven mode is set through a static call and would otherwise carry over to the next test
    // in the same process.
    void TearDown() override { sys::Clock::SetReal(); }

    // Joins the .log files in whatever order the directory lists them, so callers may search for
    // and count lines but not rely on an order across files.
    static std::string ReadLog() {
        std::string text;
        const std::filesystem::path folder(CLogger::Instance()->GetLogFolder().ToUtf8());
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".log") text += testing_support::ReadFileBytes(entry.path());
        }
        return text;
    }
    // Restarts the search one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa". Returns 0 if the text does not occur.
    static int CountInLog(const std::string& needle) {
        const std::string log = ReadLog();
        int count = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++count;
        return count;
    }

    testing_support::AppFolder m_app;  // before the logger exists, so the log lands in the test's folder
};

// Checks one state against all three ways in: post at the tail, post at the head, and send. Each
// must answer -1 at once and leave the queue as it was.
void ExpectRefused(RecordingMgr& mgr, int expectedState) {
    SCOPED_TRACE("state " + std::to_string(expectedState));
    EXPECT_EQ(mgr.GetState(), expectedState);
    // Compared with the count before, not with zero, so the check holds whatever the queue
    // contains in that state.
    const int before = mgr.GetCommandCount();
    EXPECT_EQ(mgr.PostCommand(1, 0, nullptr, CMD_FLAG_TAIL), -1);
    EXPECT_EQ(mgr.PostCommand(2, 0, nullptr, CMD_FLAG_HEAD), -1);
    EXPECT_EQ(mgr.SendCommand(3, 0, nullptr, CMD_FLAG_TAIL), -1);
    EXPECT_EQ(mgr.GetCommandCount(), before);
}

// Takes managers through four refusing states: constructed, init failed, stopping and ended. The
// two accepting states are covered by the tests below.
TEST_F(ThreadMgrTest, CommandsAreRefusedUnlessInitialisingOrRunning) {
    {
        RecordingMgr constructed;
        ExpectRefused(constructed, THREAD_STATE_CONSTRUCTED);
        EXPECT_EQ(constructed.GetThreadId(), 0u);
    }
    {
        RecordingMgr failed(false);
        // Create reports success although Init is going to fail, because Init runs on the new
        // thread. The failure shows only in the state afterwards.
        ASSERT_NE(failed.Create(THREAD_NO_WATCHDOG), 0);
        failed.WaitForThreadEnd();
        ExpectRefused(failed, THREAD_STATE_INIT_FAILED);
        failed.Stop();
    }
    {
        // Stopping: the loop has quit and Uninit holds the thread; Stop waits for it on another thread.
        class HeldUninitMgr : public RecordingMgr {
        public:
            TestEvent uninitEntered;
            TestEvent uninitGate{true};

        protected:
            // Replaces the recording Uninit, so UninitCalled stays false for this class. Holding
            // the thread here keeps the stopping state in place while the refusals are tried.
            void Uninit() override {
                uninitEntered.Set();
                uninitGate.Wait();
            }
        } stopping;
        ASSERT_NE(stopping.Create(THREAD_NO_WATCHDOG), 0);
        // Stop returns only when the worker has ended, and the worker waits for a gate that this
        // thread opens. Called here directly, Stop would never return.
        std::thread stopper([&] { stopping.Stop(); });
        stopping.uninitEntered.Wait();
        ExpectRefused(stopping, THREAD_STATE_STOPPING);
        stopping.uninitGate.Set();
        stopper.join();
        ExpectRefused(stopping, THREAD_STATE_ENDED);
        // Refused commands never entered the queue, so there was nothing to hand to OnDropCommand
        // at the quit.
        EXPECT_TRUE(stopping.Dropped().empty());
    }
}

TEST_F(ThreadMgrTest, CommandsPostedDuringInitAreHandledOnceTheLoopRuns) {
    RecordingMgr mgr(true, true);
    // Create runs on its own thread, so the test does not depend on whether Create waits for Init.
    std::thread creator([&] { EXPECT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0); });
    mgr.initEntered.Wait();
    EXPECT_EQ(mgr.GetState(), THREAD_STATE_INITIALISING);
    EXPECT_EQ(mgr.PostCommand(5, 0, nullptr, CMD_FLAG_TAIL), 0);
    // The command is accepted but stays queued, since no loop is running yet to take it.
    EXPECT_EQ(mgr.GetCommandCount(), 1);
    mgr.initGate.Set();
    creator.join();
    mgr.Stop();
    EXPECT_EQ(mgr.HandledCodes(), std::vector<int>{5});
    EXPECT_TRUE(mgr.UninitCalled());
    EXPECT_EQ(mgr.GetState(), THREAD_STATE_ENDED);
}

// A post goes to the tail only when its flags are exactly the tail flag. No flag at all, or both
// flags together, puts it at the head.
TEST_F(ThreadMgrTest, OnlyTailFlagQueuesAtTheTail) {
    RecordingMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    mgr.BlockWorker();

    struct Case {
        int code;
        int flags;
    };
    // The queue grows as 1; then 2 1; then 2 1 3; then 4 2 1 3; then 5 4 2 1 3.
    const Case posts[] = {{1, CMD_FLAG_TAIL},
                          {2, 0},
                          {3, CMD_FLAG_TAIL},
                          {4, CMD_FLAG_HEAD},
                          {5, CMD_FLAG_HEAD | CMD_FLAG_TAIL}};
    for (const Case& post : posts) ASSERT_EQ(mgr.PostCommand(post.code, 0, nullptr, post.flags), 0);
    // Five, not six: the worker took kBlock out of the queue before it entered the handler.
    EXPECT_EQ(mgr.GetCommandCount(), 5);
    mgr.gate.Set();
    mgr.Stop();

    // PostCommand adds the posted flag to the caller's flags, so it appears in every entry,
    // including the one posted with 0.
    const std::vector<Seen> expected = {
        {kBlock, CMD_FLAG_TAIL | CMD_FLAG_POSTED}, {5, CMD_FLAG_HEAD | CMD_FLAG_TAIL | CMD_FLAG_POSTED},
        {4, CMD_FLAG_HEAD | CMD_FLAG_POSTED},      {2, CMD_FLAG_POSTED},
        {1, CMD_FLAG_TAIL | CMD_FLAG_POSTED},      {3, CMD_FLAG_TAIL | CMD_FLAG_POSTED}};
    EXPECT_EQ(mgr.Handled(), expected);
}

// The default differs from PostCommand's: a send without flags goes to the tail, while a post
// without flags goes to the head.
TEST_F(ThreadMgrTest, SendQueuesAtTheHeadOnlyWithHeadFlag) {
    struct Case {
        int flags;
        std::vector<int> order;
    };
    const Case cases[] = {
        {CMD_FLAG_HEAD, {kBlock, 10, 1, 2}},
        {CMD_FLAG_TAIL, {kBlock, 1, 2, 10}},
        {0, {kBlock, 1, 2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        RecordingMgr mgr;
        ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
        mgr.BlockWorker();
        ASSERT_EQ(mgr.PostCommand(1, 0, nullptr, CMD_FLAG_TAIL), 0);
        ASSERT_EQ(mgr.PostCommand(2, 0, nullptr, CMD_FLAG_TAIL), 0);
        // 99 is a value SendCommand does not return in these tests, so it shows that the sender is
        // still waiting.
        std::atomic<int> result{99};
        std::thread sender([&] { result = mgr.SendCommand(10, 0, nullptr, c.flags); });
        // Two posts and the queued send make three. Only then is the gate opened; earlier, the
        // worker could drain 1 and 2 before 10 arrived and the order would prove nothing.
        SpinUntil([&] { return mgr.GetCommandCount() == 3; });
        EXPECT_EQ(result.load(), 99) << "the sender returned before its command was handled";
        mgr.gate.Set();
        sender.join();
        mgr.Stop();  // what is left is handled before the quit
        EXPECT_EQ(result.load(), 0);
        EXPECT_EQ(mgr.HandledCodes(), c.order);
        for (const Seen& seen : mgr.Handled()) {
            if (seen.code == 10) {
                EXPECT_EQ(seen.flags, c.flags | CMD_FLAG_SENT);
            }
        }
    }
}

// The limit is checked on both sides: 512 waiting commands log nothing, and the 513th logs one
// line. The warning changes nothing else, for the command is still accepted and handled.
TEST_F(ThreadMgrTest, QueueBeyond512IsLoggedAndStillHandled) {
    RecordingMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    mgr.BlockWorker();
    // Codes 1 to 513 stay below kBlock, which is 1000, so none of them blocks the worker a second
    // time.
    for (int code = 1; code <= 512; ++code) ASSERT_EQ(mgr.PostCommand(code, 0, nullptr, CMD_FLAG_TAIL), 0);
    EXPECT_EQ(CountInLog("PostCommand MoreCmdCount="), 0);

    ASSERT_EQ(mgr.PostCommand(513, 0, nullptr, CMD_FLAG_TAIL), 0);
    EXPECT_EQ(mgr.GetCommandCount(), 513);
    // The line names the worker's thread id in hexadecimal, so the expected text is built from the
    // running manager.
    const std::string warning =
        text::FormatNarrow("|[Warning]|Mgr[%04x] PostCommand MoreCmdCount=513.\n", mgr.GetThreadId());
    EXPECT_EQ(CountInLog(warning), 1) << ReadLog();
    EXPECT_EQ(CountInLog("PostCommand MoreCmdCount="), 1);

    mgr.gate.Set();
    mgr.Stop();
    const std::vector<int> codes = mgr.HandledCodes();
    // 513 numbered commands plus kBlock.
    ASSERT_EQ(codes.size(), 514u);
    EXPECT_EQ(codes.back(), 513);
}

// The commands behind the quit are still accepted, because the worker is held in kBlock and has
// not yet seen the quit. Once released, it takes the quit first and hands over 1 and 2 in queue
// order.
TEST_F(ThreadMgrTest, QuitHandsTheCommandsBehindItToOnDropCommand) {
    RecordingMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    mgr.BlockWorker();
    ASSERT_EQ(mgr.PostCommand(CMD_QUIT, 0, nullptr, CMD_FLAG_TAIL), 0);
    ASSERT_EQ(mgr.PostCommand(1, 0, nullptr, CMD_FLAG_TAIL), 0);
    ASSERT_EQ(mgr.PostCommand(2, 0, nullptr, CMD_FLAG_TAIL), 0);
    mgr.gate.Set();
    // Waits without Stop, so the end seen here comes from the posted quit alone.
    mgr.WaitForThreadEnd();

    EXPECT_EQ(mgr.HandledCodes(), std::vector<int>{kBlock});
    const std::vector<Seen> dropped = {{1, CMD_FLAG_TAIL | CMD_FLAG_POSTED},
                                       {2, CMD_FLAG_TAIL | CMD_FLAG_POSTED}};
    EXPECT_EQ(mgr.Dropped(), dropped);
    EXPECT_TRUE(mgr.UninitCalled());
    EXPECT_EQ(mgr.GetState(), THREAD_STATE_ENDED);
    // Stop on a worker that has already ended must leave no second quit in the queue.
    mgr.Stop();
    EXPECT_EQ(mgr.GetCommandCount(), 0);
}

// When Init fails the worker ends by itself. A quit posted afterwards would stay in the queue with
// no loop to take it.
TEST_F(ThreadMgrTest, StopAfterFailedInitPostsNothing) {
    RecordingMgr mgr(false);
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    mgr.WaitForThreadEnd();
    EXPECT_EQ(mgr.GetState(), THREAD_STATE_INIT_FAILED);
    EXPECT_EQ(CountInLog("|[Error]|Mgr Init Failed.\n"), 1);

    mgr.Stop();
    EXPECT_EQ(mgr.GetCommandCount(), 0);
    // The failure stays visible after the stop. The state does not turn into the ended one.
    EXPECT_EQ(mgr.GetState(), THREAD_STATE_INIT_FAILED);
    EXPECT_FALSE(mgr.UninitCalled());
    EXPECT_TRUE(mgr.Handled().empty());
}

TEST_F(ThreadMgrTest, StopDuringInitWaitsForTheThread) {
    RecordingMgr mgr(true, true);
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);  // returns while Init is still held
    ASSERT_EQ(mgr.PostCommand(7, 0, nullptr, CMD_FLAG_TAIL), 0);
    std::thread stopper([&] { mgr.Stop(); });
    // Init is released only after Stop has changed the state. In the other order the worker might
    // already be in its loop, and the test would cover an ordinary stop.
    SpinUntil([&] { return mgr.GetState() == THREAD_STATE_STOPPING; });
    mgr.initGate.Set();
    stopper.join();

    // The command accepted during Init was handled before the quit, and the thread ran to its end.
    EXPECT_EQ(mgr.HandledCodes(), std::vector<int>{7});
    EXPECT_TRUE(mgr.UninitCalled());
    EXPECT_EQ(mgr.GetState(), THREAD_STATE_ENDED);
}

// Being dropped must also wake a waiting sender. If the worker only discarded the command, the
// join below would never return.
TEST_F(ThreadMgrTest, SenderWhoseCommandIsDroppedAtQuitGetsMinusOne) {
    RecordingMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    mgr.BlockWorker();
    std::atomic<int> result{99};
    std::thread sender([&] { result = mgr.SendCommand(7, 0, nullptr, CMD_FLAG_TAIL); });
    SpinUntil([&] { return mgr.GetCommandCount() == 1; });
    // The head flag puts the quit before the waiting 7, so the queue reads quit, 7, and 7 is never
    // handled.
    ASSERT_EQ(mgr.PostCommand(CMD_QUIT, 0, nullptr, CMD_FLAG_HEAD), 0);
    mgr.gate.Set();
    sender.join();

    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(mgr.HandledCodes(), std::vector<int>{kBlock});
    EXPECT_EQ(mgr.Dropped(), (std::vector<Seen>{{7, CMD_FLAG_TAIL | CMD_FLAG_SENT}}));
    mgr.Stop();
}

// A send is accepted while Init runs, so a sender can already be waiting when Init fails. Its
// command then goes through OnDropCommand, as it does at a quit.
TEST_F(ThreadMgrTest, SenderWaitingThroughAFailedInitGetsMinusOne) {
    RecordingMgr mgr(false, true);
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    // Before this point the manager may not yet be initialising, and the send could be refused
    // instead of queued.
    mgr.initEntered.Wait();
    std::atomic<int> result{99};
    std::thread sender([&] { result = mgr.SendCommand(7, 0, nullptr, CMD_FLAG_TAIL); });
    SpinUntil([&] { return mgr.GetCommandCount() == 1; });
    mgr.initGate.Set();
    sender.join();

    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(mgr.Dropped(), (std::vector<Seen>{{7, CMD_FLAG_TAIL | CMD_FLAG_SENT}}));
    EXPECT_TRUE(mgr.Handled().empty());
    mgr.Stop();
}

// A send from inside a handler runs the inner command within the outer call. If it were queued,
// the worker would wait for itself forever.
TEST_F(ThreadMgrTest, SendOnTheWorkersOwnThreadIsHandledAtOnce) {
    class SelfSendingMgr : public RecordingMgr {
    public:
        std::atomic<int> innerResult{99};

    protected:
        // The base class records the outer command first, so 1 comes before the nested 2 in the
        // list.
        int OnCommand(const CCommand& command) override {
            RecordingMgr::OnCommand(command);
            if (command.GetCode() == 1) innerResult = SendCommand(2, 0, nullptr, CMD_FLAG_TAIL);
            return 1;
        }
    } mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    ASSERT_EQ(mgr.PostCommand(1, 0, nullptr, CMD_FLAG_TAIL), 0);
    // Sent from the test's thread and queued behind 1, so 3 is handled only after 1 and the nested
    // 2 are finished.
    EXPECT_EQ(mgr.SendCommand(3, 0, nullptr, CMD_FLAG_TAIL), 0);
    mgr.Stop();
    EXPECT_EQ(mgr.innerResult.load(), 0);
    EXPECT_EQ(mgr.HandledCodes(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ThreadMgrTest, IdleStepRunsWhenTheWaitTimesOut) {
    RecordingMgr mgr;
    ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
    // The worker and the watchdog are both waiting with their deadlines fixed before the clock moves.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(2, 10'000));
    // Moves past the worker's idle deadline. If the clock moved before that deadline was fixed, it
    // would be counted from the new time and would not be reached, since nothing moves the clock
    // again.
    sys::Clock::Advance(20);
    mgr.idle.Wait();
    EXPECT_TRUE(mgr.Handled().empty());
    mgr.Stop();
}

TEST_F(ThreadMgrTest, LastManagerTakesTheWatchdogWithIt) {
    EXPECT_EQ(CTestAliveMgr::Exists(), 0);
    auto first = std::make_unique<RecordingMgr>();
    // Constructing a manager is enough to bring up the watchdog; Create has not been called yet.
    ASSERT_EQ(CTestAliveMgr::Exists(), 1);
    auto second = std::make_unique<RecordingMgr>();
    ASSERT_NE(second->Create(THREAD_NO_WATCHDOG), 0);
    second->Stop();
    second.reset();
    EXPECT_EQ(CTestAliveMgr::Exists(), 1);
    EXPECT_EQ(CountInLog("TestAliveMgr Uninit"), 0);

    // The watchdog goes with the last manager, whether or not that manager was ever started. This
    // one never was.
    first.reset();
    EXPECT_EQ(CTestAliveMgr::Exists(), 0);
    EXPECT_EQ(CountInLog("|[Trace]|TestAliveMgr Uninit\n"), 1);

    // A manager made afterwards runs without a watchdog and does not start a new one.
    RecordingMgr later;
    EXPECT_EQ(CTestAliveMgr::Exists(), 0);
    // Flag 0 does not opt out of the watchdog, yet none exists any more, and the worker must still
    // start.
    ASSERT_NE(later.Create(0), 0);
    ASSERT_EQ(later.PostCommand(1, 0, nullptr, CMD_FLAG_TAIL), 0);
    // A timer is set with no watchdog present. Neither this call nor the stop after it may bring
    // one back.
    later.SetTimer(1, 100);
    later.Stop();
    EXPECT_EQ(later.HandledCodes(), std::vector<int>{1});
    EXPECT_EQ(CTestAliveMgr::Exists(), 0);
}

// A worker reporting to a window of the owner's thread with SendMessage while the owner stops it: the owner
// answers the message as it waits, so the worker reaches its quit (a plain wait would hang both threads).
LRESULT ReportProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answers with wParam plus one, so 41 gives 42. A message left to DefWindowProc would give 0,
    // which could not be told from an answer that never came.
    if (message == WM_APP + 7) return static_cast<LRESULT>(wParam) + 1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Its one command makes the worker block in SendMessage until the window's thread answers. The
// window belongs to the caller and must outlive the manager.
class ReportingMgr : public CThreadMgr {
public:
    explicit ReportingMgr(HWND window) : m_window(window) {}
    int Report() { return PostCommand(kReport, 0, nullptr, CMD_FLAG_TAIL); }
    std::atomic<LRESULT> answer{0};

protected:
    BOOL Init() override { return TRUE; }
    void Uninit() override {}
    void OnIdle() override {}
    int OnCommand(const CCommand& command) override {
        if (command.GetCode() == kReport) answer = SendMessage(m_window, WM_APP + 7, 41, 0);
        return 1;
    }

private:
    static constexpr int kReport = 5;
    HWND m_window;
};

TEST_F(ThreadMgrTest, StopAnswersWhatTheWorkerSendsToTheOwnersWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ReportProc;
    wc.lpszClassName = L"ThreadMgrReportOwner";
    ASSERT_NE(RegisterClass(&wc), 0);
    // Made on the test's own thread, because a window's sent messages are answered by the thread
    // that created it.
    HWND window = CreateWindowEx(0, L"ThreadMgrReportOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        ReportingMgr mgr(window);
        ASSERT_NE(mgr.Create(THREAD_NO_WATCHDOG), 0);
        ASSERT_EQ(mgr.Report(), 0);
        // The worker is inside SendMessage once its message waits here (not answered by this wait).
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_SENDMESSAGE), WAIT_OBJECT_0)
            << "the worker never sent its report";
        mgr.Stop();
        // 41 plus 1 from ReportProc. The test calls no message function after the wait, so only
        // Stop can have let the answer through.
        EXPECT_EQ(mgr.answer.load(), 42) << "the report was answered during the stop";
        EXPECT_EQ(mgr.GetState(), THREAD_STATE_ENDED);
    }
    // Comes after the manager's scope has closed, so no worker can still be sending to the window.
    // The class can be unregistered only once its window is gone.
    DestroyWindow(window);
    UnregisterClass(L"ThreadMgrReportOwner", nullptr);
    ui::DestroyThreadMessageQueue();
}

}  // namespace

namespace {

// Stopping waits on the workers' ends and never pauses (the clock does not move), and StopAll asks every
// worker to quit before it waits for any: three workers busy in a handler are all stopping at once, and end
// together when their handlers finish.
TEST_F(ThreadMgrTest, StopAllAsksEveryWorkerBeforeWaitingForAnyAndNothingPauses) {
    RecordingMgr alone;
    ASSERT_EQ(alone.Create(THREAD_NO_WATCHDOG), 1);
    const std::uint64_t before = sys::Clock::NowMs();
    alone.Stop();
    EXPECT_EQ(sys::Clock::NowMs(), before) << "Stop paused";

    RecordingMgr workers[3];
    std::vector<CThreadMgr*> managers;
    for (RecordingMgr& worker : workers) {
        ASSERT_EQ(worker.Create(THREAD_NO_WATCHDOG), 1);
        // With each worker inside kBlock, none can take its quit, so the stopping states remain
        // until the gates open.
        worker.BlockWorker();
        managers.push_back(&worker);
    }
    // StopAll waits for workers whose gates this thread opens further down, so it needs a thread
    // of its own.
    std::thread stopper([&] { CThreadMgr::StopAll(managers); });
    // The bound only keeps a one-by-one stop from hanging the test: it would leave the others running.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // If workers were stopped one at a time, the first would be stopping but held by its gate, and
    // the other two would still read as running.
    const auto allStopping = [&] {
        for (RecordingMgr& worker : workers) {
            if (worker.GetState() != THREAD_STATE_STOPPING) return false;
        }
        return true;
    };
    while (!allStopping() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    // Asked again because the loop may have ended on its time limit. It is an EXPECT so that a
    // failure still goes on to open the gates and join the stopper.
    EXPECT_TRUE(allStopping()) << "a worker was not asked to quit while another was still running";
    for (RecordingMgr& worker : workers) worker.gate.Set();
    stopper.join();
    for (RecordingMgr& worker : workers) {
        EXPECT_TRUE(worker.UninitCalled());
        EXPECT_EQ(worker.GetThreadHandle(), nullptr);
    }
    EXPECT_EQ(sys::Clock::NowMs(), before) << "StopAll paused";
}

}  // namespace

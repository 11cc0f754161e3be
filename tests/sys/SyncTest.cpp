// Events, mutexes and waits inside one process, timed waits on the driven clock, Interlocked operations and
// critical sections. Named objects and other processes: NamedObjectsTest.
#include "platform/sys/Sync.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CriticalSection.h"
#include "platform/sys/FileMapping.h"

namespace {

constexpr std::uint32_t kBlockTimeoutMs = 10'000;  // real time; reached only when something is broken

// Owns one handle and closes it at the end of the scope, also when an ASSERT leaves the test
// early. Null is skipped, so a failed creation can be wrapped and checked afterwards. It cannot be
// copied, as the handle would then be closed twice.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle() {
        if (m_handle) CloseHandle(m_handle);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

TEST(EventTest, ResetModeDecidesWhetherAWaitConsumesTheSignal) {
    const struct {
        bool manualReset;
        bool initialState;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "manual " << c.manualReset << ", initially set " << c.initialState);
        ScopedHandle event(CreateEvent(nullptr, c.manualReset, c.initialState, nullptr));
        ASSERT_NE(event.get(), nullptr);
        // The first wait also uses up an initial signal of an auto-reset event, so the next steps
        // start from a known state.
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.initialState ? WAIT_OBJECT_0 : WAIT_TIMEOUT);

        ASSERT_TRUE(SetEvent(event.get()));
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
        // Only a second wait tells the kinds apart: the first one cleared the auto-reset event,
        // while the manual one stays set.
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.manualReset ? WAIT_OBJECT_0 : WAIT_TIMEOUT);

        // An auto-reset event is already clear at this point, so it is set again; otherwise
        // ResetEvent would have nothing to undo.
        ASSERT_TRUE(SetEvent(event.get()));
        ASSERT_TRUE(ResetEvent(event.get()));
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
    }
}

TEST(WaitTest, WaitForAnyReturnsTheLowestReadyIndexAndTakesOnlyThatOne) {
    ScopedHandle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle b(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    ScopedHandle c(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    const HANDLE handles[] = {a.get(), b.get(), c.get()};
    // The first event is not set, so index 1 is the lowest ready one. Had this call also taken the
    // third event, the next call would time out instead of returning index 2.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_TIMEOUT);
}

TEST(WaitTest, WaitForAllTakesNothingUntilEveryObjectIsReady) {
    ScopedHandle event(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    ScopedHandle other(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle mutex(CreateMutex(nullptr, FALSE, nullptr));
    const HANDLE handles[] = {event.get(), mutex.get(), other.get()};

    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_TIMEOUT);
    bool mutexTakenByOthers = false;
    // Tried from another thread because a mutex lets its owner in again: on this thread the wait
    // would succeed even if the failed wait had kept the mutex.
    std::thread([&] { mutexTakenByOthers = WaitForSingleObject(mutex.get(), 0) == WAIT_OBJECT_0; }).join();
    EXPECT_TRUE(mutexTakenByOthers) << "the failed wait left the mutex free";
    // The other thread ended owning the mutex: the next taker learns it was abandoned.

    ASSERT_TRUE(SetEvent(other.get()));
    // The added 1 is the mutex's place in the array. Success also shows that the earlier wait
    // which timed out did not use up the first event.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_ABANDONED_0 + 1);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "taken by the wait for all";
    EXPECT_EQ(WaitForSingleObject(other.get(), 0), WAIT_TIMEOUT) << "taken by the wait for all";
    // An abandoned mutex is still handed over to the taker, so this thread owns it and has to
    // release it.
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(WaitTest, BadHandlesAndArgumentsFail) {
    // A valid handle of a kind that cannot be waited on, unlike the others in the table, which
    // refer to no open object.
    ScopedHandle mapping(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
    // Created set, so a wait that still reached the event would succeed and be noticed.
    HANDLE closed = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    const struct {
        const char* what;
        HANDLE handle;
    } badHandles[] = {
        {"null", nullptr},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE},
        {"closed", closed},
        {"made up", reinterpret_cast<HANDLE>(0x12345678)},
        {"file mapping", mapping.get()},
    };
    for (const auto& c : badHandles) {
        // Cleared before each call, so that an error left by an earlier one cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
        SetLastError(0);
        EXPECT_FALSE(SetEvent(c.handle)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
    }
    // Done before more objects are created, as a new one could be given the same handle value.
    EXPECT_FALSE(CloseHandle(closed)) << "closed twice";

    ScopedHandle event(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    ScopedHandle mutex(CreateMutex(nullptr, FALSE, nullptr));
    EXPECT_FALSE(SetEvent(mutex.get())) << "a mutex is not an event";
    EXPECT_FALSE(ReleaseMutex(event.get())) << "an event is not a mutex";

    // One handle more than the limit. The same event can fill the whole array because repeats are
    // allowed when waiting for any, so the count is the only thing wrong.
    std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event.get());
    const HANDLE twice[] = {event.get(), event.get()};
    const struct {
        const char* what;
        DWORD count;
        const HANDLE* handles;
        BOOL waitAll;
    } badCalls[] = {
        {"no handles", 0, many.data(), FALSE},
        {"too many handles", MAXIMUM_WAIT_OBJECTS + 1, many.data(), FALSE},
        {"one object twice in a wait for all", 2, twice, TRUE},
    };
    for (const auto& c : badCalls) {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    }
    // The event was created set and the refused calls did not use up its signal, so this wait
    // still finds it.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0)
        << "twice is fine when waiting for any";
}

TEST(WaitTest, SetEventFromAnotherThreadEndsAnInfiniteWait) {
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    std::thread setter([&] {
        // Holds the signal back until the main thread is really blocked. Set earlier, the event
        // would let the wait return without sleeping, and waking would not be tested.
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
        SetEvent(event.get());
    });
    EXPECT_EQ(WaitForSingleObject(event.get(), INFINITE), WAIT_OBJECT_0);
    setter.join();
}

// The times the thread has gone to sleep, from the kernel's count.
long VoluntarySwitches(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The name must be at the start of the line, because the "nonvoluntary_ctxt_switches:"
        // line contains the same text further in. The number after the colon follows white space,
        // which stol skips.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    }
    // Reached when the thread's status cannot be opened, for instance because it has ended, or has
    // no such line.
    return -1;
}

TEST(WaitTest, AWaitSleepsThroughTheSignalsOfObjectsItDoesNotWaitOn) {
    ScopedHandle mine(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle other(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        // The kernel's thread id is needed, as that is what the folder under /proc is named after;
        // std::thread's own id is something else.
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        EXPECT_EQ(WaitForSingleObject(mine.get(), INFINITE), WAIT_OBJECT_0);
    });
    // The waiter stores its id before it waits, so once the wait is blocked the id can be read.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
    const long before = VoluntarySwitches(tid.load());
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(SetEvent(other.get()));
        // Nothing to wait for here: the pause gives a waiter that was wrongly woken the time to run and go
        // back to sleep, which the kernel counts.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Taken before the waiter is released: once its thread ends, its entry under /proc is gone.
    const long after = VoluntarySwitches(tid.load());
    SetEvent(mine.get());
    waiter.join();
    // Checked only after the join, because leaving the test with a thread still joinable would end
    // the program. Without this check, two failed readings of -1 would give a difference of 0 and
    // pass.
    ASSERT_GE(before, 0);
    // A waiter woken by each signal would go back to sleep about 100 times. The limit of 10 leaves
    // room for a few unrelated sleeps.
    EXPECT_LT(after - before, 10) << "the waiter woke for another event's signals";
}

TEST(WaitTest, RealTimeOutEndsTheWaitAfterItsTime) {
    ScopedHandle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(WaitForSingleObject(event.get(), 30), WAIT_TIMEOUT);
    // Only the lower bound is checked, since a busy machine may run the thread later than asked.
    EXPECT_GE(GetTickCount64() - start, 30u);
}

// Runs timed waits on a clock that starts at 0 and moves when a test moves it, so elapsed times
// can be compared exactly. TearDown returns to real time, because the clock is shared by the whole
// process. A test that calls StartWaiter has to join m_waiter itself before it ends.
class DrivenWaitTest : public ::testing::Test {
protected:
    void SetUp() override { sys::Clock::SetDriven(0); }
    void TearDown() override { sys::Clock::SetReal(); }

    // Starts a thread that waits on the event with the time-out and records the result and the driven time
    // that passed; returns once the wait is blocked, its deadline fixed.
    void StartWaiter(HANDLE event, DWORD timeoutMs) {
        // The arguments are captured by value, since StartWaiter returns while the thread is still
        // using them.
        m_waiter = std::thread([=, this] {
            const DWORD start = GetTickCount();
            m_result = WaitForSingleObject(event, timeoutMs);
            m_elapsed = GetTickCount() - start;
            m_done = true;
        });
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
    }

    std::thread m_waiter;
    // Atomic because a test reads it while the waiter may still be running. The result and the
    // elapsed time are plain, and may be read only after the join.
    std::atomic<bool> m_done{false};
    DWORD m_result = 0;
    DWORD m_elapsed = 0;
};

TEST_F(DrivenWaitTest, TimedWaitEndsWhenTheClockPassesItsDeadline) {
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    StartWaiter(event.get(), 1000);
    sys::Clock::Advance(999);
    // Waits until the thread is blocked again, or still, after the clock has moved, so the check
    // of m_done is not made while it is deciding.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
    EXPECT_FALSE(m_done) << "ended before its deadline";
    // 999 + 1 = 1000: the wait ends on reaching its deadline exactly, not one step later.
    sys::Clock::Advance(1);
    m_waiter.join();
    EXPECT_EQ(m_result, WAIT_TIMEOUT);
    EXPECT_EQ(m_elapsed, 1000u);
}

TEST_F(DrivenWaitTest, SignalBeforeTheDeadlineEndsTheWait) {
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    StartWaiter(event.get(), 1000);
    sys::Clock::Advance(500);
    SetEvent(event.get());
    m_waiter.join();
    EXPECT_EQ(m_result, WAIT_OBJECT_0);
    // Exactly 500, because nothing but the Advance call moved the clock.
    EXPECT_EQ(m_elapsed, 500u);
}

TEST_F(DrivenWaitTest, SleepOnAnotherThreadMovesTheClockForEveryWait) {
    ScopedHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    StartWaiter(event.get(), 20);
    // With the driven clock, Sleep itself moves the time on by 20, which is the waiter's whole
    // time-out, so no call to Advance is needed.
    Sleep(20);
    m_waiter.join();
    EXPECT_EQ(m_result, WAIT_TIMEOUT);
    EXPECT_EQ(m_elapsed, 20u);
}

TEST(MutexTest, OwnerMayTakeItAgainAndMustReleaseAsOften) {
    // Created already owned by this thread, which counts as the first taking. The wait below makes
    // it two, so two releases are needed.
    ScopedHandle mutex(CreateMutex(nullptr, TRUE, nullptr));
    ASSERT_NE(mutex.get(), nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);

    // Uses a new thread for each try, because this one would be let in as owner. A successful try
    // is released before the thread ends, or the mutex would be left abandoned.
    auto takenByOtherThread = [&] {
        DWORD result = 0;
        std::thread([&] {
            result = WaitForSingleObject(mutex.get(), 0);
            if (result == WAIT_OBJECT_0) ReleaseMutex(mutex.get());
        }).join();
        return result;
    };
    auto releaseErrorOnOtherThread = [&] {
        DWORD error = 0;
        // The error has to be fetched on the thread that made the call, since each thread has its
        // own last error.
        std::thread([&] { error = ReleaseMutex(mutex.get()) ? ERROR_SUCCESS : GetLastError(); }).join();
        return error;
    };

    EXPECT_EQ(takenByOtherThread(), WAIT_TIMEOUT);
    EXPECT_EQ(releaseErrorOnOtherThread(), ERROR_NOT_OWNER);
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    EXPECT_EQ(takenByOtherThread(), WAIT_TIMEOUT) << "still owned once";
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    SetLastError(0);
    // A third release, after two takings, has nothing left to give back and fails even on the
    // thread that was the owner.
    EXPECT_FALSE(ReleaseMutex(mutex.get()));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_EQ(takenByOtherThread(), WAIT_OBJECT_0);
}

TEST(MutexTest, ReleaseWakesAWaitingThread) {
    ScopedHandle mutex(CreateMutex(nullptr, TRUE, nullptr));
    DWORD result = 0;
    std::thread waiter([&] {
        result = WaitForSingleObject(mutex.get(), INFINITE);
        // Released before the thread ends, so the mutex is not left abandoned.
        ReleaseMutex(mutex.get());
    });
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
    ASSERT_TRUE(ReleaseMutex(mutex.get()));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
}

TEST(MutexTest, MutexOfAThreadThatEndedIsAbandonedToTheNextTaker) {
    ScopedHandle mutex(CreateMutex(nullptr, FALSE, nullptr));
    // The thread ends without releasing. The join makes sure that it is gone before the next wait,
    // which would otherwise find the mutex owned and time out.
    std::thread([&] { ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0); }).join();
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED);
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0) << "owned now; abandonment reported once";
    // The abandoned wait gave ownership as well, so with the wait after it there are two takings
    // to release.
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(InterlockedTest, OperationsReturnTheDocumentedValue) {
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    // Increment and decrement return the new value, while the exchanging calls from here on return
    // the old one: this returns 5 and stores 9, the next returns 9 and stores 12.
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    EXPECT_EQ(value, 12);
    // The new value comes before the one compared with: 7 is compared with 12, so the 1 is not
    // stored. The old value is returned either way, and comparing it with the expected one shows
    // whether the exchange took place.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12) << "no match: unchanged";
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12) << "match: exchanged";
    EXPECT_EQ(value, 1);
    value = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&value), static_cast<LONG>(0x80000000u))
        << "wraps like the 32-bit counter";
}

TEST(InterlockedTest, ConcurrentIncrementsAreNotLost) {
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20'000; ++i) InterlockedIncrement(&counter);
        });
    }
    for (std::thread& thread : threads) thread.join();
    // 4 threads * 20,000 increments. Two threads that read the same old value would lose a step
    // and leave the total lower.
    EXPECT_EQ(counter, 80'000);
}

TEST(CriticalSectionTest, OwnerReentersAndOthersAreKeptOut) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    auto enteredByOtherThread = [&] {
        bool entered = false;
        std::thread([&] {
            // Tried on another thread, as the owner itself would be let in again and prove
            // nothing.
            entered = TryEnterCriticalSection(&section);
            if (entered) LeaveCriticalSection(&section);
        }).join();
        return entered;
    };
    {
        // The section is entered twice by one thread; a lock without re-entry would block at the
        // second guard. Both guards leave at the end of the block, and only then may another
        // thread get in.
        CritSecGuard outer(&section);
        CritSecGuard inner(&section);
        EXPECT_FALSE(enteredByOtherThread());
    }
    EXPECT_TRUE(enteredByOtherThread());
    // Deleted only when nobody is inside: both guards are gone and the helper threads have left
    // and been joined.
    DeleteCriticalSection(&section);
}

}  // namespace

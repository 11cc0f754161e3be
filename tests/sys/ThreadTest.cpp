// Threads: ids, waitable handles that outlive the thread, exit codes, and the mutexes a thread leaves behind.
#include "platform/sys/Thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/sys/Sync.h"

namespace {

// All three events are manual-reset and start unsignalled, so a signal set before the other side
// waits is not lost and stays visible to later waits. The destructor closes the handles, so a test
// must not let its gate go out of scope while a thread may still use it.
struct Gate {
    HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD seenId = 0;
    ~Gate() {
        CloseHandle(started);
        CloseHandle(go);
        CloseHandle(done);
    }
};

// Tells its id, waits for the gate to open, and says it is done as its last use of the gate.
DWORD WaitAtGate(void* parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    // The id is stored before `started` is set, so a test that has waited on `started` can read
    // `seenId` without racing this write.
    gate->seenId = GetCurrentThreadId();
    SetEvent(gate->started);
    WaitForSingleObject(gate->go, INFINITE);
    SetEvent(gate->done);
    return 42;
}

TEST(ThreadTest, HandleIsSignalledAtTheEndAndStaysValidUntilClosed) {
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate.started, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(id, gate.seenId) << "the id given is the one the thread sees";
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A time-out of 0 only polls. The thread is still held at `go`, so its handle cannot be
    // signalled yet.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(gate.go);
    // This wait also keeps the gate alive until the thread has finished with it.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "stays signalled";
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);

    ASSERT_TRUE(CloseHandle(thread));
    // Clearing the last error first shows that ERROR_INVALID_HANDLE comes from the call on the
    // closed handle and is not a leftover.
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ThreadTest, ThreadRunsOnWhenItsHandleIsClosedFirst) {
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(CloseHandle(thread));
    ASSERT_EQ(WaitForSingleObject(gate.started, INFINITE), WAIT_OBJECT_0);
    SetEvent(gate.go);
    // With the thread handle closed, `done` is the only sign left that the thread has run on.
    // Returning without this wait would destroy the gate under a running thread.
    EXPECT_EQ(WaitForSingleObject(gate.done, INFINITE), WAIT_OBJECT_0);
}

TEST(ThreadTest, WaitForAllThreadsAndReadEachExitCode) {
    constexpr int kThreads = 3;
    HANDLE threads[kThreads];
    // Each thread gets its number inside the pointer value itself, so nothing shared has to
    // outlive the loop. The exit codes are 10, 11 and 12.
    for (int i = 0; i < kThreads; ++i) {
        // A small stack is enough for these and is accepted as given.
        threads[i] = CreateThread(
            nullptr, 64 * 1024,
            [](void* value) -> DWORD { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(value)); },
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(10 + i)), 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    // TRUE asks for all the handles, so each exit code read below is final and none can still be
    // STILL_ACTIVE.
    EXPECT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    for (int i = 0; i < kThreads; ++i) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(threads[i], &code));
        EXPECT_EQ(code, static_cast<DWORD>(10 + i));
        CloseHandle(threads[i]);
    }
}

TEST(ThreadTest, MutexIsAbandonedBeforeTheThreadHandleIsSignalled) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0, [](void* mutex) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(mutex), 0); },
        mutex, 0, nullptr);
    // The thread takes the mutex, returns the wait's result as its exit code and ends without
    // releasing. Once its handle is signalled, the mutex must already count as abandoned, because
    // the check below polls with a time-out of 0 and would otherwise get WAIT_TIMEOUT.
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    ASSERT_EQ(code, WAIT_OBJECT_0) << "the thread took the mutex";
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    // WAIT_ABANDONED still hands ownership to the waiter, so this thread must be able to release
    // the mutex.
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(thread);
    CloseHandle(mutex);
}

TEST(ThreadTest, UnsupportedStartsFail) {
    // An arbitrary non-zero start value, so that any write to `id` by the failing calls shows up.
    DWORD id = 7;
    SetLastError(0);
    // The null parameter is harmless only because no thread may start here: WaitAtGate would
    // dereference it.
    EXPECT_EQ(CreateThread(nullptr, 0, WaitAtGate, nullptr, CREATE_SUSPENDED, &id), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, &id), nullptr);
    EXPECT_EQ(id, 7u) << "no id written for a thread that was not started";
}

TEST(ThreadTest, IdsAreTheKernels) {
    EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(gettid()));
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

}  // namespace

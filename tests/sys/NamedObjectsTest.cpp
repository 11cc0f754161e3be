// Named events and mutexes, and the lifetime of every named object: shared within the process and with other
// processes (the sys_peer program), removed by the last holder, started afresh after a holder was killed.
#include "platform/sys/NamedObjects.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/LastError.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "tests/sys/PeerProcess.h"

namespace {

// Spells the name out by hand instead of calling sys::SharedObjectName, so the lifetime tests look
// at the shared memory itself. For user id 1000 and prefix "p_", "ping" gives "/p_ping.u1000".
// Nothing is stripped or replaced here: pass the name without "Global\" and without separators.
std::string Shared(const char* name) {
    return "/" + sys::NamespacePrefix() + name + ".u" + std::to_string(::geteuid());
}

bool SharedMemoryExists(const std::string& sharedName) {
    // Without O_CREAT the probe cannot make the object it looks for. Any failure of shm_open
    // counts as absent, not just a missing name.
    const int fd = shm_open(sharedName.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Both the object and its lock object, or neither.
bool NamedObjectExists(const char* name) {
    const bool object = SharedMemoryExists(Shared(name));
    const bool lock = SharedMemoryExists(Shared(name) + ".lck");
    // A half-removed pair is reported here as a test failure, but the test goes on. The result
    // returned is that of the object alone.
    EXPECT_EQ(object, lock) << name;
    return object;
}

// A leading "Global" or "Local" is dropped when a slash of either kind follows it, the slashes
// left over become underscores, and other characters go out as UTF-8. A null name, one that is too
// long or one with nothing left after the prefix gives an empty string.
TEST(SharedObjectNameTest, NamesBecomeSharedMemoryNames) {
    const std::string ns = sys::NamespacePrefix();
    // VEXA_NS has to be set in the environment of the test run: the prefix is expected to equal
    // it, and the names in the table are built on that prefix.
    ASSERT_EQ(ns, std::getenv("VEXA_NS"));
    // 300 characters exceed the 255 bytes that Linux allows for a shared-memory name, even before
    // the prefix and the user suffix are added.
    const std::wstring tooLong(300, L'n');
    // Users of one machine share its shared-memory folder: each name carries the user's id.
    const std::string user = ".u" + std::to_string(::geteuid());
    // Traced: "Local\a\b/c" loses "Local\", and both separators in "a\b/c" turn into underscores,
    // giving a_b_c. "global\a" keeps its first part because the match is case-sensitive, and
    // "GlobalVexaLog.evt" keeps it because no slash follows.
    const struct {
        const wchar_t* name;
        std::string expected;
    } cases[] = {
        {L"Global\\VexaLog.mem", "/" + ns + "VexaLog.mem" + user},
        {L"Global/a", "/" + ns + "a" + user},
        {L"Local\\a\\b/c", "/" + ns + "a_b_c" + user},
        {L"Local/a", "/" + ns + "a" + user},
        {L"GlobalVexaLog.evt", "/" + ns + "GlobalVexaLog.evt" + user},
        {L"global\\a", "/" + ns + "global_a" + user},
        {L"x\\Global\\y", "/" + ns + "x_Global_y" + user},
        {L"{12AFEFAA-3055-4ff9-BEBC-4752393AE045}",
         "/" + ns + "{12AFEFAA-3055-4ff9-BEBC-4752393AE045}" + user},
        {L"\u540d\u5b57", "/" + ns + "\xe5\x90\x8d\xe5\xad\x97" + user},
        {L"Global\\", ""},
        {L"", ""},
        {nullptr, ""},
        {tooLong.c_str(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::SharedObjectName(c.name), c.expected) << (c.name ? c.name : L"(null)");
    }
}

TEST(NamedEventTest, SecondCreateInTheProcessOpensTheSameEvent) {
    HANDLE first = CreateEvent(nullptr, TRUE, FALSE, L"Global\\shared.evt");
    ASSERT_NE(first, nullptr);
    // The handle is non-null for a new and for an existing event alike, so the last error is what
    // tells a caller which of the two it got.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Both flags are the opposite of the first call's: auto reset and initially set. The waits
    // below would come out differently if these had taken effect.
    HANDLE second = CreateEvent(nullptr, FALSE, TRUE, L"Global\\shared.evt");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(first, second);
    HANDLE opened = OpenEvent(EVENT_ALL_ACCESS, FALSE, L"Global\\shared.evt");
    ASSERT_NE(opened, nullptr);

    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "the second create's flags are ignored";
    SetEvent(first);
    // This wait comes before the one on the third handle on purpose: an auto-reset event would
    // lose its signal here, and the next wait would time out.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0) << "manual reset, as created first";

    // Three handles refer to the one event, and each has to be closed by itself; the shared memory
    // goes with the third.
    CloseHandle(first);
    CloseHandle(second);
    EXPECT_TRUE(NamedObjectExists("shared.evt")) << "one handle is left";
    CloseHandle(opened);
    EXPECT_FALSE(NamedObjectExists("shared.evt")) << "the last handle removes it";
}

TEST(NamedObjectTest, OpeningAMissingNameFails) {
    // The last error is cleared before each call, so a code left by the previous one cannot
    // satisfy the check.
    SetLastError(0);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, L"missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, L"missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, L"missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    // Nothing is left of this name once the prefix is dropped, so even a create fails, and with a
    // different error than a missing name gives.
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, L"Global\\"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

// Events, mutexes and file mappings share one set of names. While the event holds "taken",
// creating or opening another kind under it gives ERROR_INVALID_HANDLE, neither "already exists"
// nor "not found".
TEST(NamedObjectTest, NameOfAnotherKindIsRefusedInTheProcess) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, L"taken");
    ASSERT_NE(event, nullptr);
    SetLastError(0);
    EXPECT_EQ(CreateMutex(nullptr, FALSE, L"taken"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, L"taken"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, L"taken"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

TEST(NamedEventTest, EventsSignalBetweenProcesses) {
    // Both events must exist before the peer starts, since its first steps open them and opening a
    // missing name fails.
    HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, L"ping");
    HANDLE pong = CreateEvent(nullptr, FALSE, FALSE, L"pong");
    ASSERT_TRUE(ping && pong);
    HANDLE process = peer::Start({"open-event:ping", "open-event:pong", "wait:ping:60000:0", "set:pong",
                                  "wait:ping:60000:0", "set:pong"});
    ASSERT_NE(process, nullptr);
    // Set before the peer may have opened it: the signal waits in the event.
    SetEvent(ping);
    // The first pong shows that the peer has used up the first ping. Two sets in a row could
    // merge, because an auto-reset event holds at most one signal, and the peer would then wait in
    // vain for the second.
    EXPECT_EQ(WaitForSingleObject(pong, peer::kTimeoutMs), WAIT_OBJECT_0);
    // Now the peer is surely waiting in its second wait.
    SetEvent(ping);
    EXPECT_EQ(WaitForSingleObject(pong, peer::kTimeoutMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pong, 0), WAIT_TIMEOUT) << "auto reset across processes";
    EXPECT_EQ(peer::WaitForExit(process), 0u);
    CloseHandle(process);
    CloseHandle(ping);
    CloseHandle(pong);
}

TEST(NamedObjectTest, ObjectLivesWhileEitherProcessHoldsIt) {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"both.mem");
    ASSERT_NE(mapping, nullptr);
    // Auto reset lets the same two events serve both peers: each wait takes its signal away, so
    // the second round starts with both unset.
    HANDLE ready = CreateEvent(nullptr, FALSE, FALSE, L"ready");
    HANDLE go = CreateEvent(nullptr, FALSE, FALSE, L"go");

    // The peer closes first: the object stays for this process.
    HANDLE process =
        peer::Start({"open-event:ready", "open-event:go", "open-mapping:both.mem", "write:both.mem:0:hello",
                     "set:ready", "wait:go:60000:0", "close:both.mem"});
    // The peer sets this event after its write step, so from here on the text is in the mapping
    // and the peer is held back until "go".
    ASSERT_EQ(WaitForSingleObject(ready, peer::kTimeoutMs), WAIT_OBJECT_0);
    SetEvent(go);
    EXPECT_EQ(peer::WaitForExit(process), 0u);
    CloseHandle(process);
    EXPECT_TRUE(NamedObjectExists("both.mem"));
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // Text written by the peer and read here after its exit shows that both handles reached the
    // same memory, and that the peer's close did not disturb it.
    EXPECT_EQ(std::string(view, 5), "hello");
    UnmapViewOfFile(view);

    // This process closes first: the object stays for the peer, which removes it as it ends (with its handle
    // still open: a normal exit closes it).
    process = peer::Start({"open-event:ready", "open-event:go", "open-mapping:both.mem", "set:ready",
                           "wait:go:60000:0", "expect:both.mem:0:hello"});
    ASSERT_EQ(WaitForSingleObject(ready, peer::kTimeoutMs), WAIT_OBJECT_0);
    // The peer is still blocked on "go", so after this close it is the one holder left. Its last
    // step then reads the text once more.
    CloseHandle(mapping);
    EXPECT_TRUE(NamedObjectExists("both.mem"));
    SetEvent(go);
    EXPECT_EQ(peer::WaitForExit(process), 0u);
    EXPECT_FALSE(NamedObjectExists("both.mem"));
    CloseHandle(process);
    CloseHandle(ready);
    CloseHandle(go);
}

TEST(NamedObjectTest, ExitProcessRemovesWhatOnlyThatProcessHeld) {
    // An exit code of 3 also shows that both creates succeeded: a failed step would have ended the
    // peer with a code above 100.
    EXPECT_EQ(peer::Run({"create-mapping:gone.mem:64", "create-event:gone.evt:0:0", "exit-process:3"}), 3u);
    EXPECT_FALSE(NamedObjectExists("gone.mem"));
    EXPECT_FALSE(NamedObjectExists("gone.evt"));
}

// A peer that created objects under the names and was then killed.
class KilledHolderTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on the
    // remains being there. The peer sets "ready" after its create steps, which means all three
    // objects exist when it is killed.
    void SetUp() override {
        HANDLE ready = CreateEvent(nullptr, FALSE, FALSE, L"ready");
        HANDLE process = peer::Start({"create-mapping:dead.mem:4096", "write:dead.mem:0:stale",
                                      "create-event:dead.evt:1:1", "create-mutex:dead.mtx:1",
                                      "open-event:ready", "set:ready", "hold"});
        ASSERT_NE(process, nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, peer::kTimeoutMs), WAIT_OBJECT_0);
        ASSERT_TRUE(TerminateProcess(process, 9));
        // The peer must have ended before a test touches the names; while it lives, its objects
        // are in use and not remains.
        EXPECT_EQ(peer::WaitForExit(process), 9u);
        CloseHandle(process);
        CloseHandle(ready);
        ASSERT_TRUE(NamedObjectExists("dead.mem")) << "a killed process removes nothing";
    }
};

TEST_F(KilledHolderTest, CreatingAgainStartsEachObjectAfresh) {
    // Starting from ERROR_ALREADY_EXISTS, the check below passes only if the create itself resets
    // the last error.
    SetLastError(ERROR_ALREADY_EXISTS);
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"dead.mem");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // The peer wrote "stale" at this place. Five NUL characters show that the mapping is new
    // memory and not the old object taken over.
    EXPECT_EQ(std::string(view, 5), std::string(5, '\0'));
    UnmapViewOfFile(view);

    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, L"dead.evt");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The peer made its event with 1:1, while both flags are FALSE here. An inherited state would
    // let this first wait succeed.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "auto reset, as created now";

    HANDLE mutex = CreateMutex(nullptr, FALSE, L"dead.mtx");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The dead peer owned its mutex, so a mutex carried over from it would report WAIT_ABANDONED
    // here.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "a fresh mutex, not an abandoned one";
    ReleaseMutex(mutex);

    CloseHandle(mapping);
    CloseHandle(event);
    CloseHandle(mutex);
    EXPECT_FALSE(NamedObjectExists("dead.mem"));
    EXPECT_FALSE(NamedObjectExists("dead.evt"));
    EXPECT_FALSE(NamedObjectExists("dead.mtx"));
}

TEST_F(KilledHolderTest, OpeningFindsNothingAndClearsTheRemains) {
    SetLastError(0);
    // An open creates nothing, so when the shared memory is gone right afterwards, the failed open
    // has removed it.
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, L"dead.evt"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(NamedObjectExists("dead.evt"));
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, L"dead.mem"), nullptr);
    EXPECT_FALSE(NamedObjectExists("dead.mem"));
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, L"dead.mtx"), nullptr);
    EXPECT_FALSE(NamedObjectExists("dead.mtx"));
}

TEST(NamedMutexTest, SecondInstanceSeesTheMutexAlreadyExists) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, L"{12AFEFAA-3055-4ff9-BEBC-4752393AE045}");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // 183 is the value of ERROR_ALREADY_EXISTS. Exit code 0 means that the create succeeded and
    // that the peer then saw this error.
    EXPECT_EQ(peer::Run({"create-mutex:{12AFEFAA-3055-4ff9-BEBC-4752393AE045}:0", "expect-error:183"}), 0u);
    CloseHandle(mutex);
    EXPECT_EQ(peer::Run({"create-mutex:{12AFEFAA-3055-4ff9-BEBC-4752393AE045}:0", "expect-error:0"}), 0u)
        << "after the first instance closed it";
}

TEST(NamedMutexTest, MutexOfAKilledOwnerIsAbandonedToTheNextWaiter) {
    HANDLE ready = CreateEvent(nullptr, FALSE, FALSE, L"ready");
    HANDLE process = peer::Start({"create-mutex:held:1", "open-event:ready", "set:ready", "hold"});
    ASSERT_EQ(WaitForSingleObject(ready, peer::kTimeoutMs), WAIT_OBJECT_0);

    // This handle has to be taken while the peer is alive. It keeps the mutex in use beyond the
    // kill, so ownership passes on as abandoned; with no other holder the name would start afresh,
    // as in KilledHolderTest.
    HANDLE mutex = CreateMutex(nullptr, FALSE, L"held");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT) << "owned by the peer";
    SetLastError(0);
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, L"held"), nullptr) << "the name is another process's mutex";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    TerminateProcess(process, 1);
    // An abandoned mutex still goes to the waiter, which is why the release that follows succeeds.
    EXPECT_EQ(WaitForSingleObject(mutex, peer::kTimeoutMs), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Abandonment is reported to one waiter. After a proper release the peer gets the mutex at
    // once and with the ordinary result.
    EXPECT_EQ(peer::Run({"open-mutex:held", "wait:held:0:0", "release:held"}), 0u) << "released cleanly now";

    CloseHandle(mutex);
    CloseHandle(process);
    CloseHandle(ready);
}

}  // namespace

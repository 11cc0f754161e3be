// Child processes (the sys_peer program): arguments without a shell, working folder, hidden output, exit
// codes, termination, opening by id, and the process list.
#include "platform/sys/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "tests/sys/PeerProcess.h"

namespace {

// Other processes of the same name may be running, so the tests look for one id in the list and do
// not compare whole lists.
bool Contains(const std::vector<DWORD>& ids, DWORD id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ProcessTest, ExitCodeTellsHowTheProcessEnded) {
    // A death by signal is reported as 128 plus the signal number, here 143 for SIGTERM. Failed
    // steps count from 1: the first step passes, the unknown second one gives 100 + 2 = 102.
    const struct {
        const char* what;
        std::vector<std::string> steps;
        DWORD exitCode;
    } cases[] = {
        {"returned from main", {}, 0},
        {"ExitProcess", {"exit-process:7"}, 7},
        {"killed by SIGTERM", {"raise:15"}, 128 + 15},
        {"failed its second step", {"expect-error:0", "unknown"}, 102},
    };
    for (const auto& c : cases) EXPECT_EQ(peer::Run(c.steps), c.exitCode) << c.what;
}

TEST(ProcessTest, ArgumentsReachTheProgramAsGivenWithoutAShell) {
    testing_support::TempDir folder;
    const std::string file = (folder / "args").string();
    // A shell would split the first of these, run the second, trip over the quotes and operators
    // of the third and drop the empty last one.
    const std::vector<std::string> arguments = {"two words", "$(touch pwned)", "'\";|&*", "\xe5\x90\x8d", ""};
    std::vector<std::string> steps = {"write-args:" + file};
    steps.insert(steps.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(peer::Run(steps), 0u);

    std::string expected;
    // A line break follows each argument, so the empty one shows up as a line of its own and its
    // loss would change the file.
    for (const std::string& argument : arguments) expected += argument + "\n";
    EXPECT_EQ(testing_support::ReadFileBytes(file), expected);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST(ProcessTest, StartsInTheWorkingFolderWithOutputHidden) {
    testing_support::TempDir folder;
    sys::ProcessStart start;
    start.program = CString(testing_support::BuildFile("SYS_PEER"));
    // The checks are made inside the child, which alone can see its own folder and streams; exit
    // code 0 means that both held.
    start.arguments = {CString("expect-cwd:" + folder.path().string()), CString("expect-null-stdio")};
    start.workingFolder = CString(folder.path().string());
    // peer::Start turns hiding off, so this test fills in the ProcessStart itself.
    start.hidden = true;
    DWORD id = 0;
    HANDLE process = sys::StartProcess(start, &id);
    ASSERT_NE(process, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(peer::WaitForExit(process), 0u);
    CloseHandle(process);
}

TEST(ProcessTest, StandardOutputCanGoToAFile) {
    testing_support::TempDir folder;
    // The old text has 36 bytes and the new output 13, so a file that was opened without being
    // emptied would keep a visible tail.
    testing_support::WriteFileBytes(folder / "out", "old content, longer than the new one");
    sys::ProcessStart start;
    start.program = CString(testing_support::BuildFile("SYS_PEER"));
    start.arguments = {CString("print:first"), CString("print:second")};
    start.stdoutFile = CString((folder / "out").string());
    HANDLE process = sys::StartProcess(start);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(peer::WaitForExit(process), 0u);
    CloseHandle(process);
    EXPECT_EQ(testing_support::ReadFileBytes(folder / "out"), "first\nsecond\n");
}

TEST(ProcessTest, MissingProgramFails) {
    sys::ProcessStart start;
    start.program = L"/nonexistent/sys_peer";
    SetLastError(0);
    // The failure shows in the start call itself, as a null handle and a last error, and not as a
    // child that ends with an error code.
    EXPECT_EQ(sys::StartProcess(start), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ProcessTest, TerminateEndsTheProcessWithTheGivenCode) {
    HANDLE process = peer::Start({"hold"});
    ASSERT_NE(process, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    // While the child runs there is no exit code yet, and STILL_ACTIVE stands in for it.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);

    ASSERT_TRUE(TerminateProcess(process, 42));
    EXPECT_EQ(peer::WaitForExit(process), 42u);
    SetLastError(0);
    // A second termination is refused and must not replace the stored code: the handle still gives
    // 42, not 43.
    EXPECT_FALSE(TerminateProcess(process, 43)) << "already ended";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(process);
}

TEST(ProcessTest, OpenProcessReachesARunningProcessById) {
    DWORD id = 0;
    HANDLE started = peer::Start({"hold"}, &id);
    ASSERT_NE(started, nullptr);
    HANDLE opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
    ASSERT_NE(opened, nullptr);
    // The child is ended through one handle and its code is read through the other.
    ASSERT_TRUE(TerminateProcess(opened, 5));
    EXPECT_EQ(peer::WaitForExit(started), 5u) << "both handles reach the same child";
    CloseHandle(opened);
    CloseHandle(started);

    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, id), nullptr) << "ended and reaped";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
    // Process 1 belongs to root, so a test run as root would be allowed to open it and the check
    // makes no sense there.
    if (geteuid() != 0) {
        SetLastError(0);
        EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 1), nullptr) << "another user's process";
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }

    HANDLE self = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    // This process is plainly still running, so a wait on its own handle with no timeout has to
    // time out.
    EXPECT_EQ(WaitForSingleObject(self, 0), WAIT_TIMEOUT);
    CloseHandle(self);
}

TEST(ProcessTest, ChildWhoseHandlesWereClosedCanStillBeOpenedAndEnded) {
    DWORD id = 0;
    HANDLE started = peer::Start({"hold"}, &id);
    ASSERT_NE(started, nullptr);
    // Closing the last handle does not end the child; it goes on holding until it is terminated
    // below.
    CloseHandle(started);
    // No handle of this process knows the child any more: it is reached like any other process of the user.
    HANDLE opened = OpenProcess(PROCESS_TERMINATE, FALSE, id);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(TerminateProcess(opened, 3));
    // The handle opened by id also delivers the exit code, although the one from the start is long
    // closed.
    EXPECT_EQ(peer::WaitForExit(opened), 3u);
    CloseHandle(opened);
}

TEST(ProcessTest, FindsProcessesByTheirFileNameWithoutCase) {
    DWORD id = 0;
    HANDLE process = peer::Start({"hold"}, &id);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(Contains(sys::FindProcessesByName(L"sys_peer"), id));
    EXPECT_TRUE(Contains(sys::FindProcessesByName(L"SYS_PEER"), id));
    // The whole file name has to match: "sys_pee" is merely the beginning of the peer's name.
    EXPECT_FALSE(Contains(sys::FindProcessesByName(L"sys_pee"), id));
    EXPECT_TRUE(sys::FindProcessesByName(L"no-such-program-here").empty());

    TerminateProcess(process, 1);
    peer::WaitForExit(process);
    CloseHandle(process);
    // The id must be off the list once the child has ended and been waited for.
    EXPECT_FALSE(Contains(sys::FindProcessesByName(L"sys_peer"), id));
}

TEST(ProcessTest, TrimmingTheWorkingSetSucceedsAndKeepsTheHeapUsable) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(std::make_unique<char[]>(256 * 1024));
    // 64 blocks of 256 KiB make 16 MiB. Dropping 56 of them frees 14 MiB before the trim, while
    // eight blocks stay in use.
    blocks.resize(8);
    const HANDLE self = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    // (SIZE_T)-1 twice is the program's "page out what you can".
    EXPECT_TRUE(SetProcessWorkingSetSize(self, static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)));
    CloseHandle(self);
    // A new allocation after the trim shows that the heap still works.
    blocks.push_back(std::make_unique<char[]>(1024));
    EXPECT_NE(blocks.back(), nullptr);
}

}  // namespace

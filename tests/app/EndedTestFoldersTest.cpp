// A test process removes, when it starts, the folders that test processes killed before their end left in the
// temporary folder and the shared-memory objects left in their namespaces, and never those of a process that
// still runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/EndedTestFolders.h"
#include "tests/common/TestSupport.h"

namespace {
namespace fs = std::filesystem;
using testing_support::RemoveFoldersOfEndedTestProcesses;
using testing_support::RemoveSharedNamesOfEndedTestProcesses;
using testing_support::TempDir;

// The id of a process that has ended (until the system hands it out again, which takes a full turn of ids).
pid_t EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(EndedTestFolders, OnlyTheFoldersOfEndedTestProcessesGo) {
    TempDir temp;
    const std::string ended = std::to_string(EndedProcessId());
    const std::string own = std::to_string(getpid());
    const std::string parent = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"vexa-test-" + ended + "-0", true},
        {"vexa-test-" + ended + "-17", true},
        {"vexa-config-" + ended, true},
        // Made by an ended process whose id this one now has: nothing of this process exists yet.
        {"vexa-test-" + own + "-0", true},
        {"vexa-config-" + own, true},
        {"vexa-test-" + parent + "-0", false},
        {"vexa-config-" + parent, false},
        // Process 1 always runs (and answers another user's probe with EPERM, which keeps its folders too).
        {"vexa-test-1-0", false},
        // Names the test processes never make.
        {"vexa-test-" + ended, false},
        {"vexa-test-" + ended + "-", false},
        {"vexa-config-" + ended + "-0", false},
        {"vexa-test-x" + ended + "-0", false},
        {"vexa-tests-" + ended + "-0", false},
        {"vexa-pulse-" + ended, false},
        {"vexa-test--" + ended + "-0", false},
    };
    for (const Case& c : cases) {
        fs::create_directories(temp / c.name / "app" / "bin");
    }

    RemoveFoldersOfEndedTestProcesses(temp.path());

    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(temp / c.name), !c.removed) << c.name;
    }
}

TEST(EndedTestFolders, OnlyTheSharedNamesOfEndedTestProcessesGo) {
    TempDir shm;
    const std::string ended = std::to_string(EndedProcessId());
    const std::string parent = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"vt" + ended + "_GlobalZAQOVI.mem.u0", true},
        {"vt" + ended + "_GlobalZAQOVI.mem.u0.lck", true},
        {"vt" + std::to_string(getpid()) + "_{12AFEFAA}.u0", true},
        {"vt" + parent + "_GlobalZAQOVI.mem.u0", false},
        {"vt1_GlobalZAQOVI.mem.u0", false},
        // A user's program's names and names the test processes never make.
        {"GlobalZAQOVI.mem.u0", false},
        {"vu" + ended + "_GlobalZAQOVI.mem.u0", false},
        {"vt" + ended + "_", false},
        {"vt" + ended + "GlobalZAQOVI", false},
        {"vt_" + ended + "_x", false},
    };
    for (const Case& c : cases) {
        std::ofstream(shm / c.name) << "x";
    }

    RemoveSharedNamesOfEndedTestProcesses(shm.path());

    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(shm / c.name), !c.removed) << c.name;
    }
}

}  // namespace

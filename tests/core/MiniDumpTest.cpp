#include "core/MiniDump.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

constexpr std::int64_t k20240305_060708 = 1709618828000;  // 2024-03-05 06:07:08 UTC; tests run with TZ=UTC

class RecordingListener : public CMiniDump::IListener {
public:
    void OnDumpWritten(const CString& dumpPath) override { paths.push_back(dumpPath.ToUtf8()); }
    std::vector<std::string> paths;
};

class DrivenClock {
public:
    DrivenClock() { sys::Clock::SetDriven(k20240305_060708 + 250); }
    ~DrivenClock() { sys::Clock::SetReal(); }
};

class ExePathOverride {
public:
    explicit ExePathOverride(const std::string& path) {
        sys::SetExecutablePathOverride(CString(path.c_str()));
    }
    ~ExePathOverride() { sys::SetExecutablePathOverride(CString()); }
};

std::string Pid() {
    return std::to_string(::getpid());
}

TEST(MiniDumpName, TwoNamesInOneSecondDifferOnlyInTheCounter) {
    DrivenClock clock;
    ExePathOverride exe("/opt/vexa/bin/VexaVirtualCamera");
    const std::string stem = "/opt/vexa/bin/Log/VexaVirtualCamera--ZAQOVI6.2.0.1-_20240305_060708_" + Pid();
    EXPECT_EQ(CMiniDump::MakeDumpFileName().ToUtf8(), stem + "_0.dmp");
    EXPECT_EQ(CMiniDump::MakeDumpFileName().ToUtf8(), stem + "_1.dmp");
}

TEST(MiniDumpName, BaseNameEndsAtTheFileNamesFirstDotOnly) {
    DrivenClock clock;
    struct Case {
        const char* exePath;
        const char* expectedPrefix;  // everything before the time
    };
    const Case cases[] = {
        {"/opt/vexa/bin/a.b", "/opt/vexa/bin/Log/a--"},
        {"/opt/vexa/bin/a.b.exe", "/opt/vexa/bin/Log/a--"},
        {"/home/u/x.y/bin/VexaVirtualCamera", "/home/u/x.y/bin/Log/VexaVirtualCamera--"},
        {"/home/u/x.y/bin/Tool.v2", "/home/u/x.y/bin/Log/Tool--"},
    };
    int counter = 0;
    for (const Case& c : cases) {
        ExePathOverride exe(c.exePath);
        const std::string expected = std::string(c.expectedPrefix) + "ZAQOVI6.2.0.1-_20240305_060708_" +
                                     Pid() + "_" + std::to_string(counter++) + ".dmp";
        EXPECT_EQ(CMiniDump::MakeDumpFileName().ToUtf8(), expected) << c.exePath;
    }
}

std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().ends_with(suffix)) found.push_back(entry.path());
    }
    return found;
}

TEST(MiniDumpWriteNow, WritesTheReportAndTellsTheListenerAndTheFullDumpOnlyWhenSwitchedOn) {
    AppFolder app;
    fs::create_directories(app.bin() / "Log");
    DrivenClock clock;
    RecordingListener listener;
    CMiniDump::Install(&listener);

    ASSERT_TRUE(CMiniDump::WriteDumpNow());
    const fs::path fullDump = app.bin() / "VexaVirtualCamera_fulldumpfile.dmp";
    const fs::path first =
        app.bin() / "Log" / ("VexaVirtualCamera--ZAQOVI6.2.0.1-_20240305_060708_" + Pid() + "_0.dmp");
    ASSERT_EQ(listener.paths, std::vector<std::string>{first.string()});
    const std::string report = ReadFileBytes(first);
    EXPECT_NE(report.find("Crash report of VexaVirtualCamera 6.2.0.1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Time: 2024-03-05 06:07:08 (local)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Process id: " + Pid() + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Signal: none"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace ("), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(fullDump));

    CMiniDump::SetFullDump(true);
    ASSERT_TRUE(CMiniDump::WriteDumpNow());
    ASSERT_EQ(listener.paths.size(), 2u);
    EXPECT_TRUE(listener.paths[1].ends_with("_1.dmp")) << listener.paths[1];
    const std::string full = ReadFileBytes(fullDump);
    EXPECT_EQ(full.find(ReadFileBytes(listener.paths[1])), 0u) << "the full dump starts with the same report";
    EXPECT_NE(full.find("Memory map:\n"), std::string::npos);
    EXPECT_NE(full.find("[stack]"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(listener.paths[1]).find("Memory map:"), std::string::npos);
}

TEST(MiniDumpWriteNow, AFileThatCannotBeCreatedMeansNoReportAndNoListenerCall) {
    struct Case {
        const char* name;
        bool makeLogFolder;
        bool fullDump;
    };
    // The log folder is not made here (the logger makes it at start); a folder where the full dump should go
    // blocks that file.
    const Case cases[] = {{"no log folder", false, false}, {"full dump blocked", true, true}};
    for (const Case& c : cases) {
        AppFolder app;
        if (c.makeLogFolder) fs::create_directories(app.bin() / "Log");
        if (c.fullDump) fs::create_directories(app.bin() / "VexaVirtualCamera_fulldumpfile.dmp");
        RecordingListener listener;
        CMiniDump::Install(&listener);
        CMiniDump::SetFullDump(c.fullDump);
        EXPECT_FALSE(CMiniDump::WriteDumpNow()) << c.name;
        EXPECT_TRUE(listener.paths.empty()) << c.name;
    }
}

TEST(MiniDumpInstall, ALaterHandlerReplacesOursUntilInstalledAgain) {
    AppFolder app;
    EXPECT_FALSE(CMiniDump::IsInstalled());
    CMiniDump::Install(nullptr);
    EXPECT_TRUE(CMiniDump::IsInstalled());

    struct sigaction other {};
    other.sa_handler = SIG_DFL;
    sigemptyset(&other.sa_mask);
    ASSERT_EQ(::sigaction(SIGBUS, &other, nullptr), 0);
    EXPECT_FALSE(CMiniDump::IsInstalled());

    CMiniDump::Install(nullptr);
    EXPECT_TRUE(CMiniDump::IsInstalled());
}

// The real thing: a program crashes, its report lands in its log folder and the day log says so, its listener
// starts the reporter, and the process still ends by the signal.
TEST(MiniDumpCrash, TheCrashedProgramLeavesAReportAndTheReporterRecordsIt) {
    struct Case {
        const char* mode;
        int signal;
        const char* signalLine;
        bool fullDump;
        std::vector<std::string> expectedLines;
    };
    const Case cases[] = {
        {"segv",
         SIGSEGV,
         "Signal: 11 (SIGSEGV)\n",
         false,
         {"si_code: 1 (SEGV_MAPERR)\n", "Fault address: 0x0000000000000000\n", "CrashByNullWrite"}},
        {"abort", SIGABRT, "Signal: 6 (SIGABRT)\n", true, {"si_code: -6 (SI_TKILL)\n", "abort"}},
        // Only the alternate signal stack leaves the handler room to run.
        {"overflow", SIGSEGV, "Signal: 11 (SIGSEGV)\n", false, {"Fault address: 0x", "RecurseDeeply"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir temp;
        const fs::path bin = temp / "app" / "bin";
        fs::create_directories(bin / "Log");
        fs::copy_file(testing_support::BuildFile("CRASHING_PROGRAM"), bin / "CrashingProgram");
        fs::copy_file(testing_support::BuildFile("CRASH_REPORTER"), bin / "VexaCrashReporter");

        sys::ProcessStart start;
        start.program = CString((bin / "CrashingProgram").string().c_str());
        start.arguments.push_back(CString(c.mode));
        if (c.fullDump) start.arguments.push_back(L"full");
        DWORD pid = 0;
        HANDLE process = sys::StartProcess(start, &pid);
        ASSERT_NE(process, nullptr);
        ASSERT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ASSERT_TRUE(GetExitCodeProcess(process, &exitCode));
        CloseHandle(process);
        EXPECT_EQ(exitCode, 128u + static_cast<DWORD>(c.signal)) << "the process ends by the signal";

        const std::string pidText = std::to_string(pid);
        const std::vector<fs::path> reports = FilesEndingWith(bin / "Log", "_" + pidText + "_0.dmp");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].filename().string().starts_with("CrashingProgram--ZAQOVI6.2.0.1-_"))
            << reports[0];
        const std::string report = ReadFileBytes(reports[0]);
        std::vector<std::string> lines = c.expectedLines;
        lines.push_back(c.signalLine);
        lines.push_back("Process id: " + pidText + "\n");
        lines.push_back("Registers:\n");
        lines.push_back("RIP 0x");
        lines.push_back("RSP 0x");
        lines.push_back("Backtrace (");
        for (const std::string& line : lines)
            EXPECT_NE(report.find(line), std::string::npos) << line << report;

        // The day log tells of the crash in an Error line that names the report.
        std::string dayLog;
        for (const fs::path& log : FilesEndingWith(bin / "Log", ".log")) {
            if (log.filename().string().starts_with("ZAQOVI")) dayLog += ReadFileBytes(log);
        }
        EXPECT_NE(dayLog.find("]|[Error]|The program crashed: signal " + std::to_string(c.signal) + " ("),
                  std::string::npos)
            << dayLog;
        EXPECT_NE(dayLog.find("; crash report " + reports[0].string() + "\n"), std::string::npos) << dayLog;

        EXPECT_EQ(ReadFileBytes(bin / "Log" / "CrashReporter.log"),
                  "report=" + reports[0].string() + " version=6.2.0.1\n");

        const fs::path fullDump = bin / "CrashingProgram_fulldumpfile.dmp";
        EXPECT_EQ(fs::exists(fullDump), c.fullDump);
        if (c.fullDump) {
            const std::string full = ReadFileBytes(fullDump);
            EXPECT_EQ(full.find(report), 0u);
            EXPECT_NE(full.find("Memory map:\n"), std::string::npos);
        }
    }
}

}  // namespace

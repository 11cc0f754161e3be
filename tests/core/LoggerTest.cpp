#include "core/Logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/LogShareMemory.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Local time is UTC in every test process, so these are also the local clock readings.
std::int64_t UtcMs(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(millisecond);
    return sys::SystemTimeToUnixMs(t);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ThreadTag() {
    char tag[16];
    std::snprintf(tag, sizeof(tag), "[%04x]|", static_cast<unsigned>(GetCurrentThreadId()));
    return tag;
}

class LoggerTest : public ::testing::Test {
protected:
    void TearDown() override {
        CLogger::Release();
        sys::Clock::SetReal();
        unsetenv("VEXA_DEBUG_LOG");
    }

    fs::path LogFolder() const { return m_app.bin() / "Log"; }
    fs::path DayFile(const char* date) const { return LogFolder() / (std::string("ZAQOVI") + date + ".log"); }
    std::string DayText(const char* date) const { return ReadFileBytes(DayFile(date)); }

    AppFolder m_app;
};

TEST_F(LoggerTest, DefaultMaskDropsDebugAndTheApplicationsMaskKeepsOnlyErrors) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 9, 5, 3, 7));
    CLogger* logger = CLogger::Instance();
    EXPECT_EQ(logger->GetSinks(), 0x1Au);
    EXPECT_EQ(logger->GetLevelMask(), 0x3Fu);

    LOG_AT(LOG_DEBUG, "debug line");
    LOG_AT(LOG_INFO, "info line");
    LOG_AT(5, "combined line");  // Startup and Info: passes, but has no name of its own
    logger->SetSinks(LOG_SINK_FILE);
    logger->SetLevelMask(LOG_ERROR);
    LOG_AT(LOG_INFO, "info after narrowing");
    LOG_AT(5, "combined after narrowing");
    LOG_AT(LOG_ERROR, "error after narrowing");

    const std::string tag = "[09:05:03.007]|" + ThreadTag();
    EXPECT_EQ(DayText("20240517"), tag + "[Info]|info line\n" + tag + "[Unkown]|combined line\n" + tag +
                                       "[Error]|error after narrowing\n");
}

TEST_F(LoggerTest, LineReadsTimeThreadLevelAndText) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 9, 5, 3, 7));
    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    LOG_AT(LOG_ERROR, "Mgr Init Failed.");
    LOG_AT(LOG_WARNING, "%s has %d frames (%S)", "camera", 42, L"宽");

    const std::vector<std::string> lines = SplitLines(DayText("20240517"));
    ASSERT_EQ(lines.size(), 2u);
    const std::regex format(R"(\[09:05:03\.007\]\|\[[0-9a-f]{4,8}\]\|\[Error\]\|Mgr Init Failed\.)");
    EXPECT_TRUE(std::regex_match(lines[0], format)) << lines[0];
    EXPECT_EQ(lines[0].substr(15, ThreadTag().size()), ThreadTag());
    EXPECT_EQ(lines[1], "[09:05:03.007]|" + ThreadTag() + "[Warning]|camera has 42 frames (宽)");

    // With the location prefix switched on, the caller's file and line follow the thread id.
    CLogger::Instance()->SetPrefixes(LOG_PREFIX_TIME | LOG_PREFIX_THREAD | LOG_PREFIX_LOCATION);
    const int line = __LINE__ + 1;
    LOG_AT(LOG_ERROR, "located");
    const std::string expected =
        "[09:05:03.007]|" + ThreadTag() + "[" + __FILE__ + ":" + std::to_string(line) + "]|[Error]|located";
    EXPECT_EQ(SplitLines(DayText("20240517")).back(), expected);
}

TEST_F(LoggerTest, LevelNames) {
    const struct {
        DWORD level;
        const char* name;
    } cases[] = {{1, "Startup"}, {2, "Shutdown"}, {4, "Info"},   {8, "Warning"}, {16, "Trace"},
                 {32, "Error"},  {64, "Debug"},   {0, "Unkown"}, {5, "Unkown"},  {128, "Unkown"}};
    for (const auto& c : cases) EXPECT_STREQ(CLogger::GetLevelName(c.level), c.name) << "level " << c.level;
}

TEST_F(LoggerTest, LongTextIsCutToTheLineAndStillEndsWithNewline) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 9, 5, 3, 7));
    CLogger::Instance()->SetSinks(LOG_SINK_FILE | LOG_SINK_SHARED_MEMORY);
    const std::string ascii(3000, 'x');
    LOG_AT(LOG_ERROR, "%s", ascii.c_str());
    // Three-byte characters, so that the cut falls inside one unless it is made at a character boundary.
    std::string chinese;
    for (int i = 0; i < 1000; ++i) chinese += "中";
    LOG_AT(LOG_ERROR, "%s", chinese.c_str());

    const std::string text = DayText("20240517");
    const std::size_t firstEnd = text.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(firstEnd, 2042u) << "2,042 bytes of line text, then the newline";
    const std::string second = text.substr(firstEnd + 1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), '\n');
    EXPECT_LE(second.size(), 2043u);
    EXPECT_GE(second.size(), 2041u);
    EXPECT_TRUE(text::IsValidUtf8(second));

    // The ring keeps at most 1,015 bytes of a line, also cut between characters.
    LogShareMemory reader;
    ASSERT_EQ(reader.Open(L"ZAQOVI", true), 1);
    for (DWORD i = 0; i < 2; ++i) {
        const char* stored = reinterpret_cast<const char*>(reader.GetRecord(i) + 4);
        const std::size_t length = strnlen(stored, LogShareMemory::kTextSize);
        EXPECT_LE(length, 1015u) << "record " << i;
        EXPECT_GE(length, 1013u) << "record " << i;
        EXPECT_TRUE(text::IsValidUtf8(std::string_view(stored, length))) << "record " << i;
    }
}

TEST_F(LoggerTest, RingWrapsAfter127RecordsAndSignalsItsEvent) {
    CLogger::Instance()->SetSinks(LOG_SINK_SHARED_MEMORY);
    LogShareMemory reader;
    ASSERT_EQ(reader.Open(L"ZAQOVI", true), 1);
    const BYTE* header = reader.GetRecord(0) - LogShareMemory::kHeaderSize;
    auto nextIndex = [header] {
        DWORD value;
        std::memcpy(&value, header + 4, 4);
        return value;
    };
    auto recordText = [&reader](DWORD i) {
        return std::string(reinterpret_cast<const char*>(reader.GetRecord(i) + 4));
    };
    auto recordLevel = [&reader](DWORD i) {
        DWORD value;
        std::memcpy(&value, reader.GetRecord(i), 4);
        return value;
    };

    for (int i = 0; i < 127; ++i) LOG_AT(i == 0 ? LOG_WARNING : LOG_ERROR, "line %d", i);
    EXPECT_EQ(nextIndex(), 0u);
    EXPECT_EQ(WaitForSingleObject(reader.GetEvent(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(recordLevel(0), LOG_WARNING);
    EXPECT_NE(recordText(0).find("[Warning]|line 0\n"), std::string::npos) << recordText(0);
    EXPECT_NE(recordText(126).find("|line 126\n"), std::string::npos) << recordText(126);

    LOG_AT(LOG_ERROR, "line 127");
    EXPECT_EQ(nextIndex(), 1u);
    EXPECT_EQ(recordLevel(0), LOG_ERROR);
    EXPECT_NE(recordText(0).find("|line 127\n"), std::string::npos) << recordText(0);
    EXPECT_NE(recordText(1).find("|line 1\n"), std::string::npos) << recordText(1);
}

TEST_F(LoggerTest, RingIndexSpoiledFromOutsideStartsOverAtZero) {
    CLogger::Instance()->SetSinks(LOG_SINK_SHARED_MEMORY);
    LogShareMemory reader;
    ASSERT_EQ(reader.Open(L"ZAQOVI", true), 1);
    BYTE* header = reader.GetRecord(0) - LogShareMemory::kHeaderSize;
    const DWORD spoiled = 5000000;
    std::memcpy(header + 4, &spoiled, 4);

    LOG_AT(LOG_ERROR, "after the spoiled index");
    DWORD next;
    std::memcpy(&next, header + 4, 4);
    EXPECT_EQ(next, 1u);
    EXPECT_NE(
        std::string(reinterpret_cast<const char*>(reader.GetRecord(0) + 4)).find("after the spoiled index"),
        std::string::npos);
}

TEST_F(LoggerTest, FirstFileLineAppendsToTodaysFileAndPurgesFilesBeforeTheCutOffDay) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 10, 0, 0, 0));
    fs::create_directories(LogFolder() / "sub");
    const char* files[] = {"ZAQOVI20230101.log", "ZAQOVI20240416.log", "ZAQOVI20240417.log",
                           "ZAQOVI20240516.log", "other.log",          "ZAQOVI20240417.txt"};
    for (const char* name : files) WriteFileBytes(LogFolder() / name, "x\n");
    WriteFileBytes(LogFolder() / "sub" / "ZAQOVI20200101.log", "x\n");
    WriteFileBytes(DayFile("20240517"), "earlier run\n");

    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    LOG_AT(LOG_ERROR, "first");

    const struct {
        const char* name;
        bool kept;
    } expected[] = {
        {"ZAQOVI20230101.log", false},   {"ZAQOVI20240416.log", false}, {"ZAQOVI20240417.log", true},
        {"ZAQOVI20240516.log", true},    {"other.log", true},           {"ZAQOVI20240417.txt", true},
        {"sub/ZAQOVI20200101.log", true}};
    for (const auto& e : expected) EXPECT_EQ(fs::exists(LogFolder() / e.name), e.kept) << e.name;
    EXPECT_EQ(DayText("20240517"), "earlier run\n[10:00:00.000]|" + ThreadTag() + "[Error]|first\n");
}

TEST_F(LoggerTest, LineAfterMidnightSwitchesToTheNewDaysFileAndPurgesAgain) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 23, 59, 59, 900));
    WriteFileBytes(DayFile("20240417"), "x\n");  // the cut-off day today, one day too old tomorrow
    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    LOG_AT(LOG_ERROR, "before midnight");
    EXPECT_TRUE(fs::exists(DayFile("20240417")));

    sys::Clock::Advance(200);
    LOG_AT(LOG_ERROR, "after midnight");
    const std::string tag = ThreadTag();
    EXPECT_EQ(DayText("20240517"), "[23:59:59.900]|" + tag + "[Error]|before midnight\n");
    EXPECT_EQ(DayText("20240518"), "[00:00:00.100]|" + tag + "[Error]|after midnight\n");
    EXPECT_FALSE(fs::exists(DayFile("20240417")));
}

TEST_F(LoggerTest, ALineRepeatedOnEveryTickIsWrittenInBurstsThatCountWhatWasLeftOut) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 9, 0, 0, 0));
    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    // 24 a second for 10 seconds, beside a line that changes each time.
    for (int i = 0; i < 240; ++i) {
        LOG_AT(LOG_ERROR, "write error.");
        if (i % 24 == 0) LOG_AT(LOG_ERROR, "tick %d", i);
        sys::Clock::Advance(1000 / 24);
    }
    sys::Clock::Advance(1000);
    LOG_AT(LOG_ERROR, "write error.");

    const std::vector<std::string> lines = SplitLines(DayText("20240517"));
    int repeats = 0, ticks = 0;
    std::string last;
    for (const std::string& line : lines) {
        if (line.find("write error.") != std::string::npos) {
            ++repeats;
            last = line;
        }
        if (line.find("tick ") != std::string::npos) ++ticks;
    }
    EXPECT_EQ(ticks, 10) << "lines that differ are all written";
    EXPECT_EQ(repeats, 11) << "ten in the window, then the first of the next";
    EXPECT_NE(last.find("write error. (230 like lines left out)"), std::string::npos) << last;
}

TEST_F(LoggerTest, ADaysFileStopsAtItsLimitWithALineThatSaysSo) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 9, 0, 0, 0));
    // A file already near the limit from earlier in the day.
    fs::create_directories(LogFolder());
    {
        std::ofstream early(DayFile("20240517"), std::ios::binary);
        early.seekp(static_cast<std::streamoff>(CLogger::kDayFileMaxBytes - 100));
        early << "earlier\n";
    }
    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    LOG_AT(LOG_ERROR, "fits");
    LOG_AT(LOG_ERROR, "%s", std::string(200, 'x').c_str());
    LOG_AT(LOG_ERROR, "after the limit");

    const std::string text = DayText("20240517");
    EXPECT_LE(text.size(), CLogger::kDayFileMaxBytes + 200);
    EXPECT_NE(text.find("fits\n"), std::string::npos);
    EXPECT_NE(text.find("size limit"), std::string::npos);
    EXPECT_EQ(text.find("xxxxxxxxxx"), std::string::npos);
    EXPECT_EQ(text.find("after the limit"), std::string::npos);
}

TEST_F(LoggerTest, UnopenableFileStaysSilentUntilTheNextDay) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 12, 0, 0, 0));
    WriteFileBytes(LogFolder(), "a file where the log folder belongs");
    CLogger::Instance()->SetSinks(LOG_SINK_FILE | LOG_SINK_SHARED_MEMORY);
    LOG_AT(LOG_ERROR, "lost from the file");

    fs::remove(LogFolder());
    fs::create_directories(LogFolder());
    LOG_AT(LOG_ERROR, "same day, still not retried");
    EXPECT_FALSE(fs::exists(DayFile("20240517")));

    sys::Clock::Advance(24LL * 3600 * 1000);
    LOG_AT(LOG_ERROR, "next day");
    EXPECT_NE(DayText("20240518").find("[Error]|next day\n"), std::string::npos);

    // The ring was written all along.
    LogShareMemory reader;
    ASSERT_EQ(reader.Open(L"ZAQOVI", true), 1);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(reader.GetRecord(0) + 4)).find("lost from the file"),
              std::string::npos);
}

TEST_F(LoggerTest, ConsoleAndDebuggerSinks) {
    sys::Clock::SetDriven(UtcMs(2024, 5, 17, 9, 5, 3, 7));
    const std::string line = "[09:05:03.007]|" + ThreadTag() + "[Error]|to the console\n";

    // Without VEXA_DEBUG_LOG the debugger sink writes nowhere.
    CLogger::Instance()->SetSinks(LOG_SINK_CONSOLE | LOG_SINK_DEBUGGER);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LOG_AT(LOG_ERROR, "to the console");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    CLogger::Release();

    setenv("VEXA_DEBUG_LOG", "1", 1);
    CLogger::Instance()->SetSinks(LOG_SINK_DEBUGGER);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LOG_AT(LOG_ERROR, "to the console");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
}

TEST_F(LoggerTest, LinesOfConcurrentThreadsNeverInterleave) {
    CLogger::Instance()->SetSinks(LOG_SINK_FILE | LOG_SINK_SHARED_MEMORY);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                LOG_AT(LOG_ERROR, "thread %d line %d %s", t, i, std::string(100, 'a' + t).c_str());
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::string all;
    for (const auto& entry : fs::directory_iterator(LogFolder())) all += ReadFileBytes(entry.path());
    const std::vector<std::string> lines = SplitLines(all);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    const std::regex format(
        R"(\[\d\d:\d\d:\d\d\.\d{3}\]\|\[[0-9a-f]{4,8}\]\|\[Error\]\|thread (\d) line \d+ ([a-d])\2{99})");
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, format)) << line;
        EXPECT_EQ(match[2].str()[0], 'a' + std::stoi(match[1].str())) << line;
    }
}

TEST_F(LoggerTest, OutsideViewerReadsTheRingOldestFirst) {
    CLogger::Instance()->SetSinks(LOG_SINK_SHARED_MEMORY);
    for (int i = 0; i < 130; ++i) LOG_AT(LOG_ERROR, "ring line %d", i);

    const fs::path output = m_app.root() / "viewer.txt";
    sys::ProcessStart start;
    start.program = CString((std::string(testing_support::BuildBinDir()) + "/LogRingViewer").c_str());
    start.stdoutFile = CString(output.string().c_str());
    HANDLE process = sys::StartProcess(start);
    ASSERT_NE(process, nullptr) << "LogRingViewer did not start";
    ASSERT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(process, &exitCode));
    CloseHandle(process);
    EXPECT_EQ(exitCode, 0u);

    const std::vector<std::string> lines = SplitLines(ReadFileBytes(output));
    ASSERT_EQ(lines.size(), 127u);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string expected = "[Error]|ring line " + std::to_string(n + 3);
        EXPECT_TRUE(lines[n].ends_with(expected)) << "line " << n << ": " << lines[n];
    }
}

}  // namespace

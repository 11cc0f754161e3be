// FFmpeg's own messages go to the platform's log, never to the standard error stream: its errors and worse as
// Warning lines, everything quieter nowhere (a looping song must not fill a console with guessed durations).
#include "platform/media/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "tests/common/TestSupport.h"

namespace {

std::vector<std::string> g_lines;

void Record(platform_log::Level level, const char* line) {
    g_lines.push_back(std::string(level == platform_log::Level::Error ? "Error: " : "Warning: ") + line);
}

TEST(FfmpegLog, ErrorsBecomeWarningLinesOfThePlatformLogAndNothingReachesStandardError) {
    const struct {
        const char* name;
        int level;
        const char* text;
        const char* logged;  // nullptr: dropped
    } cases[] = {
        {"panic", AV_LOG_PANIC, "cannot go on\n", "Warning: FFmpeg: cannot go on"},
        {"error", AV_LOG_ERROR, "invalid data found\n", "Warning: FFmpeg: invalid data found"},
        {"warning", AV_LOG_WARNING, "Estimating duration from bitrate, this may be inaccurate\n", nullptr},
        {"info", AV_LOG_INFO, "stream 0: audio\n", nullptr},
        {"debug", AV_LOG_DEBUG, "probing\n", nullptr},
    };
    testing_support::TempDir temp;
    const std::string errors = (temp / "stderr").string();
    const platform_log::Sink previous = platform_log::SetSink(&Record);
    media::RouteFfmpegLog();
    media::RouteFfmpegLog();  // a second call changes nothing

    std::fflush(stderr);
    const int savedErr = dup(STDERR_FILENO);
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    for (const auto& c : cases) {
        g_lines.clear();
        av_log(nullptr, c.level, "%s", c.text);
        if (c.logged) {
            EXPECT_EQ(g_lines, std::vector<std::string>{c.logged}) << c.name;
        } else {
            EXPECT_TRUE(g_lines.empty()) << c.name;
        }
    }
    std::fflush(stderr);
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    close(file);
    platform_log::SetSink(previous);
    EXPECT_EQ(testing_support::ReadFileBytes(errors), "");
}

}  // namespace

#include "tests/journeys/WholeRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "tests/common/FindProgram.h"
#include "tests/common/MediaReadBack.h"
#include "tests/journeys/ChildProcess.h"

namespace journeys {

namespace fs = std::filesystem;

namespace {

// The recording's picture rate.
constexpr double kPictureMs = 1000.0 / 15;

// What a media player that knows nothing of this program says when it plays the whole file through: empty
// when it has no complaint (or when none is installed), else its complaint.
std::string PlayerComplaint(const fs::path& file) {
    const std::string ffmpeg = testing_support::FindProgram("ffmpeg");
    if (ffmpeg.empty()) return {};
    const fs::path scratch = file.parent_path();
    ChildProcess player;
    if (!player.Start(ffmpeg, {"-nostdin", "-v", "error", "-i", file.string(), "-f", "null", "-"},
                      Environment(), scratch, scratch / "ffmpeg.log"))
        return "ffmpeg did not start: " + player.Failure();
    const std::optional<int> code = player.WaitForExit(std::chrono::seconds(60));
    const std::string complaint = code == 0 ? player.Output() : "ffmpeg failed: " + player.Output();
    std::error_code ec;
    fs::remove(scratch / "ffmpeg.log", ec);
    return complaint;
}

}  // namespace

std::string RecordingLook::Describe() const {
    std::ostringstream text;
    text << bytes << " bytes, header " << headerMs / 1000 << " s, " << pictures << " of " << packets
         << " pictures decoded, over " << picturesMs / 1000 << " s";
    if (sound) text << ", sound over " << soundMs / 1000 << " s";
    return text.str();
}

RecordingLook LookAtRecording(const fs::path& file) {
    RecordingLook look;
    std::error_code ec;
    look.bytes = fs::file_size(file, ec);
    const testing_support::MediaReadBack back = testing_support::ReadMediaBack(file.string());
    look.opened = back.opened;
    look.headerMs = back.headerMs;
    const testing_support::StreamReadBack* pictures = back.First(AVMEDIA_TYPE_VIDEO);
    if (pictures == nullptr || pictures->packetMs.empty()) return look;
    const double start = static_cast<double>(pictures->packetMs.front());
    look.packets = static_cast<int>(pictures->packetMs.size());
    look.pictures = pictures->decodedFrames;
    look.picturesMs = pictures->endMs - start;
    const testing_support::StreamReadBack* sound = back.First(AVMEDIA_TYPE_AUDIO);
    look.sound = sound != nullptr && !sound->packetMs.empty();
    if (look.sound) look.soundMs = sound->endMs - start;
    return look;
}

std::vector<fs::path> RecordingsIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".wmv") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<fs::path> WaitForNewRecording(const fs::path& folder, const std::vector<fs::path>& before,
                                            std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const fs::path& file : RecordingsIn(folder))
            if (std::find(before.begin(), before.end(), file) == before.end()) return file;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        // The file is the program's to make: nothing to wait on but the folder.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ExpectWholeRecording(const fs::path& file, double shortestMs, double longestMs, const std::string& how) {
    SCOPED_TRACE(how);
    const RecordingLook look = LookAtRecording(file);
    ::testing::Test::RecordProperty("recording", look.Describe());
    SCOPED_TRACE(file.filename().string() + ": " + look.Describe());
    ASSERT_TRUE(look.opened) << "the recording does not open";
    EXPECT_GE(look.headerMs, shortestMs) << "the header gives a shorter recording than the one that ran";
    EXPECT_LE(look.headerMs, longestMs) << "the header gives a longer recording than the one that ran";
    // Every picture up to the header's end decodes: a file cut off stops short of it.
    EXPECT_NEAR(look.picturesMs, look.headerMs, 4 * kPictureMs) << "the pictures do not last to the end";
    // A tick the program skipped (a busy machine) shows the picture before it for longer, so there may be
    // fewer pictures than the rate gives; each one stored must decode.
    EXPECT_GE(look.pictures, look.packets - 1) << "pictures do not decode";
    if (look.sound) EXPECT_NEAR(look.soundMs, look.picturesMs, 500) << "the sound does not last to the end";
    EXPECT_EQ(PlayerComplaint(file), "") << "a player does not play the recording through";
}

}  // namespace journeys

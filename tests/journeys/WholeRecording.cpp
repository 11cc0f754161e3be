#include "tests/journeys/WholeRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "tests/common/MediaReadBack.h"

namespace journeys {

namespace fs = std::filesystem;

namespace {

// The recording's picture rate.
constexpr double kPictureMs = 1000.0 / 15;

}  // namespace

std::string RecordingLook::Describe() const {
    std::ostringstream text;
    text << bytes << " bytes, header " << headerMs / 1000 << " s, " << pictures << " pictures over "
         << picturesMs / 1000 << " s";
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
    EXPECT_GE(look.pictures, static_cast<int>(look.picturesMs / kPictureMs) - 3) << "pictures do not decode";
    if (look.sound) EXPECT_NEAR(look.soundMs, look.picturesMs, 500) << "the sound does not last to the end";
}

}  // namespace journeys

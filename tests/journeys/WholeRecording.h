// A recording the program left in the user's videos folder, looked at as a player looks at it: the length its
// header gives, and how far its pictures and its sound decode. A recording cut off at the program's end has a
// header that gives next to nothing and pictures that stop short of it. Test thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace journeys {

struct RecordingLook {
    bool opened = false;
    std::uintmax_t bytes = 0;
    double headerMs = 0;
    // From the first picture to where the last decoded one ends.
    double picturesMs = 0;
    // The pictures stored, and those of them that decode.
    int packets = 0;
    int pictures = 0;
    bool sound = false;
    double soundMs = 0;

    std::string Describe() const;
};

RecordingLook LookAtRecording(const std::filesystem::path& file);

// The recording files (".wmv") in the folder, oldest name first.
std::vector<std::filesystem::path> RecordingsIn(const std::filesystem::path& folder);

// Waits until a recording file shows up in the folder that was not among before; the file, or nothing after
// the limit.
std::optional<std::filesystem::path> WaitForNewRecording(const std::filesystem::path& folder,
                                                         const std::vector<std::filesystem::path>& before,
                                                         std::chrono::milliseconds limit);

// Adds a failure unless the recording is whole and ran for between shortestMs and longestMs: its header gives
// that length, every picture stored decodes, up to the header's end, and its sound, when it has some, lasts
// as long. how names the way the program ended, for the messages.
void ExpectWholeRecording(const std::filesystem::path& file, double shortestMs, double longestMs,
                          const std::string& how);

}  // namespace journeys

// Short media files made with FFmpeg's own encoders for the media tests and the player's benchmark: each
// picture of a palette clip is one solid colour of a table (its top quarter white, so that a reader can tell
// up from down), with a sine tone as its sound. The container follows the file's extension (".avi", ".mp4",
// ...). Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

struct Rgb {
    std::uint8_t r, g, b;
};

enum class ClipPattern {
    Palette,  // picture i is ClipColour(i) with a white top quarter
    Moving,   // a gradient that moves every picture, for speed measurements
};

struct ClipSpec {
    int width = 160;
    int height = 120;
    int frames = 20;
    int fps = 10;
    // Pictures between key frames.
    int gop = 5;
    bool h264 = false;  // libx264 when FFmpeg has it, else MPEG-4
    bool sound = true;  // a sine of tone hertz
    double tone = 440;
    // A second audio stream (as a karaoke file's vocal beside its accompaniment): a sine of this many hertz.
    double secondTone = 0;
    ClipPattern pattern = ClipPattern::Palette;
    // When above 0: the tone sounds only while every such picture is shown (pictures 0, n, 2n, ...), silence
    // otherwise, so that a burst's start marks the time of its picture.
    int burstEvery = 0;
};

// Writes the clip; false (with the reason in *error when given) when FFmpeg could not.
[[nodiscard]] bool WriteTestClip(const std::string& path, const ClipSpec& clipSpec,
                                 std::string* error = nullptr);

// The colour of picture i of a palette clip (20 colours, then again from the first).
Rgb ClipColour(int index);
constexpr int kClipColourCount = 20;
// The palette index nearest to a colour, or -1 when none is within tolerance on every channel.
int NearestClipColour(Rgb colour, int tolerance = 24);

}  // namespace testing_support

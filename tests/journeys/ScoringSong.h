// A scoring song as the online library offers it, put on the service double: its accompaniment (an MP3 of a
// steady tone) and its pitch file (three rows of notes that all hold one pitch), and the library's song text
// that hands it to the program ("#roziVUV;..."), the text a link of the library's pages carries. And the
// singer at the pipe microphone: a steady sung tone, on the notes' pitch or off it. Test thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/FakeService.h"

namespace journeys {

struct ScoringSong {
    static constexpr const char* kName = "Scale";
    static constexpr const char* kSinger = "Tester";
    // The accompaniment's tone, the notes' pitch (MIDI) and a pitch half an octave off it.
    static constexpr double kAccompanimentHz = 880;
    static constexpr double kNotePitch = 60;
    static constexpr double kWrongPitch = 66;
    // The song's length; its last row ends a few seconds before.
    static constexpr int kSeconds = 16;

    // The library's text for the song, whose files the service now serves; empty when they could not be made.
    static std::string Offer(testing_support::FakeService& service, const std::filesystem::path& scratch);
};

double PitchHz(double midi);

// A downloaded song's file whole (an unfinished download keeps a ".cfg" beside it), within half a minute.
bool WaitForWholeFile(const std::filesystem::path& file);

// Mono samples at 44.1 kHz of a sung tone at hz for seconds, for the pipe microphone; peak is its amplitude
// in 16-bit steps.
std::vector<std::int16_t> SungTone(double hz, int seconds, double peak = 9000);

}  // namespace journeys

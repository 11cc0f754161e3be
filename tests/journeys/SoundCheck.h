// What a journey hears and sings: a song file of a steady tone with its timed lyric beside it, what the
// speakers played over a stretch of time (recorded from the sound server's monitor of the speakers with the
// server's own recording client), and how strong one tone is in it. Test thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace journeys {

// Writes an MP3 of a sine of hertz for seconds (44.1 kHz stereo); false when the encoder failed.
[[nodiscard]] bool WriteToneSong(const std::filesystem::path& path, double hertz, int seconds);

// Records seconds of the speakers' monitor of the sound server named server ("unix:<socket>"), mono 44.1 kHz.
std::vector<std::int16_t> RecordSpeakers(const std::string& server, const std::filesystem::path& scratch,
                                         int seconds);

// The amplitude (0-1 of full scale) of the tone of hertz in samples at rate (44.1 kHz unless told).
double ToneLevel(const std::vector<std::int16_t>& samples, double hertz, int rate = 44100);

}  // namespace journeys

// Short sounds: the Windows PlaySound for WAV files, played once on the default playback device. SND_ASYNC
// returns at once; without it the call returns when the sound has been heard. A new sound stops the one
// before; a null name or SND_PURGE stops it. Under the null backend nothing plays and the call succeeds. Any
// thread but the sound layer's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_PURGE = 0x0040;
constexpr DWORD SND_FILENAME = 0x00020000;

// pszSound: a file path (SND_FILENAME, or no type flag), or with SND_MEMORY a whole WAV file in memory. hmod
// is not used (there are no sound resources). FALSE when the file is missing or not a WAV that can be played.
BOOL PlaySound(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

namespace sound {

// The sound of a WAV file in the server's terms: the sample format code (pa_sample_format_t), rate, channels
// and the sample bytes.
struct WaveData {
    int sampleFormat = -1;
    int rate = 0;
    int channels = 0;
    std::vector<std::uint8_t> samples;
};

// Reads a RIFF WAVE image: PCM of 8, 16, 24 or 32 bits or 32-bit float, any rate and 1 to 8 channels (the
// extensible header included). False, with the reason in why, for anything else or a short file.
[[nodiscard]] bool ParseWave(const std::uint8_t* bytes, std::size_t size, WaveData& wave, std::string& why);

}  // namespace sound

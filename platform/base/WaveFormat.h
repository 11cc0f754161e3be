// The wave format record of RIFF WAVE files and of the sound functions: the 18 bytes of a "fmt " chunk,
// packed as the file holds them, followed in memory by cbSize extra bytes when the format is not plain PCM.
// Any thread.
#pragma once

#include "platform/base/WinTypes.h"

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

using LPWAVEFORMATEX = WAVEFORMATEX*;

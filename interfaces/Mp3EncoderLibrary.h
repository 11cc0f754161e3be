// The MP3 encoder library's stream interface, loaded at run time from "lame_enc" in the program folder: the
// configuration record it starts a stream from and its four stream functions. The record keeps the field
// order and the size (332 bytes) of the encoder's published library interface, so both sides read the same
// bytes. A stream handle belongs to one caller at a time; the functions may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of the stream functions.
constexpr std::uint32_t BE_ERR_SUCCESSFUL = 0;
constexpr std::uint32_t BE_ERR_INVALID_FORMAT = 1;
constexpr std::uint32_t BE_ERR_INVALID_FORMAT_PARAMETERS = 2;
constexpr std::uint32_t BE_ERR_NO_MORE_HANDLES = 3;
constexpr std::uint32_t BE_ERR_INVALID_HANDLE = 4;
constexpr std::uint32_t BE_ERR_BUFFER_TOO_SMALL = 5;

// The configuration kind of the record below.
constexpr std::uint32_t BE_CONFIG_LAME = 256;

// Channel modes.
constexpr std::int32_t BE_MP3_MODE_STEREO = 0;
constexpr std::int32_t BE_MP3_MODE_JSTEREO = 1;
constexpr std::int32_t BE_MP3_MODE_DUALCHANNEL = 2;
constexpr std::int32_t BE_MP3_MODE_MONO = 3;

// MPEG versions.
constexpr std::uint32_t MPEG2 = 0;
constexpr std::uint32_t MPEG1 = 1;

// Quality presets (the preset field): they choose the encoder's quality, never a variable bit rate.
constexpr std::int32_t LQP_NOPRESET = -1;
constexpr std::int32_t LQP_NORMAL_QUALITY = 0;
constexpr std::int32_t LQP_LOW_QUALITY = 1;
constexpr std::int32_t LQP_HIGH_QUALITY = 2;
constexpr std::int32_t LQP_VOICE_QUALITY = 3;
constexpr std::int32_t LQP_R3MIX = 4;
constexpr std::int32_t LQP_VERYHIGH_QUALITY = 5;

using HBE_STREAM = std::uintptr_t;

struct BE_CONFIG {
    std::uint32_t dwConfig;  // BE_CONFIG_LAME
    struct {
        std::uint32_t dwStructVersion;  // 1
        std::uint32_t dwStructSize;     // sizeof(BE_CONFIG)
        std::uint32_t dwSampleRate;
        std::uint32_t dwReSampleRate;  // 0: the input rate
        std::int32_t nMode;
        std::uint32_t dwBitrate;  // kbit/s
        std::uint32_t dwMaxBitrate;
        std::int32_t nPreset;
        std::uint32_t dwMpegVersion;
        std::uint32_t dwPsyModel;
        std::uint32_t dwEmphasis;
        std::int32_t bPrivate;
        std::int32_t bCRC;
        std::int32_t bCopyright;
        std::int32_t bOriginal;
        std::int32_t bWriteVBRHeader;
        std::int32_t bEnableVBR;
        std::int32_t nVBRQuality;
        std::uint32_t dwVbrAbr_bps;
        std::int32_t nVbrMethod;
        std::int32_t bNoRes;
        std::int32_t bStrictIso;
        std::uint16_t nQuality;
        std::uint8_t btReserved[237];
    } LHV1;
};
static_assert(sizeof(BE_CONFIG) == 332);
static_assert(offsetof(BE_CONFIG, LHV1) + offsetof(decltype(BE_CONFIG::LHV1), nQuality) == 92);

// Starts a stream: the PCM samples (16-bit, channels interleaved) one chunk holds, the MP3 buffer size one
// chunk and the final flush need, and the stream's handle.
using BEINITSTREAM = std::uint32_t (*)(BE_CONFIG* config, std::uint32_t* samplesPerChunk,
                                       std::uint32_t* bufferSize, HBE_STREAM* stream);
// Encodes at most one chunk of samples into output (at least the buffer size from the start).
using BEENCODECHUNK = std::uint32_t (*)(HBE_STREAM stream, std::uint32_t samples, const std::int16_t* pcm,
                                        std::uint8_t* output, std::uint32_t* outputBytes);
// Flushes what the encoder still holds into output (at least the buffer size from the start).
using BEDEINITSTREAM = std::uint32_t (*)(HBE_STREAM stream, std::uint8_t* output, std::uint32_t* outputBytes);
// Ends the stream and frees its handle.
using BECLOSESTREAM = std::uint32_t (*)(HBE_STREAM stream);

// The MP3 encoder library the program loads as "lame_enc": the four stream functions of
// interfaces/Mp3EncoderLibrary.h over libmp3lame. A stream always encodes at a constant bit rate; the preset
// only chooses the encoder's quality. Any thread; one stream is used by one thread at a time.
#include <lame/lame.h>

#include <cmath>
#include <mutex>
#include <unordered_set>

#include "interfaces/Mp3EncoderLibrary.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"

namespace {

struct Stream {
    lame_global_flags* flags = nullptr;
    int channels = 2;
    std::uint32_t samplesPerChunk = 0;
    std::uint32_t bufferSize = 0;
};

// Live streams, so that a stale or made-up handle is refused instead of followed.
std::mutex g_streamsLock;
std::unordered_set<Stream*> g_streams;

Stream* FindStream(HBE_STREAM handle) {
    auto* stream = reinterpret_cast<Stream*>(handle);
    std::lock_guard<std::mutex> lock(g_streamsLock);
    return g_streams.count(stream) ? stream : nullptr;
}

// The encoder's quality scale runs from 0 (best, slowest) to 9.
int QualityOfPreset(std::int32_t preset) {
    switch (preset) {
        case LQP_LOW_QUALITY:
            return 7;
        case LQP_HIGH_QUALITY:
        case LQP_R3MIX:
            return 2;
        case LQP_VERYHIGH_QUALITY:
            return 0;
        default:
            return 5;
    }
}

MPEG_mode ModeOf(std::int32_t mode) {
    switch (mode) {
        case BE_MP3_MODE_STEREO:
            return STEREO;
        case BE_MP3_MODE_DUALCHANNEL:
            return DUAL_CHANNEL;
        case BE_MP3_MODE_MONO:
            return MONO;
        default:
            return JOINT_STEREO;
    }
}

}  // namespace

VEXA_MODULE_EXPORT std::uint32_t beInitStream(BE_CONFIG* config, std::uint32_t* samplesPerChunk,
                                              std::uint32_t* bufferSize, HBE_STREAM* handle) {
    if (!config || !samplesPerChunk || !bufferSize || !handle) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (config->dwConfig != BE_CONFIG_LAME) return BE_ERR_INVALID_FORMAT;
    const auto& c = config->LHV1;
    if (c.dwStructVersion < 1 || c.dwStructSize < sizeof(BE_CONFIG)) return BE_ERR_INVALID_FORMAT_PARAMETERS;

    lame_global_flags* flags = lame_init();
    if (!flags) return BE_ERR_NO_MORE_HANDLES;
    const int channels = c.nMode == BE_MP3_MODE_MONO ? 1 : 2;
    lame_set_in_samplerate(flags, int(c.dwSampleRate));
    lame_set_out_samplerate(flags, int(c.dwReSampleRate ? c.dwReSampleRate : c.dwSampleRate));
    lame_set_num_channels(flags, channels);
    lame_set_mode(flags, ModeOf(c.nMode));
    lame_set_VBR(flags, vbr_off);
    lame_set_brate(flags, int(c.dwBitrate));
    lame_set_quality(flags, QualityOfPreset(c.nPreset));
    lame_set_extension(flags, c.bPrivate ? 1 : 0);
    lame_set_error_protection(flags, c.bCRC ? 1 : 0);
    lame_set_copyright(flags, c.bCopyright ? 1 : 0);
    lame_set_original(flags, c.bOriginal ? 1 : 0);
    lame_set_emphasis(flags, int(c.dwEmphasis));
    lame_set_strict_ISO(flags, c.bStrictIso ? 1 : 0);
    lame_set_disable_reservoir(flags, c.bNoRes ? 1 : 0);
    // The stream's caller writes the frames as they come and never seeks back, so a header frame reserved for
    // figures known only at the end would stay unfilled: none is written, whatever the record asks.
    lame_set_bWriteVbrTag(flags, 0);
    if (lame_init_params(flags) < 0) {
        lame_close(flags);
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }

    auto* stream = new Stream;
    stream->flags = flags;
    stream->channels = channels;
    const int frameSamples = lame_get_framesize(flags);
    stream->samplesPerChunk = std::uint32_t(frameSamples * channels);
    // The encoder's own bound on the output of n samples per channel: 1.25 n + 7200 bytes, which also holds
    // the final flush.
    stream->bufferSize = std::uint32_t(std::ceil(1.25 * frameSamples)) + 7200;
    {
        std::lock_guard<std::mutex> lock(g_streamsLock);
        g_streams.insert(stream);
    }
    *samplesPerChunk = stream->samplesPerChunk;
    *bufferSize = stream->bufferSize;
    *handle = reinterpret_cast<HBE_STREAM>(stream);
    return BE_ERR_SUCCESSFUL;
}

// samples counts 16-bit values of all channels; a trailing part of a frame (fewer values than channels) is
// not encoded. More than one chunk is refused: the caller's output buffer holds one chunk's worth.
VEXA_MODULE_EXPORT std::uint32_t beEncodeChunk(HBE_STREAM handle, std::uint32_t samples,
                                               const std::int16_t* pcm, std::uint8_t* output,
                                               std::uint32_t* outputBytes) {
    Stream* stream = FindStream(handle);
    if (!stream) return BE_ERR_INVALID_HANDLE;
    if (!output || !outputBytes || (samples && !pcm)) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *outputBytes = 0;
    if (samples > stream->samplesPerChunk) return BE_ERR_BUFFER_TOO_SMALL;
    const int frames = int(samples) / stream->channels;
    if (frames == 0) return BE_ERR_SUCCESSFUL;
    // The encoder takes its input through non-const pointers but only reads it.
    auto* input = const_cast<short*>(pcm);
    const int written =
        stream->channels == 1
            ? lame_encode_buffer(stream->flags, input, input, frames, output, int(stream->bufferSize))
            : lame_encode_buffer_interleaved(stream->flags, input, frames, output, int(stream->bufferSize));
    if (written == -1) return BE_ERR_BUFFER_TOO_SMALL;
    if (written < 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *outputBytes = std::uint32_t(written);
    return BE_ERR_SUCCESSFUL;
}

VEXA_MODULE_EXPORT std::uint32_t beDeinitStream(HBE_STREAM handle, std::uint8_t* output,
                                                std::uint32_t* outputBytes) {
    Stream* stream = FindStream(handle);
    if (!stream) return BE_ERR_INVALID_HANDLE;
    if (!output || !outputBytes) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *outputBytes = 0;
    const int written = lame_encode_flush(stream->flags, output, int(stream->bufferSize));
    if (written == -1) return BE_ERR_BUFFER_TOO_SMALL;
    if (written < 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *outputBytes = std::uint32_t(written);
    return BE_ERR_SUCCESSFUL;
}

VEXA_MODULE_EXPORT std::uint32_t beCloseStream(HBE_STREAM handle) {
    auto* stream = reinterpret_cast<Stream*>(handle);
    {
        std::lock_guard<std::mutex> lock(g_streamsLock);
        if (!g_streams.erase(stream)) return BE_ERR_INVALID_HANDLE;
    }
    lame_close(stream->flags);
    delete stream;
    return BE_ERR_SUCCESSFUL;
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/Mp3EncoderExports.def"

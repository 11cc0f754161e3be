/*
 * Answers the writer's encoder calls from one global state object and records what each call
 * brought in that same object. A test reaches it through the exported accessor, sets the answers
 * before the stream is opened and reads the records afterwards. Nothing here resets it, so counts
 * run on from one stream to the next.
 */
#include "tests/audio/FakeEncoderLibrary.h"

#include <cstring>

namespace {

FakeEncoderState g_state;
// The one handle given out; beEncodeChunk refuses any other value.
constexpr HBE_STREAM kStream = 0x5EAu;

}  // namespace

extern "C" __attribute__((visibility("default"))) FakeEncoderState* FakeEncoderStateOf() {
    return &g_state;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t beInitStream(BE_CONFIG* config,
                                                                             std::uint32_t* samplesPerChunk,
                                                                             std::uint32_t* bufferSize,
                                                                             HBE_STREAM* stream) {
    ++g_state.initCalls;
    // Kept even when initResult reports an error.
    std::memcpy(&g_state.config, config, sizeof(BE_CONFIG));
    *samplesPerChunk = g_state.samplesPerChunk;
    *bufferSize = g_state.bufferSize;
    *stream = kStream;
    return g_state.initResult;
}

// Fills the whole buffer the library asked for, so that a smaller one shows under AddressSanitizer, and
// reports one output byte per input sample.
extern "C" __attribute__((visibility("default"))) std::uint32_t beEncodeChunk(HBE_STREAM stream,
                                                                              std::uint32_t samples,
                                                                              const std::int16_t* pcm,
                                                                              std::uint8_t* output,
                                                                              std::uint32_t* outputBytes) {
    // Counted before the checks, so refused calls take an index too: failAtChunk = 2 fails the
    // third call.
    const int index = g_state.chunkCalls++;
    // Later calls are still counted and answered, just not recorded.
    if (index < 64) {
        g_state.chunkSamples[index] = samples;
        g_state.firstSamples[index] = samples ? pcm[0] : 0;
    }
    // A short chunk passes, say 400 samples of 1000; 1001 is refused with the output untouched.
    if (stream != kStream || samples > g_state.samplesPerChunk) return BE_ERR_INVALID_HANDLE;
    if (index == g_state.failAtChunk) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    std::memset(output, 0xAB, g_state.bufferSize);
    *outputBytes = samples;
    return BE_ERR_SUCCESSFUL;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t beDeinitStream(HBE_STREAM,
                                                                               std::uint8_t* output,
                                                                               std::uint32_t* outputBytes) {
    ++g_state.deinitCalls;
    // The fill differs from a chunk's 0xAB, so flushed bytes can be told apart.
    std::memset(output, 0xCD, g_state.bufferSize);
    *outputBytes = 7;
    return BE_ERR_SUCCESSFUL;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t beCloseStream(HBE_STREAM) {
    ++g_state.closeCalls;
    return BE_ERR_SUCCESSFUL;
}

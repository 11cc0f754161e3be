// A stand-in for the MP3 encoder library that records what the writer hands it, built as lame_enc.so in a
// folder of its own. Its state is reached through the export FakeEncoderStateOf; the test sets the answers
// before the writer opens. Test thread only.
#pragma once

#include <cstdint>

#include "interfaces/Mp3EncoderLibrary.h"

struct FakeEncoderState {
    // Answers.
    std::uint32_t initResult = BE_ERR_SUCCESSFUL;
    std::uint32_t samplesPerChunk = 1000;
    std::uint32_t bufferSize = 3000;
    int failAtChunk = -1;  // the index of the beEncodeChunk call that fails, -1 for none
    // What the writer did.
    BE_CONFIG config{};
    int initCalls = 0;
    int chunkCalls = 0;
    std::uint32_t chunkSamples[64] = {};
    std::int16_t firstSamples[64] = {};  // the first value of each chunk
    int deinitCalls = 0;
    int closeCalls = 0;
};

// The export "FakeEncoderStateOf".
using FakeEncoderStateFunc = FakeEncoderState* (*)();

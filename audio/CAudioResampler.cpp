/*
 * Wraps a libsamplerate converter for 16-bit blocks. SetBlock has to come before Open, which
 * refuses the initial channel count of 0; Process then widens each block to floats, converts it
 * and narrows the result, and Close returns to the unopened state. Failures in Process show as
 * *outputBytes being 0, not in its return value.
 */
#include "audio/CAudioResampler.h"

#include <cmath>
#include <cstdint>

CAudioResampler::~CAudioResampler() {
    Close();
}

void CAudioResampler::SetBlock(int blockBytes, int channels) {
    m_blockBytes = blockBytes;
    m_channels = channels;
}

bool CAudioResampler::Open(int inputRate, int outputRate) {
    Close();
    if (inputRate <= 0 || outputRate <= 0 || m_channels <= 0 || m_channels > 8 || m_blockBytes < 0)
        return false;
    // The ratio is worked out in single precision and kept as the converter's double.
    const float ratio = static_cast<float>(outputRate) / static_cast<float>(inputRate);
    if (src_is_valid_ratio(ratio) == 0) return false;
    int error = 0;
    m_state = src_new(SRC_LINEAR, m_channels, &error);
    if (!m_state) return false;
    m_input = std::make_unique<float[]>(kBufferSamples);
    m_output = std::make_unique<float[]>(kBufferSamples);
    m_data.data_in = m_input.get();
    m_data.data_out = m_output.get();
    m_data.src_ratio = ratio;
    // An estimate for OutputFrames(); Process works out both counts anew for each block. 4096
    // bytes of stereo are 1024 frames, and from 44100 to 48000 Hz that gives 1114.6 + 100, cut to
    // 1214.
    m_data.input_frames = m_blockBytes / (m_channels * 2);
    m_data.output_frames = static_cast<long>(static_cast<double>(m_data.input_frames) * ratio + 100);
    m_data.end_of_input = 1;
    return true;
}

int CAudioResampler::Process(const short* input, int inputBytes, short* output, int* outputBytes) {
    if (!outputBytes) return 0;
    const int capacity = *outputBytes;
    *outputBytes = 0;
    if (!m_state || !input || !output || inputBytes <= 0 || capacity <= 0) return 0;
    const long frames = inputBytes / (m_channels * 2);
    const std::int64_t samples = static_cast<std::int64_t>(frames) * m_channels;
    // Room for every frame the block can give, so that no input is left unconverted.
    const auto outFrames = static_cast<long>(static_cast<double>(frames) * m_data.src_ratio + 100);
    const std::int64_t outSamples = static_cast<std::int64_t>(outFrames) * m_channels;
    // Checked before the copy below, which would otherwise run past the buffers.
    if (samples > kBufferSamples || outSamples > kBufferSamples) return 0;

    for (std::int64_t i = 0; i < samples; ++i) m_input[i] = input[i];
    m_data.input_frames = frames;
    m_data.output_frames = outFrames;
    m_data.end_of_input = 1;
    if (src_process(m_state, &m_data) != 0) return 0;

    const std::int64_t generated = static_cast<std::int64_t>(m_data.output_frames_gen) * m_channels;
    // All or nothing: a result too large for the caller's buffer is dropped whole, not cut.
    if (generated * 2 > capacity) return 0;
    for (std::int64_t i = 0; i < generated; ++i) {
        // Truncated toward zero, held to the 16-bit range.
        const float value = std::trunc(m_output[i]);
        // Limited before the cast, because converting a float outside the range of short is
        // undefined.
        output[i] = static_cast<short>(value > 32767.f ? 32767.f : (value < -32768.f ? -32768.f : value));
    }
    *outputBytes = static_cast<int>(generated * 2);
    return 0;
}

void CAudioResampler::Close() {
    if (m_state) src_delete(m_state);
    m_state = nullptr;
    m_input.reset();
    m_output.reset();
    // Clears the pointers into the freed buffers, and makes Ratio() and OutputFrames() give 0.
    m_data = SRC_DATA{};
}

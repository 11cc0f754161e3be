// Converts 16-bit interleaved PCM from one rate to another with libsamplerate's linear converter, one block
// at a time: every call marks its block as the end of the input, so a block is converted by itself and only
// the converter's last-sample state carries over. Samples keep their 16-bit values as floats. Both float
// buffers are allocated once, at Open. One thread at a time.
#pragma once

#include <memory>

#include <samplerate.h>

class CAudioResampler {
public:
    // Samples (not frames) each float buffer holds.
    static constexpr int kBufferSamples = 384000;

    CAudioResampler() = default;
    ~CAudioResampler();
    CAudioResampler(const CAudioResampler&) = delete;
    CAudioResampler& operator=(const CAudioResampler&) = delete;

    // The input block length in bytes and the channel count that Open sizes for.
    void SetBlock(int blockBytes, int channels);
    // Closes what it held and sets up a converter from inputRate to outputRate. False for rates or a channel
    // count it cannot use.
    [[nodiscard]] bool Open(int inputRate, int outputRate);
    // Converts inputBytes of input. *outputBytes holds the output buffer's size in bytes on entry and the
    // bytes written on return: 0 without a converter, when the converter fails, or when the input or the
    // output it could produce does not fit the buffers. A trailing partial frame is ignored. Returns 0.
    int Process(const short* input, int inputBytes, short* output, int* outputBytes);
    void Close();

    double Ratio() const { return m_data.src_ratio; }
    int OutputFrames() const { return static_cast<int>(m_data.output_frames); }

private:
    SRC_STATE* m_state = nullptr;
    SRC_DATA m_data{};
    std::unique_ptr<float[]> m_input;
    std::unique_ptr<float[]> m_output;
    int m_blockBytes = 0;
    int m_channels = 0;
};

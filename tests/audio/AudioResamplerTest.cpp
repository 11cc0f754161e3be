// The client channel's resampler: blocks of 16-bit PCM converted block by block with the linear converter,
// at the rates the sound module reports, into the 48 kHz blocks the audio ring takes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/CAudioResampler.h"

namespace {

// Interleaved stereo sine of the given frequency, amplitude 10000, both channels alike.
std::vector<short> Sine(int rate, double frequency, int frames) {
    std::vector<short> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<short>(10000 * std::sin(2 * std::numbers::pi * frequency * i / rate));
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    return samples;
}

// The frequency of the left channel from its rising zero crossings, interpolated between samples.
double MeasureFrequency(const std::vector<short>& samples, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 2; i < samples.size(); i += 2) {
        const double a = samples[i - 2], b = samples[i];
        if (a < 0 && b >= 0) {
            const double at = (i / 2 - 1) + (-a / (b - a));
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

TEST(AudioResampler, SineAt44100ComesOutAt48000InRingBlocks) {
    constexpr int kInputBlock = 44100 * 13824 / 48000;
    ASSERT_EQ(kInputBlock, 12700);
    CAudioResampler resampler;
    resampler.SetBlock(kInputBlock, 2);
    ASSERT_TRUE(resampler.Open(44100, 48000));
    EXPECT_NEAR(resampler.Ratio(), 48000.0 / 44100.0, 1e-6);

    const int blocks = 40;
    const std::vector<short> input = Sine(44100, 1000, blocks * kInputBlock / 4);
    std::vector<short> collected;
    std::vector<short> out(CAudioResampler::kBufferSamples);
    for (int b = 0; b < blocks; ++b) {
        int bytes = static_cast<int>(out.size() * 2);
        EXPECT_EQ(resampler.Process(input.data() + b * kInputBlock / 2, kInputBlock, out.data(), &bytes), 0);
        // One input block gives one ring block, give or take the converter's fractional frames.
        EXPECT_NEAR(bytes, 13824, 4 * 2) << "block " << b;
        EXPECT_EQ(bytes % 4, 0) << "block " << b;
        collected.insert(collected.end(), out.begin(), out.begin() + bytes / 2);
    }
    // Cut into the ring's 13824-byte blocks, the whole blocks carry the tone at the new rate.
    const std::size_t whole = collected.size() / (13824 / 2) * (13824 / 2);
    ASSERT_GE(whole, static_cast<std::size_t>(38 * 13824 / 2));
    collected.resize(whole);
    EXPECT_NEAR(MeasureFrequency(collected, 48000), 1000, 5);
    short peak = 0;
    for (short s : collected) peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
    EXPECT_NEAR(peak, 10000, 50);
}

TEST(AudioResampler, SameRateGivesTheSamplesBack) {
    CAudioResampler resampler;
    resampler.SetBlock(13824, 2);
    ASSERT_TRUE(resampler.Open(48000, 48000));
    EXPECT_EQ(resampler.Ratio(), 1.0);
    const std::vector<short> input = Sine(48000, 440, 3 * 13824 / 4);
    std::vector<short> collected;
    std::vector<short> out(CAudioResampler::kBufferSamples);
    for (int b = 0; b < 3; ++b) {
        int bytes = static_cast<int>(out.size() * 2);
        (void)resampler.Process(input.data() + b * 13824 / 2, 13824, out.data(), &bytes);
        ASSERT_EQ(bytes, 13824) << "block " << b;
        collected.insert(collected.end(), out.begin(), out.begin() + bytes / 2);
    }
    // The linear converter starts from its last sample (silence at first), so the stream comes back one
    // frame late and whole across the blocks: each block's last frame opens the next.
    ASSERT_EQ(collected.size(), input.size());
    EXPECT_EQ(collected[0], 0);
    EXPECT_EQ(collected[1], 0);
    for (std::size_t i = 2; i < collected.size(); ++i)
        ASSERT_EQ(collected[i], input[i - 2]) << "sample " << i;
}

TEST(AudioResampler, InputOrOutputThatDoesNotFitGivesNothing) {
    std::vector<short> input(CAudioResampler::kBufferSamples + 2, 100);
    std::vector<short> out(CAudioResampler::kBufferSamples);
    struct Case {
        const char* name;
        int inputRate;
        int inputBytes;
        int outputCapacity;
        bool open;
        int expected;  // -1: some output
    };
    const int full = CAudioResampler::kBufferSamples * 2;
    const Case cases[] = {
        {"not opened", 44100, 12700, full, false, 0},
        {"input beyond the float buffer", 48000, full + 4, full, true, 0},
        {"output beyond the float buffer", 8000, full / 6 * 2, full, true, 0},
        {"output beyond the caller's buffer", 44100, 12700, 13000, true, 0},
        {"a lone partial frame", 44100, 3, full, true, 0},
        {"the whole float buffer at the same rate", 48000, full - 400, full, true, -1},
        {"a block with a partial frame at its end", 44100, 12702, full, true, -1},
    };
    for (const Case& c : cases) {
        CAudioResampler resampler;
        resampler.SetBlock(12700, 2);
        if (c.open) {
            ASSERT_TRUE(resampler.Open(c.inputRate, 48000)) << c.name;
        }
        int bytes = c.outputCapacity;
        (void)resampler.Process(input.data(), c.inputBytes, out.data(), &bytes);
        if (c.expected >= 0) {
            EXPECT_EQ(bytes, c.expected) << c.name;
        } else {
            EXPECT_GT(bytes, 0) << c.name;
            EXPECT_EQ(bytes % 4, 0) << c.name;
        }
    }
}

TEST(AudioResampler, RefusesRatesAndChannelsItCannotUse) {
    const struct {
        int in, out, channels;
    } cases[] = {{0, 48000, 2}, {44100, 0, 2}, {44100, 48000, 0}, {1, 48000, 2}};
    for (const auto& c : cases) {
        CAudioResampler resampler;
        resampler.SetBlock(12700, c.channels);
        EXPECT_FALSE(resampler.Open(c.in, c.out)) << c.in << " " << c.out << " " << c.channels;
        int bytes = 100;
        short sample[2] = {};
        (void)resampler.Process(sample, 4, sample, &bytes);
        EXPECT_EQ(bytes, 0);
    }
}

}  // namespace

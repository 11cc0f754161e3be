// What the sound tests share: tone detection (Goertzel), a capture callback that fills a fixed buffer without
// allocating, a playback callback that plays a sine, and a running check that a private daemon can be had.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/SoundStream.h"
#include "tests/common/TestSupport.h"

namespace sound_testing {

// The power of one frequency in a block of one channel's samples (every step-th sample from first).
inline double TonePower(const std::int16_t* samples, std::size_t count, int step, double hertz, int rate) {
    const double w = 2.0 * std::numbers::pi * hertz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s0 = samples[i * step] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = static_cast<double>(count);
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (n * n);
}

// True when hertz carries clearly more power than each of the other frequencies (and is not silence).
inline bool ToneDominates(const std::vector<std::int16_t>& samples, int channels, int rate, double hertz,
                          std::initializer_list<double> others) {
    const std::size_t frames = samples.size() / channels;
    if (frames == 0) return false;
    const double power = TonePower(samples.data(), frames, channels, hertz, rate);
    if (power < 1e-4) return false;
    for (double other : others) {
        if (power < 20 * TonePower(samples.data(), frames, channels, other, rate)) return false;
    }
    return true;
}

// Keeps the first capacity frames it is given (after skipping the first skip frames) and sets full.
class Recording : public sound::ICaptureCallback {
public:
    Recording(std::size_t frames, int channels, std::size_t skip = 0)
        : m_channels(channels), m_skip(skip), m_samples(frames * channels) {}
    void OnCapture(const std::int16_t* samples, int frames) override {
        calls.fetch_add(1);
        std::size_t from = 0;
        if (m_skipped < m_skip) {
            from = std::min<std::size_t>(m_skip - m_skipped, frames);
            m_skipped += from;
        }
        const std::size_t room = (m_samples.size() - m_used) / m_channels;
        const std::size_t take = std::min<std::size_t>(room, frames - from);
        std::copy(samples + from * m_channels, samples + (from + take) * m_channels,
                  m_samples.begin() + m_used);
        m_used += take * m_channels;
        if (take > 0 && m_used == m_samples.size()) full.Set();
    }
    // Read once full was set (no more writes follow).
    const std::vector<std::int16_t>& Samples() const { return m_samples; }

    std::atomic<int> calls{0};
    testing_support::TestEvent full{true};

private:
    int m_channels;
    std::size_t m_skip;
    std::size_t m_skipped = 0;
    std::vector<std::int16_t> m_samples;
    std::size_t m_used = 0;
};

// Plays a sine of the given frequency at a third of full scale on every channel.
class Tone : public sound::IPlaybackCallback {
public:
    Tone(double hertz, int rate, int channels)
        : m_step(2.0 * std::numbers::pi * hertz / rate), m_channels(channels) {}
    void OnPlayback(std::int16_t* samples, int frames) override {
        calls.fetch_add(1);
        for (int i = 0; i < frames; ++i) {
            const auto value = static_cast<std::int16_t>(std::lround(10000 * std::sin(m_phase)));
            m_phase = std::fmod(m_phase + m_step, 2.0 * std::numbers::pi);
            for (int c = 0; c < m_channels; ++c) samples[i * m_channels + c] = value;
        }
    }
    std::atomic<int> calls{0};

private:
    double m_step;
    int m_channels;
    double m_phase = 0;
};

}  // namespace sound_testing

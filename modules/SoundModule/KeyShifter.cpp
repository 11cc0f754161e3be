/*
 * Turns 16-bit song blocks into float, runs them through SoundTouch and gathers the 16-bit result
 * in one reused buffer. The control side only stores atomics; Process and Finish pick them up
 * through ApplyPending before touching any audio. Input is counted in and output counted out, so
 * that a clear can report how many frames were lost.
 */
#include "modules/SoundModule/KeyShifter.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace soundmodule {
namespace {
constexpr int kChunkFrames = 4096;
constexpr float kMaxSemitones = 12.0f;
}  // namespace

KeyShifter::KeyShifter(int rate, int channels)
    : m_channels(channels), m_touch(std::make_unique<soundtouch::SoundTouch>()) {
    m_touch->setSampleRate(static_cast<unsigned>(rate));
    m_touch->setChannels(static_cast<unsigned>(channels));
    m_touch->setTempo(1.0);
    m_touch->setPitchSemiTones(0.0);
    m_in.resize(static_cast<std::size_t>(kChunkFrames) * channels);
    m_out.resize(static_cast<std::size_t>(kChunkFrames) * channels);
}

KeyShifter::~KeyShifter() = default;

bool KeyShifter::SetSemitones(float semitones) {
    // The finite check is needed by itself: a NaN compares false against the limit and would pass.
    if (!std::isfinite(semitones) || std::fabs(semitones) > kMaxSemitones) return false;
    m_semitones.store(semitones);
    return true;
}

void KeyShifter::Reset() {
    m_touch->clear();
    m_active = false;
    m_held = 0;
}

int KeyShifter::ApplyPending() {
    int dropped = 0;
    // The exchange takes each request once. With 500 frames held, the caller gets dropped = 500; a
    // count below zero is reported as 0.
    if (m_clear.exchange(false)) {
        dropped = static_cast<int>(std::max<std::int64_t>(m_held, 0));
        Reset();
    }
    const float semitones = m_semitones.load();
    if (semitones != m_applied) {
        m_touch->setPitchSemiTones(static_cast<double>(semitones));
        m_applied = semitones;
    }
    return dropped;
}

int KeyShifter::Discard() {
    m_clear.store(false);
    const int dropped = static_cast<int>(std::max<std::int64_t>(m_held, 0));
    Reset();
    return dropped;
}

KeyShifter::Block KeyShifter::Process(const std::int16_t* samples, int frames) {
    const int dropped = ApplyPending();
    const bool on = m_on.load();
    // A clear taken just above also ends the active state, so switching off after a seek goes
    // straight to pass-through with no old tail.
    if (!on && !m_active) return Block{samples, frames, dropped};
    m_ready.clear();
    if (!on) {
        // Switched off: what is held goes out first, then the song continues untouched after it.
        m_touch->flush();
        Drain();
        Reset();
        m_ready.insert(m_ready.end(), samples, samples + static_cast<std::size_t>(frames) * m_channels);
        return Block{m_ready.data(), static_cast<int>(m_ready.size()) / m_channels, dropped};
    }
    m_active = true;
    // m_in holds one chunk, so 10000 frames go in as 4096, 4096 and 1808.
    for (int done = 0; done < frames;) {
        const int chunk = std::min(kChunkFrames, frames - done);
        const std::int16_t* from = samples + static_cast<std::size_t>(done) * m_channels;
        for (int i = 0; i < chunk * m_channels; ++i) m_in[static_cast<std::size_t>(i)] = from[i] / 32768.0f;
        m_touch->putSamples(m_in.data(), static_cast<unsigned>(chunk));
        m_held += chunk;
        Drain();
        done += chunk;
    }
    return Block{m_ready.data(), static_cast<int>(m_ready.size()) / m_channels, dropped};
}

// With the shift inactive this gives an empty block, though a clear's dropped count still comes
// through.
KeyShifter::Block KeyShifter::Finish() {
    const int dropped = ApplyPending();
    m_ready.clear();
    if (m_active) {
        m_touch->flush();
        Drain();
        Reset();
    }
    return Block{m_ready.data(), static_cast<int>(m_ready.size()) / m_channels, dropped};
}

void KeyShifter::Drain() {
    for (;;) {
        const unsigned got = m_touch->receiveSamples(m_out.data(), static_cast<unsigned>(kChunkFrames));
        if (got == 0) break;
        m_held -= got;
        for (unsigned i = 0; i < got * static_cast<unsigned>(m_channels); ++i) {
            const float scaled = std::round(m_out[i] * 32768.0f);
            // Clamped before the cast: a full-scale 1.0 becomes 32768, one more than 16 bits hold,
            // and shifted peaks can go higher.
            m_ready.push_back(static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f)));
        }
    }
}

}  // namespace soundmodule

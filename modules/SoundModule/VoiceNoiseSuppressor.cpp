#include "modules/SoundModule/VoiceNoiseSuppressor.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>

namespace soundmodule {

VoiceNoiseSuppressor::VoiceNoiseSuppressor(int rate)
    : m_state(speex_preprocess_state_init(kFrame, rate)),
      m_in(kFrame, 0.0f),
      m_out(kFrame, 0.0f),
      m_dry(kFrame, 0.0f),
      m_frame(kFrame) {
    m_windowFloor.fill(std::numeric_limits<double>::infinity());
    if (!m_state) return;
    int on = 1;
    int off = 0;
    int suppress = kSuppressDb;
    speex_preprocess_ctl(m_state, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(m_state, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
    // Level is the compressor's business, not the denoiser's.
    speex_preprocess_ctl(m_state, SPEEX_PREPROCESS_SET_AGC, &off);
    speex_preprocess_ctl(m_state, SPEEX_PREPROCESS_SET_DEREVERB, &off);
}

VoiceNoiseSuppressor::~VoiceNoiseSuppressor() {
    if (m_state) speex_preprocess_state_destroy(m_state);
}

bool VoiceNoiseSuppressor::SetEnabled(float on) {
    if (on != 0.0f && on != 1.0f) return false;
    m_enabled.store(on == 1.0f, std::memory_order_relaxed);
    return true;
}

bool VoiceNoiseSuppressor::IsVoice(double power) {
    m_currentFloor = std::min(m_currentFloor, power);
    if (++m_windowFrames == kFloorWindowFrames) {
        m_windowFloor[static_cast<std::size_t>(m_window)] = m_currentFloor;
        m_window = (m_window + 1) % kFloorWindows;
        m_currentFloor = std::numeric_limits<double>::infinity();
        m_windowFrames = 0;
    }
    double floor = m_currentFloor;
    for (double windowFloor : m_windowFloor) floor = std::min(floor, windowFloor);
    floor = std::max(floor, std::pow(10.0, kLowestFloorDb / 10.0));
    return power > floor * std::pow(10.0, kVoiceAboveFloorDb / 10.0);
}

void VoiceNoiseSuppressor::Flush() {
    std::fill(m_in.begin(), m_in.end(), 0.0f);
    std::fill(m_out.begin(), m_out.end(), 0.0f);
    std::fill(m_dry.begin(), m_dry.end(), 0.0f);
    m_suppressedFrom = m_suppressedTo = 1.0f;
    m_pos = 0;
    if (!m_state) return;
    // The preprocessor's frames overlap: its own memory of the last voice goes with two silent frames.
    for (int i = 0; i < 2; ++i) {
        std::fill(m_frame.begin(), m_frame.end(), std::int16_t{0});
        speex_preprocess_run(m_state, m_frame.data());
    }
}

void VoiceNoiseSuppressor::Process(float* samples, int count) {
    if (!m_state) return;
    // Off, the voice passes untouched and the preprocessor rests: it is half the voice chain's work. Switched
    // on again it starts from silence, so that nothing from before is heard, and its estimate of the room's
    // noise catches up within about a second.
    if (!Enabled()) {
        m_resting = true;
        return;
    }
    if (m_resting) Flush();
    m_resting = false;
    for (int i = 0; i < count; ++i) {
        const float x = samples[i];
        const float suppressed =
            m_suppressedFrom + (m_suppressedTo - m_suppressedFrom) * (static_cast<float>(m_pos) / kFrame);
        samples[i] = suppressed * m_out[m_pos] + (1.0f - suppressed) * m_dry[m_pos];
        m_in[m_pos] = x;
        if (++m_pos < kFrame) continue;
        m_pos = 0;
        double power = 0.0;
        for (int j = 0; j < kFrame; ++j) {
            power += static_cast<double>(m_in[j]) * m_in[j];
            m_frame[j] = static_cast<std::int16_t>(std::lrint(std::clamp(m_in[j], -1.0f, 1.0f) * 32767.0f));
        }
        m_suppressedFrom = m_suppressedTo;
        m_suppressedTo = IsVoice(power / kFrame) ? 0.0f : 1.0f;
        std::copy(m_in.begin(), m_in.end(), m_dry.begin());
        speex_preprocess_run(m_state, m_frame.data());
        for (int j = 0; j < kFrame; ++j) m_out[j] = static_cast<float>(m_frame[j]) / 32767.0f;
    }
}

}  // namespace soundmodule

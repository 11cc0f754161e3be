#include "modules/SoundModule/VoiceNoiseSuppressor.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>

namespace soundmodule {

VoiceNoiseSuppressor::VoiceNoiseSuppressor(int rate)
    : m_state(speex_preprocess_state_init(kFrame, rate)),
      m_in(kFrame, 0.0f),
      m_out(kFrame, 0.0f),
      m_frame(kFrame) {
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

void VoiceNoiseSuppressor::Flush() {
    std::fill(m_in.begin(), m_in.end(), 0.0f);
    std::fill(m_out.begin(), m_out.end(), 0.0f);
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
        samples[i] = m_out[m_pos];
        m_in[m_pos] = x;
        if (++m_pos < kFrame) continue;
        m_pos = 0;
        for (int j = 0; j < kFrame; ++j) {
            m_frame[j] = static_cast<std::int16_t>(std::lrint(std::clamp(m_in[j], -1.0f, 1.0f) * 32767.0f));
        }
        speex_preprocess_run(m_state, m_frame.data());
        for (int j = 0; j < kFrame; ++j) m_out[j] = static_cast<float>(m_frame[j]) / 32767.0f;
    }
}

}  // namespace soundmodule

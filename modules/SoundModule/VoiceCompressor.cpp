/*
 * Turns the voice down wherever its peak envelope exceeds a threshold. The setters check a value,
 * store it in the control copy and publish that copy whole; Process takes the settings once per
 * block and carries the envelope over to the next.
 */
#include "modules/SoundModule/VoiceCompressor.h"

#include <cmath>

namespace soundmodule {

// Each coefficient is the share of the gap closed per sample, about 63 percent over one time
// constant.
VoiceCompressor::VoiceCompressor(double rate)
    : m_settings(Settings()),
      m_attack(static_cast<float>(1.0 - std::exp(-1.0 / (kAttackSeconds * rate)))),
      m_release(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)))) {}

bool VoiceCompressor::SetThreshold(float thresholdDb) {
    if (!std::isfinite(thresholdDb) || thresholdDb < -20.0f || thresholdDb > 0.0f) return false;
    m_control.thresholdDb = thresholdDb;
    m_settings.Publish(m_control);
    return true;
}

bool VoiceCompressor::SetRatio(float ratio) {
    if (!std::isfinite(ratio) || ratio < 2.0f || ratio > 11.0f) return false;
    m_control.ratio = ratio;
    m_settings.Publish(m_control);
    return true;
}

void VoiceCompressor::Process(float* samples, int count) {
    const Settings& settings = m_settings.Current();
    const float threshold = std::pow(10.0f, settings.thresholdDb / 20.0f);
    const float slope = 1.0f / settings.ratio - 1.0f;
    for (int i = 0; i < count; ++i) {
        const float level = std::fabs(samples[i]);
        m_envelope += (level > m_envelope ? m_attack : m_release) * (level - m_envelope);
        // At -2 dB and ratio 4, an envelope at 0 dB is 2 dB over; slope -0.75 lowers the sample by
        // 1.5 dB.
        if (m_envelope > threshold) {
            // Gain in dB: (level over threshold) x (1/ratio - 1).
            const float overDb = 20.0f * std::log10(m_envelope / threshold);
            samples[i] *= std::pow(10.0f, overDb * slope / 20.0f);
        }
    }
}

}  // namespace soundmodule

/*
 * Setting a step rebuilds one Settings value and publishes it whole, and Process fetches the
 * current one once per block. The bass shelf runs in place first, so the harmonics are made from
 * the already boosted voice. A stage that is off has its filter memory cleared, so it starts from
 * silence when it comes back.
 */
#include "modules/SoundModule/VoiceExciter.h"

#include <cmath>

namespace soundmodule {

VoiceExciter::VoiceExciter(double rate)
    : m_rate(rate), m_highPass(BiquadCoeffs::HighPass(rate, kHarmonicsFrom, 0.7071)) {}

bool VoiceExciter::ValidIndex(float index) {
    return std::isfinite(index) && index >= 0.0f && index <= kMaxIndex && index == std::floor(index);
}

bool VoiceExciter::SetLowIndex(float index) {
    if (!ValidIndex(index)) return false;
    m_low = static_cast<int>(index);
    PublishSettings();
    return true;
}

bool VoiceExciter::SetHighIndex(float index) {
    if (!ValidIndex(index)) return false;
    m_high = static_cast<int>(index);
    PublishSettings();
    return true;
}

// Both steps go into each publication, so changing one carries the other along: low 3 and high 5
// give a 4.5 dB shelf and a harmonics factor of 0.6.
void VoiceExciter::PublishSettings() {
    Settings settings;
    settings.bass = m_low > 0;
    if (settings.bass)
        settings.shelf = BiquadCoeffs::LowShelf(m_rate, kShelfFrequency, kBassDbPerStep * m_low);
    settings.harmonics = kHarmonicsPerStep * static_cast<float>(m_high);
    m_settings.Publish(settings);
}

void VoiceExciter::Process(float* samples, int count) {
    const Settings& settings = m_settings.Current();
    if (settings.bass) {
        for (int i = 0; i < count; ++i) samples[i] = m_shelfState.Run(settings.shelf, samples[i]);
    } else {
        m_shelfState = BiquadState();
    }
    if (settings.harmonics <= 0.0f) {
        m_bandState[0] = m_bandState[1] = m_harmonicState[0] = m_harmonicState[1] = BiquadState();
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The band above 3 kHz, bent so that it gains overtones, then only what lies above 3 kHz again.
        const float band = m_bandState[1].Run(m_highPass, m_bandState[0].Run(m_highPass, samples[i]));
        // tanh keeps the bent band within -1..1 however loud the input.
        const float bent = std::tanh(3.0f * band);
        const float overtones = m_harmonicState[1].Run(m_highPass, m_harmonicState[0].Run(m_highPass, bent));
        samples[i] += settings.harmonics * overtones;
    }
}

}  // namespace soundmodule

/*
 * Runs the voice through a series of peaking filters, one per band. A changed gain or preset
 * rebuilds the whole set of sections and publishes it; Process takes one set per block and keeps
 * the filters' memory across changes.
 */
#include "modules/SoundModule/VoiceEqualizer.h"

#include <cmath>

namespace soundmodule {

VoiceEqualizer::VoiceEqualizer(double rate) : m_rate(rate) {}

bool VoiceEqualizer::SetBandGain(int band, float gainDb) {
    if (band < 0 || band >= eqpresets::kBandCount) return false;
    if (!std::isfinite(gainDb) || gainDb < eqpresets::kMinGainDb || gainDb > eqpresets::kMaxGainDb)
        return false;
    m_gains[band] = gainDb;
    PublishSections();
    return true;
}

bool VoiceEqualizer::SetPreset(int preset) {
    if (preset < 0 || preset >= eqpresets::kPresetCount) return false;
    const float* gains = eqpresets::PresetGains(preset);
    // A preset without a table is accepted but leaves the gains alone, so nothing is published.
    if (!gains) return true;
    for (int band = 0; band < eqpresets::kBandCount; ++band) m_gains[band] = gains[band];
    PublishSections();
    return true;
}

void VoiceEqualizer::PublishSections() {
    Sections sections;
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        // At 44100 Hz the limit below is 19845 Hz, which admits the 16 kHz band; at 32000 Hz it is
        // 14400 Hz and that band is skipped.
        if (m_gains[band] == 0.0f) continue;
        // A band above what the rate can carry stays flat.
        if (eqpresets::kBandFrequencies[band] >= m_rate * 0.45) continue;
        sections.band[band] =
            BiquadCoeffs::Peaking(m_rate, eqpresets::kBandFrequencies[band], kQ, m_gains[band]);
        sections.flat = false;
    }
    m_sections.Publish(sections);
}

void VoiceEqualizer::Process(float* samples, int count) {
    const Sections& sections = m_sections.Current();
    if (sections.flat) {
        // All flat: the voice passes untouched, and the sections' memory is cleared for a later change.
        for (BiquadState& state : m_state) state = BiquadState();
        return;
    }
    // Each band filters the previous one's output, so the dB gains of overlapping bands add up.
    for (int i = 0; i < count; ++i) {
        float x = samples[i];
        for (int band = 0; band < eqpresets::kBandCount; ++band)
            x = m_state[band].Run(sections.band[band], x);
        samples[i] = x;
    }
}

}  // namespace soundmodule

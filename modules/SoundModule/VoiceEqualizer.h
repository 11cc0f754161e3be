// The voice's ten-band equaliser: peaking sections at the bands of interfaces/EqualizerPresets.h, each
// -10..+10 dB. Gains and presets are set on the control side, which designs the sections and publishes them;
// Process runs on the audio thread over float mono blocks and never allocates.
#pragma once

#include "interfaces/EqualizerPresets.h"
#include "modules/SoundModule/Biquad.h"
#include "modules/SoundModule/Published.h"

namespace soundmodule {

class VoiceEqualizer {
public:
    // The bands' width: about two thirds of an octave, so that neighbouring bands overlap only a little.
    static constexpr double kQ = 2.0;

    explicit VoiceEqualizer(double rate);

    // Control side. False for a band outside 0..9 or a gain outside -10..+10 dB or not finite, and then
    // nothing changes.
    [[nodiscard]] bool SetBandGain(int band, float gainDb);
    // 1..6 load the preset's ten gains; 0 keeps the gains as they are; false for any other value.
    [[nodiscard]] bool SetPreset(int preset);
    float BandGain(int band) const { return m_gains[band]; }

    // Audio thread.
    void Process(float* samples, int count);

private:
    struct Sections {
        BiquadCoeffs band[eqpresets::kBandCount];
        bool flat = true;
    };
    void PublishSections();

    double m_rate;
    float m_gains[eqpresets::kBandCount] = {};
    Published<Sections> m_sections;
    BiquadState m_state[eqpresets::kBandCount];
};

}  // namespace soundmodule

// The voice's exciter: a bass boost of 1.5 dB per low step below about 150 Hz (a low shelf), and harmonics
// made from the voice above 3 kHz (the band is bent by a soft curve and its new overtones are added) in
// proportion to the high step. Steps 0..5; 0 leaves that band as it is. Control side designs and publishes;
// Process runs on the audio thread over float mono blocks and never allocates.
#pragma once

#include "modules/SoundModule/Biquad.h"
#include "modules/SoundModule/Published.h"

namespace soundmodule {

class VoiceExciter {
public:
    static constexpr int kMaxIndex = 5;
    static constexpr double kBassDbPerStep = 1.5;
    // The shelf's half-gain point sits above the boosted band, so that the whole band below 150 Hz is lifted.
    static constexpr double kShelfFrequency = 300.0;
    static constexpr double kHarmonicsFrom = 3000.0;
    static constexpr float kHarmonicsPerStep = 0.12f;

    explicit VoiceExciter(double rate);

    // Control side. False for a value that is not a whole number in 0..5, and then nothing changes.
    [[nodiscard]] bool SetLowIndex(float index);
    [[nodiscard]] bool SetHighIndex(float index);

    // Audio thread.
    void Process(float* samples, int count);

private:
    struct Settings {
        BiquadCoeffs shelf;
        bool bass = false;
        float harmonics = 0.0f;
    };
    static bool ValidIndex(float index);
    void PublishSettings();

    double m_rate;
    int m_low = 0;
    int m_high = 0;
    BiquadCoeffs m_highPass;
    Published<Settings> m_settings;
    BiquadState m_shelfState;
    BiquadState m_bandState[2];
    BiquadState m_harmonicState[2];
};

}  // namespace soundmodule

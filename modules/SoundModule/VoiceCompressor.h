// The voice's compressor: above the threshold (-20..0 dB of full scale) the level rises by 1/ratio (2..11); a
// peak follower with 5 ms attack and 100 ms release drives the gain; no make-up gain. Control side validates
// and publishes; Process runs on the audio thread over float mono blocks and never allocates.
#pragma once

#include "modules/SoundModule/Published.h"

namespace soundmodule {

class VoiceCompressor {
public:
    static constexpr double kAttackSeconds = 0.005;
    static constexpr double kReleaseSeconds = 0.100;

    explicit VoiceCompressor(double rate);

    // Control side. False for a value outside its range or not finite, and then nothing changes.
    [[nodiscard]] bool SetThreshold(float thresholdDb);
    [[nodiscard]] bool SetRatio(float ratio);

    // Audio thread.
    void Process(float* samples, int count);

private:
    struct Settings {
        float thresholdDb = -2.0f;
        float ratio = 4.0f;
    };

    Settings m_control;
    Published<Settings> m_settings;
    float m_attack;
    float m_release;
    float m_envelope = 0.0f;
};

}  // namespace soundmodule

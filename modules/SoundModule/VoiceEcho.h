// The voice's echo: repeats every interval (0.10..0.50 s), each quieter than the last so that they have
// fallen by 60 dB at the echo's length (0.10..3.00 s). The delay line is sized once for the longest interval;
// the control side validates and publishes; Process runs on the audio thread over float mono blocks and never
// allocates.
#pragma once

#include <vector>

#include "modules/SoundModule/Published.h"

namespace soundmodule {

class VoiceEcho {
public:
    static constexpr float kMinInterval = 0.10f;
    static constexpr float kMaxInterval = 0.50f;
    static constexpr float kMinLength = 0.10f;
    static constexpr float kMaxLength = 3.00f;

    explicit VoiceEcho(double rate);

    // Control side. False for a value outside its range or not finite, and then nothing changes.
    [[nodiscard]] bool SetInterval(float seconds);
    [[nodiscard]] bool SetLength(float seconds);
    // The delay in samples and the level of each repeat against the one before, as published last.
    int DelaySamples() const { return m_control.delay; }
    float Feedback() const { return m_control.feedback; }

    // Audio thread.
    void Process(float* samples, int count);
    // Audio thread: silence in the delay line, so that no old repeat is heard.
    void Reset();

private:
    struct Settings {
        int delay = 1;
        float feedback = 0.0f;
    };
    void PublishSettings();

    double m_rate;
    float m_interval = 0.17f;
    float m_length = 0.50f;
    Settings m_control;
    Published<Settings> m_settings;
    // The delay line holds input plus echoes, so one line gives every repeat.
    std::vector<float> m_line;
    int m_write = 0;
};

}  // namespace soundmodule

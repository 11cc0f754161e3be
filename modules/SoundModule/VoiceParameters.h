// The voice effects of this slice behind their "LINE_" names: every name and value is checked here before it
// reaches an effect (range, whole numbers where the setting counts steps, finiteness), so that a refused
// value changes nothing and never reaches the audio thread. Set runs on the control side (one thread at a
// time, the manager's lock); the Process functions on the audio thread, in the chain's order.
#pragma once

#include "modules/SoundModule/VoiceCompressor.h"
#include "modules/SoundModule/VoiceEcho.h"
#include "modules/SoundModule/VoiceEqualizer.h"
#include "modules/SoundModule/VoiceExciter.h"
#include "modules/SoundModule/VoiceNoiseSuppressor.h"

namespace soundmodule {

class VoiceParameters {
public:
    enum Result { kApplied = 0, kUnknownName = 1, kRefusedValue = 2 };

    explicit VoiceParameters(int rate);

    // kApplied, kUnknownName for a name that is not one of these effects' (another part may know it), or
    // kRefusedValue, and then nothing changes.
    Result Set(const char* name, float value);

    // Audio thread: noise suppression (before the pitch tap), then equaliser, exciter and compressor, then
    // the echo (which goes on and off with the reverb).
    void ProcessNoise(float* samples, int count) { m_noise.Process(samples, count); }
    // Audio thread: the noise suppression forgets the voice it holds, for when it comes back after a pause.
    void ResetNoise() { m_noise.Reset(); }
    void ProcessTone(float* samples, int count) {
        m_equalizer.Process(samples, count);
        m_exciter.Process(samples, count);
        m_compressor.Process(samples, count);
    }
    void ProcessEcho(float* samples, int count) { m_echo.Process(samples, count); }
    // Audio thread: the echo forgets what it holds, for when it comes back after a pause.
    void ResetEcho() { m_echo.Reset(); }

    const VoiceEqualizer& Equalizer() const { return m_equalizer; }
    const VoiceEcho& Echo() const { return m_echo; }
    bool NoiseSuppression() const { return m_noise.Enabled(); }

private:
    VoiceNoiseSuppressor m_noise;
    VoiceEqualizer m_equalizer;
    VoiceExciter m_exciter;
    VoiceCompressor m_compressor;
    VoiceEcho m_echo;
};

}  // namespace soundmodule

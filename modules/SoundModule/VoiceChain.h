// The microphone's path from capture to the mix, and the entry of its parameters. In order: the pitch tap,
// then, while effects are on, noise suppression, the equaliser, exciter, compressor, echo and reverb (echo
// and reverb only while the reverb is on). The tap hears the voice as sung, before any stage: the suppression
// learns a held note as the room's steady noise within a second and would take the singing out of the
// score. With effects off the voice reaches the mix exactly as captured; the tap, while it listens, hears the
// same, and while it does not the chain does no work at all. The voice is processed as one mono channel (a
// microphone's two channels carry the same sound) and written back to every channel.
//
// Threads: the control calls (EnableEffects, SetParameter, SetStringParameter, SetPitchTap) from any thread,
// serialised by the chain's own lock. The chain is the one owner of every "LINE_" value: the reverb's names
// are checked here, the other stages' by VoiceParameters, each once, so that a refused value never reaches
// the audio thread. Process runs on the audio thread and never blocks, allocates or logs: values reach it
// through atomics and published settings, and a new reverb is built on the control side and handed over by
// ReverbStage. While it runs, numbers too small to matter are flushed to zero, so that the filters' fading
// memory never slows the thread down.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "modules/SoundModule/Reverb.h"
#include "modules/SoundModule/VoiceParameters.h"

namespace soundmodule {

// Sees the voice as captured, before the noise suppression and the effects (the scoring's pitch tracking), on
// the audio thread, in blocks of mono float samples in -1..1. It must not block, allocate or log.
class IVoiceTap {
public:
    virtual void OnVoice(const float* samples, int frames) = 0;
    // Whether the tap takes the voice now; while it does not (and the effects are off) the chain does no
    // work for it.
    virtual bool Listening() const { return true; }

protected:
    ~IVoiceTap() = default;
};

class VoiceChain {
public:
    // The mix's rate and the most frames the audio thread passes at once.
    VoiceChain(int rate, int maxFrames);
    VoiceChain(const VoiceChain&) = delete;
    VoiceChain& operator=(const VoiceChain&) = delete;

    void EnableEffects(bool on) { m_effects.store(on); }
    bool EffectsEnabled() const { return m_effects.load(); }
    // 0 when the value was taken; non-zero for an unknown name, a value out of its range or not finite, and
    // then nothing changes.
    [[nodiscard]] int SetParameter(const char* name, float value);
    [[nodiscard]] int SetStringParameter(const char* name, const char* value);
    // The tap's owner removes it (null) only while no audio thread runs the chain.
    void SetPitchTap(IVoiceTap* tap) { m_tap.store(tap); }

    // Audio thread: the captured voice, interleaved, in place.
    void Process(std::int16_t* samples, int frames, int channels);
    // Audio thread: one mono block, in place; frames at most maxFrames.
    void ProcessMono(float* voice, int frames);
    // Audio thread: a quantum whose voice goes nowhere is not processed; the noise suppression, the echo and
    // the room then come back silent, not with what they held before the rest.
    void Rest() {
        m_reverbRan = false;
        m_stages.ResetNoise();
    }

private:
    void ApplyGains();
    void BuildReverb(ReverbRoom room, ReverbAlgorithm algorithm);

    const int m_rate;
    const int m_maxFrames;
    std::atomic<bool> m_effects{false};
    std::atomic<bool> m_reverbOn{true};
    std::atomic<IVoiceTap*> m_tap{nullptr};

    // Control state, under m_lock.
    std::mutex m_lock;
    ReverbRoom m_room = ReverbRoom::Hifi;
    ReverbAlgorithm m_algorithm = ReverbAlgorithm::Quality;
    float m_dryPercent = 100;
    float m_wetPercent = 80;
    float m_dryDb = 0;
    float m_wetDb = -30;

    // Noise suppression, equaliser, exciter, compressor and echo, with their parameters.
    VoiceParameters m_stages;
    ReverbStage m_reverb;
    // The audio thread's: whether the reverb ran on the last block, so that it starts silent when it comes
    // back rather than with what it heard before its pause.
    bool m_reverbRan = false;
    std::vector<float> m_mono;
};

}  // namespace soundmodule

// The voice's noise suppression, by speexdsp's preprocessor in frames of 512 samples (the voice is delayed by
// one frame while it is on). Switched on and off from the control side; off, the voice passes untouched and
// the preprocessor does no work. Process runs on the audio thread over float mono blocks of any length and
// never allocates.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct SpeexPreprocessState_;

namespace soundmodule {

class VoiceNoiseSuppressor {
public:
    static constexpr int kFrame = 512;
    // How far the preprocessor may pull the noise down, in dB.
    static constexpr int kSuppressDb = -30;

    explicit VoiceNoiseSuppressor(int rate);
    ~VoiceNoiseSuppressor();
    VoiceNoiseSuppressor(const VoiceNoiseSuppressor&) = delete;
    VoiceNoiseSuppressor& operator=(const VoiceNoiseSuppressor&) = delete;

    // Control side. False for a value other than 0 or 1, and then nothing changes.
    [[nodiscard]] bool SetEnabled(float on);
    bool Enabled() const { return m_enabled.load(std::memory_order_relaxed); }

    // Audio thread.
    void Process(float* samples, int count);
    // Audio thread: forgets the voice it holds (the frame being gathered and the preprocessor's overlap)
    // before it next runs, so that what follows a pause starts from silence rather than with sound from
    // before it.
    void Reset() { m_resting = true; }

private:
    void Flush();

    SpeexPreprocessState_* m_state = nullptr;
    std::atomic<bool> m_enabled{false};
    std::vector<float> m_in;
    std::vector<float> m_out;
    std::vector<std::int16_t> m_frame;
    int m_pos = 0;
    // The audio thread's: whether it was switched off or reset since it last ran the preprocessor.
    bool m_resting = false;
};

}  // namespace soundmodule

// The song's key shift: SoundTouch moves the pitch by semitones and keeps the tempo. The control side (any
// thread) switches it and sets the amount; the player's thread, which hands the song to the mix, runs it, so
// that SoundTouch's buffers grow there and never on the audio thread.
//
// What SoundTouch holds back is not handed on until it is ready, so what the mix takes is always the song
// from its start in order: the frames heard are the song's own position, without SoundTouch's delay. At the
// end of the stream (Finish) and when the shift is switched off, what it still holds is flushed out.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace soundmodule {

class KeyShifter {
public:
    struct Block {
        const std::int16_t* samples;
        int frames;
        // Earlier input that will never come out (dropped by Clear), for the caller's count of what was
        // heard.
        int dropped = 0;
    };

    KeyShifter(int rate, int channels);
    ~KeyShifter();
    KeyShifter(const KeyShifter&) = delete;
    KeyShifter& operator=(const KeyShifter&) = delete;

    // Control side.
    void Enable(bool on) { m_on.store(on); }
    bool Enabled() const { return m_on.load(); }
    // Semitones within -12..+12; anything else, or a value that is not finite, is ignored (false).
    bool SetSemitones(float semitones);
    float Semitones() const { return m_semitones.load(); }
    // Drops what SoundTouch holds (a seek, a new file, a stop): done by the player's thread on its next call.
    void Clear() { m_clear.store(true); }

    // The player's thread: the block to hand on for these frames. While the shift is off and nothing is
    // held, that is the input itself; otherwise the shifted frames ready so far (valid until the next call).
    Block Process(const std::int16_t* samples, int frames);
    // The player's thread, at the end of the stream: what is still held.
    Block Finish();
    // The player's thread: drops what is held; the frames of input dropped.
    int Discard();

private:
    // Takes the control side's requests; the frames of input a clear dropped.
    int ApplyPending();
    void Drain();
    void Reset();

    const int m_channels;
    std::unique_ptr<soundtouch::SoundTouch> m_touch;
    std::atomic<bool> m_on{false};
    std::atomic<float> m_semitones{0.0f};
    std::atomic<bool> m_clear{false};
    // The player's thread's.
    bool m_active = false;
    float m_applied = 0.0f;
    // Input frames given to SoundTouch and not yet come out.
    std::int64_t m_held = 0;
    std::vector<float> m_in;
    std::vector<float> m_out;
    std::vector<std::int16_t> m_ready;
};

}  // namespace soundmodule

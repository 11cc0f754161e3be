// The voice's noise suppression, by speexdsp's preprocessor in frames of 512 samples (the voice is delayed by
// one frame while it is on). Switched on and off from the control side; off, the voice passes untouched and
// the preprocessor does no work. Process runs on the audio thread over float mono blocks of any length and
// never allocates.
//
// The preprocessor takes whatever sound holds steady for a second or so for the room's noise, a note held by
// a singer included, and pulls it down by up to 30 dB. So the suppressor keeps its own floor of the room: the
// quietest frame of the last 20 seconds or so. A frame well above it is voice and passes as it came (the
// noise under a voice is masked by it); the frames at the floor are the preprocessor's. The change between
// the two is spread over a frame, so it makes no click.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

struct SpeexPreprocessState_;

namespace soundmodule {

class VoiceNoiseSuppressor {
public:
    static constexpr int kFrame = 512;
    // How far the preprocessor may pull the noise down, in dB.
    static constexpr int kSuppressDb = -30;
    // A frame this far above the room's floor is voice (in dB of power).
    static constexpr double kVoiceAboveFloorDb = 12.0;
    // The floor is the quietest frame of the last kFloorWindows windows of kFloorWindowFrames frames (20 s at
    // 44.1 kHz), never below kLowestFloorDb of full scale (a feed of digital silence is no room).
    static constexpr int kFloorWindowFrames = 216;
    static constexpr int kFloorWindows = 8;
    static constexpr double kLowestFloorDb = -70.0;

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
    // Takes a gathered frame's mean power into the floor; whether the frame is voice.
    bool IsVoice(double power);

    SpeexPreprocessState_* m_state = nullptr;
    std::atomic<bool> m_enabled{false};
    std::vector<float> m_in;
    std::vector<float> m_out;
    // The frame m_out was made from, as it came.
    std::vector<float> m_dry;
    std::vector<std::int16_t> m_frame;
    int m_pos = 0;
    // The share of the preprocessor's output at the start and at the end of the frame being put out (1: all
    // of it, 0: the frame as it came).
    float m_suppressedFrom = 1.0f;
    float m_suppressedTo = 1.0f;
    // The quietest frame's power in each finished window and in the current one (infinite: none seen).
    std::array<double, kFloorWindows> m_windowFloor;
    double m_currentFloor = std::numeric_limits<double>::infinity();
    int m_windowFrames = 0;
    int m_window = 0;
    // The audio thread's: whether it was switched off or reset since it last ran the preprocessor.
    bool m_resting = false;
};

}  // namespace soundmodule

// The module's scoring part (IPartGrade): the pitch data loaded for the songs, and the grade thread that
// scores the song player's song against the newest of them.
//
// The voice reaches the part at the voice chain's pitch tap (the audio thread), which copies it into a ring
// while the part wants it; the grade thread takes it every 10 ms with the song's heard position, feeds the
// scorer and, every 40 ms while the song plays, reports to the listener. The song record follows the last
// row, or comes when the song ends before the last row could close.
//
// The part wants the microphone (the engine's capture stream, the tap) only while it has a song to score:
// enabled, with pitch data whose song has not yet ended, been scored whole or been stopped. Otherwise the
// microphone may close, and the grade thread sleeps until new pitch data or an Enable wakes it; while it
// waits for its song to play it looks ten times a second.
//
// Threads: Init and Uninit from the manager's caller; LoadPitchData, Enable and the options from any thread;
// OnVoice on the audio thread (no lock, allocation or log). No listener call after Uninit returns; the
// listener must not call back into the part (Uninit waits for the grade thread under the part's lock).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "interfaces/IPartGrade.h"
#include "modules/SoundModule/PitchFile.h"
#include "modules/SoundModule/SampleRing.h"
#include "modules/SoundModule/VoiceChain.h"

namespace soundmodule {

class MixEngine;
class SongPlayer;

class GradePart final : public IPartGrade, public IVoiceTap {
public:
    GradePart(SongPlayer& song, MixEngine& engine, int rate);
    ~GradePart();
    GradePart(const GradePart&) = delete;
    GradePart& operator=(const GradePart&) = delete;

    // Starts the grade thread for this listener; true when it runs (also when it already did).
    bool Init(IAvGradeListener* listener);
    // Stops the grade thread and frees every pitch data loaded.
    void Uninit();
    bool Running() const { return m_running.load(); }

    int LoadPitchData(const char* path, SongGradeData** handle) override;
    int Reserved1() override { return 0; }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int Enable(int on) override;
    // Kept for the callers: they change nothing here.
    int SetStartOptionA(int) override { return 0; }
    int Reserved6() override { return 0; }
    int Reserved7() override { return 0; }
    int Reserved8() override { return 0; }
    int SetStartOptionB(int) override { return 0; }

    void OnVoice(const float* samples, int frames) override;
    bool Listening() const override { return m_capturing.load(std::memory_order_relaxed); }

private:
    void Run(IAvGradeListener* listener);
    // The grade thread (and Uninit once it has ended): opens or lets go of the microphone.
    void WantVoice(bool on);
    // Wakes the grade thread from its sleep.
    void Poke();

    SongPlayer& m_song;
    MixEngine& m_engine;
    const int m_rate;

    // Control state, under m_lock. Loaded data is kept until Uninit: the playback worker loads the next
    // song's data while the frame tick may still read the last.
    std::mutex m_lock;
    std::vector<std::unique_ptr<PitchData>> m_loaded;
    std::atomic<bool> m_running{false};

    std::atomic<const SongGradeData*> m_current{nullptr};
    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_capturing{false};
    // The grade thread's: whether it asked the engine for the voice.
    bool m_voiceWanted = false;
    SampleRing m_voice{1 << 15, 1};

    std::mutex m_quitLock;
    std::condition_variable m_quitSignal;
    bool m_quit = false;
    // Set by LoadPitchData and Enable for a grade thread that sleeps.
    bool m_poked = false;
    std::thread m_thread;
};

}  // namespace soundmodule

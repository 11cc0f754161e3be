// Recording stand-ins for the sound module's song player, advanced player and scoring part as song playback
// calls them: every call is written to one log as text ("Open <path> 1"), the open, play and length answers
// are set by the test. Install puts them into the process-wide part pointers; the destructor clears them.
// The log is guarded, so a worker thread may call while the test reads it after the worker's answer.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/SoundParts.h"
#include "tests/common/NullSoundParts.h"

namespace playback_test {

class FakePlayerParts final : public testing_support::NullPlayerBase,
                              public testing_support::NullPlayerAdv,
                              public testing_support::NullGradePart {
public:
    int openResult = PLAYER_OPEN_OK;
    int playResult = 0;
    int mediaOpenResult = PLAYER_OPEN_OK;
    int mediaPlayResult = 0;
    double length = 200.0;
    double position = 0.0;
    SongGradeData pitch{};

    ~FakePlayerParts() { Uninstall(); }
    void Install(bool withAdvanced = true, bool withGrade = true) {
        partPlayerBase.store(this);
        if (withAdvanced) partPlayerAdv.store(this);
        if (withGrade) partGrade.store(this);
    }
    static void Uninstall() {
        partPlayerBase.store(nullptr);
        partPlayerAdv.store(nullptr);
        partGrade.store(nullptr);
    }

    std::vector<std::string> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    void ClearCalls() {
        std::lock_guard lock(m_lock);
        m_calls.clear();
    }
    // The calls whose text starts with prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& call : Calls())
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    // IPartPlayerBase
    int Open(const char* path, int mode, int, float, float) override {
        Log("Open " + std::string(path) + " " + std::to_string(mode));
        return openResult;
    }
    double GetLength() override { return length; }
    void Seek(double seconds) override { Log("Seek " + Num(seconds)); }
    double GetPosition() override { return position; }
    int Play() override {
        Log("Play");
        return playResult;
    }
    void Pause() override { Log("Pause"); }
    void Stop() override { Log("Stop"); }
    void SetPause(bool on) override { Log(std::string("SetPause ") + (on ? "1" : "0")); }
    void SetInitialState(int state) override { Log("SetInitialState " + std::to_string(state)); }
    void GetVolume(float* volume) override { *volume = 1.0f; }
    void SetVolume(float volume) override { Log("SetVolume " + Num(volume)); }

    // IPartPlayerAdv. The song status listener is kept, so that a test can report statuses as the module's
    // threads would.
    void SetSongStatusListener(IPlayerStatusListener* listener) override { statusListener.store(listener); }
    std::atomic<IPlayerStatusListener*> statusListener{nullptr};
    void SetLeftChannel() override { Log("SetLeftChannel"); }
    void SetRightChannel() override { Log("SetRightChannel"); }
    void SetStereo() override { Log("SetStereo"); }
    void SetSongIdle(bool idle) override { Log(std::string("SetSongIdle ") + (idle ? "1" : "0")); }
    int OpenMedia(const char* path, int, float, float) override {
        Log("OpenMedia " + std::string(path));
        return mediaOpenResult;
    }
    int PlayMedia() override {
        Log("PlayMedia");
        return mediaPlayResult;
    }
    void StopMedia() override { Log("StopMedia"); }
    void SetMediaVolume(float volume) override { Log("SetMediaVolume " + Num(volume)); }
    void SetMediaLeftChannel() override { Log("SetMediaLeftChannel"); }
    void SetMediaRightChannel() override { Log("SetMediaRightChannel"); }
    void SetMediaStereo() override { Log("SetMediaStereo"); }
    void SetLoopOne(bool on) override { Log(std::string("SetLoopOne ") + (on ? "1" : "0")); }

    // IPartGrade
    int LoadPitchData(const char* path, SongGradeData** handle) override {
        Log("LoadPitchData " + std::string(path));
        *handle = &pitch;
        return 0;
    }
    int Enable(int on) override {
        Log("Enable " + std::to_string(on));
        return 0;
    }

    static std::string Num(double value) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

private:
    void Log(std::string call) {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }

    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

}  // namespace playback_test

// The sound module's song player, advanced player, scoring part and base part answering every call with
// nothing: no length, no position, 0 from every start and play, a 0 x 0 picture, pitch data refused. The
// tests' and benchmarks' fakes derive from them and override only what their test reads or records. Beside
// them the mix's output part with a fixed format and no blocks of its own.
#pragma once

#include <atomic>

#include "interfaces/IPartBase.h"
#include "interfaces/IPartGrade.h"
#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/IPartSoftMixOutput.h"

namespace testing_support {

class NullPlayerBase : public IPartPlayerBase {
public:
    int Open(const char*, int, int, float, float) override { return PLAYER_OPEN_OK; }
    double GetLength() override { return 0.0; }
    void Seek(double) override {}
    double GetPosition() override { return 0.0; }
    int Play() override { return 0; }
    void Pause() override {}
    void Stop() override {}
    int Reserved7() override { return 0; }
    void SetPause(bool) override {}
    int Reserved9() override { return 0; }
    void SetInitialState(int) override {}
    void GetVolume(float*) override {}
    void SetVolume(float) override {}
    void SetMusicValueListener(IMusicValueListener*) override {}
    int Reserved14() override { return 0; }
    int Reserved15() override { return 0; }
    bool IsKeyShiftOn() override { return false; }
    void EnableKeyShift(bool) override {}
    void SetKeyShift(float) override {}

protected:
    ~NullPlayerBase() = default;
};

class NullPlayerAdv : public IPartPlayerAdv {
public:
    int StartTestPlay(const char*, IMusicValueListener*, IMusicTestPlayEndListener*) override { return 0; }
    void StopTestPlay() override {}
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int OpenVideo(const char*, IPlayerVideoListener*, int*, int*, int, float, float) override { return 0; }
    void SetVideoMute(bool) override {}
    void StopVideo() override {}
    void GetVideoVolume(float*) override {}
    void SetVideoVolume(float) override {}
    void SetSongStatusListener(IPlayerStatusListener*) override {}
    int Reserved10() override { return 0; }
    void SetLeftChannel() override {}
    void SetRightChannel() override {}
    void SetStereo() override {}
    int Reserved14() override { return 0; }
    void SetSongIdle(bool) override {}
    int OpenMedia(const char*, int, float, float) override { return 0; }
    double GetMediaLength() override { return 0.0; }
    void SeekMedia(double) override {}
    double GetMediaPosition() override { return 0.0; }
    int Reserved20() override { return 0; }
    int PlayMedia() override { return 0; }
    void PauseMedia() override {}
    void StopMedia() override {}
    int Reserved24() override { return 0; }
    void GetMediaVolume(float*) override {}
    void SetMediaVolume(float) override {}
    int Reserved27() override { return 0; }
    void SetStatusListener(IPlayerStatusListener*) override {}
    void SetVideoListener(IPlayerVideoListener*) override {}
    void GetVideoSize(int* width, int* height) override { *width = *height = 0; }
    void SetMediaLeftChannel() override {}
    void SetMediaRightChannel() override {}
    void SetMediaStereo() override {}
    void SetLoopOne(bool) override {}
    int OpenClip(const char*, int, float, float) override { return 0; }
    double GetClipLength() override { return 0.0; }
    int Reserved37() override { return 0; }
    int Reserved38() override { return 0; }
    int PlayClip() override { return 0; }
    void StopClip() override {}
    int Reserved41() override { return 0; }
    void SetClipVolume(float) override {}
    void SetClipStatusListener(IPlayerStatusListener*) override {}

protected:
    ~NullPlayerAdv() = default;
};

// A scoring part with no pitch data to give: LoadPitchData refuses (1) and leaves the handle alone.
class NullGradePart : public IPartGrade {
public:
    int LoadPitchData(const char*, SongGradeData**) override { return 1; }
    int Reserved1() override { return 0; }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int Enable(int) override { return 0; }
    int SetStartOptionA(int) override { return 0; }
    int Reserved6() override { return 0; }
    int Reserved7() override { return 0; }
    int Reserved8() override { return 0; }
    int SetStartOptionB(int) override { return 0; }

protected:
    ~NullGradePart() = default;
};

// A base part that opens nothing and starts nothing; IsRunning answers `running`.
class NullPartBase : public IPartBase {
public:
    int OpenDevices(const char*, const char*) override { return 0; }
    int Reserved1() override { return 0; }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    bool IsRunning() override { return running.load(); }
    void SetMicMode(bool) override {}
    int Start(int) override { return 0; }
    void StartLevelMonitor() override {}
    int Reserved8() override { return 0; }
    void Stop() override {}
    void StopLevelMonitor() override {}

    std::atomic<bool> running{true};

protected:
    ~NullPartBase() = default;
};

// The mix's output part with a fixed 16-bit format; it delivers no blocks (the test or benchmark hands its
// listeners their blocks itself) and keeps no listener.
class FixedFormatMixOutput final : public IPartSoftMixOutput {
public:
    FixedFormatMixOutput(int rate, int channels, int blockBytes)
        : m_rate(rate), m_channels(channels), m_blockBytes(blockBytes) {}

    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        if (rate) *rate = m_rate;
        if (channels) *channels = m_channels;
        if (bits) *bits = 16;
        if (blockBytes) *blockBytes = m_blockBytes;
        if (infoBytes) *infoBytes = 16;
        return true;
    }
    void StartOutput(ISoftMixOutputListener*) override {}
    void StopOutput() override {}
    void SetWriteListener(IWriteSoftMixDataListener*) override {}
    void RemoveWriteListener() override {}

private:
    int m_rate;
    int m_channels;
    int m_blockBytes;
};

}  // namespace testing_support

// The sound module's song player as the program calls it (the song-task worker and the right-hand panel). The
// slot order is the module's binary contract: the Reserved slots are never called. Paths are narrow text in
// the program's code page (UTF-8). Any thread; the module guards its own state.
#pragma once

class IMusicValueListener;

// Results of Open.
constexpr int PLAYER_OPEN_OK = 0;
constexpr int PLAYER_OPEN_BAD_PARAMETER = 1;
constexpr int PLAYER_OPEN_BAD_FILE = 2;
constexpr int PLAYER_OPEN_NO_DEVICE = 3;
constexpr int PLAYER_OPEN_NOT_PLAYABLE = 4;

class IPartPlayerBase {
public:
    // mode 0 to 3; the other three are 0. One of the PLAYER_OPEN_ codes.
    virtual int Open(const char* path, int mode, int reserved, float reserved2, float reserved3) = 0;
    virtual double GetLength() = 0;
    virtual void Seek(double seconds) = 0;
    virtual double GetPosition() = 0;
    // Plays or resumes; non-zero when it failed.
    virtual int Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual int Reserved7() = 0;
    // The vocal-track switch.
    virtual void SetPause(bool on) = 0;
    virtual int Reserved9() = 0;
    virtual void SetInitialState(int state) = 0;
    virtual void GetVolume(float* volume) = 0;
    // 0.0 to 1.0.
    virtual void SetVolume(float volume) = 0;
    // Null removes the listener; no call reaches a removed listener once this returns.
    virtual void SetMusicValueListener(IMusicValueListener* listener) = 0;
    virtual int Reserved14() = 0;
    virtual int Reserved15() = 0;
    virtual bool IsKeyShiftOn() = 0;
    virtual void EnableKeyShift(bool on) = 0;
    // Semitones in steps of 0.5.
    virtual void SetKeyShift(float semitones) = 0;

protected:
    ~IPartPlayerBase() = default;
};

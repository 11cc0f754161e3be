// The sound module's advanced player as the program calls it: the media file of the media-player source, the
// background videos of the effects, the song's status and channels, a short clip and the test play. The slot
// order is the module's binary contract: the Reserved slots are never called. Paths are narrow text in the
// program's code page (UTF-8). Listener setters take null to remove; no call reaches a removed listener once
// the setter returns. Any thread; the module guards its own state.
#pragma once

class IMusicTestPlayEndListener;
class IMusicValueListener;
class IPlayerStatusListener;
class IPlayerVideoListener;

class IPartPlayerAdv {
public:
    virtual int StartTestPlay(const char* path, IMusicValueListener* values,
                              IMusicTestPlayEndListener* end) = 0;
    virtual void StopTestPlay() = 0;
    virtual int Reserved2() = 0;
    virtual int Reserved3() = 0;
    // Plays a background video in a loop, its pictures to listener at the size written to width and height (0
    // when it cannot be played). 0 when playing.
    virtual int OpenVideo(const char* path, IPlayerVideoListener* listener, int* width, int* height, int mode,
                          float reserved, float reserved2) = 0;
    virtual void SetVideoMute(bool mute) = 0;
    virtual void StopVideo() = 0;
    virtual void GetVideoVolume(float* volume) = 0;
    virtual void SetVideoVolume(float volume) = 0;
    virtual void SetSongStatusListener(IPlayerStatusListener* listener) = 0;
    virtual int Reserved10() = 0;
    // The song's channels.
    virtual void SetLeftChannel() = 0;
    virtual void SetRightChannel() = 0;
    virtual void SetStereo() = 0;
    virtual int Reserved14() = 0;
    virtual void SetSongIdle(bool idle) = 0;
    // The media file: opened (not yet playing); one of the PLAYER_OPEN_ codes of IPartPlayerBase.h.
    virtual int OpenMedia(const char* path, int reserved, float reserved2, float reserved3) = 0;
    virtual double GetMediaLength() = 0;
    virtual void SeekMedia(double seconds) = 0;
    virtual double GetMediaPosition() = 0;
    virtual int Reserved20() = 0;
    // Plays or resumes the media file; non-zero when it failed.
    virtual int PlayMedia() = 0;
    virtual void PauseMedia() = 0;
    virtual void StopMedia() = 0;
    virtual int Reserved24() = 0;
    virtual void GetMediaVolume(float* volume) = 0;
    virtual void SetMediaVolume(float volume) = 0;
    virtual int Reserved27() = 0;
    virtual void SetStatusListener(IPlayerStatusListener* listener) = 0;
    virtual void SetVideoListener(IPlayerVideoListener* listener) = 0;
    // The media file's picture size (0 x 0 without one).
    virtual void GetVideoSize(int* width, int* height) = 0;
    virtual void SetMediaLeftChannel() = 0;
    virtual void SetMediaRightChannel() = 0;
    virtual void SetMediaStereo() = 0;
    // Plays the media file again from its start when it ends.
    virtual void SetLoopOne(bool on) = 0;
    virtual int OpenClip(const char* path, int reserved, float reserved2, float reserved3) = 0;
    virtual double GetClipLength() = 0;
    virtual int Reserved37() = 0;
    virtual int Reserved38() = 0;
    // 0 when playing.
    virtual int PlayClip() = 0;
    virtual void StopClip() = 0;
    virtual int Reserved41() = 0;
    virtual void SetClipVolume(float volume) = 0;
    virtual void SetClipStatusListener(IPlayerStatusListener* listener) = 0;

protected:
    ~IPartPlayerAdv() = default;
};

// IMediaSourceHost: the media-player source's video list as the render panel and its media control bar
// drive it through the right-hand panel: the player's state (2 paused, 3 playing) and its stop, the media
// file's position in seconds and its text, resume (when the player refuses, the media is stopped), pause,
// play or stop the selected video, the next video of the list, the number of items in the list shown, and a
// seek. UI thread.
#pragma once

#include "platform/base/CString.h"

class IMediaSourceHost {
public:
    virtual ~IMediaSourceHost() = default;

    virtual int GetMediaPlayState() = 0;
    virtual void StopMedia() = 0;
    virtual double GetMediaPosition() = 0;
    virtual CString FormatMediaLength(int seconds) = 0;
    virtual void ResumeMedia() = 0;
    virtual void PauseMedia() = 0;
    virtual void PlayOrStopVideo() = 0;
    virtual void PlayNextVideo() = 0;
    virtual int GetCurrentListCount() = 0;
    virtual void SeekMedia(int seconds) = 0;
};

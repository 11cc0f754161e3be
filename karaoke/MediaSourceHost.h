// IMediaSourceHost: the media file as the render panel and its media control bar drive it, answered by the
// media session (CMediaSession): the bar's state (2 paused, 3 playing) and the stop, the media file's
// position in seconds and as text, resume (when the player refuses, the media is stopped), pause, play or
// stop the selected video, the next video of the list, the number of items in the list the media page shows,
// and a seek. UI thread.
#pragma once

#include "platform/base/CString.h"

class IMediaSourceHost {
public:
    virtual ~IMediaSourceHost() = default;

    virtual int GetMediaPlayState() = 0;
    virtual void StopMedia() = 0;
    virtual double GetMediaPosition() = 0;
    // The position as "mm:ss" or "hh:mm:ss"; seconds is what to show without the advanced player.
    virtual CString FormatMediaPosition(int seconds) = 0;
    virtual void ResumeMedia() = 0;
    virtual void PauseMedia() = 0;
    virtual void PlayOrStopVideo() = 0;
    virtual void PlayNextVideo() = 0;
    virtual int GetCurrentListCount() = 0;
    virtual void SeekMedia(int seconds) = 0;
};

// IMediaBarHost: the media control bar under the preview as the right-hand panel's media file playback sees
// it: its play state, the stop it is told of and its mute button. Each call does nothing (the state answers
// 0) while there is no bar. Handed to the panel by its owner (CRightDlgHosts); the program's answers are the
// shell's. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class IMediaBarHost {
public:
    virtual ~IMediaBarHost() = default;

    // The bar's state (2 paused, 3 playing), 0 without the bar.
    virtual int GetMediaBarState() = 0;
    // The media file stopped (posted, wParam as WM_USER_MEDIA_STOPPED takes it).
    virtual void PostMediaStopped(WPARAM wParam) = 0;
    virtual void SetMediaBarMute(bool on) = 0;
};

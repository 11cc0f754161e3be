// IMediaSessionHost: what the media session needs of the rest of the program: the media control bar's state
// and the stop and mute it is told of (the bar belongs to the render panel, which answers them), and the
// playback worker's video task. The program's answers are the shell's (shell/ShellMediaSessionHost.h). UI
// thread.
#pragma once

#include <memory>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IMediaSessionHost {
public:
    virtual ~IMediaSessionHost() = default;
    // The media control bar's state (1 stopped, 2 paused, 3 playing, 13 ended), 0 without the bar.
    virtual int GetMediaBarState() = 0;
    // WM_USER_MEDIA_STOPPED (wParam, 0) to the media control bar when it exists.
    virtual void PostMediaStopped(WPARAM wParam) = 0;
    // The media control bar's mute button set (on) or cleared when the bar exists.
    virtual void SetMediaBarMute(bool on) = 0;
    // The playback worker's video task with the path; false when it was not queued, the path then gone all
    // the same.
    virtual bool PostVideoTask(std::unique_ptr<CString> path) = 0;
};

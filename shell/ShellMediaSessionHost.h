// CShellMediaSessionHost: the program's answers to what the media session asks (IMediaSessionHost): the media
// control bar's state and the stop and mute it is told of, while the bar lives, and the video task on the
// song session's playback worker, answered to the song session's window as the songs' tasks are. Built by the
// shell's neighbours beside the two sessions. UI thread, except GetMediaBarState (one atomic word, which the
// playback worker reads too).
#pragma once

#include "karaoke/MediaSessionHost.h"

class CSongSession;

class CShellMediaSessionHost final : public IMediaSessionHost {
public:
    // songs is borrowed and outlives this object.
    explicit CShellMediaSessionHost(CSongSession& songs) : m_songs(songs) {}

    int GetMediaBarState() override;
    void PostMediaStopped(WPARAM wParam) override;
    void SetMediaBarMute(bool on) override;
    bool PostVideoTask(std::unique_ptr<CString> path) override;

private:
    CSongSession& m_songs;
};

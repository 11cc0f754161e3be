// IMediaBarHost: the media control bar under the preview as the right-hand panel sees it: its mute button,
// which the panel's media-mute message sets. The call does nothing while there is no bar. Handed to the panel
// by its owner (CRightDlgHosts); the program's answers are the shell's. UI thread.
#pragma once

class IMediaBarHost {
public:
    virtual ~IMediaBarHost() = default;

    virtual void SetMediaBarMute(bool on) = 0;
};

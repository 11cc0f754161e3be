// What a sound-effect pad needs of the windows around it: the scene-effect panel's clip player and the pad
// panel that remembers which pad plays. Both are narrow interfaces that the pad panel and the scene-effect
// panel implement; a pad finds its pad panel as its parent window. UI thread.
#pragma once

#include "platform/base/CString.h"

class CEffectStatic;

// One pad's record, owned by the pad panel.
struct SoundPadItem {
    CString title;
    CString clipPath;
    double length = 0;
    void* effect = nullptr;
};

// The scene-effect panel's clip player.
class ISoundClipPlayer {
public:
    // The clip's length in seconds; 0 when the file is missing or there is no player.
    virtual double OpenSoundClip(const CString& path) = 0;
    virtual void PlaySoundClip() = 0;
    virtual void StopSoundClip() = 0;
    virtual bool IsSoundClipPlaying() = 0;
    virtual bool IsSoundClipIdle() = 0;

protected:
    ~ISoundClipPlayer() = default;
};

// The pad panel: the parent window of every pad.
class ISoundPadPanel {
public:
    // The pad that plays, or null.
    virtual CEffectStatic* GetPlayingPad() = 0;
    virtual void SetPlayingPad(CEffectStatic* pad) = 0;
    // The scene-effect panel's clip player, or null.
    virtual ISoundClipPlayer* GetClipPlayer() = 0;

protected:
    ~ISoundPadPanel() = default;
};

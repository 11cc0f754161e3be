// The level of the music a sound-module player is playing, for meters. Called on the player's thread.
#pragma once

class IMusicValueListener {
public:
    // 0 (silence) to 100 (full scale).
    virtual void OnMusicValue(int level) = 0;

protected:
    ~IMusicValueListener() = default;
};

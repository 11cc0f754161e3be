// How the sound module's players report their playback status: the media control bar, the right-hand panel
// and the scene-effect dialog implement it and register it with a player. Called on one of the player's
// threads (or on the thread that asked the player to play, pause or stop), never while the player holds a
// lock, so an implementation may call the player back; it must not wait for the thread that registers
// listeners.
#pragma once

// Status codes.
constexpr int PLAYER_STATUS_STARTED = 1;
constexpr int PLAYER_STATUS_STOPPED = 2;
constexpr int PLAYER_STATUS_PAUSED = 3;
constexpr int PLAYER_STATUS_END = 4;
constexpr int PLAYER_STATUS_OPENING = 5;

class IPlayerStatusListener {
public:
    // value is not used by any listener.
    virtual void OnStatus(int status, int value) = 0;

protected:
    ~IPlayerStatusListener() = default;
};

// How the pictures of a video played by the sound module's player arrive: the background-video effect
// wrappers and the right-hand panel (the media-player source) implement it. Called once per decoded picture
// on the player's thread, never while the player holds a lock; the picture is only valid during the call.
#pragma once

#include "platform/base/WinTypes.h"

class IPlayerVideoListener {
public:
    // pixels: one picture of packed 24-bit blue-green-red rows, bottom-up, at the size the player reported
    // when the video was opened; size: its length in bytes. first and second carry the picture's width and
    // height; no listener relies on them.
    virtual void OnVideo(int first, int second, const BYTE* pixels, int size) = 0;

protected:
    ~IPlayerVideoListener() = default;
};

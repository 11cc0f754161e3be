// The render panel's process-wide state that other parts read: the host picture-in-picture's two flags
// besides the preview's. The song's volumes, mute, sound-test and song flags are the song's play state
// (karaoke/SongPlayState.h), which the shell hands to the panel.
// Written on the UI thread, read by any thread: atomics, so that a reader sees a whole value.
#pragma once

#include <atomic>

// Host picture-in-picture: switched on by its button (the next press switches it off), and the camera's
// source given way to another when it was switched on.
inline std::atomic<int> hostPipPending{0};
inline std::atomic<int> hostPipSwitchedSource{0};

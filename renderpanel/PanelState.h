// The render panel's process-wide state that other parts read: the song's and the microphone's volumes and
// the song's mute, which the playback worker applies after it starts a song; the host picture-in-picture's
// two flags besides the preview's; and the sound test's flags. Written on the UI thread, read by any thread:
// atomics, so that a reader sees a whole value.
#pragma once

#include <atomic>

// The song (accompaniment) volume, 0.0 to 1.0: the song slider's position / 100 when released.
inline std::atomic<float> songVolume{1.0f};
// 1 while the song's mute button (65389) is pressed; the song player's volume is then 0.0.
inline std::atomic<int> songMute{0};
// The microphone volume, 0.0 to 1.0: the microphone slider's position / 1000 when released.
inline std::atomic<float> micVolume{0.5f};

// Host picture-in-picture: switched on by its button (the next press switches it off), and the camera's
// source given way to another when it was switched on.
inline std::atomic<int> hostPipPending{0};
inline std::atomic<int> hostPipSwitchedSource{0};

// The sound test: its recording of the mix runs, and the panel stopped everything for it.
inline std::atomic<int> soundTestRecording{0};
inline std::atomic<int> soundTestStopAll{0};
// The sound test's step, kept by the right-hand panel that plays its songs; 3 while the test's song plays and
// the mix is recorded.
inline std::atomic<int> soundTestState{0};

// The right-hand panel's flag for a song of the "#roziVUV" kind, set with each song it starts: such a song
// plays without the panel's play and seek controls, and the lyric worker leaves its lyric alone. And the stop
// button's request to end such a song.
inline std::atomic<int> roziVuvSong{0};
inline std::atomic<int> roziVuvStopRequested{0};

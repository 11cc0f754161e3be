// The song's process-wide state that the render panel, the song player, its worker and the client feed all
// read: the song's and the microphone's volumes and the song's mute, which the playback worker applies after
// it starts a song; the sound test's flag and step, which the render panel sets as the test starts and the
// song player steps through as each of the test's songs ends; and the flag of a song of the "#roziVUV" kind.
// Written on the UI thread, read by any thread: atomics, so that a reader sees a whole value.
#pragma once

#include <atomic>

// The song (accompaniment) volume, 0.0 to 1.0: the song slider's position / 100 when released.
inline std::atomic<float> songVolume{1.0f};
// 1 while the song's mute button (65389) is pressed; the song player's volume is then 0.0.
inline std::atomic<int> songMute{0};
// The microphone volume, 0.0 to 1.0: the microphone slider's position / 1000 when released.
inline std::atomic<float> micVolume{0.5f};

// The sound test runs (its recording of the mix included): set by the render panel as the test starts,
// cleared as the test dialog's play button comes back. While it is set, each end of a song steps the test.
inline std::atomic<int> soundTestRecording{0};
// The render panel stopped everything for the sound test.
inline std::atomic<int> soundTestStopAll{0};
// The sound test's step 0..7, kept by the song player that plays its songs; 3 while the test's song plays
// and the mix is recorded.
inline std::atomic<int> soundTestState{0};

// The song player's flag for a song of the "#roziVUV" kind, set with each song it starts: such a song plays
// without the render panel's play and seek controls, and the lyric worker leaves its lyric alone. And the
// stop button's request to end such a song.
inline std::atomic<int> roziVuvSong{0};
inline std::atomic<int> roziVuvStopRequested{0};

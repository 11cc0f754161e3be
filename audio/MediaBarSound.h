// The video sound of the media-player source as the program shares it: the media control bar sets the mute
// flag and the volume, the right-hand panel and the song-task worker apply them when they start a video, and
// the right-hand panel starts the next video only while videoReady is set (it clears it when it does; a
// player's start sets it again). One variable each; atomics, because the song-task worker reads them on its
// own thread.
#pragma once

#include <atomic>

// 1 while the video's sound is muted.
inline std::atomic<int> mediaBarMute{0};
// The video's volume, 0.0 to 1.0, as the bar's volume slider last chose it (kept while muted).
inline std::atomic<float> mediaBarVolume{1.0f};
// 1 while the next video may be started.
inline std::atomic<int> videoReady{1};

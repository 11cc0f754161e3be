// The play-state messages the song playback posts to the render panel, which shows the song's state and
// drives its buttons, by name and value. The render panel's table (renderpanel/RenderDlgMessages.h) takes
// these names into its own list, so that it still has one table of its numbers; what the song session's own
// window takes is in karaoke/SongSessionMessages.h. Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace karaoke {

// To the render panel.
constexpr UINT WM_USER_SONG_STARTED = WM_USER + 1;  // wParam 1 the song started, 0 a progress tick
constexpr UINT WM_USER_SONG_OPENING = WM_USER + 2;
constexpr UINT WM_USER_SONG_STOPPED = WM_USER + 3;  // wParam 2: let the play mode choose the next song
constexpr UINT WM_USER_SONG_PAUSED = WM_USER + 4;
constexpr UINT WM_USER_PLAY_STATE = WM_USER + 8;  // wParam the left-vocal flag, lParam the track mode 0 to 3

}  // namespace karaoke

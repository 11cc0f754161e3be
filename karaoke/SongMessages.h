// The messages of song playback, by name and value: the play-state messages the song player posts to the
// render panel, which shows the song's state and drives its buttons, and those the song player's status
// relay and the playback worker's results bring to the window that drives playback (the right-hand panel).
// The receivers' tables (renderpanel/RenderDlgMessages.h, rightpanel/RightDlgMessages.h) take these names
// into their own lists, so that each receiver still has one table of its numbers. Any thread.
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

// To the window that drives playback.
constexpr UINT WM_USER_PLAYER_STATUS = WM_USER + 15;     // status, argument
constexpr UINT WM_USER_SONG_TASK_RESULT = WM_USER + 17;  // wParam 0 song, 1 video; lParam result code

}  // namespace karaoke

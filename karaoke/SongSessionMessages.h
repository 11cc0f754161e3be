// The messages the song session's window (CSongSession's mailbox) takes, by name and value: the song
// player's statuses from its status relay, the playback worker's task results and its requests to stop. The
// senders post them from their own threads; the session handles them on the UI thread. Nothing outside the
// program may send them. Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace karaoke {

constexpr UINT WM_USER_PLAYER_STATUS = WM_USER + 15;     // status, argument
constexpr UINT WM_USER_SONG_TASK_RESULT = WM_USER + 17;  // wParam 0 song, 1 video; lParam result code
// Posted by the playback worker: stop the song (wParam 0) or the media file (wParam 1).
constexpr UINT WM_USER_WORKER_STOP_SONG = WM_USER + 2061;

// WM_USER_WORKER_STOP_SONG's wParam: what the worker asks to stop.
constexpr WPARAM kWorkerStopsSong = 0;
constexpr WPARAM kWorkerStopsMedia = 1;

}  // namespace karaoke

// The messages a song download thread (online/KtvDownloadSong) posts to its task's owner window, the song
// session's mailbox in the program: its progress, its end and its failure. Posted from the download thread,
// handled on the owner's UI thread. Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// wParam the task, lParam the percentage (a piece was written); wParam the task, lParam the thread id
// (complete); wParam the task or 0 when stopped by the stop event, lParam the thread id (failed).
constexpr UINT WM_USER_SONG_DL_PROGRESS = WM_USER + 1156;
constexpr UINT WM_USER_SONG_DL_DONE = WM_USER + 1157;
constexpr UINT WM_USER_SONG_DL_FAILED = WM_USER + 1158;

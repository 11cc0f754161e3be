// The lyric messages the lyric parts (the lyric manager, the lyric search, the lyric toolbar) post to the
// song session's window (karaoke/SongSession), and the lyric manager's failure to the window that asked for
// the lyric, by name and value. The receivers' tables take these names into their lists. Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// wParam a heap CString (the receiver frees it): a saved lyric path with lParam 1, or the "Second" mark of a
// failed lookup with lParam 0.
constexpr UINT WM_USER_LYRIC_FOUND = WM_USER + 1990;
// From the lyric toolbar: wParam a heap CString holding a lyric file path (the receiver frees it), lParam 1
// to link it to the current song, 0 to give the song back its saved lyric location.
constexpr UINT WM_USER_LYRIC_RELINK = WM_USER + 1992;
// From the lyric manager to the window that asked for the lyric (the right-hand panel), wParam 0, lParam 0: a
// lyric download timed out, returned nothing or an HTML page.
constexpr UINT WM_USER_LYRIC_DOWNLOAD_FAILED = WM_USER + 1154;

// The messages the lyric parts below the panels post to the tab bar window (CRightMenuDlg), which owns the
// lyric search dialog, by name and value. The tab bar's own table (rightpanel/RightMenuDlgMessages.h) takes
// these names into its list. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace tabbar {

// From the lyric manager: wParam a heap LyricSearchRequest (the receiver frees it).
constexpr UINT WM_USER_OPEN_LYRIC_SEARCH = 0x0400 + 10;
// From the lyric search: close it (the tab bar destroys the dialog and its singleton).
constexpr UINT WM_USER_CLOSE_LYRIC_SEARCH = 0x0400 + 1988;
// From the lyric toolbar: open the lyric search for the current song.
constexpr UINT WM_USER_LYRIC_SEARCH_CURRENT = 0x0400 + 2000;

}  // namespace tabbar

// The messages the tab bar window (CRightMenuDlg) receives, by name and value, and the list of them that
// other processes may send it, which the window registers for its own class. Any thread.
#pragma once

#include <array>

#include "interfaces/TabBarMessages.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"
#include "skin/StaticLink.h"

namespace tabbar {

// +10 WM_USER_OPEN_LYRIC_SEARCH, +1988 WM_USER_CLOSE_LYRIC_SEARCH and +2000 WM_USER_LYRIC_SEARCH_CURRENT
// come from the lyric parts (interfaces/TabBarMessages.h).
constexpr UINT WM_USER_PRESS_SOURCE_TAB = WM_USER + 23;  // wParam 0/1 page choice
using ::WM_USER_LINK_CLICKED;                            // +1987, from a link static with the notify flag

// The command the main window posts it in full mode for the camera page.
constexpr UINT ID_SHOW_CAMERA_SOURCE = 65384;

// What other processes may send it: nothing. Every message above comes from the program's own windows.
constexpr std::array<UINT, 0> kAcceptedFromOutside = {};

}  // namespace tabbar

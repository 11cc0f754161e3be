// The messages the tab bar window (CRightMenuDlg) receives, by name and value, and the list of them that
// other processes may send it, which the window registers for its own class. Any thread.
#pragma once

#include <array>

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace tabbar {

constexpr UINT WM_USER_OPEN_LYRIC_SEARCH = WM_USER + 10;  // wParam a heap lyric search request
constexpr UINT WM_USER_PRESS_SOURCE_TAB = WM_USER + 23;   // wParam 0/1 page choice
constexpr UINT WM_USER_LINK_CLICKED = WM_USER + 1987;     // from a link static with the notify flag
constexpr UINT WM_USER_CLOSE_LYRIC_SEARCH = WM_USER + 1988;
constexpr UINT WM_USER_LYRIC_SEARCH_CURRENT = WM_USER + 2000;

// The command the main window posts it in full mode for the camera page.
constexpr UINT ID_SHOW_CAMERA_SOURCE = 65384;

// What other processes may send it: nothing. Every message above comes from the program's own windows.
constexpr std::array<UINT, 0> kAcceptedFromOutside = {};

}  // namespace tabbar

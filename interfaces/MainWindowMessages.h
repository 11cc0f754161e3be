// The messages parts below the shell post or send to the main window (CVexaDlg), by name and value: the
// settings pages' close, the lyric report's outcome, the effect workers' Flash players and the scene panel's
// move. The main window's own table (shell/MainDlgMessages.h) takes these names into its list. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace mainwnd {

// Posted by the settings pages; the main window destroys the settings dialog and with it the page.
constexpr UINT WM_USER_CLOSE_SETTINGS = 0x0400 + 10;
// Posted after a lyric report: wParam 1 when the exchange ran to its end, else 0.
constexpr UINT WM_USER_FEEDBACK_RESULT = 0x0400 + 133;
// Posted by the scene panel when it moved while visible (the main window checks whether it is docked).
constexpr UINT WM_USER_SCENE_DLG_MOVED = 0x0400 + 1111;
// The effect workers' Flash players, which the main window hosts. Create and get-frame are sent:
// wParam the worker's FlarixRequest, lParam the file name (create) or the RGB24 pixel buffer (get-frame).
constexpr UINT WM_USER_FLARIX_CREATE = 0x0400 + 4099;
constexpr UINT WM_USER_FLARIX_GETFRAME = 0x0400 + 4100;
// Posted; wParam the player.
constexpr UINT WM_USER_FLARIX_CLOSE = 0x0400 + 4101;

}  // namespace mainwnd

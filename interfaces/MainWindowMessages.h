// The messages parts below the shell post or send to the main window (CVexaDlg), by name and value: the
// settings pages' close, the promotion button and the login's messages from the web dialogs, the login dialog
// and the login label, the lyric report's outcome, the effect workers' Flash players, the moves of the
// scene panel and the tab bar window, and the preview's return from its full screen. The main window's own
// table (shell/MainDlgMessages.h) takes these names into its list. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace mainwnd {

// Posted by the settings pages; the main window destroys the settings dialog and with it the page.
constexpr UINT WM_USER_CLOSE_SETTINGS = 0x0400 + 10;
// Posted by the notice fetch and the login web page: wParam non-zero shows the promotion button; lParam a
// heap CString with its address, or null.
constexpr UINT WM_USER_SIGN_SHOW_CONFIG = 0x0400 + 12;
// Posted after a lyric report: wParam 1 when the exchange ran to its end, else 0.
constexpr UINT WM_USER_FEEDBACK_RESULT = 0x0400 + 133;
// Posted by the member notice: the login dialog opens for a member-only feature.
constexpr UINT WM_USER_VIP_LOGIN = 0x0400 + 556;
// Posted by the login dialog on every way out: the main window destroys it.
constexpr UINT WM_USER_CLOSE_LOGIN = 0x0400 + 1071;
// Posted by the tab bar window when it moved while visible (the main window re-checks its docking).
constexpr UINT WM_USER_RIGHTMENU_MOVED = 0x0400 + 112;
// Posted by the scene panel when it moved while visible (the main window checks whether it is docked).
constexpr UINT WM_USER_SCENE_DLG_MOVED = 0x0400 + 1111;
// Posted by the preview when it leaves its full screen, both parameters 0: the main window comes back to the
// user as from the tray (the active window, its tab bar docked beside it).
constexpr UINT WM_USER_BRING_BACK = 0x0400 + 3001;
// The effect workers' Flash players, which the main window hosts. Create and get-frame are sent:
// wParam the worker's FlarixRequest, lParam the file name (create) or the RGB24 pixel buffer (get-frame).
constexpr UINT WM_USER_FLARIX_CREATE = 0x0400 + 4099;
constexpr UINT WM_USER_FLARIX_GETFRAME = 0x0400 + 4100;
// Posted; wParam the player.
constexpr UINT WM_USER_FLARIX_CLOSE = 0x0400 + 4101;
// Posted by the login dialog and the partner-site login: a user logged in. wParam the address of the login
// state's nickname (the sender's), lParam a heap CString with the account ("web" for a partner login), freed
// by the receiver.
constexpr UINT WM_USER_LOGIN_OK = 0x0400 + 10087;
// Posted by the login web page: the user signed out; the main window shows the logged-out look.
constexpr UINT WM_USER_LOGOUT_LOOK = 0x0400 + 10088;
// Posted by the login label on a click, both parameters 0: the main window opens the login dialog.
constexpr UINT WM_USER_SHOW_LOGIN = 0x0400 + 10090;

}  // namespace mainwnd

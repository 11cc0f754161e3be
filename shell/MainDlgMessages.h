// The messages the main window (CVexaDlg) receives and the ones it sends to others, by name and value, and
// the list of them that other processes may send it. Values are fixed: client programs use some of them. The
// names live in a namespace of their own because the same number means something else at other receivers
// (RightDlgMessages.h, RenderDlgMessages.h, RightMenuDlgMessages.h, OtherWindowMessages.h). What parts below
// the shell send it is named in interfaces/MainWindowMessages.h, and the replies of the request task and the
// link fetcher in their own headers; this table takes those names in. Any thread.
#pragma once

#include <array>

#include "interfaces/MainWindowMessages.h"
#include "online/HttpRequestTask.h"
#include "online/ScrollLinkMgr.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace mainwnd {

// To the main window.
constexpr UINT WM_USER_TRAY_NOTIFY = WM_USER + 1;    // wParam icon id, lParam mouse message
constexpr UINT WM_USER_TRAY_ADD = WM_USER + 2;       // posted to itself at initialisation
constexpr UINT WM_USER_RUN_UPDATER = WM_USER + 3;    // from the configuration check
constexpr UINT WM_USER_SHOW_NOTICE = WM_USER + 4;    // wParam heap CString title, lParam heap address
constexpr UINT WM_USER_SHOW_AD_PAGE = WM_USER + 5;   // from itself, timer 1007
constexpr UINT WM_USER_APPBAR_NOTIFY = WM_USER + 6;  // wParam 2 = full-screen notice, lParam on/off
// +10 WM_USER_CLOSE_SETTINGS, from the settings pages (interfaces/MainWindowMessages.h)
// +12 WM_USER_SIGN_SHOW_CONFIG, from the notice fetch and the login web page
// (interfaces/MainWindowMessages.h)
constexpr UINT WM_USER_UPLOAD_RECORDING = WM_USER + 19;  // sent; wParam the sender's wide path
constexpr UINT WM_USER_AD_RECORD = WM_USER + 93;         // wParam heap AdRecord
constexpr UINT WM_USER_AD_TIMERS = WM_USER + 94;         // wParam mini-page ms (0 none), lParam ad page
// +112 WM_USER_RIGHTMENU_MOVED, from the tab bar window (interfaces/MainWindowMessages.h)
// +133 WM_USER_FEEDBACK_RESULT, from the lyric toolbar (interfaces/MainWindowMessages.h)
// +556 WM_USER_VIP_LOGIN, from the member notice, and +1071 WM_USER_CLOSE_LOGIN, from the login dialog
// (interfaces/MainWindowMessages.h)
using ::WM_USER_HTTP_DONE;  // +1073, the request task's reply was read
// +1111 WM_USER_SCENE_DLG_MOVED, from the scene panel (interfaces/MainWindowMessages.h)
constexpr UINT WM_USER_SHOW_SETTINGS = WM_USER + 1120;  // settings on the desktop-lyrics page
using ::WM_USER_SCROLLLINK_FETCHED;                     // +1154, wParam bytes fetched
using ::WM_USER_SCROLLLINK_LINES;                       // +1155, the worker's lines are ready
constexpr UINT WM_USER_QUERY_SOFTMIX = WM_USER + 2013;  // wParam the asking window
// +3001 WM_USER_BRING_BACK, from the preview leaving its full screen (interfaces/MainWindowMessages.h)
// +4099 to +4101 WM_USER_FLARIX_CREATE, _GETFRAME and _CLOSE, from the effect workers
// (interfaces/MainWindowMessages.h)
// +10087 WM_USER_LOGIN_OK and +10088 WM_USER_LOGOUT_LOOK, from the login dialogs and the login web page, and
// +10090 WM_USER_SHOW_LOGIN, from the login label (interfaces/MainWindowMessages.h)

// From the main window to others.
constexpr UINT WM_USER_SOFTMIX_STATE = WM_USER + 555;   // to the asker: wParam software-mixing flag
constexpr UINT WM_USER_INIT_THREAD_QUIT = WM_USER + 7;  // thread message to the init thread

// The messages that another process may send the main window: what client programs send, the copied data
// of a second start or a partner program, and the software-mixing query, which is answered only to a window
// of the asking program (kAnsweredToSender). Every other message above comes from the program's own windows,
// workers and tray icon and is refused from outside, as is every standard message (a WM_CLOSE included).
constexpr std::array<UINT, 2> kAcceptedFromOutside = {
    WM_COPYDATA,
    WM_USER_QUERY_SOFTMIX,
};
constexpr std::array<UINT, 1> kAnsweredToSender = {WM_USER_QUERY_SOFTMIX};
// The program's own messages to the main window, refused from outside.
constexpr std::array<UINT, 26> kRefusedFromOutside = {
    WM_USER_TRAY_NOTIFY,      WM_USER_TRAY_ADD,           WM_USER_RUN_UPDATER,      WM_USER_SHOW_NOTICE,
    WM_USER_SHOW_AD_PAGE,     WM_USER_APPBAR_NOTIFY,      WM_USER_CLOSE_SETTINGS,   WM_USER_SIGN_SHOW_CONFIG,
    WM_USER_UPLOAD_RECORDING, WM_USER_AD_RECORD,          WM_USER_RIGHTMENU_MOVED,  WM_USER_FEEDBACK_RESULT,
    WM_USER_VIP_LOGIN,        WM_USER_CLOSE_LOGIN,        WM_USER_HTTP_DONE,        WM_USER_SCENE_DLG_MOVED,
    WM_USER_SHOW_SETTINGS,    WM_USER_SCROLLLINK_FETCHED, WM_USER_SCROLLLINK_LINES, WM_USER_FLARIX_CREATE,
    WM_USER_FLARIX_GETFRAME,  WM_USER_FLARIX_CLOSE,       WM_USER_LOGIN_OK,         WM_USER_LOGOUT_LOOK,
    WM_USER_SHOW_LOGIN,       WM_USER_BRING_BACK,
};

}  // namespace mainwnd

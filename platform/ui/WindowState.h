// Showing, hiding and enabling windows: ShowWindow with the SW_ commands (WM_SHOWWINDOW, then the change goes
// through SetWindowPos), IsWindowVisible, EnableWindow (WM_ENABLE), IsWindowEnabled, IsIconic, IsZoomed. Call
// the changes from the window's own thread; the queries from any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;

// The lParam of WM_SHOWWINDOW when a window is hidden or shown with its minimised or restored owner.
constexpr LPARAM SW_PARENTCLOSING = 1;
constexpr LPARAM SW_PARENTOPENING = 3;

// Whether the window was visible before the call. Showing a top-level window activates it unless the command
// says otherwise (SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE). Minimised windows keep their rectangle
// and are not drawn; maximising fills the work area. Minimising a top-level window hides the windows it owns
// that were shown (WM_SHOWWINDOW with SW_PARENTCLOSING); restoring it shows them again (SW_PARENTOPENING),
// unless they were shown or hidden meanwhile.
BOOL ShowWindow(HWND hwnd, int command);
// WS_VISIBLE on the window and on every ancestor.
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Whether the window was disabled before the call. Sends WM_ENABLE when the state changes; disabling the
// window that has the focus (or an ancestor of it) takes the focus away.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

namespace ui {

// Whether another program's window is in front and fills the screen (a film, a game, a slide show): what the
// desktop's full-screen notice to app bars reports, for callers that keep quiet meanwhile. Asked of the
// display each time; always FALSE headless, where no other program shows anything. Any thread.
BOOL IsOtherProgramFullScreen();

}  // namespace ui

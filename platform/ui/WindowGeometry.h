// Window geometry: window and client rectangles, coordinate mapping, moving, sizing and z-order
// (SetWindowPos with its WM_WINDOWPOSCHANGING/CHANGED messages; DefWindowProc turns WM_WINDOWPOSCHANGED into
// WM_MOVE and WM_SIZE), and finding the window under a point. The client area is what WM_NCCALCSIZE leaves
// of the window rectangle (NonClient.h has the default frame). Queries from any thread; changes from the
// window's own thread, which receives the messages.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};
using LPWINDOWPOS = WINDOWPOS*;

// WM_NCCALCSIZE with wParam TRUE: rgrc[0] comes as the new window rectangle and goes back as the new client
// rectangle (both in the parent's client coordinates); rgrc[1] and rgrc[2] are the old window and client
// rectangles. With wParam FALSE, lParam is one RECT, turned from window into client rectangle.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};
using LPNCCALCSIZE_PARAMS = NCCALCSIZE_PARAMS*;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set by SetWindowPos in WM_WINDOWPOSCHANGED's flags when the client area kept its size (DefWindowProc then
// sends no WM_SIZE); a changed frame can change the client's size without the window's.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// The window rectangle in screen coordinates.
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
// (0, 0, width, height).
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// Maps points from one window's client coordinates to another's (null: the screen). Returns the horizontal
// offset in the low word and the vertical in the high word; 0 with the error set on a dead window.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Moves and sizes (x, y in the parent's client coordinates; screen for top-level windows), changes the place
// among the siblings (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or the window to go below), shows
// or hides. The window gets WM_WINDOWPOSCHANGING (it may change the WINDOWPOS) and WM_WINDOWPOSCHANGED; moved
// or resized, uncovered areas of the parent and, unless SWP_NOREDRAW, the window itself are invalidated.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);

constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// The deepest visible, enabled-or-not window under a screen point (top-level windows in z-order, then their
// children); null when the point is over no window.
HWND WindowFromPoint(POINT point);
// The direct child of parent under a point in parent's client coordinates (parent itself when no child is
// there; null when the point is outside parent).
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

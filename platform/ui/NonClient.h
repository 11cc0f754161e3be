// The non-client area as DefWindowProc handles it: the default frame (borders for WS_BORDER, WS_DLGFRAME and
// WS_THICKFRAME, a caption bar for WS_CAPTION, client and static edges) given by WM_NCCALCSIZE, its hit test
// (WM_NCHITTEST: caption, buttons, sizing borders), its plain look (WM_NCPAINT, WM_NCACTIVATE), and the
// system commands: SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, and SC_MOVE / SC_SIZE + edge, which run the
// move/size loop (the mouse drags the window until the button comes up; WM_ENTERSIZEMOVE, WM_MOVING or
// WM_SIZING with the proposed rectangle a handler may change, WM_GETMINMAXINFO limits, WM_EXITSIZEMOVE;
// Escape puts the window back). A press on the caption or a sizing border starts the loop. A right-button
// release (client or frame) and the menu key ask for WM_CONTEXTMENU, which goes up from child to parent while
// unanswered. Call on the window's thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

// WM_SIZING wParam and the low bits of SC_SIZE: the edge being dragged.
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// WM_GETMINMAXINFO: the limits a window's size may take while the user drags it.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

// The window rectangle that gives rect as the client rectangle with the default frame of these styles.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
inline BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

namespace ui {

// A top-level window with a caption whose frame and caption the program paints itself, answering
// WM_NCCALCSIZE and WM_NCPAINT (a skin): where the display's window manager draws captions, it is asked to
// draw none around this window, and the window grows by the default frame it was created without, so that
// it has the outer size it has where no window manager draws (the same pixels on every backend). Switching
// it off gives the caption back to the window manager and keeps the size. A window that leaves the
// non-client messages to DefWindowProc then gets the default frame drawn by it: the caption with the title
// and the close box, on every display. Call on the window's thread, before the window is first shown.
void SetFrameDrawnByProgram(HWND hwnd, BOOL drawn);
// Whether SetFrameDrawnByProgram switched it on for the window.
BOOL IsFrameDrawnByProgram(HWND hwnd);

}  // namespace ui

namespace ui::detail {

// The default frame's thickness on each side (none for a captioned top-level window whose caption the
// display's window manager draws, unless decorated is false: then the frame it has without one).
RECT DefaultFrame(DWORD style, DWORD exStyle, bool decorated = true);
// The limits of the window's size: the defaults of its frame and the screen, as its WM_GETMINMAXINFO leaves
// them.
MINMAXINFO QueryMinMax(HWND hwnd);
// DefWindowProc for the non-client messages and WM_SYSCOMMAND (SC_CLOSE excepted); handled is set when the
// message is one of them. Without the window system's lock.
LRESULT DefNonClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

}  // namespace ui::detail

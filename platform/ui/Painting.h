// Painting: update regions (InvalidateRect, InvalidateRgn, ValidateRect, ValidateRgn, RedrawWindow), one
// WM_PAINT per window that waits (retrieved after posted messages and WM_QUIT, before WM_TIMER, for as long
// as its update region is not empty), BeginPaint/EndPaint (WM_ERASEBKGND, PAINTSTRUCT, a DC clipped to the
// update region and to what of the window can be seen) and window DCs (GetDC, GetWindowDC, GetDCEx,
// ReleaseDC). Invalidation works from any thread; BeginPaint, EndPaint, UpdateWindow and the DCs on the
// window's thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;  // TRUE when the background still has to be erased (WM_ERASEBKGND returned 0)
    RECT rcPaint{};
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32]{};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Rectangles and regions in client coordinates; null means the whole client area. erase asks BeginPaint to
// send WM_ERASEBKGND. Areas of a window that is not visible are dropped.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
// The update region's bounds (client coordinates); FALSE when empty. erase: send WM_ERASEBKGND now when it is
// pending (not done here: the flag stays for BeginPaint).
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// SIMPLEREGION/COMPLEXREGION and a copy in region, NULLREGION when empty, ERROR for a dead window.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
// Sends WM_PAINT now when the update region is not empty (children are left to their own WM_PAINT).
BOOL UpdateWindow(HWND hwnd);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// Invalidates or validates the rectangle or region (region wins; both null: the client area), then with
// RDW_UPDATENOW paints the window and its children now. RDW_INTERNALPAINT and RDW_ERASENOW are taken as
// RDW_INVALIDATE and RDW_UPDATENOW.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Validates the update region and returns a DC for painting. WM_NCPAINT (wParam 1: the whole frame) is sent
// first when the frame waits for it, then WM_ERASEBKGND when erasing was asked for (DefWindowProc fills with
// the class background brush). Null for a dead window. Validating the whole window validates its frame too.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;

// A DC over the client area clipped to what can be seen (for null, the screen DC, which reads what the screen
// shows: ScreenPixels.h). With DCX_WINDOW (GetWindowDC) the DC covers the whole window, frame included, in
// window coordinates (origin at its top-left corner; a DCX_INTERSECTRGN/DCX_EXCLUDERGN region is in the same
// coordinates). RDW_FRAME with RDW_INVALIDATE has the frame painted again. Release with ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC hdc);

// Timers on the program's clock (sys::Clock, so tests drive them). A due timer makes the owning thread's
// retrieval return WM_TIMER (wParam = id, lParam = the TIMERPROC or 0) when no posted message waits; at most
// one WM_TIMER per timer is ever pending, and the next period starts when it is retrieved. Several due timers
// come in the order they fell due. A window timer belongs to the window's thread and dies with the window; a
// thread timer (null window) belongs to the calling thread. Call from the owning thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Arms (or re-arms, replacing period and procedure) timer id of the window; periods are clamped to
// USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM. With a null window: a thread timer whose id is chosen here unless
// id names an existing thread timer of this thread. Returns the timer's id (non-zero), 0 on failure
// (ERROR_INVALID_WINDOW_HANDLE, or ERROR_ACCESS_DENIED for another thread's window).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// FALSE when there is no such timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

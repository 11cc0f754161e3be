// Scrolling a window's contents: ScrollWindow and ScrollWindowEx move the pixels of the client area by
// (dx, dy) on the window's surface, move the pending update region with them, optionally move the child
// windows along (SW_SCROLLCHILDREN) and report, and with SW_INVALIDATE invalidate, the area the move left
// without valid pixels. Call from the window's thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
constexpr UINT SW_SMOOTHSCROLL = 0x0010;

// scroll: the part of the client area whose pixels move (null: the whole client area); clip: where moved
// pixels may land and what may be invalidated (null: the whole client area). Both in client coordinates.
// With SW_SCROLLCHILDREN the children whose rectangle meets the scroll rectangle (every child when it is
// null) move by (dx, dy) as well. update and updateRect, when given, receive the area left to repaint
// (update is an existing region that is overwritten). SW_INVALIDATE adds that area to the update region,
// SW_ERASE has it erased first; SW_SMOOTHSCROLL is taken as a plain scroll. Returns NULLREGION,
// SIMPLEREGION or COMPLEXREGION for that area, ERROR for a dead window or a bad region handle.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags);
// ScrollWindowEx with SW_INVALIDATE and SW_ERASE; the children move along when scroll is null.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

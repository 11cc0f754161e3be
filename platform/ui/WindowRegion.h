// Window regions: the part of a window that exists. Outside its region a window is not painted, not hit by
// the mouse (the point goes to what lies below) and shows nothing on the screen. Regions are in window
// coordinates (the window's top-left corner is (0, 0)). Any thread; the repaint runs on the window's thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

// Gives the window a copy of the region and deletes the handle, which the system owns from then on (a null
// region gives the whole window back). With redraw the window is repainted. 0 for a dead window or a
// handle that is not a region (the handle is then left alone).
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window's region into region: SIMPLEREGION, COMPLEXREGION or NULLREGION; ERROR when the window
// has no region (or is dead, or region is not a region handle).
int GetWindowRgn(HWND hwnd, HRGN region);
// The bounds of the window's region; ERROR when it has none.
int GetWindowRgnBox(HWND hwnd, LPRECT rect);

// Keeping a top-level window on the screen. Pure arithmetic on screen rectangles, and the screen's area from
// the display; UI thread for ScreenArea, any thread for the rest.
#pragma once

#include "platform/base/Geometry.h"

// The window moved (never resized) as little as needed to lie inside screen; a window larger than the screen
// keeps its top-left corner on it, so that its caption stays in reach.
CRect KeepOnScreen(const CRect& window, const CRect& screen);

// A window of window's size centred over the rectangle over and kept on screen; centred on the screen when
// over lies wholly off it.
CRect CentreOver(const CRect& window, const CRect& over, const CRect& screen);

// The screen area windows are placed on (the work area of the current display).
CRect ScreenArea();

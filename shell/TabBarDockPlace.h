// Where the tab bar docks beside the main window: top-aligned against the main window's right edge, or
// against its left edge where the right side has no room on the work area, so that a docked tab bar never
// covers the main window. The side it stands on is kept while it fits, so that it does not jump from side to
// side as the main window moves. Where neither side has room for it as the main window stands, the pair has
// to move together: the move of the main window that brings both onto the work area is given with the place.
// Pure arithmetic on screen rectangles; any thread.
#pragma once

#include "platform/base/Geometry.h"

struct TabBarDock {
    bool left = false;  // against the main window's left edge
    CPoint point;       // the tab bar's top-left once the main window has made the move below
    CSize mainMove;  // how far the main window moves so that both lie on the work area; (0, 0) when they do
};

// onLeft: the side the tab bar stands on now.
TabBarDock TabBarDockPlace(const CRect& main, const CSize& bar, const CRect& area, bool onLeft);

// The docking points of a tab bar of that size at the main window's two edges, top-aligned with it.
CPoint TabBarRightPoint(const CRect& main);
CPoint TabBarLeftPoint(const CRect& main, const CSize& bar);

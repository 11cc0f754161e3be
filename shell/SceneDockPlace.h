// Where the scene-effect window docks: bottom-aligned with the main window, against the right edge of the
// main window, or of the tab bar when the tab bar stands docked there, so that the right-hand panel stays in
// view. Where that does not fit on the screen it docks against the left edge of the main window, or of the
// tab bar docked on that side. Where neither
// side has room (a screen narrower than the main window, the tab bar and the panel side by side) it goes to
// the side where it covers less of the main window, the tab bar's side first, moved onto the screen: the
// preview stays in view and the panel covers the far part of the tab bar, below the tab band. Pure
// arithmetic on screen rectangles; any thread.
#pragma once

#include "platform/base/Geometry.h"

// tabBar: the tab bar's rectangle when it shows docked at one of the main window's edges, else null. The
// place for the main window where it stands; always on the screen when the panel is no larger than the
// screen.
CRect SceneDockPlace(const CRect& main, const CRect* tabBar, const CSize& scene, const CRect& screen);

// How far to move the main window sideways (its docked tab bar following it) before the panel docks, so
// that the panel has its room beside the two, or, where the screen is too narrow for that, covers none of
// the main window; negative moves left. 0 when the panel fits as things stand or no move helps. A move
// never takes the main window off the screen, nor a tab bar that was on it.
int SceneDockShift(const CRect& main, const CRect* tabBar, const CSize& scene, const CRect& screen);

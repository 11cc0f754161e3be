// Where the scene-effect window docks: bottom-aligned with the main window, against the right edge of the
// main window, or of the tab bar when the tab bar stands docked there, so that the right-hand panel stays in
// view. Where that does not fit on the screen it docks against the main window's left edge; where neither
// fits it is kept on the screen. Pure arithmetic on screen rectangles; any thread.
#pragma once

#include "platform/base/Geometry.h"

// tabBar: the tab bar's rectangle when it shows docked at the main window's right edge, else null.
CRect SceneDockPlace(const CRect& main, const CRect* tabBar, const CSize& scene, const CRect& screen);

// Keeping a top-level window on the desktop's work area (the screen less the panels a desktop reserves), with
// the frame a window manager draws round it, so that a dialog centred over a window near the screen's edge is
// still seen whole and its caption can be reached. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace ui {

// The top-left corner nearest to wanted at which a window of the given size lies on the work area, its
// window-manager frame included (a window larger than the area keeps its top-left corner on it).
POINT KeepOnWorkArea(HWND hwnd, POINT wanted, SIZE size);

}  // namespace ui

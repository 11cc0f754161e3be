// Private to the X11 backend: Xlib keeps every entry its event queue ever took and never gives one back, so a
// flood of events another client sends (one burst read in at once) would stay in memory for the life of the
// connection. A connection that has taken its events off gives back what lies beyond a small reserve. Call
// with the display locked (XLockDisplay) and its queue empty.
#pragma once

#include <X11/Xlib.h>

namespace ui::detail {

void GiveBackSpareEventRoom(Display* display);

}  // namespace ui::detail

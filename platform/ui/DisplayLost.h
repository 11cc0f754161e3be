// What the program does when its display goes away under it (the X server ended: the user logged out, the
// remote session dropped). The display's windows and connection are gone by then; the program can only save
// what it keeps and end. The shell installs a hook that saves; the display backend runs it once, on the
// thread that found the connection gone, and then ends the process after a line on the console: with exit
// code 0 when a hook ran (the program ended as its session asked), 1 when none is installed (as Xlib would).
// Any thread.
#pragma once

namespace ui {

// The hook may not show anything, nor wait for a thread that shows windows (it may be waiting on the display
// itself). Null: nothing is saved.
using DisplayLostHook = void (*)();
void SetDisplayLostHook(DisplayLostHook hook);

namespace detail {
// Runs the installed hook; false when there is none. Called by the display backend.
bool RunDisplayLostHook();
}  // namespace detail

}  // namespace ui

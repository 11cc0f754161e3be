// What the program does when its display goes away under it (the X server ended: the user logged out, the
// remote session dropped). The display's windows and connection are gone by then; the program can only save
// what it keeps and end. The shell installs a hook that saves; the display backend runs it once, on the
// thread that found the connection gone, and then ends the process with exit code 0 after a line on the
// console. Any thread.
#pragma once

namespace ui {

// The hook may not show anything, nor wait for a thread that shows windows (it may be waiting on the display
// itself). Null: nothing is saved.
using DisplayLostHook = void (*)();
void SetDisplayLostHook(DisplayLostHook hook);

namespace detail {
// Runs the installed hook (nothing when there is none). Called by the display backend.
void RunDisplayLostHook();
}  // namespace detail

}  // namespace ui

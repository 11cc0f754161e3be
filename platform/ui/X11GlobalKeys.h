// Global keys on an X11 display: a GlobalKeySource (GlobalKeys.h) that observes every key pressed on the
// display through the RECORD extension (one connection records, a second one controls the recording) and
// owns a watched combination by grabbing its key on the root window, once for each state of Caps, Num and
// Scroll Lock, so a lock key left on does not let the combination through to another program. A grab
// another program already holds is reported with a Warning. Both connections belong to the source's own
// thread; install it from any thread when the program runs on X11.
#pragma once

namespace ui {

// False when the display cannot be opened or lacks the RECORD extension (the Error line says which);
// global keys then come from nowhere but the headless driver.
[[nodiscard]] bool InstallX11GlobalKeys(const char* displayName);
// Goes back to the headless source, ending the X11 source's thread and releasing its grabs.
void RemoveX11GlobalKeys();

}  // namespace ui

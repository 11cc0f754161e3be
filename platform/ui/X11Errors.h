// Private to platform/ui: the display connections' error handling. The connection's loss ends the process
// through the display-lost hook (EndProcessWhenDisplayLost). Protocol errors on the desktop
// bridges' own display connections (a requestor window that vanished, a tray that went away) on them are
// ignored instead of ending the process, as Xlib's default handler would; errors on other connections go to
// the handler installed before (chained, never replaced), and are ignored when that was Xlib's own. Any
// thread.
#pragma once

#include <X11/Xlib.h>

namespace ui::detail {

void IgnoreX11ErrorsOn(Display* display);
// Makes the loss of any display connection of the process (the server ended) end the process: the
// display-lost hook (DisplayLost.h) runs once, a line goes to the console, and the process ends (exit code 0
// when a hook ran) instead of by Xlib's own exit. Called by whatever opens a connection; the first call
// installs it.
void EndProcessWhenDisplayLost();
// True once a connection was found lost: nothing may touch a display any more (the thread that found it holds
// its lock until the process ends).
bool DisplayIsLost();
void ForgetX11Display(Display* display);
// The code of the last protocol error ignored on a bridge's connection since the previous call (0: none);
// sync the connection first to be sure its replies are in.
unsigned char TakeX11Error(Display* display);

// A desktop bridge's own connection: the display opened with its errors ignored, and a non-blocking pipe
// (wake[0] read, wake[1] write) that wakes the bridge's thread. False, with nothing left open, on failure.
[[nodiscard]] bool OpenBridgeConnection(const char* displayName, Display** display, int wake[2]);

}  // namespace ui::detail

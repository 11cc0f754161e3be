// Private to the X11 backend: how its threads take events off their X connections, and give back the memory
// a flood of them made the process take.
//
// The locking rule of the backend's threads (the event thread, the clipboard's, the tray's, the global keys'
// and the foreign hosts' drainer): a thread that may wait on the X server, in poll() on its socket or for a
// reply, never does so holding the display's user lock (XLockDisplay). The windows' threads, the UI thread
// among them, call into Xlib on the main connection and would wait for that lock for as long as the server
// stays silent, which another client can make forever. No thread takes events in a way that waits:
// XNextEvent, XPeekEvent and XIfEvent wait in Xlib whenever its queue is empty at that moment, and the input
// method's filter or another thread's reply may just have emptied it. TakeEvent only takes what has come.
#pragma once

#include <X11/Xlib.h>

namespace ui::detail {

// The events a connection's thread takes before it turns to its other work again: during a flood the
// requests of the windows' threads are answered between batches, not once the flood is over.
inline constexpr int kEventBatch = 256;

// Takes the next event that has come on the connection, reading what its socket holds once Xlib's queue is
// empty; false when nothing has come. Never waits for the server, and holds no lock when it returns.
[[nodiscard]] bool TakeEvent(Display* display, XEvent* event);

// Xlib keeps every entry its event queue ever took and never gives one back, so a flood of events another
// client sends (read in at once) would stay in memory for the life of the connection. Gives back the
// entries beyond a small reserve, and after a flood the heap's free pages to the system. Call from the
// connection's reading thread once it has taken what had come.
void GiveBackSpareEventRoom(Display* display);

}  // namespace ui::detail

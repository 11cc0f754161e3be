// Sends a client message of 32-bit items, as the journeys' stand-ins for other X clients do: a taskbar asking
// the window manager for a window's state, a tray announcing itself, an embedder telling its client. Any
// thread with its own display connection.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

namespace journeys {

// Sends to window `to`, with the event mask, a message of the given type about window `about`; the items
// not given are zero. The caller flushes.
inline void SendClientMessage(Display* display, Window to, long mask, Window about, Atom type,
                              const std::array<long, 5>& items) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(items.begin(), items.end(), event.xclient.data.l);
    XSendEvent(display, to, False, mask, &event);
}

}  // namespace journeys

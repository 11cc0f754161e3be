// Sends a client message of 32-bit items to an X window: a request to the window manager through the root,
// an XEMBED or tray opcode, a drag-and-drop answer. Any thread that may use the display (the backend's
// connection is made thread-safe with XInitThreads). Xlib's macros clash with names of the window system:
// include this header after every other one.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

namespace ui::x11 {

// Sends to window `to`, with the event mask, a message of the given type about window `about`; the items not
// given are zero. The caller flushes.
inline void SendClientMessage(Display* display, Window to, long mask, Window about, Atom type,
                              const std::array<long, 5>& items) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(items.begin(), items.end(), event.xclient.data.l);
    XSendEvent(display, to, False, mask, &event);
}

}  // namespace ui::x11

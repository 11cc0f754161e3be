// What the journeys read of the window manager's properties on the X server: a window a property names, and
// whether a window manager has taken the root. Any thread with its own display connection.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace journeys {

// The window a property of window names, or None.
inline Window WindowProperty(Display* display, Window window, const char* name) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_WINDOW,
                           &actual, &format, &items, &after, &data) == Success &&
        data) {
        if (format == 32 && items == 1) value = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return value;
}

// Whether a window manager runs: its check window, named on the root, names itself.
inline bool WindowManagerAnswers(Display* display) {
    const Window check = WindowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    return check != None && WindowProperty(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

}  // namespace journeys

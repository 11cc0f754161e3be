// What the journeys read of the window manager's properties on the X server: a window a property names, the
// work area, and whether a window manager has taken the root. Any thread with its own display connection.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "platform/ui/X11Property.h"

namespace journeys {

// The window a property of window names, or None.
inline Window WindowProperty(Display* display, Window window, const char* name) {
    const std::vector<long> value =
        ui::x11::LongsProperty(display, window, XInternAtom(display, name, False), XA_WINDOW, 1);
    return value.empty() ? None : static_cast<Window>(value.front());
}

// The work area the window manager keeps windows on (_NET_WORKAREA of the first desktop): the screen less the
// panels along its edges; the whole screen when the window manager names none.
struct WorkAreaRect {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
};

inline WorkAreaRect WorkArea(Display* display) {
    WorkAreaRect area{0, 0, DisplayWidth(display, DefaultScreen(display)),
                      DisplayHeight(display, DefaultScreen(display))};
    const std::vector<long> values = ui::x11::LongsProperty(
        display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 4);
    if (values.size() == 4) area = WorkAreaRect{values[0], values[1], values[2], values[3]};
    return area;
}

// Whether a window manager runs: its check window, named on the root, names itself.
inline bool WindowManagerAnswers(Display* display) {
    const Window check = WindowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    return check != None && WindowProperty(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

}  // namespace journeys

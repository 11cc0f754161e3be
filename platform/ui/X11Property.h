// Reads a list property of an X window (atoms, windows, cardinals: items of 32 bits) in one round trip. Xlib
// hands such items over as longs, whatever the server's word size. Any thread that may use the display
// (the backend's connection is made thread-safe with XInitThreads). Xlib's macros clash with names of the
// window system: include this header after every other one.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace ui::x11 {

// The first `most` items of window's property of the given type (AnyPropertyType takes any); empty when the
// window has no such property, the property holds items of another size, or the window is gone.
[[nodiscard]] inline std::vector<long> LongsProperty(Display* display, Window window, Atom property,
                                                     Atom type, long most) {
    std::vector<long> values;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data) {
        if (format == 32)
            values.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + items);
        XFree(data);
    }
    return values;
}

// Whether window's list property of the given type (_NET_WM_STATE, _NET_SUPPORTED: XA_ATOM) holds value.
[[nodiscard]] inline bool PropertyHolds(Display* display, Window window, Atom property, Atom type,
                                        unsigned long value, long most = 1024) {
    const std::vector<long> values = LongsProperty(display, window, property, type, most);
    return std::find(values.begin(), values.end(), static_cast<long>(value)) != values.end();
}

}  // namespace ui::x11

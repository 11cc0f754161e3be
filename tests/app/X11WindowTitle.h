// What the program tests read of the program's windows on their own X server: a window's title, and whether
// it is the main window's. Include after every other header (Xlib's macros clash with the window system's
// names).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace apptest {

// The window's _NET_WM_NAME, or an empty text.
inline std::string WindowTitle(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return title;
}

// The main window's caption is the product's name followed by its version; the first-run guide's is the name
// alone.
inline bool IsMainWindowTitle(const std::string& title) {
    return title.rfind("QOVI ", 0) == 0;
}

}  // namespace apptest

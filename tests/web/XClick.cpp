#include "tests/web/XClick.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace webtest {

bool ClickAt(const std::string& display, int x, int y) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension(connection, &event, &error, &major, &minor) != False;
    if (ok) {
        XTestFakeMotionEvent(connection, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(connection, 1, True, CurrentTime);
        XTestFakeButtonEvent(connection, 1, False, CurrentTime);
        XSync(connection, False);
    }
    XCloseDisplay(connection);
    return ok;
}

}  // namespace webtest

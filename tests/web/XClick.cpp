/*
 * Sends synthetic mouse and key input to an X server through the XTEST extension. The public
 * functions differ only in the lambda they hand to WithXTest, which opens the connection, asks for
 * the extension, runs the lambda, then syncs and closes. No state is kept between calls. True
 * means the events were sent, not that a window reacted to them.
 */
#include "tests/web/XClick.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace webtest {

namespace {

// Runs fake on a connection with XTEST and syncs it; false when there is none.
bool WithXTest(const std::string& display, const std::function<bool(Display*)>& fake) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    bool ok = XTestQueryExtension(connection, &event, &error, &major, &minor) != False;
    if (ok) ok = fake(connection);
    XSync(connection, False);
    XCloseDisplay(connection);
    return ok;
}

}  // namespace

bool ClickAt(const std::string& display, int x, int y) {
    return WithXTest(display, [&](Display* connection) {
        // A button event carries no position, so the pointer has to move first; -1 leaves it on
        // its current screen.
        XTestFakeMotionEvent(connection, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(connection, 1, True, CurrentTime);
        XTestFakeButtonEvent(connection, 1, False, CurrentTime);
        return true;
    });
}

bool MoveTo(const std::string& display, int x, int y) {
    return WithXTest(display, [&](Display* connection) {
        XTestFakeMotionEvent(connection, -1, x, y, CurrentTime);
        return true;
    });
}

bool Button(const std::string& display, bool down) {
    return WithXTest(display, [&](Display* connection) {
        XTestFakeButtonEvent(connection, 1, down ? True : False, CurrentTime);
        return true;
    });
}

bool TapKey(const std::string& display, const std::string& keysym) {
    return WithXTest(display, [&](Display* connection) {
        const KeySym symbol = XStringToKeysym(keysym.c_str());
        // A known name can still give code 0 when the keyboard map has no key for it. No Shift is
        // sent, so "A" taps the same key as "a".
        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(connection, symbol) : 0;
        if (code == 0) return false;
        XTestFakeKeyEvent(connection, code, True, CurrentTime);
        XTestFakeKeyEvent(connection, code, False, CurrentTime);
        return true;
    });
}

}  // namespace webtest

/*
 * Opens a connection of its own to an X server and uses it to send hand-made events and to ask
 * about windows. Each request first checks that the connection opened, and does nothing or answers
 * 0 when it did not. SendConfigure only queues its event, so a caller that needs it delivered
 * calls Sync, while SendClientMessages makes its own round trip at the end.
 */
#include "tests/journeys/XStranger.h"

// Xlib's macros clash with the platform's names: after every other header.
#include <X11/Xlib.h>

#include "platform/ui/X11ClientMessage.h"

namespace journeys {
namespace {

Display* Dpy(_XDisplay* display) {
    return reinterpret_cast<Display*>(display);
}

}  // namespace

XStranger::XStranger(const std::string& display)
    : m_display(reinterpret_cast<_XDisplay*>(XOpenDisplay(display.c_str()))) {}

XStranger::~XStranger() {
    if (m_display) XCloseDisplay(Dpy(m_display));
}

void XStranger::SendConfigure(unsigned long window, int x, int y, int width, int height) {
    if (!m_display) return;
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = x;
    event.xconfigure.y = y;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    XSendEvent(Dpy(m_display), window, False, StructureNotifyMask, &event);
}

void XStranger::SendClientMessages(unsigned long window, const std::string& type, long count) {
    if (!m_display) return;
    const Atom atom = XInternAtom(Dpy(m_display), type.c_str(), False);
    // The second item runs through 0 to 15 over and over, so message 17 (i = 16) carries 0 again.
    for (long i = 0; i < count; ++i)
        ui::x11::SendClientMessage(Dpy(m_display), window, NoEventMask, window, atom, {0, i % 16});
    XSync(Dpy(m_display), False);
}

unsigned long XStranger::ParentOf(unsigned long window) {
    if (!m_display) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy(m_display), window, &root, &parent, &children, &count)) return 0;
    // The child list is Xlib's memory and comes with the parent whether wanted or not.
    if (children) XFree(children);
    return parent;
}

unsigned long XStranger::WindowAt(int x, int y) {
    if (!m_display) return 0;
    Display* display = Dpy(m_display);
    Window from = DefaultRootWindow(display);
    Window found = 0;
    // Goes one level down per turn: the place is translated into the current window, and the child
    // lying under it becomes the next one. The last child found is the innermost.
    for (;;) {
        int atX = 0, atY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, DefaultRootWindow(display), from, x, y, &atX, &atY, &child) ||
            child == None)
            return found;
        found = from = child;
    }
}

unsigned long XStranger::SelectionOwner(const std::string& selection) {
    if (!m_display) return 0;
    return XGetSelectionOwner(Dpy(m_display), XInternAtom(Dpy(m_display), selection.c_str(), False));
}

void XStranger::Sync() {
    if (m_display) XSync(Dpy(m_display), False);
}

}  // namespace journeys

/*
 * Fills the whole root window with the bottom colour, then paints the upper band over it, on a
 * display connection opened and closed within the call.
 */
#include "tests/modules/ScreenPainter.h"

#include <X11/Xlib.h>

namespace testing_support {

bool PaintScreenBands(int width, int height, int topHeight, std::uint32_t top, std::uint32_t bottom) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    GC gc = XCreateGC(display, root, 0, nullptr);
    // A 24-bit TrueColor screen takes 0xRRGGBB as its pixel value.
    XSetForeground(display, gc, bottom);
    XFillRectangle(display, root, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSetForeground(display, gc, top);
    // Must follow the full fill, which would otherwise cover it: with height 240 and topHeight
    // 120, rows 0 to 119 change colour.
    XFillRectangle(display, root, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(topHeight));
    // Xlib queues requests, so this waits until the server has processed both fills before the
    // caller goes on to capture.
    XSync(display, False);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return true;
}

}  // namespace testing_support

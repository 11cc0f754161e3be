/*
 * Plays the desktop's notification area over Xlib: Start puts up a strip window, claims the tray
 * selection and hands the display connection to a thread. That thread, in Run, moves each icon
 * window that asks to dock into the next slot of the strip. The list of docked windows is shared
 * between the threads under m_lock, and Icons works out screen places from its length alone.
 */
#include "tests/journeys/DesktopTray.h"

#include <poll.h>

// Xlib's macros clash with the platform's names: after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/ui/X11ClientMessage.h"

namespace journeys {
namespace {

constexpr int kIconSize = 24;
constexpr int kStripWidth = 8 * kIconSize;

Display* Dpy(_XDisplay* display) {
    return reinterpret_cast<Display*>(display);
}

}  // namespace

DesktopTray::~DesktopTray() {
    Stop();
}

// The thread is joined before the connection closes, since Run reads from it until it sees m_stop.
// A second call, as from the destructor, finds nothing left to join or close.
void DesktopTray::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_display) XCloseDisplay(Dpy(m_display));
    m_display = nullptr;
}

bool DesktopTray::Start(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    m_display = reinterpret_cast<_XDisplay*>(display);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    m_left = DisplayWidth(display, screen) - kStripWidth;
    m_top = DisplayHeight(display, screen) - kIconSize;
    m_strip = XCreateSimpleWindow(display, root, m_left, m_top, kStripWidth, kIconSize, 0, 0, 0x303030);
    XSetWindowAttributes attributes{};
    // Set before the window is mapped, so that a window manager neither frames nor moves the strip
    // and m_left and m_top stay true.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, m_strip, CWOverrideRedirect, &attributes);
    XMapWindow(display, m_strip);
    const Atom selection =
        XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
    XSetSelectionOwner(display, selection, m_strip, CurrentTime);
    // Sent once the selection has its owner, so a program that hears of the new tray can look the
    // owner up.
    ui::x11::SendClientMessage(display, root, StructureNotifyMask, root,
                               XInternAtom(display, "MANAGER", False),
                               {CurrentTime, static_cast<long>(selection), static_cast<long>(m_strip)});
    XSync(display, False);
    m_thread = std::thread([this] { Run(); });
    return true;
}

std::vector<Place> DesktopTray::Icons() {
    std::vector<Place> places;
    std::lock_guard<std::mutex> hold(m_lock);
    // On a screen 1280 wide the strip starts at 1088, so the third icon is at 1136.
    for (std::size_t i = 0; i < m_docked.size(); ++i)
        places.push_back(Place{m_left + static_cast<int>(i) * kIconSize, m_top, kIconSize, kIconSize});
    return places;
}

void DesktopTray::Run() {
    Display* display = Dpy(m_display);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom xembed = XInternAtom(display, "_XEMBED", False);
    while (!m_stop) {
        if (!XPending(display)) {
            pollfd waiting{ConnectionNumber(display), POLLIN, 0};
            // The timeout bounds how long Stop waits: setting m_stop does not wake the poll.
            poll(&waiting, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // A dock request: opcode message with SYSTEM_TRAY_REQUEST_DOCK (0) and the icon's window.
        if (event.type != ClientMessage || event.xclient.message_type != opcode ||
            event.xclient.data.l[1] != 0)
            continue;
        const Window icon = static_cast<Window>(event.xclient.data.l[2]);
        std::size_t slot = 0;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Taken before the push, so the first icon gets slot 0, matching its index in Icons.
            slot = m_docked.size();
            m_docked.push_back(icon);
        }
        XReparentWindow(display, icon, m_strip, static_cast<int>(slot) * kIconSize, 0);
        XResizeWindow(display, icon, kIconSize, kIconSize);
        // XEMBED_EMBEDDED_NOTIFY (0), as an embedder tells its client.
        ui::x11::SendClientMessage(display, icon, NoEventMask, icon, xembed,
                                   {CurrentTime, 0, 0, static_cast<long>(m_strip)});
        XMapWindow(display, icon);
        XSync(display, False);
    }
}

}  // namespace journeys

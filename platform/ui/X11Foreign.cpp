#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
// Xlib's macros clash with the window system's names: after every other header.
#include "platform/ui/X11ClientMessage.h"
#include "platform/ui/X11Errors.h"
#include "platform/ui/X11EventQueue.h"
#include "platform/ui/X11Foreign.h"
#include "platform/ui/X11Internals.h"
#include "platform/ui/X11Property.h"

namespace ui::x11 {

namespace {

// The messages of the XEmbed protocol this side sends, and its flags.
constexpr long kEmbeddedNotify = 0;
constexpr long kWindowActivate = 1;
constexpr long kWindowDeactivate = 2;
constexpr long kFocusIn = 4;
constexpr long kFocusOut = 5;
constexpr long kFocusCurrent = 0;
constexpr long kProtocolVersion = 0;
constexpr unsigned long kInfoMapped = 1;

unsigned Extent(LONG from, LONG to) {
    return static_cast<unsigned>(std::max(1, static_cast<int>(to - from)));
}

}  // namespace

std::unique_ptr<ForeignHosts> ForeignHosts::Open(const char* displayName) {
    Display* display = nullptr;
    int wake[2];
    if (!ui::detail::OpenBridgeConnection(displayName, &display, wake)) return nullptr;
    return std::unique_ptr<ForeignHosts>(new ForeignHosts(display, wake));
}

ForeignHosts::ForeignHosts(Display* display, const int wake[2])
    : m_display(display),
      m_xembed(XInternAtom(display, "_XEMBED", False)),
      m_xembedInfo(XInternAtom(display, "_XEMBED_INFO", False)),
      m_wakeRead(wake[0]),
      m_wakeWrite(wake[1]),
      // Drops what comes, as the windows' threads do after their syncs; it waits on the server without a
      // lock held (X11EventQueue.h), and m_mutex is never held by it.
      m_drainer([this] { DrainEvents(); }) {}

ForeignHosts::~ForeignHosts() {
    m_stop.store(true);
    const char byte = 1;
    (void)!write(m_wakeWrite, &byte, 1);
    m_drainer.join();
    close(m_wakeRead);
    close(m_wakeWrite);
    {
        std::lock_guard lock(m_mutex);
        for (auto& [hwnd, host] : m_hosts) ReleaseLocked(host);
        m_hosts.clear();
        XSync(m_display, False);
    }
    ui::detail::ForgetX11Display(m_display);
    XCloseDisplay(m_display);
}

void ForeignHosts::DrainEvents() {
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    while (!m_stop.load()) {
        DropEvents();
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            char bytes[64];
            while (read(m_wakeRead, bytes, sizeof bytes) > 0) {
            }
        }
    }
}

void ForeignHosts::DropEvents() {
    // Both this thread and a window's thread after its sync drop them, so each takes only what is there
    // (X11EventQueue.h): a wait for more, the other having taken the last, would hold the other.
    XEvent event;
    while (ui::detail::TakeEvent(m_display, &event)) {
    }
    ui::detail::GiveBackSpareEventRoom(m_display);
}

void ForeignHosts::Sync() {
    XSync(m_display, False);
    // What the sync read into the queue is dropped here; what comes after it is the drainer's, so that a
    // flood keeps no window's thread dropping.
    XEvent event;
    for (int n = XEventsQueued(m_display, QueuedAlready); n > 0 && ui::detail::TakeEvent(m_display, &event);
         --n) {
    }
    // The drainer gives back the room they took (it has ended once the hosts are going).
    if (m_stop.load()) return;
    const char byte = 1;
    (void)!write(m_wakeWrite, &byte, 1);
}

void ForeignHosts::Send(Window to, long message, long detail, long data1, long data2) {
    SendClientMessage(m_display, to, NoEventMask, to, m_xembed, {CurrentTime, message, detail, data1, data2});
}

bool ForeignHosts::Embed(HWND hwnd, Window client, const HostPlace& place) {
    std::lock_guard lock(m_mutex);
    if (place.top == 0 || m_hosts.count(hwnd) != 0) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, client, &attributes)) return false;
    ui::detail::TakeX11Error(m_display);

    Host host;
    host.client = client;
    host.top = place.top;
    host.rect = place.rect;
    const unsigned width = Extent(place.rect.left, place.rect.right);
    const unsigned height = Extent(place.rect.top, place.rect.bottom);
    host.socket = XCreateWindow(m_display, place.top, place.rect.left, place.rect.top, width, height, 0,
                                CopyFromParent, InputOutput, CopyFromParent, 0, nullptr);
    // Should this process end without giving the window back, the server puts it on the desktop instead of
    // destroying it with the socket.
    XAddToSaveSet(m_display, client);
    XReparentWindow(m_display, client, host.socket, 0, 0);
    XResizeWindow(m_display, client, width, height);
    Send(client, kEmbeddedNotify, 0, static_cast<long>(host.socket), kProtocolVersion);

    // A client that publishes _XEMBED_INFO says whether it wants to be shown; one that does not is shown.
    const std::vector<long> info = LongsProperty(m_display, client, m_xembedInfo, m_xembedInfo, 2);
    const bool mapClient = info.size() < 2 || (static_cast<unsigned long>(info[1]) & kInfoMapped) != 0;
    if (mapClient) XMapWindow(m_display, client);
    if (place.active) Send(client, kWindowActivate, 0);
    host.active = place.active;
    if (place.visible) XMapWindow(m_display, host.socket);
    host.mapped = place.visible;
    Sync();
    if (ui::detail::TakeX11Error(m_display) != 0) {
        // The window went away while it was being taken.
        XDestroyWindow(m_display, host.socket);
        Sync();
        ui::detail::TakeX11Error(m_display);
        return false;
    }
    m_hosts.emplace(hwnd, host);
    return true;
}

void ForeignHosts::Place(HWND hwnd, const HostPlace& place) {
    std::lock_guard lock(m_mutex);
    auto it = m_hosts.find(hwnd);
    if (it == m_hosts.end()) return;
    Host& host = it->second;
    bool changed = false;
    if (place.top != 0 && place.top != host.top) {
        // The top-level window got a new X window (its visual or kind changed): the socket moves into it.
        XReparentWindow(m_display, host.socket, place.top, place.rect.left, place.rect.top);
        host.top = place.top;
        changed = true;
    }
    const RECT& r = place.rect;
    if (r.left != host.rect.left || r.top != host.rect.top || r.right != host.rect.right ||
        r.bottom != host.rect.bottom) {
        XMoveResizeWindow(m_display, host.socket, r.left, r.top, Extent(r.left, r.right),
                          Extent(r.top, r.bottom));
        XResizeWindow(m_display, host.client, Extent(r.left, r.right), Extent(r.top, r.bottom));
        host.rect = r;
        changed = true;
    }
    if (place.visible != host.mapped) {
        if (place.visible) {
            XMapWindow(m_display, host.socket);
        } else {
            XUnmapWindow(m_display, host.socket);
        }
        host.mapped = place.visible;
        changed = true;
    }
    if (place.active != host.active) {
        Send(host.client, place.active ? kWindowActivate : kWindowDeactivate, 0);
        host.active = place.active;
        changed = true;
    }
    if (changed) Sync();
}

void ForeignHosts::Focus(HWND hwnd, bool focused) {
    std::lock_guard lock(m_mutex);
    auto it = m_hosts.find(hwnd);
    if (it == m_hosts.end()) return;
    if (focused) {
        Send(it->second.client, kFocusIn, kFocusCurrent);
    } else {
        Send(it->second.client, kFocusOut, 0);
    }
    Sync();
}

void ForeignHosts::ReleaseLocked(Host& host) {
    XUnmapWindow(m_display, host.client);
    XReparentWindow(m_display, host.client, DefaultRootWindow(m_display), 0, 0);
    XRemoveFromSaveSet(m_display, host.client);
    XDestroyWindow(m_display, host.socket);
}

void ForeignHosts::Release(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    auto it = m_hosts.find(hwnd);
    if (it == m_hosts.end()) return;
    ReleaseLocked(it->second);
    m_hosts.erase(it);
    Sync();
    ui::detail::TakeX11Error(m_display);
}

std::vector<HWND> ForeignHosts::Hosts() const {
    std::lock_guard lock(m_mutex);
    std::vector<HWND> hosts;
    for (const auto& [hwnd, host] : m_hosts) hosts.push_back(hwnd);
    return hosts;
}

}  // namespace ui::x11

namespace ui {

namespace {

x11::HostPlace PlaceOf(const X11Backend& backend, HWND host) {
    x11::HostPlace place;
    const HWND top = GetAncestor(host, GA_ROOT);
    RECT topRect{}, client{};
    POINT origin{};
    if (!top || !GetWindowRect(top, &topRect) || !GetClientRect(host, &client) ||
        !ClientToScreen(host, &origin))
        return place;
    place.top = static_cast<Window>(backend.XWindowOf(top));
    const LONG x = origin.x - topRect.left, y = origin.y - topRect.top;
    place.rect = RECT{x, y, x + client.right, y + client.bottom};
    place.visible = IsWindowVisible(host) && !IsIconic(top);
    place.active = GetActiveWindow() == top;
    return place;
}

}  // namespace

bool X11Backend::EmbedForeign(HWND host, unsigned long foreignWindow) {
    const HWND top = GetAncestor(host, GA_ROOT);
    if (!top) return false;
    // A top-level window gets its X window when the backend first hears of it.
    if (XWindowOf(top) == 0) WindowChanged(top);
    std::shared_ptr<x11::ForeignHosts> foreign;
    {
        std::lock_guard lock(m->mutex);
        if (m->Gone()) return false;
        if (!m->foreign) m->foreign = x11::ForeignHosts::Open(DisplayString(m->display));
        foreign = m->foreign;
    }
    if (!foreign) return false;
    // The socket goes inside the top-level window's X window: the server must have made it first.
    Sync();
    return foreign->Embed(host, static_cast<Window>(foreignWindow), PlaceOf(*this, host));
}

void X11Backend::ForeignFocus(HWND host, bool focused) {
    std::shared_ptr<x11::ForeignHosts> foreign;
    {
        std::lock_guard lock(m->mutex);
        foreign = m->foreign;
    }
    if (foreign) foreign->Focus(host, focused);
}

void X11Backend::ForeignReleased(HWND host) {
    std::shared_ptr<x11::ForeignHosts> foreign;
    {
        std::lock_guard lock(m->mutex);
        foreign = m->foreign;
    }
    if (foreign) foreign->Release(host);
}

void X11Backend::PlaceForeignHosts() {
    std::shared_ptr<x11::ForeignHosts> foreign;
    {
        std::lock_guard lock(m->mutex);
        if (m->Gone()) return;
        foreign = m->foreign;
    }
    if (!foreign) return;
    // Any change may move or hide a host: its own, or one of an ancestor that the host is not told of.
    for (HWND host : foreign->Hosts()) {
        if (IsWindow(host)) foreign->Place(host, PlaceOf(*this, host));
    }
}

}  // namespace ui

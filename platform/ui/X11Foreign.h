// Private to the X11 backend: the embedder's side of XEmbed for host child windows (ForeignWindow.h). Each
// host gets a socket, an X window of ours inside its top-level window's X window at the host's place, and
// the foreign window is reparented into it. All requests go through a connection of its own whose protocol
// errors are ignored: the foreign program may close its window at any moment, and a request for a window
// that is gone must not end this process. Any other client may send events to the sockets, which the server
// then delivers to this connection (their maker): a thread of its own takes them off as they come and drops
// them, so that none piles up in Xlib's queue. Any thread; calls are serialised.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/WinTypes.h"

// Xlib's macros clash with the window system's names: include this header after every other one.
#include <X11/Xlib.h>

namespace ui::x11 {

// Where a host shows: its top-level window's X window, its client area in that window's coordinates,
// whether it and every ancestor are visible, and whether its top-level window is the active one.
struct HostPlace {
    Window top = 0;
    RECT rect{};
    bool visible = false;
    bool active = false;
};

class ForeignHosts {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<ForeignHosts> Open(const char* displayName);
    // Gives every foreign window back to the desktop.
    ~ForeignHosts();
    ForeignHosts(const ForeignHosts&) = delete;
    ForeignHosts& operator=(const ForeignHosts&) = delete;

    // False when the window does not exist (or vanished while it was being taken).
    bool Embed(HWND host, Window client, const HostPlace& place);
    void Place(HWND host, const HostPlace& place);
    void Focus(HWND host, bool focused);
    void Release(HWND host);
    std::vector<HWND> Hosts() const;

private:
    struct Host {
        Window socket = 0;
        Window client = 0;
        Window top = 0;
        RECT rect{};
        bool mapped = false;
        bool active = false;
    };

    ForeignHosts(Display* display, const int wake[2]);
    // Takes every event off the connection and drops it: nothing here waits for one.
    void DropEvents();
    void DrainEvents();
    // XSync, and the events it read dropped.
    void Sync();
    void Send(Window to, long message, long detail, long data1 = 0, long data2 = 0);
    void ReleaseLocked(Host& host);

    Display* m_display;
    Atom m_xembed;
    Atom m_xembedInfo;
    mutable std::mutex m_mutex;
    std::unordered_map<HWND, Host> m_hosts;
    int m_wakeRead;
    int m_wakeWrite;
    std::atomic<bool> m_stop{false};
    std::thread m_drainer;
};

}  // namespace ui::x11

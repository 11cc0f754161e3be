#include "platform/ui/X11Tray.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WindowMessages.h"

// Last: Xlib's macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/ui/X11ClientMessage.h"
#include "platform/ui/X11Errors.h"
#include "platform/ui/X11EventQueue.h"

using ui::detail::UiLock;

namespace {

constexpr auto kCommandTimeout = std::chrono::milliseconds(1500);
constexpr int kIconSize = 24;
constexpr long kRequestDock = 0;
constexpr long kBeginMessage = 1;
constexpr long kCancelMessage = 2;
// How long a balloon stays, in milliseconds (the shortest time the notification area grants).
constexpr long kBalloonTime = 10000;

using IconKey = std::pair<HWND, UINT>;

class X11TrayBackend : public ui::TrayBackend {
public:
    X11TrayBackend(Display* display, int wakeRead, int wakeWrite)
        : m_display(display), m_wakeRead(wakeRead), m_wakeWrite(wakeWrite) {
        const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
        m_traySelection = XInternAtom(display, selection.c_str(), False);
        m_opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
        m_manager = XInternAtom(display, "MANAGER", False);
        m_xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
        m_netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(display, "UTF8_STRING", False);
        m_messageData = XInternAtom(display, "_NET_SYSTEM_TRAY_MESSAGE_DATA", False);
        // A tray manager that starts later announces itself on the root window.
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
        XFlush(display);
        // The connection's only user; it waits on the server without a lock held (X11EventQueue.h).
        m_thread = std::thread([this] { Run(); });
    }

    ~X11TrayBackend() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        Wake();
        m_thread.join();
        for (const auto& entry : m_windows) XDestroyWindow(m_display, entry.second);
        XCloseDisplay(m_display);
        ui::detail::ForgetX11Display(m_display);
        close(m_wakeRead);
        close(m_wakeWrite);
    }

    bool Show(const ui::TrayIconState& icon) override {
        // The icon is drawn here, on the caller's thread, which is the one that uses it.
        std::vector<std::uint32_t> picture = ui::TrayIconPicture(icon.icon, kIconSize);
        Call([this, icon, picture = std::move(picture)] { ShowOnThread(icon, picture); });
        return true;
    }

    void Remove(HWND window, UINT id) override {
        Call([this, window, id] { RemoveOnThread(IconKey{window, id}); });
    }

    // A tray manager owns the screen's _NET_SYSTEM_TRAY_S selection.
    bool AreaPresent() override {
        bool present = false;
        Call([this, &present] { present = XGetSelectionOwner(m_display, m_traySelection) != None; });
        return present;
    }

private:
    // Runs work on the event thread and waits for it (the display is used by that thread only).
    void Call(std::function<void()> work) {
        // Set on the event thread outside the lock; the notify that follows is under it.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::unique_lock lock(m_mutex);
        m_commands.push_back([work = std::move(work), done] {
            work();
            *done = true;
        });
        lock.unlock();
        Wake();
        lock.lock();
        m_finished.wait_for(lock, kCommandTimeout, [&] { return *done || m_stopping; });
    }

    void Wake() const {
        const char byte = 1;
        (void)!write(m_wakeWrite, &byte, 1);
    }

    void Run() {
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        for (;;) {
            if (!XPending(m_display)) poll(fds, 2, -1);
            char drain[64];
            while (read(m_wakeRead, drain, sizeof(drain)) > 0) {
            }
            std::deque<std::function<void()>> commands;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping) return;
                commands.swap(m_commands);
            }
            for (auto& command : commands) command();
            if (!commands.empty()) {
                XFlush(m_display);
                std::lock_guard lock(m_mutex);
                m_finished.notify_all();
            }
            XEvent event;
            int taken = 0;
            while (taken < ui::detail::kEventBatch && ui::detail::TakeEvent(m_display, &event)) {
                Handle(event);
                ++taken;
            }
            if (taken < ui::detail::kEventBatch) ui::detail::GiveBackSpareEventRoom(m_display);
        }
    }

    void ShowOnThread(const ui::TrayIconState& icon, const std::vector<std::uint32_t>& picture) {
        const IconKey key{icon.window, icon.id};
        auto it = m_windows.find(key);
        if (it == m_windows.end()) {
            const Window window =
                XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, kIconSize, kIconSize, 0,
                                    BlackPixel(m_display, DefaultScreen(m_display)),
                                    WhitePixel(m_display, DefaultScreen(m_display)));
            XSelectInput(m_display, window, ButtonPressMask | ButtonReleaseMask | ExposureMask);
            // The tray sizes the icon from its hints: without them some trays give it a sliver.
            XSizeHints size{};
            size.flags = PMinSize | PBaseSize;
            size.min_width = size.base_width = kIconSize;
            size.min_height = size.base_height = kIconSize;
            XSetWMNormalHints(m_display, window, &size);
            // XEmbed version 0, mapped.
            const long info[2] = {0, 1};
            XChangeProperty(m_display, window, m_xembedInfo, m_xembedInfo, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(info), 2);
            it = m_windows.emplace(key, window).first;
            m_keys[window] = key;
            Dock(window);
        }
        const std::string tip = text::WideToUtf8(icon.tip);
        XChangeProperty(m_display, it->second, m_netWmName, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(tip.data()), static_cast<int>(tip.size()));
        m_pictures[it->second] = picture;
        Draw(it->second);
        ShowBalloon(it->second, icon);
    }

    // Puts the icon's picture on its window. Only true-colour displays are drawn on; on others the window
    // keeps its plain background. Synchronised, so that the pixels are there when the change returns.
    void Draw(Window window) {
        const auto it = m_pictures.find(window);
        if (it == m_pictures.end() || it->second.size() != static_cast<std::size_t>(kIconSize) * kIconSize)
            return;
        const int screen = DefaultScreen(m_display);
        Visual* visual = DefaultVisual(m_display, screen);
        if (visual->c_class != TrueColor) return;
        XImage* image =
            XCreateImage(m_display, visual, static_cast<unsigned>(DefaultDepth(m_display, screen)), ZPixmap,
                         0, nullptr, kIconSize, kIconSize, 32, 0);
        if (image == nullptr) return;
        image->data =
            static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line), kIconSize));
        if (image->data == nullptr) {
            XDestroyImage(image);
            return;
        }
        const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
        for (int y = 0; y < kIconSize; ++y) {
            for (int x = 0; x < kIconSize; ++x) {
                const std::uint32_t rgb = it->second[static_cast<std::size_t>(y * kIconSize + x)];
                XPutPixel(image, x, y, red.Place(rgb >> 16) | green.Place(rgb >> 8) | blue.Place(rgb));
            }
        }
        GC gc = XCreateGC(m_display, window, 0, nullptr);
        XPutImage(m_display, window, gc, image, 0, 0, 0, 0, kIconSize, kIconSize);
        XFreeGC(m_display, gc);
        XDestroyImage(image);  // frees the pixels too
        XSync(m_display, False);
    }

    // One colour channel of a true-colour visual: where its bits lie in a pixel.
    struct Channel {
        explicit Channel(unsigned long channelMask) : mask(channelMask) {
            unsigned long rest = channelMask;
            while (rest != 0 && !(rest & 1)) {
                rest >>= 1;
                ++shift;
            }
            while (rest & 1) {
                rest >>= 1;
                ++bits;
            }
        }
        // The channel's 8-bit value (the low byte of value) in its place.
        unsigned long Place(std::uint32_t value) const {
            const unsigned long v = value & 0xFFu;
            const unsigned long scaled = bits >= 8 ? v << (bits - 8) : v >> (8 - bits);
            return (scaled << shift) & mask;
        }
        unsigned long mask;
        int shift = 0;
        int bits = 0;
    };

    // A balloon is a tray message: its title and text on two lines. An empty text takes the shown one away.
    void ShowBalloon(Window window, const ui::TrayIconState& icon) {
        Balloon& balloon = m_balloons[window];
        std::string text;
        if (!icon.balloonText.empty()) {
            text = icon.balloonTitle.empty() ? text::WideToUtf8(icon.balloonText)
                                             : text::WideToUtf8(icon.balloonTitle + L"\n" + icon.balloonText);
        }
        if (text == balloon.text) return;
        const Window manager = XGetSelectionOwner(m_display, m_traySelection);
        if (manager == None) return;
        if (balloon.id != 0) SendOpcode(manager, window, kCancelMessage, balloon.id, 0, 0);
        balloon = Balloon{text, 0};
        if (text.empty()) return;
        balloon.id = ++m_nextBalloon;
        SendOpcode(manager, window, kBeginMessage, kBalloonTime, static_cast<long>(text.size()), balloon.id);
        // The text follows in pieces of 20 bytes.
        for (std::size_t at = 0; at < text.size(); at += 20) {
            XEvent piece{};
            piece.xclient.type = ClientMessage;
            piece.xclient.window = window;
            piece.xclient.message_type = m_messageData;
            piece.xclient.format = 8;
            std::memcpy(piece.xclient.data.b, text.data() + at, std::min<std::size_t>(20, text.size() - at));
            XSendEvent(m_display, manager, False, NoEventMask, &piece);
        }
    }

    // An opcode message to the tray about one icon window.
    void SendOpcode(Window manager, Window window, long opcode, long a, long b, long c) {
        ui::x11::SendClientMessage(m_display, manager, NoEventMask, window, m_opcode,
                                   {CurrentTime, opcode, a, b, c});
    }

    void RemoveOnThread(const IconKey& key) {
        const auto it = m_windows.find(key);
        if (it == m_windows.end()) return;
        m_keys.erase(it->second);
        m_balloons.erase(it->second);
        m_pictures.erase(it->second);
        XDestroyWindow(m_display, it->second);
        m_windows.erase(it);
    }

    // Asks the tray manager, when there is one, to embed the window.
    void Dock(Window window) {
        const Window manager = XGetSelectionOwner(m_display, m_traySelection);
        if (manager == None) return;
        ui::x11::SendClientMessage(m_display, manager, NoEventMask, manager, m_opcode,
                                   {CurrentTime, kRequestDock, static_cast<long>(window)});
    }

    void Handle(const XEvent& event) {
        switch (event.type) {
            case ClientMessage:
                if (event.xclient.message_type == m_manager &&
                    static_cast<Atom>(event.xclient.data.l[1]) == m_traySelection) {
                    for (const auto& entry : m_windows) Dock(entry.second);
                    XFlush(m_display);
                }
                break;
            case ButtonPress:
            case ButtonRelease:
                Click(event.xbutton);
                break;
            case Expose:
                if (event.xexpose.count == 0) Draw(event.xexpose.window);
                break;
            default:
                break;
        }
    }

    void Click(const XButtonEvent& button) {
        const auto it = m_keys.find(button.window);
        if (it == m_keys.end()) return;
        const bool left = button.button == Button1;
        const bool right = button.button == Button3;
        if (!left && !right) return;
        UINT message = 0;
        if (button.type == ButtonPress) {
            message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            // A second press of the same button soon enough is a double click.
            const bool doubled = m_lastPressWindow == button.window && m_lastPressButton == button.button &&
                                 button.time - m_lastPressTime <= GetDoubleClickTime() && !m_lastWasDouble;
            if (doubled) message += 2;
            m_lastWasDouble = doubled;
            m_lastPressWindow = button.window;
            m_lastPressButton = button.button;
            m_lastPressTime = button.time;
        } else {
            message = left ? WM_LBUTTONUP : WM_RBUTTONUP;
        }
        {
            // Where the click was, for the menu the program shows at the cursor.
            UiLock lock;
            lock.State().Input().cursorPos = POINT{button.x_root, button.y_root};
        }
        (void)ui::NotifyTrayIcon(it->second.first, it->second.second, message);
    }

    Display* m_display;
    int m_wakeRead;
    int m_wakeWrite;
    Atom m_traySelection = None;
    Atom m_opcode = None;
    Atom m_manager = None;
    Atom m_xembedInfo = None;
    Atom m_netWmName = None;
    Atom m_utf8 = None;
    Atom m_messageData = None;
    std::thread m_thread;
    // Used by the event thread only.
    std::map<IconKey, Window> m_windows;
    std::map<Window, IconKey> m_keys;
    struct Balloon {
        std::string text;
        long id = 0;
    };
    std::map<Window, Balloon> m_balloons;
    std::map<Window, std::vector<std::uint32_t>> m_pictures;
    long m_nextBalloon = 0;
    Window m_lastPressWindow = None;
    unsigned int m_lastPressButton = 0;
    Time m_lastPressTime = 0;
    bool m_lastWasDouble = false;

    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::deque<std::function<void()>> m_commands;
    bool m_stopping = false;
};

}  // namespace

namespace ui {

bool InstallX11TrayBackend(const char* displayName) {
    Display* display = nullptr;
    int wake[2];
    if (!detail::OpenBridgeConnection(displayName, &display, wake)) return false;
    SetTrayBackend(std::make_unique<X11TrayBackend>(display, wake[0], wake[1]));
    return true;
}

}  // namespace ui

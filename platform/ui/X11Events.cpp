// The X11 backend's event translation: X events become the window system's raw input (cooked by the
// receiving thread, CookedInput.h) and repaints, run on the event thread (or a test's thread through
// X11Backend::HandleEvent).
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/ui/CookedInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/X11Dnd.h"
#include "platform/ui/X11Internals.h"
#include "platform/ui/X11Keys.h"
#include "platform/ui/X11Property.h"

using ui::detail::UiLock;

namespace ui {

namespace {

// A point of the X window in screen coordinates as the window system places the window.
POINT ScreenPoint(HWND hwnd, int x, int y) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return POINT{rect.left + x, rect.top + y};
}

void MovePointer(HWND hwnd, int x, int y) {
    detail::QueuePointerMove(ScreenPoint(hwnd, x, y));
}

// Whether the window shows a picture of its own (UpdateLayeredWindow) rather than what it paints.
bool ShowsOwnPicture(HWND hwnd) {
    UiLock lock(hwnd);
    detail::WindowRecord* record = lock.Window();
    return record && detail::IsLayered(*record) && record->layeredPicture;
}

// Has the window paint an area of its X window again. The X window takes in the whole window, frame
// included, while the window repaints in client coordinates: the area is moved by the frame, and where it
// reaches into the frame the frame is painted again too. An area that lies in the frame alone (a strip
// along the right or bottom edge) would otherwise fall outside the client area and never be painted, and
// whatever had covered it would stay on the screen.
void RepaintExposed(HWND hwnd, const RECT& area) {
    RECT frame{};
    SIZE size{};
    {
        UiLock lock(hwnd);
        detail::WindowRecord* record = lock.Window();
        if (!record) return;
        frame = record->frame;
        size = SIZE{record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    }
    const bool inClient = area.left >= frame.left && area.top >= frame.top &&
                          area.right <= size.cx - frame.right && area.bottom <= size.cy - frame.bottom;
    RECT client = area;
    detail::ShiftRect(client, -frame.left, -frame.top);
    RedrawWindow(hwnd, &client, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (inClient ? 0 : RDW_FRAME));
}

void OnButton(const XButtonEvent& e, HWND hwnd, bool press) {
    MovePointer(hwnd, e.x, e.y);
    switch (e.button) {
        case Button1:
            detail::QueueButton(0, press);
            break;
        case Button2:
            detail::QueueButton(2, press);
            break;
        case Button3:
            detail::QueueButton(1, press);
            break;
        case Button4:
        case Button5:
            // The wheel arrives as presses (and releases, which say nothing more).
            if (press) detail::QueueWheel(e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA);
            break;
        default:
            break;
    }
}

// What a key press types: its keysym, and the text the input method committed for it (empty without one).
struct Typed {
    KeySym keysym = NoSymbol;
    std::string utf8;
};

Typed LookUp(X11Backend::Impl& m, HWND hwnd, XKeyEvent& e) {
    Typed typed;
    std::lock_guard lock(m.mutex);  // the context lives as long as its window's entry
    auto it = m.windows.find(hwnd);
    XIC ic = it == m.windows.end() ? nullptr : it->second.ic;
    if (!ic) {
        char bytes[16];
        XLookupString(&e, bytes, sizeof bytes, &typed.keysym, nullptr);
        return typed;
    }
    std::vector<char> bytes(64);
    Status status = 0;
    int n = Xutf8LookupString(ic, &e, bytes.data(), static_cast<int>(bytes.size()), &typed.keysym, &status);
    if (status == XBufferOverflow) {
        bytes.resize(static_cast<std::size_t>(n));
        n = Xutf8LookupString(ic, &e, bytes.data(), n, &typed.keysym, &status);
    }
    if (status != XLookupKeySym && status != XLookupBoth) typed.keysym = NoSymbol;
    if ((status == XLookupChars || status == XLookupBoth) && n > 0)
        typed.utf8.assign(bytes.data(), static_cast<std::size_t>(n));
    return typed;
}

// The committed text as the UTF-16 units WM_CHAR carries (a character beyond the Basic Multilingual Plane
// as its surrogate pair), without the control characters keys like Delete put in it.
std::wstring CharUnits(const std::string& utf8) {
    std::wstring units;
    for (const char16_t unit : text::WideToUtf16(text::Utf8ToWide(utf8))) {
        if (unit >= 0x20 && unit != 0x7F) units.push_back(static_cast<wchar_t>(unit));
    }
    return units;
}

void OnKey(X11Backend::Impl& m, HWND hwnd, XKeyEvent e, bool press) {
    const int vk = m.keys.VirtualKey(e.keycode, e.state);
    if (!press) {
        if (vk) detail::QueueKey(vk, false);
        return;
    }
    const Typed typed = LookUp(m, hwnd, e);
    if (vk) detail::QueueKey(vk, true);
    // TranslateMessage types the characters of the common layout from the key; what the X keyboard types
    // beyond that (another layout, dead keys, symbols of keys without a code) goes as WM_CHAR here, and so
    // does what the input method composed (no keysym of its own) or what the key table cannot name.
    const bool ctrl = (e.state & ControlMask) != 0;
    const bool alt = (e.state & Mod1Mask) != 0;
    if (ctrl || alt) return;
    const wchar_t ch = x11::CharOfKeysym(typed.keysym);
    if (!ch) {
        const std::wstring units = CharUnits(typed.utf8);
        for (const wchar_t unit : units) detail::QueueChar(unit);
        return;
    }
    const wchar_t translated =
        vk ? detail::CharOfKey(vk, (e.state & ShiftMask) != 0, false, (e.state & LockMask) != 0) : 0;
    if (ch != translated) detail::QueueChar(ch);
}

void ReleaseKeysLetGoElsewhere(X11Backend::Impl& m) {
    m.MayWait();
    char keymap[32] = {};
    XQueryKeymap(m.display, keymap);
    m.Wake();  // the reply may have brought events along
    bool down[256] = {};
    for (unsigned code = 0; code < 256; ++code) {
        if (!(keymap[code / 8] & (1 << (code % 8)))) continue;
        const int vk = m.keys.VirtualKey(code, 0);
        if (vk > 0 && vk < 256) down[vk] = true;
    }
    detail::ReleaseKeysNotDown(down);
}

// Tells the window's input context whether the keyboard focus is in its window.
void FocusContext(X11Backend::Impl& m, HWND hwnd, bool in) {
    std::lock_guard lock(m.mutex);
    auto it = m.windows.find(hwnd);
    if (it == m.windows.end() || !it->second.ic) return;
    in ? XSetICFocus(it->second.ic) : XUnsetICFocus(it->second.ic);
}

// The state the window manager gave the window in its WM_STATE property (IconicState, NormalState), or
// WithdrawnState when it gave none.
long WmStateOf(X11Backend::Impl& m, Window window) {
    m.MayWait();
    const std::vector<long> state =
        x11::LongsProperty(m.display, window, m.atoms.wmState, m.atoms.wmState, 2);
    return state.empty() ? WithdrawnState : state.front();
}

// Whether the owner, or its owner in turn, is off the screen as the display last told us (iconified or not
// mapped): the window manager's iconify of the owner may be read before the owner's window has heard of it.
// With Impl::mutex held.
bool OwnerAway(const X11Backend::Impl& m, HWND owner) {
    for (int depth = 0; owner && depth < 8; ++depth) {
        const auto it = m.windows.find(owner);
        if (it == m.windows.end()) return false;
        if (it->second.iconic || !it->second.mapped) return true;
        owner = it->second.owner;
    }
    return false;
}

// A window manager that did not focus an owned window when it mapped or raised it (its owner has the focus)
// marks it as asking for attention, and a taskbar then shows it flashing, with a button of its own. The
// program's owned windows have no taskbar button and go with their owner: the mark is taken off again.
void CalmOwnedWindow(X11Backend::Impl& m, HWND hwnd, Window window) {
    m.MayWait();
    const bool demands = x11::PropertyHolds(m.display, window, m.atoms.netWmState, XA_ATOM,
                                            m.atoms.netWmStateDemandsAttention, 64);
    m.Wake();  // the reply may have brought events along
    if (!demands) return;
    std::lock_guard lock(m.mutex);
    const auto it = m.windows.find(hwnd);
    if (it == m.windows.end() || !it->second.owner || m.Gone()) return;
    // _NET_WM_STATE_REMOVE (0), from a normal application (1).
    x11::AskWindowManager(m, window, m.atoms.netWmState,
                          {0, static_cast<long>(m.atoms.netWmStateDemandsAttention), 0, 1});
    XFlush(m.display);
}

// Keeps the latest server time the events tell.
void NoteServerTime(X11Backend::Impl& m, const XEvent& event) {
    Time time = CurrentTime;
    switch (event.type) {
        case KeyPress:
        case KeyRelease:
            time = event.xkey.time;
            break;
        case ButtonPress:
        case ButtonRelease:
            time = event.xbutton.time;
            break;
        case MotionNotify:
            time = event.xmotion.time;
            break;
        case EnterNotify:
        case LeaveNotify:
            time = event.xcrossing.time;
            break;
        case PropertyNotify:
            time = event.xproperty.time;
            break;
        default:
            return;
    }
    // Server times wrap after 49 days: a time far below the last one is a newer one.
    const Time last = m.serverTime.load();
    if (time != CurrentTime && (time > last || last - time > 0x7FFFFFFFul)) m.serverTime.store(time);
}

// The window manager put its frame's extents on the window: kept for placing windows on the work area.
void ReadFrameExtents(X11Backend::Impl& m, HWND hwnd, Window window) {
    m.MayWait();
    // Left, right, top, bottom.
    const std::vector<long> v =
        x11::LongsProperty(m.display, window, m.atoms.netFrameExtents, XA_CARDINAL, 4);
    RECT extents{};
    if (v.size() == 4) {
        extents = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[2]), static_cast<LONG>(v[1]),
                       static_cast<LONG>(v[3])};
    }
    m.Wake();  // the reply may have brought events along
    std::lock_guard lock(m.mutex);
    if (extents.left || extents.top || extents.right || extents.bottom) m.decoratedExtents = extents;
    auto it = hwnd ? m.windows.find(hwnd) : m.windows.end();
    if (it != m.windows.end()) it->second.extents = extents;
}

// The user pressed a key or a button in one of our windows: its time is what our requests to the window
// manager name as the user's last doing (_NET_WM_USER_TIME, _NET_ACTIVE_WINDOW).
void NoteUserTime(X11Backend::Impl& m, Window window, Time time) {
    std::lock_guard lock(m.mutex);
    if (time == CurrentTime || m.Gone()) return;
    m.userTime = time;
    for (auto& [hwnd, w] : m.windows) w.focusStaysWithOwner = false;  // the user turned to the program
    const long value = static_cast<long>(time);
    XChangeProperty(m.display, window, m.atoms.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

// Whether the pointer lies on the window or on the frame the window manager drew round it.
bool PointerOn(X11Backend::Impl& m, const x11::XWin& w) {
    m.MayWait();
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    const bool read = XQueryPointer(m.display, w.id, &root, &child, &rootX, &rootY, &x, &y, &buttons);
    m.Wake();  // the reply may have brought events along
    if (!read) return false;
    return x >= -w.extents.left && y >= -w.extents.top && x < w.seenWidth + w.extents.right &&
           y < w.seenHeight + w.extents.bottom;
}

// An owned window mapped without activation beside its focused owner (brought back with it) that the window
// manager focuses all the same: the focus goes back to the owner, as of the window manager's time, unless the
// pointer is on the window (the user clicked it). True when the owner was asked for the focus.
bool FocusGoesBackToOwner(X11Backend::Impl& m, HWND hwnd, Window window, Time time) {
    x11::XWin shown;
    {
        std::lock_guard lock(m.mutex);
        if (m.Gone()) return false;
        auto it = m.windows.find(hwnd);
        if (it == m.windows.end() || it->second.id != window) return false;
        // A second offer of the same moment (a window manager may send two) is answered by the first.
        if (time != CurrentTime && it->second.focusSentBack && time <= it->second.focusSentBack) return true;
        if (!it->second.focusStaysWithOwner) return false;
        it->second.focusStaysWithOwner = false;
        shown.id = it->second.id;
        shown.extents = it->second.extents;
        shown.seenWidth = it->second.seenWidth;
        shown.seenHeight = it->second.seenHeight;
    }
    // Asked of the server without the lock, which the windows' threads take too.
    if (PointerOn(m, shown)) return false;
    std::lock_guard lock(m.mutex);
    if (m.Gone()) return false;
    auto it = m.windows.find(hwnd);
    if (it == m.windows.end() || it->second.id != window) return false;
    auto owner = m.windows.find(it->second.owner);
    if (owner == m.windows.end() || !owner->second.id || !owner->second.mapped || owner->second.iconic)
        return false;
    x11::RequestActivation(m, owner->second, time);
    XFlush(m.display);
    it->second.focusSentBack = time;
    return true;
}

// WM_TAKE_FOCUS: the window takes the keyboard focus at the time the window manager names. A window the
// window system disabled (its owner waits for a modal dialog) gives it to that dialog.
void TakeFocus(X11Backend::Impl& m, HWND hwnd, Window window, Time time) {
    if (FocusGoesBackToOwner(m, hwnd, window, time)) return;
    Window target = window;
    if (!IsWindowEnabled(hwnd)) {
        std::lock_guard lock(m.mutex);  // before the window system's lock (IsWindowEnabled)
        for (const auto& [other, w] : m.windows) {
            if (w.owner == hwnd && w.id && w.mapped && !w.iconic && !w.overrideRedirect &&
                IsWindowEnabled(other)) {
                target = w.id;
                break;
            }
        }
    }
    XSetInputFocus(m.display, target, RevertToParent, time);
    XFlush(m.display);
}

// The left button came up in one of our windows. Where its press's move was handed to the window manager,
// the release came before the window manager took the pointer (it would have had the release otherwise):
// the move is called off, or the window manager would keep it pending until the next press.
void EndMoveHandOver(X11Backend::Impl& m) {
    std::lock_guard lock(m.mutex);
    m.pressReleased = true;
    if (!m.moveHandedOver || m.Gone()) return;
    // _NET_WM_MOVERESIZE_CANCEL (11) of the left button (1), from an application (1).
    x11::AskWindowManager(m, m.moveHandedOver, m.atoms.netWmMoveResize, {0, 0, 11, 1, 1});
    XFlush(m.display);
    m.moveHandedOver = 0;
}

}  // namespace

void X11Backend::HandleEvent(const void* xEvent) {
    const XEvent& event = *static_cast<const XEvent*>(xEvent);
    if (event.type == MappingNotify) {
        // The keyboard map changed: key codes are looked up afresh.
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        if (mapping.request != MappingPointer) m->keys.Load(m->display);
        return;
    }
    NoteServerTime(*m, event);
    if (event.type == PropertyNotify && event.xproperty.atom == m->atoms.netFrameExtents &&
        event.xproperty.window == m->extentsProbe) {
        ReadFrameExtents(*m, nullptr, event.xproperty.window);
        return;
    }
    const HWND hwnd = m->Find(event.xany.window);
    if (!hwnd || !IsWindow(hwnd)) return;
    switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            const RECT area{e.x, e.y, e.x + e.width, e.y + e.height};
            if (ShowsOwnPicture(hwnd)) {
                Present(hwnd, area);
            } else if (!ShowKeptPicture(hwnd, area)) {
                // The window's own thread paints it again; its surface is not ours to read meanwhile. Where
                // the backend keeps the picture last shown, that goes back at once instead: nothing waits for
                // a busy thread, and no half-painted state (a ground without its controls) is shown.
                RepaintExposed(hwnd, area);
            }
            break;
        }
        case ConfigureNotify: {
            const XConfigureEvent& e = event.xconfigure;
            int x = e.x;
            int y = e.y;
            int width = e.width;
            int height = e.height;
            bool framed = false;
            Window window = 0;
            {
                std::lock_guard lock(m->mutex);
                auto it = m->windows.find(hwnd);
                if (it == m->windows.end() || it->second.overrideRedirect) break;
                framed = it->second.framed;
                window = it->second.id;
                if (e.send_event) {
                    // A sent report is a window manager's after it moved the window's frame (ICCCM), or any
                    // other client's: anyone may send one, saying anything. It is only a cue to ask the
                    // server where the window is; its size is the one the server last reported.
                    width = it->second.seenWidth;
                    height = it->second.seenHeight;
                } else {
                    x11::XWin& w = it->second;
                    const bool restacked = e.x == w.seenX && e.y == w.seenY && e.width == w.seenWidth &&
                                           e.height == w.seenHeight;
                    w.seenX = e.x;
                    w.seenY = e.y;
                    w.seenWidth = e.width;
                    w.seenHeight = e.height;
                    // Restacked (to follow the window system's order): nothing moved, and it answers none
                    // of our moves.
                    if (restacked) break;
                }
            }
            if (e.send_event || framed) {
                // Relative to a frame the window manager put around the window, or told by another client:
                // the server says where it is. (Its report for a window of the root is in root coordinates
                // already.)
                m->MayWait();
                Window child = 0;
                const bool there = XTranslateCoordinates(m->display, window, m->root, 0, 0, &x, &y, &child);
                m->Wake();  // the reply may have brought events along
                if (!there) break;
            }
            RECT placed{x, y, x + width, y + height};
            {
                std::lock_guard lock(m->mutex);
                auto it = m->windows.find(hwnd);
                if (it == m->windows.end()) break;
                x11::XWin& w = it->second;
                // Our own requests coming back say nothing new (with those asked before them, which a
                // window manager may answer only once).
                const auto answered =
                    std::find_if(w.requested.begin(), w.requested.end(), [&](const RECT& r) {
                        return r.left == placed.left && r.top == placed.top && r.right == placed.right &&
                               r.bottom == placed.bottom;
                    });
                if (answered != w.requested.end()) {
                    w.requested.erase(w.requested.begin(), answered + 1);
                    break;
                }
            }
            // A window the user may not resize keeps its size; a full-screen one waits for the whole screen.
            if (!x11::TakeWindowManagerPlace(*m, hwnd, placed)) break;
            // Another client made a window of a fixed size larger on the server: it goes back to its own
            // size. (Only larger: a window manager that keeps a big window inside the screen would answer a
            // smaller one's return with the same constraint again.)
            if (!e.send_event &&
                (e.width > placed.right - placed.left || e.height > placed.bottom - placed.top)) {
                XResizeWindow(m->display, e.window, static_cast<unsigned>(placed.right - placed.left),
                              static_cast<unsigned>(placed.bottom - placed.top));
            }
            RECT now{};
            GetWindowRect(hwnd, &now);
            if (now.left == placed.left && now.top == placed.top && now.right == placed.right &&
                now.bottom == placed.bottom)
                break;
            {
                std::lock_guard lock(m->mutex);
                auto it = m->windows.find(hwnd);
                if (it != m->windows.end()) it->second.rect = placed;
            }
            // The user moved or sized the window through the window manager: its thread places it there.
            detail::QueueWindowPlace(hwnd, placed);
            break;
        }
        case ReparentNotify: {
            std::lock_guard lock(m->mutex);
            auto it = m->windows.find(hwnd);
            if (it != m->windows.end()) it->second.framed = event.xreparent.parent != m->root;
            break;
        }
        case SelectionNotify:
            x11::HandleDndEvent(m->display, event);
            break;
        case ClientMessage: {
            const XClientMessageEvent& e = event.xclient;
            if (x11::HandleDndEvent(m->display, event)) break;
            if (e.message_type != m->atoms.wmProtocols || e.format != 32) break;
            if (static_cast<Atom>(e.data.l[0]) == m->atoms.wmDeleteWindow) {
                // Alt+F4, a taskbar's close: the same as the window's own close button.
                PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (static_cast<Atom>(e.data.l[0]) == m->atoms.wmTakeFocus) {
                // The window manager gives us the focus: it goes to the window (its FocusIn activates it, and
                // the activation puts the window system's focus back on the control that had it).
                TakeFocus(*m, hwnd, event.xclient.window, static_cast<Time>(e.data.l[1]));
            }
            break;
        }
        case MotionNotify:
            MovePointer(hwnd, event.xmotion.x, event.xmotion.y);
            break;
        case ButtonPress:
            NoteUserTime(*m, event.xbutton.window, event.xbutton.time);
            if (event.xbutton.button == Button1) {
                std::lock_guard lock(m->mutex);
                m->pressWindow = event.xbutton.window;
                m->pressRoot = POINT{event.xbutton.x_root, event.xbutton.y_root};
                m->pressReleased = false;
                m->moveHandedOver = 0;
            }
            OnButton(event.xbutton, hwnd, true);
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1) EndMoveHandOver(*m);
            OnButton(event.xbutton, hwnd, false);
            break;
        case KeyPress:
            NoteUserTime(*m, event.xkey.window, event.xkey.time);
            OnKey(*m, hwnd, event.xkey, true);
            break;
        case KeyRelease:
            OnKey(*m, hwnd, event.xkey, false);
            break;
        case LeaveNotify: {
            const XCrossingEvent& e = event.xcrossing;
            constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask;
            // Gone to a window that is not ours: no window of ours is under the pointer any more.
            if (e.mode == NotifyNormal && !(e.state & kButtons) && e.detail != NotifyInferior &&
                !GetCapture())
                detail::QueuePointerMove(POINT{-0x8000, -0x8000});
            break;
        }
        case PropertyNotify:
            if (event.xproperty.atom == m->atoms.netFrameExtents) {
                ReadFrameExtents(*m, hwnd, event.xproperty.window);
                break;
            }
            if (event.xproperty.atom == m->atoms.netWmState) {
                x11::KeepWindowStates(*m, hwnd);
                CalmOwnedWindow(*m, hwnd, event.xproperty.window);
                break;
            }
            // The window manager iconified or restored the window by its WM_STATE alone (some keep an iconic
            // window mapped).
            if (event.xproperty.atom != m->atoms.wmState) break;
            [[fallthrough]];
        case UnmapNotify:
        case MapNotify: {
            // The window manager iconified or restored a window (its task bar, its buttons): the window
            // learns it as the system command a user's click would give.
            bool iconified = false;
            bool restored = false;
            bool ownerAway = false;
            HWND owner = nullptr;
            // Asked of the server before the lock is taken: the windows' threads take it too.
            const bool stateChanged =
                event.type == UnmapNotify ||
                (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue);
            const long wmState = stateChanged ? WmStateOf(*m, event.xany.window) : WithdrawnState;
            if (stateChanged) m->Wake();  // the reply may have brought events along
            {
                std::lock_guard lock(m->mutex);
                auto it = m->windows.find(hwnd);
                if (it == m->windows.end() || it->second.overrideRedirect) break;
                x11::XWin& w = it->second;
                owner = w.owner;
                ownerAway = OwnerAway(*m, w.owner);
                if (event.type == MapNotify && w.iconic) {
                    w.iconic = false;
                    w.mapped = true;
                    restored = true;
                } else if (event.type == UnmapNotify && w.mapped && !w.iconic && wmState == IconicState) {
                    w.iconic = true;
                    iconified = true;
                } else if (event.type == PropertyNotify && stateChanged) {
                    if (wmState == IconicState && w.mapped && !w.iconic) {
                        w.iconic = true;
                        iconified = true;
                    } else if (wmState == NormalState && w.iconic) {
                        w.iconic = false;
                        w.mapped = true;
                        restored = true;
                    }
                }
            }
            // A window manager iconifies an owned window along with its owner (and the owner's owner); the
            // window system hides it with its owner itself. Minimised on its own as well, it would stay
            // minimised when its owner comes back.
            if (iconified && owner && (ownerAway || IsIconic(owner) || !IsWindowVisible(owner)))
                iconified = false;
            if (iconified && !IsIconic(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            if (restored && IsIconic(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            break;
        }
        case FocusOut: {
            const XFocusChangeEvent& e = event.xfocus;
            if (e.detail != NotifyPointer) FocusContext(*m, hwnd, false);
            if (e.mode != NotifyNormal && e.mode != NotifyWhileGrabbed) break;
            if (e.detail == NotifyInferior || e.detail == NotifyPointer) break;
            // Gone to another program's window (not to one of ours, which says so with its own FocusIn): the
            // program is no longer active.
            Window focus = 0;
            int revert = 0;
            m->MayWait();
            XGetInputFocus(m->display, &focus, &revert);
            m->Wake();  // the reply may have brought events along
            if (focus != None && focus != PointerRoot && m->Find(focus)) break;
            {
                std::lock_guard lock(m->mutex);
                if (m->focused == e.window) m->focused = 0;
            }
            detail::QueueActivation(hwnd, false);
            break;
        }
        case FocusIn: {
            const XFocusChangeEvent& e = event.xfocus;
            if (e.detail != NotifyPointer && e.detail != NotifyInferior) {
                std::lock_guard lock(m->mutex);
                m->focused = e.window;
            }
            if (e.detail != NotifyPointer) FocusContext(*m, hwnd, true);
            // Keys let go while another client held the keyboard (a global hot key's grab takes the
            // release of a modifier let go before the key) never reached this window: the state learns it
            // from the keyboard itself, or Alt would stay down for every key typed after.
            if (e.mode == NotifyUngrab || e.mode == NotifyNormal) ReleaseKeysLetGoElsewhere(*m);
            // With the focus following the pointer, the window it crosses while the keyboard is held (a menu
            // runs) does not get the keys: it is not activated.
            const bool crossedWhileHeld = e.detail == NotifyPointer && e.mode == NotifyWhileGrabbed;
            if ((e.mode == NotifyNormal || e.mode == NotifyWhileGrabbed) && !crossedWhileHeld)
                detail::QueueActivation(hwnd, true);
            break;
        }
        default:
            break;
    }
}

}  // namespace ui

// Private to the X11 backend (X11Backend.cpp, X11Events.cpp): the connection, the X windows kept for
// top-level windows and the event thread's state. The maps are guarded by Impl::mutex; Xlib itself is made
// thread-safe with XInitThreads. Lock order: Impl::mutex before the window system's lock; neither is held
// while calling into window procedures. The event thread holds neither, nor the display's user lock, while
// it waits on the server (X11EventQueue.h): every call of the windows' threads takes Impl::mutex.
#pragma once

// Xlib's macros (Status, None, Bool ...) clash with names of the window system: include this header after
// every other one.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11Errors.h"
#include "platform/ui/X11Keys.h"

namespace ui::x11 {

// A mutex that knows whether the calling thread holds it, so that a thread that is about to wait on the
// server can assert it does not.
class OwnedMutex {
public:
    void lock() {
        m_mutex.lock();
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    bool try_lock() {
        if (!m_mutex.try_lock()) return false;
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }
    void unlock() {
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool HeldHere() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
};

// The pixel memory an X window is drawn from: shared with the server (MIT-SHM) or a plain XImage.
struct PixelBuffer {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    int width = 0;
    int height = 0;
    bool whole = false;  // the whole window's picture has been put through it since it was made
};

struct XWin {
    Window id = 0;
    GC gc = nullptr;
    bool argb = false;
    bool overrideRedirect = false;
    bool ownFrame = false;  // the window manager was asked for no decorations
    // The user may not resize it (no WS_THICKFRAME): its size hints hold the minimum at the maximum.
    bool fixedSize = false;
    bool mapped = false;
    bool iconic = false;
    bool above = false;
    bool fullscreen = false;
    bool shaped = false;
    bool wasTop = false;
    bool framed = false;  // a window manager put the window into a frame of its own (ReparentNotify)
    RECT extents{};       // _NET_FRAME_EXTENTS, as the window manager last set them
    // Told to the window manager: the owner's X window (WM_TRANSIENT_FOR), the _NET_WM_WINDOW_TYPE, and the
    // modal and taskbar states of _NET_WM_STATE.
    HWND owner = nullptr;
    Window transientFor = 0;
    Atom type = 0;
    bool modal = false;
    bool skipTaskbar = false;
    // The window became the window system's active window: it asks the window manager for the focus once
    // it is mapped.
    bool activatePending = false;
    // Mapped without activation while its owner had the keyboard focus: a focus the window manager gives it
    // before the user turns to it goes back to the owner.
    bool focusStaysWithOwner = false;
    Time focusSentBack = 0;  // the window manager's time of the focus last handed back so
    // Our own moves and sizes (root coordinates) that a window manager has not yet answered with a synthetic
    // ConfigureNotify, oldest first.
    std::vector<RECT> requested;
    // The geometry the server last reported (or made the window with): a report of the same geometry tells
    // of a change in the stacking alone.
    int seenX = 0;
    int seenY = 0;
    int seenWidth = 0;
    int seenHeight = 0;
    RECT rect{};
    std::wstring title;
    PixelBuffer buffer;
    XIC ic = nullptr;  // the window's input context when the display has an input method
    // The icons last put in _NET_WM_ICON.
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // The icon picture and its mask named in WM_HINTS (None while there is none).
    Pixmap hintIcon = 0;
    Pixmap hintIconMask = 0;
};

struct Atoms {
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWmState = 0;
    Atom netWmStateAbove = 0;
    Atom netWmStateFullscreen = 0;
    Atom netWmStateSkipTaskbar = 0;
    Atom netWmStateSkipPager = 0;
    Atom netWmStateModal = 0;
    Atom netWmStateMaximizedVert = 0;
    Atom netWmStateMaximizedHorz = 0;
    Atom netWmStateDemandsAttention = 0;
    Atom netWmWindowType = 0;
    Atom typeNormal = 0;
    Atom typeDialog = 0;
    Atom typeUtility = 0;
    Atom typeNotification = 0;
    Atom typePopupMenu = 0;
    Atom typeDropdownMenu = 0;
    Atom typeTooltip = 0;
    Atom typeDnd = 0;
    Atom wmTakeFocus = 0;
    Atom netWmUserTime = 0;
    Atom netFrameExtents = 0;
    Atom netWmMoveResize = 0;
    Atom netSupported = 0;
    Atom netSupportingWmCheck = 0;
    Atom motifWmHints = 0;
    Atom netWorkarea = 0;
    Atom netCurrentDesktop = 0;
    Atom wmState = 0;
    Atom netWmPid = 0;
    Atom netWmIcon = 0;
    Atom netActiveWindow = 0;
    Atom wmSelection = 0;  // WM_S<screen>, owned by the screen's window manager
};

}  // namespace ui::x11

namespace ui::x11 {
class ForeignHosts;
}  // namespace ui::x11

namespace ui {

struct X11Backend::Impl {
    X11Backend* owner = nullptr;
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 24;
    Visual* argbVisual = nullptr;
    Colormap argbColormap = 0;
    std::atomic<bool> shm{false};
    bool compositor = false;
    bool fastPixels = false;  // the visuals take 0xAARRGGBB words as they are
    int shapeEvent = 0;
    x11::Atoms atoms;
    XIM im = nullptr;    // the display's input method; null: keys are looked up without one
    x11::KeyTable keys;  // loaded at Open and again on MappingNotify, by the thread that reads events
    // SetCursor's cursor, shown over every window of ours, and the X cursors made so far (X11Cursors.cpp).
    HCURSOR cursor = nullptr;
    std::unordered_map<HCURSOR, Cursor> cursors;
    // The host windows' foreign windows (X11Foreign.cpp), made on the first embedding.
    std::shared_ptr<x11::ForeignHosts> foreign;

    mutable x11::OwnedMutex mutex;
    std::unordered_map<HWND, x11::XWin> windows;
    std::unordered_map<Window, HWND> byX;
    // Our shown X windows from the top down, as last stacked to follow the window system's order.
    std::vector<Window> stacked;
    // Under a window manager: the popups it does not manage, as last raised above everything, from the top.
    std::vector<Window> raisedPopups;
    bool closed = false;
    // The window our windows name as their group leader (WM_HINTS, WM_CLIENT_LEADER): never mapped.
    Window leader = 0;
    // The server time of the user's last press of a key or a button in one of our windows (0: none yet),
    // and the X window the server last said has the keyboard focus among ours.
    Time userTime = 0;
    Window focused = 0;
    // Where the left button last went down (root coordinates) and on which of our X windows.
    Window pressWindow = 0;
    POINT pressRoot{};
    // Whether that press's button has come up again (its release reached us), and the window whose move by
    // that press was handed to the window manager (_NET_WM_MOVERESIZE) until the press ends.
    bool pressReleased = false;
    Window moveHandedOver = 0;
    // The window system's active window as last told to the window manager.
    HWND active = nullptr;
    // The latest server time an event brought (any thread reads it).
    std::atomic<Time> serverTime{0};
    // The frame extents a window manager last gave one of our decorated windows (the same for all of them).
    RECT decoratedExtents{};
    bool extentsAsked = false;  // _NET_REQUEST_FRAME_EXTENTS sent once
    Window extentsProbe = 0;    // the never-shown window the first request was for

    std::thread thread;
    int wakePipe[2] = {-1, -1};
    std::atomic<bool> stop{false};
    HANDLE exitEvent = nullptr;
    // Sync's barrier: the event thread has handled everything read before it saw `requested`.
    std::atomic<std::uint64_t> requested{0};
    std::atomic<std::uint64_t> done{0};
    HANDLE barrierEvent = nullptr;

    // Closed, or the display is lost: nothing may touch the connection. With mutex held.
    bool Gone() const { return closed || detail::DisplayIsLost(); }
    // The event thread is about to wait on the server (poll, a reply): it holds no lock a window's thread
    // takes.
    void MayWait() const { assert(!mutex.HeldHere()); }
    void Wake() const;
    void EventLoop();
    // The HWND of an X window, or null.
    HWND Find(Window id) const;
};

}  // namespace ui

namespace ui::x11 {

// X11Cursors.cpp, called with Impl::mutex held. Puts the icons in the window's _NET_WM_ICON (removes it when
// there are none), and the big one (else the small one) in its WM_HINTS as an icon picture with its mask,
// which window managers of the older kind show for the iconified window.
void SetWindowIcons(X11Backend::Impl& m, XWin& w, HICON bigIcon, HICON smallIcon);
// Frees the icon pixmaps SetWindowIcons made for WM_HINTS (the window is going).
void FreeWindowIcons(X11Backend::Impl& m, XWin& w);
// The X cursor showing a cursor (made on first use: the cursor font's shape for the standard ones, a pixmap
// cursor otherwise; an invisible one for null). None when it cannot be made.
Cursor CursorOf(X11Backend::Impl& m, HCURSOR cursor);
void FreeCursors(X11Backend::Impl& m);

// X11Backend.cpp: whether the window manager lists an atom in _NET_SUPPORTED (false without one), asked of
// the server.
bool WindowManagerSupports(X11Backend::Impl& m, Atom what);

// X11WindowStates.cpp. Whether a window of the style is one the user may not resize (no sizing frame; not a
// control shown on the screen).
bool SizeFixed(DWORD style);
// With Impl::mutex held: tells the window manager (_MOTIF_WM_HINTS) to draw no decorations for a frame the
// program paints, and keeps whether the window's size is fixed.
void SetMotifHints(X11Backend::Impl& m, XWin& w, bool ownFrame, bool fixedSize);
// With Impl::mutex held: the window's WM_NORMAL_HINTS for its rectangle (static gravity; the minimum and the
// maximum at its size when its size is fixed). Set before a size is asked for, so that the window manager
// grants it.
void SetSizeHints(X11Backend::Impl& m, const XWin& w, const RECT& rect);
// Called on the event thread without Impl::mutex held. Whether the window takes a place the
// window manager gave it (ConfigureNotify), adjusted in placed: a window the user may not resize keeps its
// size, and a maximise or a full screen the program did not ask for that came anyway is undone; a full-screen
// window keeps the whole screen while the window manager has yet to make it full screen.
[[nodiscard]] bool TakeWindowManagerPlace(X11Backend::Impl& m, HWND hwnd, RECT& placed);
// X11Backend.cpp, with Impl::mutex held: a request about the window to the window manager, sent to the root
// as a client message of its type (_NET_WM_STATE, _NET_ACTIVE_WINDOW, _NET_WM_MOVERESIZE ...) with its items.
void AskWindowManager(X11Backend::Impl& m, Window window, Atom type, const std::array<long, 5>& items = {});
// X11Backend.cpp, with Impl::mutex held: asks the window manager to raise the window and give it the focus
// (_NET_ACTIVE_WINDOW) as of the time given, or as a request of the user's last press in one of our windows
// (CurrentTime).
void RequestActivation(X11Backend::Impl& m, XWin& w, Time time = CurrentTime);
// The window manager changed the window's _NET_WM_STATE: a maximise of a window the user may not resize, or a
// full screen the program did not ask for, is undone. Event thread, without Impl::mutex held.
void KeepWindowStates(X11Backend::Impl& m, HWND hwnd);

}  // namespace ui::x11

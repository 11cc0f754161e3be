#include "platform/ui/X11Backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CookedInput.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowRole.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/X11ClientMessage.h"
#include "platform/ui/X11Clipboard.h"
#include "platform/ui/X11Dnd.h"
#include "platform/ui/X11Errors.h"
#include "platform/ui/X11EventQueue.h"
#include "platform/ui/X11Internals.h"
#include "platform/ui/X11Property.h"
#include "platform/ui/X11Tray.h"

using ui::detail::UiLock;

namespace ui {

namespace {

using x11::PixelBuffer;
using x11::XWin;

// What the backend shows of a window, read under the window system's lock.
struct WindowInfo {
    bool alive = false;
    bool topLevel = false;
    bool visible = false;
    bool minimized = false;
    bool isTop = false;  // first among the top-level windows
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    RECT rect{};
    std::wstring text;
    std::optional<gdi::Region> region;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool ownFrame = false;
    PopupRole popupRole = PopupRole::NotPopup;
    bool dialogFrame = false;         // a dialog's modal frame (DS_MODALFRAME, WS_EX_DLGMODALFRAME)
    bool ownerDisabled = false;       // the owner waits for this window (a modal loop runs on it)
    bool active = false;              // the window system's active window
    bool activatedByDisplay = false;  // ... as the display's own focus change made it
};

WindowInfo ReadWindow(HWND hwnd) {
    UiLock lock;
    detail::UiState& state = lock.State();
    WindowInfo info;
    detail::WindowRecord* record = state.FindWindowRecord(hwnd);
    if (!record) return info;
    info.alive = true;
    info.topLevel = record->parent == state.Desktop();
    // A window held for painting goes on the display once painted.
    info.visible = (record->style & WS_VISIBLE) != 0 && !record->presentHeld;
    info.minimized = (record->style & WS_MINIMIZE) != 0;
    info.style = record->style;
    info.exStyle = record->exStyle;
    info.owner = record->owner;
    info.rect = record->rect;
    info.text = record->text;
    info.region = record->windowRegion;
    info.bigIcon = record->bigIcon;
    info.smallIcon = record->smallIcon;
    info.ownFrame = record->ownFrame;
    info.popupRole = detail::PopupRoleOf(*record);
    constexpr DWORD kModalFrame = 0x80;  // DS_MODALFRAME, a dialog class's style
    info.dialogFrame = (record->exStyle & WS_EX_DLGMODALFRAME) ||
                       (record->cls && record->cls->name == L"#32770" && (record->style & kModalFrame));
    if (const detail::WindowRecord* owner = state.FindWindowRecord(record->owner))
        info.ownerDisabled = (owner->style & WS_DISABLED) != 0;
    info.active = state.Input().active == hwnd;
    info.activatedByDisplay = state.Input().displayActivation == hwnd;
    if (detail::WindowRecord* desktop = state.Find(state.Desktop())) {
        for (HWND top : desktop->children) {
            detail::WindowRecord* other = state.FindWindowRecord(top);
            if (!other || !(other->style & WS_VISIBLE)) continue;
            info.isTop = top == hwnd;
            break;
        }
    }
    return info;
}

// Whether a window manager runs on the screen: it owns the screen's WM_S selection.
bool WindowManagerRuns(const X11Backend::Impl& m) {
    return XGetSelectionOwner(m.display, m.atoms.wmSelection) != None;
}

// The shown top-level windows from the top down, in the window system's order. The caller may hold
// Impl::mutex (taken before the window system's lock).
std::vector<HWND> ShownTopLevels() {
    UiLock lock;
    detail::UiState& state = lock.State();
    std::vector<HWND> order;
    if (detail::WindowRecord* desktop = state.Find(state.Desktop())) {
        for (HWND top : desktop->children) {
            const detail::WindowRecord* record = state.FindWindowRecord(top);
            if (record && (record->style & WS_VISIBLE) && !(record->style & WS_MINIMIZE))
                order.push_back(top);
        }
    }
    return order;
}

// Stacks our X windows on the screen in the window system's order, under the highest of them, so that a
// window drawn over another is the one the window system gives the pointer to (its hit test walks the same
// order). Without a window manager the server does it; a window manager that framed the windows keeps its
// own order, which follows the topmost hints and the focus. Called with Impl::mutex held.
// Under a window manager the managed windows are only asked to keep the window system's order among
// themselves, each below the one above it (the highest of ours stays where the window manager put it among
// the other programs' windows; it keeps each owned window above its owner by WM_TRANSIENT_FOR); the popups it
// does not manage (menus, tips) go above everything.
void FollowZOrder(X11Backend::Impl& m, const std::vector<HWND>& order, bool windowManager) {
    std::vector<Window> stack;
    std::vector<Window> popups;
    for (HWND hwnd : order) {
        const auto it = m.windows.find(hwnd);
        if (it == m.windows.end() || !it->second.id || !it->second.mapped || it->second.iconic) continue;
        (windowManager && it->second.overrideRedirect ? popups : stack).push_back(it->second.id);
    }
    // A managed window's restacking is a request to the window manager (its frame is what moves).
    if (stack != m.stacked) {
        m.stacked = stack;
        if (stack.size() > 1) XRestackWindows(m.display, stack.data(), static_cast<int>(stack.size()));
    }
    if (popups != m.raisedPopups) {
        m.raisedPopups = popups;
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) XRaiseWindow(m.display, *it);
    }
}

// Under a window manager: our managed windows are raised from the bottom up in the window system's order, so
// that they come forward together above other programs' windows and keep their order among themselves. (A
// restack relative to a sibling does not reach a window manager that framed them: their frames are the
// siblings.) The window the user turned to (active) is not raised with them: the window manager is asked to
// activate it last, so that it, not the last one raised, ends up the active window. Called with Impl::mutex
// held.
void RaiseTogether(X11Backend::Impl& m, const std::vector<HWND>& order, HWND active) {
    const auto shown = [&](HWND hwnd) -> XWin* {
        const auto found = m.windows.find(hwnd);
        if (found == m.windows.end()) return nullptr;
        XWin& w = found->second;
        return w.id && w.mapped && !w.iconic && !w.overrideRedirect ? &w : nullptr;
    };
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it == active) continue;
        if (const XWin* w = shown(*it)) XRaiseWindow(m.display, w->id);
    }
    if (XWin* w = shown(active)) x11::RequestActivation(m, *w);
}

// The program asked the window manager to activate hwnd: an owned window of it that the window manager then
// focuses on its own (its pick of another of our windows as one goes away, before it reads the request) gives
// the focus back to hwnd, unless the user turned to it (X11Events.cpp, FocusGoesBackToOwner). Called with
// Impl::mutex held.
void KeepFocusWithOwner(X11Backend::Impl& m, HWND hwnd) {
    for (auto& [other, w] : m.windows)
        if (w.owner == hwnd && w.id && w.mapped && !w.iconic && !w.overrideRedirect)
            w.focusStaysWithOwner = true;
}

// The window the window manager names active (_NET_ACTIVE_WINDOW on the root); None when it names none.
Window ActiveByWindowManager(const X11Backend::Impl& m) {
    const std::vector<long> v = x11::LongsProperty(m.display, m.root, m.atoms.netActiveWindow, XA_WINDOW, 1);
    return v.empty() ? None : static_cast<Window>(v[0]);
}

// Only the short-lived popups (menus, drop-down lists, tips, drag images) and the overlays that never take
// the focus and float above everything (a marked area of the screen) are placed by the program alone; the
// window manager frames, stacks and focuses every window a user works in.
bool WantsOverrideRedirect(const WindowInfo& info) {
    if (info.popupRole != PopupRole::NotPopup) return true;
    const bool captionless = (info.style & WS_POPUP) && (info.style & WS_CAPTION) != WS_CAPTION;
    return captionless && (info.exStyle & WS_EX_NOACTIVATE) && (info.exStyle & WS_EX_TOPMOST);
}

// The window's _NET_WM_WINDOW_TYPE: what the window manager makes of it (frames, stacking, the taskbar).
Atom WindowTypeOf(const x11::Atoms& a, const WindowInfo& info) {
    switch (info.popupRole) {
        case PopupRole::Menu:
            return a.typePopupMenu;
        case PopupRole::DropDown:
            return a.typeDropdownMenu;
        case PopupRole::ToolTip:
            return a.typeTooltip;
        case PopupRole::DragImage:
            return a.typeDnd;
        case PopupRole::NotPopup:
            break;
    }
    if (info.exStyle & WS_EX_TOOLWINDOW) return a.typeUtility;
    if (info.owner) {
        // Dialogs and message boxes; captionless owned windows are panels that go with their owner.
        if (info.ownerDisabled || info.dialogFrame || (info.style & WS_CAPTION) == WS_CAPTION)
            return a.typeDialog;
        return (info.exStyle & WS_EX_NOACTIVATE) ? a.typeNotification : a.typeUtility;
    }
    return (info.exStyle & WS_EX_NOACTIVATE) ? a.typeNotification : a.typeNormal;
}

// A window that has no place in the taskbar: it belongs to another window, is a tool window, or is a control
// taken out onto the screen (a preview shown full screen).
bool SkipsTaskbar(const WindowInfo& info) {
    return info.owner != nullptr || (info.exStyle & WS_EX_TOOLWINDOW) != 0 || (info.style & WS_CHILD) != 0;
}

// A dialog whose owner waits for it.
bool IsModal(const WindowInfo& info) {
    return info.owner != nullptr && info.ownerDisabled && !(info.style & WS_DISABLED);
}

// The display's input method, or null when it has none (keys are then looked up by keysym alone). Xlib
// reads the locale's encoding here: a program still in the "C" locale takes the user's.
XIM OpenInputMethod(Display* display) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "");
    if (!XSupportsLocale()) return nullptr;
    XSetLocaleModifiers("");
    XIM im = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!im) {
        // A server named by XMODIFIERS that does not run: the built-in one still composes.
        XSetLocaleModifiers("@im=none");
        im = XOpenIM(display, nullptr, nullptr, nullptr);
    }
    return im;
}

void FreeBuffer(Display* display, PixelBuffer& buffer) {
    if (!buffer.image) return;
    if (buffer.shared) {
        XShmDetach(display, &buffer.shm);
        XSync(display, False);
        shmdt(buffer.shm.shmaddr);
        buffer.image->data = nullptr;
    }
    XDestroyImage(buffer.image);
    buffer = PixelBuffer{};
}

}  // namespace

void X11Backend::Impl::Wake() const {
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(wakePipe[1], &byte, 1);
    }
}

HWND X11Backend::Impl::Find(Window id) const {
    std::lock_guard lock(mutex);
    auto it = byX.find(id);
    return it == byX.end() ? nullptr : it->second;
}

void X11Backend::Impl::EventLoop() {
    const int xfd = ConnectionNumber(display);
    std::vector<XEvent> events;
    events.reserve(detail::kEventBatch);
    std::vector<bool> skipped;
    std::vector<Window> cued;
    bool more = false;  // the last batch was full: more may have come
    while (!stop.load()) {
        pollfd fds[2] = {{xfd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        // Replies read on any thread (ours included) may have brought events into Xlib's queue that the
        // socket no longer announces.
        const bool queued = more || XEventsQueued(display, QueuedAlready) > 0;
        MayWait();
        if (!queued && poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            [[maybe_unused]] const ssize_t n = read(wakePipe[0], drain, sizeof drain);
        }
        if (stop.load()) break;
        // The server went away: reading the connection tells Xlib so, which ends the program (X11Errors.h).
        const std::uint64_t barrier = requested.load();
        events.clear();
        // What has come is taken a batch at a time, without waiting for more: a flood is handled as it
        // comes instead of being read in whole first.
        int taken = 0;
        XEvent event;
        while (taken < detail::kEventBatch && detail::TakeEvent(display, &event)) {
            ++taken;
            // Keys the input method takes (a dead key, a compose sequence) are its own; what it composes
            // comes back as a key press of its own.
            if (im && XFilterEvent(&event, None)) continue;
            events.push_back(event);
        }
        // Of a run of pointer moves over one window only the last matters. A sent configure report only
        // has the server asked where the window is (X11Events.cpp): one for each window in the batch does.
        skipped.assign(events.size(), false);
        cued.clear();
        for (std::size_t i = events.size(); i-- > 0;) {
            const XEvent& e = events[i];
            if (e.type == MotionNotify && i + 1 < events.size() && events[i + 1].type == MotionNotify &&
                events[i + 1].xmotion.window == e.xmotion.window) {
                skipped[i] = true;
            } else if (e.type == ConfigureNotify && e.xconfigure.send_event) {
                const Window window = e.xconfigure.event;
                skipped[i] = std::find(cued.begin(), cued.end(), window) != cued.end();
                if (!skipped[i]) cued.push_back(window);
            }
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (!skipped[i]) owner->HandleEvent(&events[i]);
        }
        more = taken == detail::kEventBatch;
        if (more) continue;
        detail::GiveBackSpareEventRoom(display);
        if (barrier > done.load()) {
            done.store(barrier);
            SetEvent(barrierEvent);
        }
    }
    SetEvent(exitEvent);
}

X11Backend::X11Backend(std::unique_ptr<Impl> impl) : m(std::move(impl)) {
    m->owner = this;
}

std::unique_ptr<X11Backend> X11Backend::Open(const std::string& displayName, Options options,
                                             std::string* failure) {
    static const bool threadsReady = XInitThreads() != 0;
    if (!threadsReady) {
        if (failure) *failure = "Xlib cannot be used from several threads";
        return nullptr;
    }
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        if (failure)
            *failure = "cannot open display \"" +
                       (displayName.empty() ? std::string(XDisplayName(nullptr)) : displayName) + "\"";
        return nullptr;
    }
    // X errors are answered by the failing call's result (a window that vanished, a refused shared-memory
    // attach), not by the default handler, which would end the process; the handler is shared with the other
    // connections of the process (X11Errors.h). The connection's loss ends the program after it saved.
    detail::EndProcessWhenDisplayLost();
    detail::IgnoreX11ErrorsOn(display);
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    impl->screen = DefaultScreen(display);
    impl->root = RootWindow(display, impl->screen);
    impl->visual = DefaultVisual(display, impl->screen);
    impl->depth = DefaultDepth(display, impl->screen);

    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    impl->shm = options.useShm && XShmQueryVersion(display, &major, &minor, &pixmaps);
    int shapeError = 0;
    if (!XShapeQueryExtension(display, &impl->shapeEvent, &shapeError)) impl->shapeEvent = -1;

    const std::string cm = "_NET_WM_CM_S" + std::to_string(impl->screen);
    impl->compositor = XGetSelectionOwner(display, XInternAtom(display, cm.c_str(), False)) != None;
    XVisualInfo wanted{};
    wanted.screen = impl->screen;
    wanted.depth = 32;
    wanted.c_class = TrueColor;
    int count = 0;
    if (XVisualInfo* found =
            XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count)) {
        for (int i = 0; i < count; ++i) {
            if (found[i].red_mask == 0xFF0000 && found[i].green_mask == 0xFF00 &&
                found[i].blue_mask == 0xFF) {
                impl->argbVisual = found[i].visual;
                break;
            }
        }
        XFree(found);
    }
    if (impl->argbVisual)
        impl->argbColormap = XCreateColormap(display, impl->root, impl->argbVisual, AllocNone);
    impl->fastPixels = impl->visual->red_mask == 0xFF0000 && impl->visual->green_mask == 0xFF00 &&
                       impl->visual->blue_mask == 0xFF && ImageByteOrder(display) == LSBFirst;

    x11::Atoms& a = impl->atoms;
    a.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    a.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    a.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    a.netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    a.utf8String = XInternAtom(display, "UTF8_STRING", False);
    a.netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    a.netWmStateAbove = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    a.netWmStateFullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    a.netWmStateSkipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    a.netWmStateDemandsAttention = XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    a.netWmStateSkipPager = XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False);
    a.netWmStateModal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    a.netWmStateMaximizedVert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    a.netWmStateMaximizedHorz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    a.netWmWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    a.typeNormal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    a.typeDialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    a.typeUtility = XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    a.typeNotification = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False);
    a.typePopupMenu = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    a.typeDropdownMenu = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False);
    a.typeTooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    a.typeDnd = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DND", False);
    a.wmTakeFocus = XInternAtom(display, "WM_TAKE_FOCUS", False);
    a.netWmUserTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
    a.netFrameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    a.netWmMoveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    a.netSupported = XInternAtom(display, "_NET_SUPPORTED", False);
    a.netSupportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    a.motifWmHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    a.netWorkarea = XInternAtom(display, "_NET_WORKAREA", False);
    a.netCurrentDesktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    a.wmState = XInternAtom(display, "WM_STATE", False);
    a.netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    a.netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    a.wmSelection = XInternAtom(display, ("WM_S" + std::to_string(impl->screen)).c_str(), False);

    // The group leader of our windows: a window manager and a taskbar take them for one program's.
    {
        XSetWindowAttributes leader{};
        leader.override_redirect = True;
        impl->leader = XCreateWindow(display, impl->root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWOverrideRedirect, &leader);
        XChangeProperty(display, impl->leader, XInternAtom(display, "WM_CLIENT_LEADER", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&impl->leader), 1);
        const long pid = static_cast<long>(getpid());
        XChangeProperty(display, impl->leader, a.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    // The frame the window manager draws round a decorated window, asked for at once with a window that is
    // never shown, so that the first dialog is already kept on the work area with its caption.
    if (XGetSelectionOwner(display, a.wmSelection) != None) {
        XSetWindowAttributes probe{};
        probe.event_mask = PropertyChangeMask;
        impl->extentsProbe = XCreateWindow(display, impl->root, 0, 0, 100, 100, 0, CopyFromParent,
                                           InputOutput, CopyFromParent, CWEventMask, &probe);
        x11::AskWindowManager(*impl, impl->extentsProbe,
                              XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False));
        impl->extentsAsked = true;
    }

    // Held keys repeat as presses only, as Windows reports them.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    impl->keys.Load(display);
    impl->im = OpenInputMethod(display);

    if (pipe2(impl->wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(display);
        if (failure) *failure = "cannot make the event thread's wake pipe";
        return nullptr;
    }
    impl->exitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    impl->barrierEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::unique_ptr<X11Backend> backend(new X11Backend(std::move(impl)));
    const SIZE screen = backend->ScreenSize();
    gdi::SetDisplaySize(screen.cx, screen.cy);
    Impl* raw = backend->m.get();
    // The event thread waits on the server (in poll(), for replies) and so never holds the display's user
    // lock (XLockDisplay), nor takes events in a way that waits (X11EventQueue.h): the windows' threads
    // call into Xlib on this connection and would wait for it. It holds Impl::mutex for no wait either, as
    // every call of the windows' threads takes it.
    raw->thread = std::thread([raw] { raw->EventLoop(); });
    return backend;
}

X11Backend::~X11Backend() {
    Close();
    if (m->exitEvent) CloseHandle(m->exitEvent);
    if (m->barrierEvent) CloseHandle(m->barrierEvent);
}

void X11Backend::Close() {
    std::shared_ptr<x11::ForeignHosts> foreign;
    {
        std::lock_guard lock(m->mutex);
        if (m->closed) return;
        m->closed = true;
        foreign = std::move(m->foreign);
    }
    // Foreign windows go back to the desktop before the windows that hold them are destroyed.
    foreign.reset();
    m->stop.store(true);
    m->Wake();
    if (m->thread.joinable()) {
        if (m->thread.get_id() != std::this_thread::get_id()) (void)WaitAnsweringSentMessages(m->exitEvent);
        m->thread.join();
    }
    {
        std::lock_guard lock(m->mutex);
        for (auto& [hwnd, w] : m->windows) {
            FreeBuffer(m->display, w.buffer);
            if (w.gc) XFreeGC(m->display, w.gc);
            if (w.ic) XDestroyIC(w.ic);
            x11::FreeWindowIcons(*m, w);
            if (w.id) XDestroyWindow(m->display, w.id);
        }
        m->windows.clear();
        m->byX.clear();
        x11::FreeCursors(*m);
        if (m->leader) XDestroyWindow(m->display, m->leader);
        m->leader = 0;
        if (m->extentsProbe) XDestroyWindow(m->display, m->extentsProbe);
        m->extentsProbe = 0;
    }
    if (m->im) XCloseIM(m->im);
    m->im = nullptr;
    if (m->argbColormap) XFreeColormap(m->display, m->argbColormap);
    detail::ForgetX11Display(m->display);
    XCloseDisplay(m->display);
    m->display = nullptr;
    close(m->wakePipe[0]);
    close(m->wakePipe[1]);
    m->wakePipe[0] = m->wakePipe[1] = -1;
}

SIZE X11Backend::ScreenSize() const {
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return SIZE{0, 0};
    return SIZE{DisplayWidth(m->display, m->screen), DisplayHeight(m->display, m->screen)};
}

RECT X11Backend::WorkArea() const {
    const SIZE screen = ScreenSize();
    RECT area{0, 0, screen.cx, screen.cy};
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return area;
    const std::vector<long> current =
        x11::LongsProperty(m->display, m->root, m->atoms.netCurrentDesktop, XA_CARDINAL, 1);
    // Four values, x, y, width and height, for each desktop.
    const std::vector<long> areas =
        x11::LongsProperty(m->display, m->root, m->atoms.netWorkarea, XA_CARDINAL, 1024);
    if (areas.size() >= 4) {
        long desktop = current.empty() ? 0 : current.front();
        if (desktop < 0 || static_cast<std::size_t>(desktop) * 4 + 4 > areas.size()) desktop = 0;
        const long* v = areas.data() + desktop * 4;
        if (v[2] > 0 && v[3] > 0) {
            area = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                        static_cast<LONG>(v[1] + v[3])};
        }
    }
    m->Wake();  // the replies may have brought events along
    return area;
}

std::shared_ptr<gdi::Surface> X11Backend::CreateWindowSurface(HWND /*hwnd*/, int width, int height) {
    return gdi::Surface::Create(width, height, 32, true);
}

unsigned long X11Backend::XWindowOf(HWND hwnd) const {
    std::lock_guard lock(m->mutex);
    auto it = m->windows.find(hwnd);
    return it == m->windows.end() ? 0 : it->second.id;
}

HWND X11Backend::WindowOfX(unsigned long xWindow) const {
    return m->Find(static_cast<Window>(xWindow));
}

bool X11Backend::UsesShm() const {
    return m->shm;
}

bool X11Backend::CompositorRunning() const {
    return m->compositor;
}

bool X11Backend::UsesInputMethod() const {
    std::lock_guard lock(m->mutex);
    return m->im != nullptr;
}

void X11Backend::Sync() {
    {
        std::lock_guard lock(m->mutex);
        if (m->Gone()) return;
    }
    XSync(m->display, False);
    const std::uint64_t target = m->requested.fetch_add(1) + 1;
    m->Wake();
    while (m->done.load() < target && !m->stop.load()) (void)WaitAnsweringSentMessages(m->barrierEvent);
}

namespace x11 {

void AskWindowManager(X11Backend::Impl& m, Window window, Atom type, const std::array<long, 5>& items) {
    SendClientMessage(m.display, m.root, SubstructureRedirectMask | SubstructureNotifyMask, window, type,
                      items);
}

void RequestActivation(X11Backend::Impl& m, XWin& w, Time time) {
    if (m.userTime) {
        const long userTime = static_cast<long>(m.userTime);
        XChangeProperty(m.display, w.id, m.atoms.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&userTime), 1);
    }
    // Before the user pressed anything (the program's first window) the server's latest time stands for the
    // start, as a launcher's would.
    const Time serverTime = m.serverTime.load();
    if (time == CurrentTime) time = m.userTime ? std::max(m.userTime, serverTime) : serverTime;
    // From an application (1), with the window that has the focus now.
    AskWindowManager(m, w.id, m.atoms.netActiveWindow,
                     {1, static_cast<long>(time), static_cast<long>(m.focused)});
}

}  // namespace x11

namespace {

void SendState(X11Backend::Impl& m, const XWin& w, Atom state, bool on) {
    // _NET_WM_STATE_ADD (1) or _REMOVE (0), from a normal application (1).
    x11::AskWindowManager(m, w.id, m.atoms.netWmState, {on ? 1 : 0, static_cast<long>(state), 0, 1});
}

// The _NET_WM_STATE a window starts with (read by the window manager when it maps the window).
void SetInitialState(X11Backend::Impl& m, const XWin& w) {
    std::vector<Atom> states;
    if (w.above) states.push_back(m.atoms.netWmStateAbove);
    if (w.fullscreen) states.push_back(m.atoms.netWmStateFullscreen);
    if (w.modal) states.push_back(m.atoms.netWmStateModal);
    if (w.skipTaskbar) {
        states.push_back(m.atoms.netWmStateSkipTaskbar);
        states.push_back(m.atoms.netWmStateSkipPager);
    }
    XChangeProperty(m.display, w.id, m.atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

void SetTitle(X11Backend::Impl& m, const XWin& w) {
    const std::string utf8 = text::WideToUtf8(w.title);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    XChangeProperty(m.display, w.id, m.atoms.netWmName, m.atoms.utf8String, 8, PropModeReplace, bytes,
                    static_cast<int>(utf8.size()));
    XChangeProperty(m.display, w.id, XA_WM_NAME, m.atoms.utf8String, 8, PropModeReplace, bytes,
                    static_cast<int>(utf8.size()));
}

// Sets (or, with no rectangles, removes) a shape of the window: ShapeBounding cuts what shows and takes
// input, ShapeInput only what takes input.
void ApplyShape(X11Backend::Impl& m, XWin& w, const std::vector<XRectangle>* rects, int ordering,
                int kind = ShapeBounding) {
    if (m.shapeEvent < 0) return;
    if (!rects) {
        if (w.shaped) XShapeCombineMask(m.display, w.id, kind, 0, 0, None, ShapeSet);
        w.shaped = false;
        return;
    }
    XShapeCombineRectangles(m.display, w.id, kind, 0, 0, const_cast<XRectangle*>(rects->data()),
                            static_cast<int>(rects->size()), ShapeSet, ordering);
    if (kind == ShapeBounding) w.shaped = true;
}

std::vector<XRectangle> RectsOf(const gdi::Region& region) {
    std::vector<XRectangle> rects;
    rects.reserve(region.Rects().size());
    for (const RECT& r : region.Rects()) {
        rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                   static_cast<unsigned short>(r.right - r.left),
                                   static_cast<unsigned short>(r.bottom - r.top)});
    }
    return rects;
}

void DestroyXWindow(X11Backend::Impl& m, XWin& w) {
    FreeBuffer(m.display, w.buffer);
    if (w.gc) XFreeGC(m.display, w.gc);
    if (w.ic) XDestroyIC(w.ic);
    x11::FreeWindowIcons(m, w);
    if (w.id) {
        m.byX.erase(w.id);
        XDestroyWindow(m.display, w.id);
    }
    w = XWin{};
}

// A window without a caption, or one whose caption the program paints, draws its own frame: the window
// manager is asked for none.
bool DrawsOwnFrame(const WindowInfo& info) {
    return (info.style & WS_CAPTION) != WS_CAPTION || info.ownFrame;
}

void CreateXWindow(X11Backend::Impl& m, HWND hwnd, XWin& w, const WindowInfo& info, bool argb,
                   bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWOverrideRedirect | CWBackPixmap | CWBitGravity;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | FocusChangeMask | PropertyChangeMask;
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixmap = None;  // no flash of a background before our pixels arrive
    attributes.bit_gravity = NorthWestGravity;
    Visual* visual = CopyFromParent;
    int depth = CopyFromParent;
    if (argb) {
        visual = m.argbVisual;
        depth = 32;
        attributes.colormap = m.argbColormap;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }
    const int width = std::max(1, static_cast<int>(info.rect.right - info.rect.left));
    const int height = std::max(1, static_cast<int>(info.rect.bottom - info.rect.top));
    w.id = XCreateWindow(m.display, m.root, info.rect.left, info.rect.top, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask, &attributes);
    w.gc = XCreateGC(m.display, w.id, 0, nullptr);
    if (m.im) {
        // Text typed into the window comes through the input method; it draws nothing of its own.
        w.ic = XCreateIC(m.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.id,
                         XNFocusWindow, w.id, nullptr);
        unsigned long wanted = 0;
        if (w.ic && !XGetICValues(w.ic, XNFilterEvents, &wanted, nullptr) &&
            (wanted & ~attributes.event_mask))
            XSelectInput(m.display, w.id, attributes.event_mask | static_cast<long>(wanted));
    }
    w.argb = argb;
    w.overrideRedirect = overrideRedirect;
    w.rect = info.rect;
    w.seenX = info.rect.left;
    w.seenY = info.rect.top;
    w.seenWidth = width;
    w.seenHeight = height;
    m.byX[w.id] = hwnd;
    // A window that never takes the focus (WS_EX_NOACTIVATE) is one of ICCCM's "no input" windows.
    const bool takesFocus = (info.exStyle & WS_EX_NOACTIVATE) == 0;
    Atom protocols[] = {m.atoms.wmDeleteWindow, m.atoms.wmTakeFocus};
    XSetWMProtocols(m.display, w.id, protocols, takesFocus ? 2 : 1);
    x11::MarkDropTarget(m.display, w.id);
    x11::SetMotifHints(m, w, DrawsOwnFrame(info), x11::SizeFixed(info.style));
    // The window takes the keyboard focus when the window manager gives it (WM_TAKE_FOCUS says when), and
    // belongs to the program's group of windows.
    XWMHints hints{};
    hints.flags = InputHint | StateHint | (m.leader ? WindowGroupHint : 0);
    hints.input = takesFocus ? True : False;
    hints.initial_state = NormalState;
    hints.window_group = m.leader;
    XSetWMHints(m.display, w.id, &hints);
    if (m.leader) {
        XChangeProperty(m.display, w.id, XInternAtom(m.display, "WM_CLIENT_LEADER", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&m.leader), 1);
    }
    x11::SetSizeHints(m, w, info.rect);
    // Task bars group the program's windows by their class, and find the process by its id.
    XClassHint classHint{};
    std::string program = program_invocation_short_name;
    classHint.res_name = program.data();
    classHint.res_class = program.data();
    XSetClassHint(m.display, w.id, &classHint);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(m.display, w.id, m.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    w.title.clear();
}

}  // namespace

void X11Backend::WindowChanged(HWND hwnd) {
    ShowWindowChange(hwnd);
    PlaceForeignHosts();
}

void X11Backend::ShowWindowChange(HWND hwnd) {
    const WindowInfo info = ReadWindow(hwnd);
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return;
    auto it = m->windows.find(hwnd);
    if (!info.alive || !info.topLevel) {
        if (it != m->windows.end()) {
            DestroyXWindow(*m, it->second);
            m->windows.erase(it);
        }
        return;
    }
    XWin& w = m->windows[hwnd];
    const bool layered = (info.exStyle & WS_EX_LAYERED) != 0;
    const bool argb = layered && m->compositor && m->argbVisual;
    const bool overrideRedirect = WantsOverrideRedirect(info);
    if (w.id && (w.argb != argb || w.overrideRedirect != overrideRedirect)) DestroyXWindow(*m, w);
    const bool created = w.id == 0;
    if (created) CreateXWindow(*m, hwnd, w, info, argb, overrideRedirect);

    const bool fixedSize = x11::SizeFixed(info.style);
    if (!created && (w.ownFrame != DrawsOwnFrame(info) || w.fixedSize != fixedSize)) {
        x11::SetMotifHints(*m, w, DrawsOwnFrame(info), fixedSize);
        x11::SetSizeHints(*m, w, info.rect);
    }
    if (created || w.title != info.text) {
        w.title = info.text;
        SetTitle(*m, w);
    }
    if (created || w.bigIcon != info.bigIcon || w.smallIcon != info.smallIcon) {
        x11::SetWindowIcons(*m, w, info.bigIcon, info.smallIcon);
    }
    if (created && m->cursor) XDefineCursor(m->display, w.id, x11::CursorOf(*m, m->cursor));
    if (created && !w.ownFrame && !w.overrideRedirect && !m->extentsAsked && WindowManagerRuns(*m)) {
        // The frame a window manager draws round a decorated window, known before the first one is shown (so
        // that a dialog can be kept on the work area with its caption).
        m->extentsAsked = true;
        x11::AskWindowManager(*m, w.id, XInternAtom(m->display, "_NET_REQUEST_FRAME_EXTENTS", False));
    }
    if (!info.minimized && (info.rect.left != w.rect.left || info.rect.top != w.rect.top ||
                            info.rect.right != w.rect.right || info.rect.bottom != w.rect.bottom)) {
        // A size of the program's own is granted by the hints first.
        if (w.fixedSize && (info.rect.right - info.rect.left != w.rect.right - w.rect.left ||
                            info.rect.bottom - info.rect.top != w.rect.bottom - w.rect.top))
            x11::SetSizeHints(*m, w, info.rect);
        w.rect = info.rect;
        // Kept until the server or the window manager answers it, so that the answer is not taken for a move
        // of the window manager's own.
        if (w.requested.size() >= 16) w.requested.erase(w.requested.begin());
        w.requested.push_back(info.rect);
        XMoveResizeWindow(
            m->display, w.id, info.rect.left, info.rect.top,
            static_cast<unsigned>(std::max(1, static_cast<int>(info.rect.right - info.rect.left))),
            static_cast<unsigned>(std::max(1, static_cast<int>(info.rect.bottom - info.rect.top))));
    }
    // The window region cuts the shape; a layered window without alpha visual gets its shape with its pixels.
    if (!(layered && !argb)) {
        if (info.region) {
            const std::vector<XRectangle> rects = RectsOf(*info.region);
            ApplyShape(*m, w, &rects, YXBanded);
        } else {
            ApplyShape(*m, w, nullptr, 0);
        }
    }

    const bool windowManager = WindowManagerRuns(*m);
    // Told to the window manager before it manages the window: its owner, its kind, its states.
    w.owner = info.owner;
    Window transientFor = 0;
    if (info.owner) {
        const auto owner = m->windows.find(info.owner);
        if (owner != m->windows.end()) transientFor = owner->second.id;
    }
    if (transientFor != w.transientFor) {
        w.transientFor = transientFor;
        if (transientFor) {
            XSetTransientForHint(m->display, w.id, transientFor);
        } else {
            XDeleteProperty(m->display, w.id, XA_WM_TRANSIENT_FOR);
        }
    }
    if (created) {
        // Windows made before their owner's X window was learn it now.
        for (auto& [other, ow] : m->windows) {
            if (ow.id && ow.owner == hwnd && ow.transientFor != w.id) {
                ow.transientFor = w.id;
                XSetTransientForHint(m->display, ow.id, w.id);
            }
        }
    }
    const Atom type = WindowTypeOf(m->atoms, info);
    if (type != w.type) {
        w.type = type;
        XChangeProperty(m->display, w.id, m->atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
    }

    const bool above = (info.exStyle & WS_EX_TOPMOST) != 0;
    const SIZE screen{DisplayWidth(m->display, m->screen), DisplayHeight(m->display, m->screen)};
    const bool fullscreen = (info.style & WS_CAPTION) != WS_CAPTION && info.rect.left <= 0 &&
                            info.rect.top <= 0 && info.rect.right >= screen.cx &&
                            info.rect.bottom >= screen.cy;
    const bool modal = IsModal(info);
    const bool skipTaskbar = SkipsTaskbar(info);
    if (!w.overrideRedirect) {
        const bool changed = w.above != above || w.fullscreen != fullscreen || w.modal != modal ||
                             w.skipTaskbar != skipTaskbar;
        if ((w.mapped || w.iconic) && !created) {
            // Managed already: the window manager takes changes as requests.
            if (w.above != above) SendState(*m, w, m->atoms.netWmStateAbove, above);
            if (w.fullscreen != fullscreen) SendState(*m, w, m->atoms.netWmStateFullscreen, fullscreen);
            if (w.modal != modal) SendState(*m, w, m->atoms.netWmStateModal, modal);
            if (w.skipTaskbar != skipTaskbar) {
                SendState(*m, w, m->atoms.netWmStateSkipTaskbar, skipTaskbar);
                SendState(*m, w, m->atoms.netWmStateSkipPager, skipTaskbar);
            }
        }
        w.above = above;
        w.fullscreen = fullscreen;
        w.modal = modal;
        w.skipTaskbar = skipTaskbar;
        if (created || (changed && !w.mapped && !w.iconic)) SetInitialState(*m, w);
    }

    if (info.visible && !info.minimized) {
        if (!w.mapped || w.iconic) {
            w.focusStaysWithOwner = false;
            // A window manager forgets a withdrawn window's states: they go out again with the map.
            if (!w.mapped && !w.iconic && !w.overrideRedirect) SetInitialState(*m, w);
            if (windowManager && !w.overrideRedirect && info.owner && !info.active) {
                // An owned window shown without being activated (a tool window beside its owner, owned
                // windows coming back with their owner) is not to take the focus: a user time of 0 tells the
                // window manager not to focus it when it maps it, nor to mark it as asking for attention when
                // it does not. One the program activates asks for the focus right after, with the user's
                // time.
                const long never = 0;
                XChangeProperty(m->display, w.id, m->atoms.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&never), 1);
                // Some window managers (xfwm4) focus a window mapped beside the focused one all the same:
                // when its owner is the active window (has the focus, or was just asked for it), the focus
                // stays there (the window brought back or clicked last is the one the user works in).
                const auto owner = m->windows.find(info.owner);
                if (owner != m->windows.end() && owner->second.id) {
                    Window focus = None;
                    int revert = 0;
                    if (m->active != info.owner) XGetInputFocus(m->display, &focus, &revert);
                    w.focusStaysWithOwner = m->active == info.owner || focus == owner->second.id;
                }
            }
            XMapWindow(m->display, w.id);
            w.mapped = true;
            w.iconic = false;
        }
    } else if (info.visible && info.minimized) {
        if (w.overrideRedirect) {
            if (w.mapped) XUnmapWindow(m->display, w.id);
            w.mapped = false;
        } else if (!w.iconic) {
            if (windowManager) {
                if (!w.mapped) {
                    XMapWindow(m->display, w.id);
                    w.mapped = true;
                }
                XIconifyWindow(m->display, w.id, m->screen);
            } else {
                // Only a window manager iconifies; without one the request is lost and the window would stay
                // on the screen, taking no input. It leaves the screen as an icon would.
                if (w.mapped) XUnmapWindow(m->display, w.id);
                w.mapped = false;
            }
            w.iconic = true;
        }
    } else if (w.mapped || w.iconic) {
        if (w.overrideRedirect) {
            XUnmapWindow(m->display, w.id);
        } else {
            XWithdrawWindow(m->display, w.id, m->screen);
        }
        w.mapped = false;
        w.iconic = false;
    }
    if (windowManager && !w.overrideRedirect) {
        // The window system made the window active (a dialog shown, a window brought back): the window
        // manager is asked to raise it and give it the focus, as the user's doing, unless the focus came to
        // it from the window manager in the first place.
        // The echo of the window manager's own focus change (a FocusIn turned into the activation) asks for
        // nothing; the window system's own activation asks for the focus.
        if (info.active && m->active != hwnd) w.activatePending = !info.activatedByDisplay;
        if (!info.active) w.activatePending = false;
        if (w.activatePending && w.mapped && !w.iconic) {
            w.activatePending = false;
            // Asked of the server, not of the focus events read so far: the window manager may have moved the
            // focus meanwhile (to a window it just mapped), which the window system has not heard of yet.
            // The input focus alone is not enough: a window focused behind the window manager's back (an
            // owned window's focus reverting to it) leaves the window manager naming no window active, and it
            // is asked all the same.
            Window focus = None;
            int revert = 0;
            XGetInputFocus(m->display, &focus, &revert);
            if (focus != w.id || ActiveByWindowManager(*m) == None) x11::RequestActivation(*m, w);
            KeepFocusWithOwner(*m, hwnd);
        }
    } else if (info.isTop && !w.wasTop && w.mapped) {
        XRaiseWindow(m->display, w.id);
    }
    // The program becomes the active one (a click into one of its windows while another program's was in
    // front): the window manager raised only the window clicked.
    const bool raiseOurs = windowManager && info.active && !m->active;
    if (info.active) {
        m->active = hwnd;
    } else if (m->active == hwnd) {
        m->active = nullptr;
    }
    w.wasTop = info.isTop;
    const std::vector<HWND> order = ShownTopLevels();
    FollowZOrder(*m, order, windowManager);
    if (raiseOurs) RaiseTogether(*m, order, hwnd);
    XFlush(m->display);
    m->Wake();  // the window manager's reply may have brought events along
}

void X11Backend::IconChanged(HWND hwnd) {
    WindowChanged(hwnd);
}

void X11Backend::CursorChanged(HCURSOR cursor) {
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return;
    m->cursor = cursor;
    const Cursor shape = x11::CursorOf(*m, cursor);
    for (const auto& [hwnd, w] : m->windows) {
        if (w.id) XDefineCursor(m->display, w.id, shape);
    }
    XFlush(m->display);
}

void X11Backend::WindowDestroyed(HWND hwnd) {
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return;
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end()) return;
    DestroyXWindow(*m, it->second);
    m->windows.erase(it);
    XFlush(m->display);
}

namespace {

// Makes the window's buffer the given size; false when no image could be had.
bool SizeBuffer(X11Backend::Impl& m, XWin& w, int width, int height) {
    PixelBuffer& b = w.buffer;
    if (b.image && b.width == width && b.height == height) return true;
    FreeBuffer(m.display, b);
    Visual* visual = w.argb ? m.argbVisual : m.visual;
    const int depth = w.argb ? 32 : m.depth;
    if (m.shm) {
        b.image = XShmCreateImage(m.display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &b.shm,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (b.image) {
            const std::size_t bytes = static_cast<std::size_t>(b.image->bytes_per_line) * height;
            b.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            void* address = b.shm.shmid >= 0 ? shmat(b.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address != reinterpret_cast<void*>(-1)) {
                b.shm.shmaddr = b.image->data = static_cast<char*>(address);
                b.shm.readOnly = False;
                (void)detail::TakeX11Error(m.display);
                const Bool attached = XShmAttach(m.display, &b.shm);
                XSync(m.display, False);
                // Removed once both sides have detached; nothing is left behind if we die.
                shmctl(b.shm.shmid, IPC_RMID, nullptr);
                if (attached && detail::TakeX11Error(m.display) == 0) {
                    b.shared = true;
                    b.width = width;
                    b.height = height;
                    m.Wake();  // XSync may have read events into the queue
                    return true;
                }
                shmdt(address);
            } else if (b.shm.shmid >= 0) {
                shmctl(b.shm.shmid, IPC_RMID, nullptr);
            }
            b.image->data = nullptr;
            XDestroyImage(b.image);
            b.image = nullptr;
        }
        // The server cannot share memory with us (a remote display): plain images from now on.
        m.shm = false;
        m.Wake();
    }
    b.image = XCreateImage(m.display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!b.image) return false;
    b.image->data =
        static_cast<char*>(std::calloc(static_cast<std::size_t>(b.image->bytes_per_line), height));
    if (!b.image->data) {
        XDestroyImage(b.image);
        b.image = nullptr;
        return false;
    }
    b.width = width;
    b.height = height;
    return true;
}

// Writes n pixel words into row y of the image from column x.
void StoreImageRow(XImage* image, bool fast, bool argb, int x, int y, int n, const std::uint32_t* pixels) {
    if (fast) {
        auto* row = reinterpret_cast<std::uint32_t*>(image->data +
                                                     static_cast<std::ptrdiff_t>(y) * image->bytes_per_line) +
                    x;
        if (argb) {
            std::memcpy(row, pixels, static_cast<std::size_t>(n) * 4);
        } else {
            for (int i = 0; i < n; ++i) row[i] = pixels[i] | 0xFF000000u;
        }
        return;
    }
    auto place = [](std::uint32_t value, unsigned long mask) -> unsigned long {
        if (!mask) return 0;
        int shift = 0;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        int bits = 0;
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
        return static_cast<unsigned long>(value >> (8 - std::min(bits, 8))) << shift;
    };
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        const unsigned long value = place((p >> 16) & 0xFF, image->red_mask) |
                                    place((p >> 8) & 0xFF, image->green_mask) |
                                    place(p & 0xFF, image->blue_mask);
        XPutPixel(image, x + i, y, value);
    }
}

}  // namespace

bool X11Backend::HoldInput(HWND hwnd, bool hold) {
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return false;
    if (!hold) {
        XUngrabKeyboard(m->display, CurrentTime);
        XUngrabPointer(m->display, CurrentTime);
        XFlush(m->display);
        return true;
    }
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end() || !it->second.id || !it->second.mapped) return false;
    // Events over our own windows still go to them as they would without the grab; the rest comes to the
    // menu's window.
    const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const int pointer = XGrabPointer(m->display, it->second.id, True, mask, GrabModeAsync, GrabModeAsync,
                                     None, None, CurrentTime);
    const int keyboard =
        XGrabKeyboard(m->display, it->second.id, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    m->Wake();  // the replies may have brought events along
    return pointer == GrabSuccess && keyboard == GrabSuccess;
}

bool X11Backend::Bell() {
    {
        std::lock_guard lock(m->mutex);
        if (m->Gone()) return false;
    }
    XBell(m->display, 0);
    XFlush(m->display);
    return true;
}

bool X11Backend::OtherProgramFullScreen() {
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return false;
    const std::vector<long> active =
        x11::LongsProperty(m->display, m->root, m->atoms.netActiveWindow, XA_WINDOW, 1);
    bool fullscreen = false;
    // Without a window manager nothing is published, and nothing is known to be in front.
    if (active.size() == 1 && active.front() != None &&
        m->byX.find(static_cast<Window>(active.front())) == m->byX.end()) {
        fullscreen = x11::PropertyHolds(m->display, static_cast<Window>(active.front()), m->atoms.netWmState,
                                        XA_ATOM, m->atoms.netWmStateFullscreen, 64);
    }
    m->Wake();  // the replies may have brought events along
    return fullscreen;
}

bool x11::WindowManagerSupports(X11Backend::Impl& m, Atom what) {
    return WindowManagerRuns(m) &&
           PropertyHolds(m.display, m.root, m.atoms.netSupported, XA_ATOM, what, 4096);
}

RECT X11Backend::WindowManagerFrame(HWND hwnd) const {
    bool decorated = false;
    {
        UiLock lock(hwnd);
        const detail::WindowRecord* record = lock.Window();
        if (!record) return RECT{};
        decorated = (record->style & WS_CAPTION) == WS_CAPTION && !record->ownFrame;
    }
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return RECT{};
    auto it = m->windows.find(hwnd);
    if (it != m->windows.end()) {
        const RECT& e = it->second.extents;
        if (e.left || e.top || e.right || e.bottom) return e;
        if (it->second.overrideRedirect) return RECT{};
    }
    const bool windowManager = decorated && WindowManagerRuns(*m);
    m->Wake();  // the reply may have brought events along
    return windowManager ? m->decoratedExtents : RECT{};
}

void X11Backend::ActivationAsked(HWND hwnd) {
    std::lock_guard lock(m->mutex);
    if (m->Gone() || !WindowManagerRuns(*m)) return;
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end()) return;
    XWin& w = it->second;
    if (!w.id || !w.mapped || w.iconic || w.overrideRedirect) return;
    if (ActiveByWindowManager(*m) != w.id) x11::RequestActivation(*m, w);
    // Named active already, it may still lose the focus to a window of its own the window manager picks a
    // moment later (one of ours went away just before).
    KeepFocusWithOwner(*m, hwnd);
    XFlush(m->display);
    m->Wake();  // the replies may have brought events along
}

bool X11Backend::MoveByWindowManager(HWND hwnd, POINT screen) {
    {
        std::lock_guard lock(m->mutex);
        if (m->Gone()) return false;
        auto it = m->windows.find(hwnd);
        const bool managed = it != m->windows.end() && it->second.id && it->second.mapped &&
                             !it->second.iconic && !it->second.overrideRedirect;
        const bool supported = managed && x11::WindowManagerSupports(*m, m->atoms.netWmMoveResize);
        if (!supported) {
            m->Wake();  // the replies may have brought events along
            return false;
        }
        // A click shorter than the way from the press to here: the button is up already. A move handed over
        // now would find no button to follow, and a window manager would keep it pending and end it at the
        // next press anywhere (the window thrown to where that press was, as far from it as the caption's
        // press had been). Nothing is moved; the release reaches the window as any release does.
        Window rootReturn = 0;
        Window childReturn = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned int buttons = 0;
        const bool down = XQueryPointer(m->display, m->root, &rootReturn, &childReturn, &rootX, &rootY, &winX,
                                        &winY, &buttons) &&
                          (buttons & Button1Mask) != 0;
        m->Wake();  // the replies may have brought events along
        if (!down || m->pressReleased) return true;
        // The press's implicit grab is ours: the window manager can only take the pointer once it is let go.
        XUngrabPointer(m->display, CurrentTime);
        m->moveHandedOver = it->second.id;
        // The drag starts where the button went down: the pointer may have moved on before the window's
        // thread got to the press. _NET_WM_MOVERESIZE_MOVE (8) with the left button (1), from an
        // application (1).
        const bool pressed = m->pressWindow == it->second.id;
        x11::AskWindowManager(
            *m, it->second.id, m->atoms.netWmMoveResize,
            {pressed ? m->pressRoot.x : screen.x, pressed ? m->pressRoot.y : screen.y, 8, 1, 1});
        XFlush(m->display);
    }
    // The button's release goes to the window manager: the window system lets the button go now, as a move
    // loop's end would.
    detail::QueueButton(0, false);
    return true;
}

namespace {

// Puts an area of the window's buffer on the display. With Impl::mutex held.
void PutArea(X11Backend::Impl& m, XWin& w, const RECT& area) {
    const unsigned width = static_cast<unsigned>(area.right - area.left);
    const unsigned height = static_cast<unsigned>(area.bottom - area.top);
    if (w.buffer.shared) {
        XShmPutImage(m.display, w.id, w.gc, w.buffer.image, area.left, area.top, area.left, area.top, width,
                     height, False);
        // The buffer is written again on the next call: the server must have read it by then.
        XSync(m.display, False);
        m.Wake();
    } else {
        XPutImage(m.display, w.id, w.gc, w.buffer.image, area.left, area.top, area.left, area.top, width,
                  height);
        XFlush(m.display);
    }
}

}  // namespace

void X11Backend::Present(HWND hwnd, const RECT& rect) {
    bool known = false;
    {
        std::lock_guard lock(m->mutex);
        if (m->Gone()) return;
        known = m->windows.find(hwnd) != m->windows.end();
    }
    // Not shown yet: the window system's state of it goes out first.
    if (!known) WindowChanged(hwnd);
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return;
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end() || !it->second.id) return;
    XWin& w = it->second;
    RECT area{};
    bool layered = false;
    std::vector<XRectangle> shape;
    {
        detail::UiState& state = detail::UiState::Get();
        std::lock_guard uiLock(state.Mutex());
        detail::WindowRecord* record = state.FindWindowRecord(hwnd);
        if (!record || record->parent != state.Desktop()) return;
        // The surface and the X window cover the whole window, the frame the program paints included.
        const int width = std::max(1, static_cast<int>(record->rect.right - record->rect.left));
        const int height = std::max(1, static_cast<int>(record->rect.bottom - record->rect.top));
        if (!SizeBuffer(*m, w, width, height)) return;
        layered = detail::IsLayered(*record);
        // A layered window is redone whole: its alpha decides the shape (the bounding shape without an alpha
        // visual; with one, the input shape, so that see-through pixels let the mouse through as they do on
        // the headless screen).
        area = layered ? RECT{0, 0, width, height}
                       : RECT{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                              std::min<LONG>(rect.right, width), std::min<LONG>(rect.bottom, height)};
        if (area.right <= area.left || area.bottom <= area.top) return;
        const int n = area.right - area.left;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
        const gdi::Surface* surface = record->surface.get();
        for (int y = area.top; y < area.bottom; ++y) {
            if (layered) {
                detail::ComposeRow(*record, area.left, y, n, row.data());
                int runStart = -1;
                for (int i = 0; i <= n; ++i) {
                    const std::uint32_t a = i < n ? row[static_cast<std::size_t>(i)] >> 24 : 0;
                    if (a && a < 255 && !w.argb) {
                        // Shown opaque: undo the premultiplication.
                        std::uint32_t& p = row[static_cast<std::size_t>(i)];
                        auto un = [&](int shift) {
                            return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a) << shift;
                        };
                        p = 0xFF000000u | un(16) | un(8) | un(0);
                    }
                    if (a && runStart < 0) runStart = i;
                    if (!a && runStart >= 0) {
                        shape.push_back(XRectangle{static_cast<short>(area.left + runStart),
                                                   static_cast<short>(y),
                                                   static_cast<unsigned short>(i - runStart), 1});
                        runStart = -1;
                    }
                }
            } else if (surface && y < surface->Height() && area.left < surface->Width()) {
                gdi::LoadRow(surface->View(), area.left, y,
                             std::min(n, surface->Width() - static_cast<int>(area.left)), row.data());
            }
            StoreImageRow(w.buffer.image, m->fastPixels, w.argb, area.left, y, n, row.data());
        }
        if (layered) ApplyShape(*m, w, &shape, YXSorted, w.argb ? ShapeInput : ShapeBounding);
    }
    if (area.left == 0 && area.top == 0 && area.right == w.buffer.width && area.bottom == w.buffer.height)
        w.buffer.whole = true;
    PutArea(*m, w, area);
}

bool X11Backend::ShowKeptPicture(HWND hwnd, const RECT& rect) {
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return false;
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end() || !it->second.id) return false;
    XWin& w = it->second;
    const PixelBuffer& b = w.buffer;
    if (!b.image || !b.whole || b.width != w.rect.right - w.rect.left ||
        b.height != w.rect.bottom - w.rect.top)
        return false;
    const RECT area{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                    std::min<LONG>(rect.right, b.width), std::min<LONG>(rect.bottom, b.height)};
    if (area.right > area.left && area.bottom > area.top) PutArea(*m, w, area);
    return true;
}

namespace {

X11Backend* g_installed = nullptr;  // owned by the window system (SetBackend)

}  // namespace

DisplayChoice InstallDisplayBackend(std::string* failure) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return DisplayChoice::Headless;
    std::unique_ptr<X11Backend> backend = X11Backend::Open(name, X11Backend::Options{}, failure);
    if (!backend) return DisplayChoice::DisplayFailed;
    g_installed = backend.get();
    SetBackend(std::move(backend));
    // The clipboard and the tray icons join the desktop's; without them they stay the program's own.
    (void)InstallX11ClipboardBridge(name);
    (void)InstallX11TrayBackend(name);
    return DisplayChoice::X11;
}

void CloseDisplayBackend() {
    SetClipboardBridge(nullptr);
    SetTrayBackend(nullptr);
    if (g_installed) g_installed->Close();
}

}  // namespace ui

// The X11 backend's side of the window manager's states: what a window tells it it may do (size hints: a
// window the user may not resize is neither resized nor maximised), and how a state the window manager gives
// anyway is answered (a maximise, or a full screen the program did not ask for, undone).
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/X11Internals.h"
#include "platform/ui/X11Property.h"

namespace ui::x11 {

namespace {

constexpr long kMotifDecorations = 2;  // _MOTIF_WM_HINTS's flag for the decorations field

// A state the window manager gave a window of a fixed size that the program did not ask for.
enum class Unasked { Nothing, Maximize, FullScreen };

// Which such state the window's _NET_WM_STATE holds: a maximise, or a full screen while the window is not
// shown full screen (fullscreen: whether the program asked for it). Event thread, without Impl::mutex held.
Unasked UnaskedState(X11Backend::Impl& m, Window window, bool fullscreen) {
    m.MayWait();
    const std::vector<long> states = LongsProperty(m.display, window, m.atoms.netWmState, XA_ATOM, 64);
    m.Wake();  // the reply may have brought events along
    Unasked found = Unasked::Nothing;
    for (const long state : states) {
        const Atom atom = static_cast<Atom>(state);
        if (atom == m.atoms.netWmStateMaximizedVert || atom == m.atoms.netWmStateMaximizedHorz)
            return Unasked::Maximize;
        if (atom == m.atoms.netWmStateFullscreen && !fullscreen) found = Unasked::FullScreen;
    }
    return found;
}

// Asks the window manager to take the maximise and the full screen back, and with move puts the window where
// the window system has it. With Impl::mutex held.
void UndoState(X11Backend::Impl& m, XWin& w, const RECT& own, bool move) {
    // _NET_WM_STATE_REMOVE (0) of both maximised states, then of the full screen, from a normal application
    // (1).
    AskWindowManager(m, w.id, m.atoms.netWmState,
                     {0, static_cast<long>(m.atoms.netWmStateMaximizedVert),
                      static_cast<long>(m.atoms.netWmStateMaximizedHorz), 1});
    if (!w.fullscreen)
        AskWindowManager(m, w.id, m.atoms.netWmState,
                         {0, static_cast<long>(m.atoms.netWmStateFullscreen), 0, 1});
    if (move) {
        w.rect = own;
        if (w.requested.size() >= 16) w.requested.erase(w.requested.begin());
        w.requested.push_back(own);
        XMoveResizeWindow(m.display, w.id, own.left, own.top,
                          static_cast<unsigned>(std::max<LONG>(1, own.right - own.left)),
                          static_cast<unsigned>(std::max<LONG>(1, own.bottom - own.top)));
    }
    XFlush(m.display);
}

}  // namespace

bool SizeFixed(DWORD style) {
    // A control taken out onto the screen (the preview shown full screen) is sized by the program alone, from
    // its place in its window to the whole screen: no hint may hold it at the size it had.
    return (style & (WS_THICKFRAME | WS_CHILD)) == 0;
}

void SetMotifHints(X11Backend::Impl& m, XWin& w, bool ownFrame, bool fixedSize) {
    w.ownFrame = ownFrame;
    w.fixedSize = fixedSize;
    // What the window manager offers for a window of a fixed size follows from its size hints alone.
    const long hints[5] = {ownFrame ? kMotifDecorations : 0, 0, 0, 0, 0};  // decorations: none
    if (ownFrame) {
        XChangeProperty(m.display, w.id, m.atoms.motifWmHints, m.atoms.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(hints), 5);
    } else {
        XDeleteProperty(m.display, w.id, m.atoms.motifWmHints);
    }
}

void SetSizeHints(X11Backend::Impl& m, const XWin& w, const RECT& rect) {
    // The window stays where the program put it: its position is the window's own, not that of a frame the
    // window manager puts around it (static gravity), so a window docked to another stays beside it.
    const int width = std::max(1, static_cast<int>(rect.right - rect.left));
    const int height = std::max(1, static_cast<int>(rect.bottom - rect.top));
    XSizeHints size{};
    size.flags = PPosition | USPosition | PSize | PWinGravity;
    size.win_gravity = StaticGravity;
    size.x = rect.left;
    size.y = rect.top;
    size.width = width;
    size.height = height;
    if (w.fixedSize) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = width;
        size.min_height = size.max_height = height;
    }
    XSetWMNormalHints(m.display, w.id, &size);
}

bool TakeWindowManagerPlace(X11Backend::Impl& m, HWND hwnd, RECT& placed) {
    RECT own{};
    if (!GetWindowRect(hwnd, &own)) return false;
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    Window id = 0;
    bool fullscreen = false;
    bool fixedSize = false;
    {
        std::lock_guard lock(m.mutex);
        if (m.Gone()) return false;
        auto it = m.windows.find(hwnd);
        if (it == m.windows.end()) return false;
        id = it->second.id;
        fullscreen = it->second.fullscreen;
        fixedSize = it->second.fixedSize;
    }
    // The server is asked without the lock, which the windows' threads take too.
    if (fullscreen) {
        // Asked for the whole screen, the window waits for it: a window manager keeps a window inside the
        // work area (under a panel) until it takes the full-screen state.
        const RECT screen{0, 0, DisplayWidth(m.display, m.screen), DisplayHeight(m.display, m.screen)};
        const bool whole = placed.left <= screen.left && placed.top <= screen.top &&
                           placed.right >= screen.right && placed.bottom >= screen.bottom;
        m.MayWait();
        const bool supported = !whole && WindowManagerSupports(m, m.atoms.netWmStateFullscreen);
        m.Wake();  // the replies may have brought events along
        if (supported) return false;
    }
    if (!fixedSize || (placed.right - placed.left == width && placed.bottom - placed.top == height))
        return true;
    // The whole screen for a window that did not ask for it, and larger than the window, is a full screen
    // on its way, whose state a window manager may set only after the window has its size: taken back at
    // once, the window staying where it was rather than at the screen's corner. (A window larger than the
    // screen that the window manager keeps inside it only shrinks.)
    const bool wholeScreen = placed.left <= 0 && placed.top <= 0 &&
                             placed.right >= DisplayWidth(m.display, m.screen) &&
                             placed.bottom >= DisplayHeight(m.display, m.screen) &&
                             (placed.right - placed.left > width || placed.bottom - placed.top > height);
    if ((wholeScreen && !fullscreen) || UnaskedState(m, id, fullscreen) != Unasked::Nothing) {
        std::lock_guard lock(m.mutex);
        auto it = m.windows.find(hwnd);
        if (!m.Gone() && it != m.windows.end() && it->second.id == id) UndoState(m, it->second, own, true);
        return false;
    }
    // Another size, not a maximise (a window manager kept a big window inside the screen): the place is
    // taken, the size stays the window's.
    placed.right = placed.left + width;
    placed.bottom = placed.top + height;
    return true;
}

void KeepWindowStates(X11Backend::Impl& m, HWND hwnd) {
    RECT own{};
    if (!GetWindowRect(hwnd, &own)) return;
    Window id = 0;
    bool fullscreen = false;
    {
        std::lock_guard lock(m.mutex);
        if (m.Gone()) return;
        auto it = m.windows.find(hwnd);
        if (it == m.windows.end() || !it->second.fixedSize || it->second.overrideRedirect) return;
        id = it->second.id;
        fullscreen = it->second.fullscreen;
    }
    const Unasked state = UnaskedState(m, id, fullscreen);
    if (state == Unasked::Nothing) return;
    std::lock_guard lock(m.mutex);
    auto it = m.windows.find(hwnd);
    if (m.Gone() || it == m.windows.end() || it->second.id != id) return;
    // A window manager that kept the window's size for a full screen may have moved it to the screen's corner
    // before it set the state, and the window took that place: taken back, the full screen ends where the
    // window manager had the window before it (a size that is not the window's is refused as it comes).
    UndoState(m, it->second, own, state == Unasked::Maximize);
}

}  // namespace ui::x11

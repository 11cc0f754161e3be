// The window system's backend: where top-level windows get their pixels and how they reach a screen. The
// headless backend (HeadlessBackend.h) keeps everything in memory; a display backend puts the same surfaces
// on screen. The backend is chosen once at start-up, before the first window. Its calls come from the threads
// that own windows; CreateWindowSurface comes with the window system's lock held and must not call back into
// the window system.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Surface.h"

namespace ui {

class Backend {
public:
    virtual ~Backend() = default;
    // The screen size and the work area (the screen without panels).
    virtual SIZE ScreenSize() const = 0;
    virtual RECT WorkArea() const = 0;
    // A 32-bit top-down surface for a top-level window of the given size.
    virtual std::shared_ptr<gdi::Surface> CreateWindowSurface(HWND hwnd, int width, int height) = 0;
    // Pixels of a top-level window changed inside rect (window coordinates) and may be shown.
    virtual void Present(HWND hwnd, const RECT& rect) = 0;
    // Something a display shows of a window changed: place, size, visibility, z-order, styles, text, window
    // region or layering. Called for any window (the backend ignores all but top-level ones), without the
    // window system's lock, on the thread that made the change.
    virtual void WindowChanged(HWND /*hwnd*/) {}
    // The program asked for its active top-level window to be brought to the user (SetForegroundWindow): a
    // display whose window manager names another window active asks it to activate this one. Without the
    // lock, on the window's thread.
    virtual void ActivationAsked(HWND /*hwnd*/) {}
    // A top-level window is about to be destroyed (its record still exists). Without the lock.
    virtual void WindowDestroyed(HWND /*hwnd*/) {}
    // A window's icon (WM_SETICON) changed. Without the lock, on the thread that set it.
    virtual void IconChanged(HWND /*hwnd*/) {}
    // SetCursor chose another cursor (null hides it). Without the lock, on the thread that set it.
    virtual void CursorChanged(HCURSOR /*cursor*/) {}
    // True when the display's window manager draws the caption and border of a top-level window with a
    // caption; such a window then has no frame of its own (its client area is the whole window).
    virtual bool DecoratesCaptions() const { return false; }
    // True when the windows reach a person who can answer them (a display); nobody answers a modal window of
    // the headless backend.
    virtual bool IsInteractive() const { return false; }
    // What the screen shows inside rect (screen coordinates, on the screen, not empty): width * height
    // 0x00RRGGBB words, row by row, for the display DC's GetPixel and blits. False when it cannot be read.
    // Any thread, without the window system's lock.
    virtual bool ReadScreen(const RECT& /*rect*/, std::uint32_t* /*pixels*/) { return false; }
    // Another program's window shown in a host child window (ForeignWindow.h): EmbedForeign takes the
    // display's window into the host, false when there is no display or no such window; ForeignFocus tells it
    // the host took or lost the focus; ForeignReleased gives it back to the desktop as the host goes. Without
    // the lock, on the host's thread.
    virtual bool EmbedForeign(HWND /*host*/, unsigned long /*foreignWindow*/) { return false; }
    virtual void ForeignFocus(HWND /*host*/, bool /*focused*/) {}
    virtual void ForeignReleased(HWND /*host*/) {}
    // A pop-up menu runs in hwnd: the display's pointer and keyboard come to the program wherever they are,
    // so that Escape and a click beside the menu reach it even when the pointer is over another program's
    // window (hold true, false when they could not be had); the menu's end gives them back (hold false).
    // Without the lock, on the menu's thread.
    virtual bool HoldInput(HWND /*hwnd*/, bool /*hold*/) { return false; }
    // Sounds the display's bell (MessageBeep); false when there is no display to sound it.
    virtual bool Bell() { return false; }
    // True while the window in front on the display is another program's and fills the screen. Any thread.
    virtual bool OtherProgramFullScreen() { return false; }
    // The user began to move a top-level window by its caption, the left button down at a screen point: the
    // display's window manager takes the drag (snapping, edge resistance) and the window follows where it
    // puts it. False when there is none that does (the caller moves the window itself). On the window's
    // thread, without the lock.
    virtual bool MoveByWindowManager(HWND /*hwnd*/, POINT /*screen*/) { return false; }
    // The thickness of the frame the display's window manager draws (or will draw) round a top-level window
    // on each side; empty when it draws none. Any thread.
    virtual RECT WindowManagerFrame(HWND /*hwnd*/) const { return RECT{}; }
};

// The backend in use: the headless one unless another was installed.
Backend& CurrentBackend();
// Installs a backend (kept for the life of the process, as is the one it replaces); call before the first
// window is made, or after the windows of the previous backend are gone.
void SetBackend(std::unique_ptr<Backend> backend);

}  // namespace ui

// The X11 backend: every top-level window of the window system gets a real X window. Its pixels still come
// from the window's software surface (the renderer the headless backend uses, so client pixels are the
// same), copied to the X window with MIT-SHM (XPutImage where the server lacks it). Window regions become
// X shapes; layered windows get a 32-bit visual with alpha when a compositing manager runs, and a shape cut
// from their alpha otherwise. SetCursor's cursor is defined on every window (the cursor font's shapes for the
// standard cursors, pixmap cursors for made ones) and WM_SETICON's icons become _NET_WM_ICON.
//
// Under a window manager (ICCCM, EWMH) only the short-lived popups (WindowRole.h: menus, drop-down lists,
// tips, drag images) and overlays that never take the focus are override-redirect; every other window is
// managed and tells it what it is: its owner (WM_TRANSIENT_FOR), its kind (_NET_WM_WINDOW_TYPE), the
// topmost, fullscreen, modal and skip-taskbar states (_NET_WM_STATE), no decorations for a frame the program
// paints (_MOTIF_WM_HINTS), the input hint and WM_TAKE_FOCUS. A window the window system activates is asked
// for through _NET_ACTIVE_WINDOW with the user's last time; moves go with static gravity and the window
// manager's own moves come back through ConfigureNotify; iconifying goes through it and its restore comes
// back as SC_RESTORE; a caption drag is handed to it (_NET_WM_MOVERESIZE); the work area comes from
// _NET_WORKAREA and frames from _NET_FRAME_EXTENTS. Without a window manager none of this is read, and the
// windows are stacked in the window system's order by the backend itself.
//
// One thread reads the X connection, sleeping in poll() on its socket; it turns X events into the window
// system's raw input (mouse, keys, typed text: queued for the receiving thread, which cooks it as it
// retrieves messages, so the event thread never waits for a window procedure to read on), into repaints,
// moves and sizes, and WM_DELETE_WINDOW into WM_SYSCOMMAND SC_CLOSE, which reach each window's own thread
// through its message queue. The Backend calls come from the windows' threads.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Backend.h"

namespace ui {

class X11Backend final : public Backend {
public:
    struct Options {
        bool useShm = true;  // false: always XPutImage
    };

    // Connects to the display (empty name: $DISPLAY) and starts the event thread; null when the display
    // cannot be opened (the reason in *failure when given).
    [[nodiscard]] static std::unique_ptr<X11Backend> Open(const std::string& displayName, Options options,
                                                          std::string* failure = nullptr);
    [[nodiscard]] static std::unique_ptr<X11Backend> Open(const std::string& displayName) {
        return Open(displayName, Options{});
    }
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    // Ends the event thread, destroys the X windows and closes the connection; the backend shows nothing
    // afterwards. The calling thread keeps answering messages sent to it while it waits for the event
    // thread, so it may be a thread that owns windows.
    void Close();

    SIZE ScreenSize() const override;
    RECT WorkArea() const override;
    std::shared_ptr<gdi::Surface> CreateWindowSurface(HWND hwnd, int width, int height) override;
    void Present(HWND hwnd, const RECT& rect) override;
    void WindowChanged(HWND hwnd) override;
    void ActivationAsked(HWND hwnd) override;
    void WindowDestroyed(HWND hwnd) override;
    void IconChanged(HWND hwnd) override;
    void CursorChanged(HCURSOR cursor) override;
    bool DecoratesCaptions() const override { return true; }
    bool IsInteractive() const override { return true; }
    bool HoldInput(HWND hwnd, bool hold) override;
    bool Bell() override;
    bool EmbedForeign(HWND host, unsigned long foreignWindow) override;
    void ForeignFocus(HWND host, bool focused) override;
    void ForeignReleased(HWND host) override;
    // Reads the root window, so other programs' windows are seen as well as ours.
    bool ReadScreen(const RECT& rect, std::uint32_t* pixels) override;
    // The window manager's _NET_ACTIVE_WINDOW, when it is not ours, in the _NET_WM_STATE_FULLSCREEN state.
    bool OtherProgramFullScreen() override;
    // With a window manager that lists _NET_WM_MOVERESIZE in _NET_SUPPORTED: the pointer is let go and the
    // move asked of it.
    bool MoveByWindowManager(HWND hwnd, POINT screen) override;
    // The window's _NET_FRAME_EXTENTS; before the window manager set them, those of another decorated window
    // of ours when this one will be decorated too.
    RECT WindowManagerFrame(HWND hwnd) const override;

    // The X window of a top-level window (0 when it has none).
    unsigned long XWindowOf(HWND hwnd) const;
    // The window a X window shows (null when none of ours).
    HWND WindowOfX(unsigned long xWindow) const;
    bool UsesShm() const;
    bool CompositorRunning() const;
    // Whether typed text comes through the display's input method (it opened at Open).
    bool UsesInputMethod() const;
    // Waits until the X server has handled every request sent so far, and every event it sent until then has
    // been turned into messages or raw input (posted, queued, or sent and answered). Raw input becomes
    // messages when its thread retrieves them.
    void Sync();

    // Turns one X event into the window system's input; the event thread does this for every event it reads.
    // The event is an XEvent. Tests call it with crafted events.
    void HandleEvent(const void* xEvent);

    struct Impl;

private:
    explicit X11Backend(std::unique_ptr<Impl> impl);
    void ShowWindowChange(HWND hwnd);
    // Puts an area of the picture last shown in the window back on the display, from the backend's own copy
    // of it; false when there is no whole copy of the window at its present size.
    bool ShowKeptPicture(HWND hwnd, const RECT& area);
    // Puts every foreign window (X11Foreign.cpp) where its host now is.
    void PlaceForeignHosts();
    std::unique_ptr<Impl> m;
};

enum class DisplayChoice {
    X11,            // DISPLAY is set and opened
    Headless,       // DISPLAY is not set
    DisplayFailed,  // DISPLAY is set but could not be opened: headless; the caller logs a Warning
};

// Installs the backend the program runs with: X11 when DISPLAY is set and the display opens, the headless
// one otherwise. On DisplayFailed, *failure says why. Call once, before the first window.
DisplayChoice InstallDisplayBackend(std::string* failure);
// Closes the X11 backend InstallDisplayBackend installed (after the program's windows are gone), so that its
// event thread ends before the process does; nothing when it installed none.
void CloseDisplayBackend();

}  // namespace ui

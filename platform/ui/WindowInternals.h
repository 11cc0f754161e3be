// Private to platform/ui: the geometry and visibility helpers the window-system files share, and the default
// handling of the messages the window system adds to DefWindowProc. Call with UiState's lock held unless said
// otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Region.h"
#include "platform/ui/UiState.h"

namespace ui::detail {

inline void ShiftRect(RECT& r, LONG dx, LONG dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// The window's popup role (WindowRole.h): the one set, else its class's.
PopupRole PopupRoleOf(const WindowRecord& record);
// True for the desktop and the message root.
bool IsTopLevel(UiState& state, const WindowRecord& record);
// The top-level window a window belongs to (itself for a top-level window).
WindowRecord* TopLevelRecord(UiState& state, WindowRecord* record);
// The client origin in screen coordinates.
POINT ScreenOrigin(UiState& state, const WindowRecord& record);
// The client rectangle in client coordinates.
RECT ClientRectOf(const WindowRecord& record);
// Adding this maps the parent's client coordinates to the window's client coordinates.
POINT ParentToClient(const WindowRecord& record);
// Whether the window has a non-client frame.
bool HasFrame(const WindowRecord& record);
// What of the whole window can be seen, in window coordinates (origin at the window's top-left corner).
gdi::Region WindowVisibleRegion(UiState& state, const WindowRecord& record, bool clipChildren);
// WS_VISIBLE on the window and every ancestor.
bool IsShown(UiState& state, const WindowRecord& record);
// WS_DISABLED on neither the window nor an ancestor.
bool IsEnabledChain(UiState& state, const WindowRecord& record);
// What of the client area can be seen (client coordinates): clipped to every ancestor's client area, with
// the visible children cut out when the window has WS_CLIPCHILDREN (or clipChildren is set), and the
// siblings above cut out for each window in the chain that has WS_CLIPSIBLINGS.
gdi::Region VisibleRegion(UiState& state, const WindowRecord& record, bool clipChildren);
// The surface the window draws into (its top-level window's; made on first use at the window's size) and
// where the window's client origin lies on it.
std::shared_ptr<gdi::Surface> SurfaceFor(UiState& state, WindowRecord& record, POINT* origin);
// Adds to the update region (client coordinates; null: the whole client area). Without WS_CLIPCHILDREN (or
// with allChildren) the visible children under the area are invalidated as well. Wakes the owning queue.
void Invalidate(UiState& state, WindowRecord& record, const gdi::Region* area, bool erase, bool allChildren);
void Validate(UiState& state, WindowRecord& record, const gdi::Region* area, bool allChildren);
// The frame waits for WM_NCPAINT, which BeginPaint sends; the window gets a WM_PAINT for it. Wakes the queue.
void MarkFrameForPaint(UiState& state, WindowRecord& record);
// The first window of the thread, in z-order with parents before children, that waits for WM_PAINT and
// matches the filter (null: any; otherwise that window only).
HWND FindWindowToPaint(UiState& state, DWORD threadId, HWND filter);

// WindowFromPoint under the lock: the deepest visible window under a screen point.
HWND WindowAtPoint(UiState& state, POINT point);
// The window's shape in its parent's client coordinates: its rectangle, cut to its window region.
gdi::Region ShapeInParent(const WindowRecord& record);
// Whether the window takes the mouse at a point (window coordinates): inside its window region and, for a
// layered window, on a pixel that is not fully transparent.
bool TakesPoint(const WindowRecord& record, POINT windowPoint);
// A layered window: its pixels reach the screen blended (ComposeRow), not copied from its surface.
bool IsLayered(const WindowRecord& record);
// n pixels of row y from column x of a top-level window (window coordinates) as they reach the screen:
// premultiplied 0xAARRGGBB words, alpha 0 outside the window region and where the window is see-through.
void ComposeRow(const WindowRecord& top, int x, int y, int n, std::uint32_t* out);
// Tells the backend that something it shows of the window changed. Without the lock.
void NotifyBackend(HWND hwnd);
// Showing a top-level window painted: HoldForPainting marks a window about to come into view that its own
// thread shows, so that the display keeps it off the screen meanwhile (false when it does not qualify or is
// held already); ShowPainted then paints what waits in it and its children, lets the display show it and
// gives the display its whole picture at once. Without the lock, on the window's thread.
bool HoldForPainting(HWND hwnd);
void ShowPainted(HWND hwnd);
// The character a key types with the given modifiers on the common layout; 0 for keys that type nothing.
wchar_t CharOfKey(int vk, bool shift, bool ctrl, bool capsLock);

// The timer behind TrackMouseEvent's TME_HOVER. Without the lock, on the window's thread.
void ArmHoverTimer(HWND hwnd, UINT hoverTime);
void StopHoverTimer(HWND hwnd);

// The window system's part of DefWindowProc; handled is set when the message is one of its own. Without the
// lock.
LRESULT DefWindowProcSystem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
// Runs after a message is removed from the queue (key state as seen by GetKeyState). With the lock.
void OnMessageRetrieved(UiState& state, const MSG& msg);
// TranslateMessage: WM_CHAR for a key press that types a character. Without the lock.
BOOL TranslateKey(const MSG& msg);
// After WM_CREATE succeeded: places topmost windows and shows windows created visible. Without the lock.
void FinishCreation(HWND hwnd);
// The rectangle a new window starts with; CW_USEDEFAULT gives a default place and size.
RECT CreationRect(int x, int y, int width, int height, bool child);

}  // namespace ui::detail

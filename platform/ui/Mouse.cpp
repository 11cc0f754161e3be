/*
 * Keeps the capture window, the cursor shape and one request for hover or leave tracking in the
 * InputState that UiState holds, shared by all windows of the process and read or changed under
 * UiLock. The functions decide under the lock and send, post, set timers or tell the display after
 * it is released. TrackMouseEvent records a request and arms a timer, and HoverTimerProc later
 * checks that the request still stands before posting WM_MOUSEHOVER.
 */
#include "platform/ui/Mouse.h"

#include <mutex>

#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CookedInput.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace ui::detail {

// The hover timer's id: far from the small numbers programs use.
constexpr UINT_PTR kHoverTimerId = 0xFFFF4856u;

void HoverTimerProc(HWND hwnd, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
    // The timer would repeat; killing it first makes the hover fire once, whichever way the checks
    // below end.
    KillTimer(hwnd, kHoverTimerId);
    UiState& state = UiState::Get();
    POINT pos{};
    WPARAM keys = 0;
    {
        UiLock lock;
        InputState& input = state.Input();
        // The request may have been cancelled, or the tracking or the pointer may have gone to
        // another window, after the timer was set.
        if (input.trackWindow != hwnd || !(input.trackFlags & TME_HOVER) || input.mouseWindow != hwnd) return;
        input.trackFlags &= ~TME_HOVER;
        // Leave tracking asked for together with the hover stays; the window is forgotten when no
        // kind is left.
        if (input.trackFlags == 0) input.trackWindow = nullptr;
        WindowRecord* record = state.FindWindowRecord(hwnd);
        if (!record) return;
        const POINT origin = ScreenOrigin(state, *record);
        // Screen position made relative to the window: cursor (130, 90) with origin (100, 50)
        // gives (30, 40).
        pos = POINT{input.cursorPos.x - origin.x, input.cursorPos.y - origin.y};
        if (input.asyncKeys[0x01] & 0x80) keys |= MK_LBUTTON;
        if (input.asyncKeys[0x02] & 0x80) keys |= MK_RBUTTON;
        if (input.asyncKeys[0x04] & 0x80) keys |= MK_MBUTTON;
    }
    PostMessage(hwnd, WM_MOUSEHOVER, keys, MAKELPARAM(pos.x, pos.y));
}

void ArmHoverTimer(HWND hwnd, UINT hoverTime) {
    SetTimer(hwnd, kHoverTimerId, hoverTime, &HoverTimerProc);
}

void StopHoverTimer(HWND hwnd) {
    KillTimer(hwnd, kHoverTimerId);
}

}  // namespace ui::detail

HWND SetCapture(HWND hwnd) {
    UiState& state = UiState::Get();
    HWND old = nullptr;
    {
        UiLock lock;
        // Null passes unchecked because it means that no window has the capture.
        if (hwnd && !state.FindWindowRecord(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = state.Input().capture;
        state.Input().capture = hwnd;
    }
    // Sent after the lock is released, since the procedure runs inside SendMessage, perhaps on
    // another thread. The new capture is already stored, so the handler sees it in GetCapture.
    // Setting the same window again sends nothing.
    if (old && old != hwnd && IsWindow(old)) {
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return old;
}

BOOL ReleaseCapture() {
    // Going through SetCapture tells the losing window, with lParam 0.
    SetCapture(nullptr);
    return TRUE;
}

HWND GetCapture() {
    UiLock lock;
    UiState& state = lock.State();
    return state.Input().capture;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UiState& state = UiState::Get();
    const HWND hwnd = track->hwndTrack;
    bool leaveNow = false;
    bool armHover = false;
    bool stopHover = false;
    UINT hoverTime = 0;
    {
        UiLock lock;
        ui::detail::InputState& input = state.Input();
        // A query overwrites the caller's structure and comes before the window check, so
        // hwndTrack need not be valid for it.
        if (track->dwFlags & TME_QUERY) {
            track->dwFlags = input.trackFlags;
            track->hwndTrack = input.trackWindow;
            track->dwHoverTime = input.hoverTime;
            return TRUE;
        }
        if (!state.FindWindowRecord(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        const DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
        if (track->dwFlags & TME_CANCEL) {
            // Cancelling takes away just the kinds named, and leaves a request held by another
            // window alone.
            if (input.trackWindow == hwnd) {
                input.trackFlags &= ~kinds;
                stopHover = (kinds & TME_HOVER) != 0;
                if (input.trackFlags == 0) input.trackWindow = nullptr;
            }
        } else if (input.mouseWindow != hwnd) {
            // With the pointer elsewhere nothing is recorded: a leave request is answered at once
            // and a hover request lapses.
            leaveNow = (kinds & TME_LEAVE) != 0;
        } else {
            // One window is tracked at a time. A new window drops the old one's kinds, while the
            // same window adds to its own. The old window's hover timer may still run, and
            // HoverTimerProc then finds another trackWindow and stops.
            if (input.trackWindow != hwnd) input.trackFlags = 0;
            input.trackWindow = hwnd;
            input.trackFlags |= kinds;
            UINT defaultHover = 400;
            SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &defaultHover, 0);
            input.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? defaultHover : track->dwHoverTime;
            hoverTime = input.hoverTime;
            armHover = (kinds & TME_HOVER) != 0;
        }
    }
    if (leaveNow) PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
    if (armHover) ui::detail::ArmHoverTimer(hwnd, hoverTime);
    if (stopHover) ui::detail::StopHoverTimer(hwnd);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = nullptr;
    {
        UiLock lock;
        UiState& state = lock.State();
        old = state.Input().cursor;
        state.Input().cursor = cursor;
    }
    // Every WM_SETCURSOR sets the cursor again; the display hears only of a change.
    if (old != cursor) ui::CurrentBackend().CursorChanged(cursor);
    return old;
}

HCURSOR GetCursor() {
    UiLock lock;
    UiState& state = lock.State();
    return state.Input().cursor;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    UiLock lock;
    UiState& state = lock.State();
    *point = state.Input().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // The move joins the input queue and is cooked at once, without waiting for the thread to
    // retrieve messages.
    ui::detail::QueuePointerMove(POINT{x, y});
    ui::detail::CookWaitingInput();
    return TRUE;
}

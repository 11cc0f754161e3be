#include "platform/ui/WindowState.h"

#include <mutex>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

struct Snapshot {
    bool alive = false;
    DWORD style = 0;
    bool topLevel = false;
    RECT rect{};
    RECT restoreRect{};
};

Snapshot Take(HWND hwnd) {
    UiLock lock;
    UiState& state = lock.State();
    Snapshot s;
    WindowRecord* record = state.FindWindowRecord(hwnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return s;
    }
    s.alive = true;
    s.style = record->style;
    s.topLevel = ui::detail::IsTopLevel(state, *record);
    s.rect = record->rect;
    s.restoreRect = record->restoreRect;
    return s;
}

void UpdateStyle(HWND hwnd, DWORD set, DWORD clear, bool saveRestore) {
    UiLock lock(hwnd);
    WindowRecord* record = lock.Window();
    if (!record) return;
    if (saveRestore) record->restoreRect = record->rect;
    record->style = (record->style & ~clear) | set;
}

// The shown top-level windows that owner owns (with hide) or those hidden with it (with !hide); the mark
// moves with the change.
std::vector<HWND> TakeOwned(HWND owner, bool hide) {
    UiLock lock;
    UiState& state = lock.State();
    std::vector<HWND> owned;
    WindowRecord* desktop = state.Find(state.Desktop());
    if (!desktop) return owned;
    for (HWND top : desktop->children) {
        WindowRecord* record = state.FindWindowRecord(top);
        if (!record || record->owner != owner || record->destroying) continue;
        if (hide ? (record->style & WS_VISIBLE) != 0 : record->hiddenWithOwner) {
            record->hiddenWithOwner = hide;
            owned.push_back(top);
        }
    }
    return owned;
}

void ForgetHiddenWithOwner(HWND hwnd) {
    UiLock lock(hwnd);
    if (WindowRecord* record = lock.Window()) record->hiddenWithOwner = false;
}

// A minimised or hidden window's owned windows leave the screen with it and come back when it is restored or
// shown again; so do the windows those own in turn (a panel owned by a tool window of the main window), or
// they would stay alone on the desktop while their owner is away.
void ShowOwnedWindows(HWND owner, bool show) {
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    for (HWND owned : TakeOwned(owner, !show)) {
        SendMessage(owned, WM_SHOWWINDOW, show ? TRUE : FALSE, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
        SetWindowPos(owned, nullptr, 0, 0, 0, 0, kKeep | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        if (show) RedrawWindow(owned, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (!IsIconic(owned)) ShowOwnedWindows(owned, show);
    }
}

// Whether the focus is the window or one of its descendants.
bool HoldsFocus(HWND hwnd) {
    const HWND focus = GetFocus();
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
    if (ui::detail::IsRemoteHandle(hwnd)) {
        LRESULT result = 0;
        return ui::detail::CallRemote(hwnd, ui::wire::CallKind::ShowWindow, command, {}, &result) && result
                   ? TRUE
                   : FALSE;
    }
    const Snapshot before = Take(hwnd);
    if (!before.alive) return FALSE;
    const bool wasVisible = (before.style & WS_VISIBLE) != 0;
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Shown or hidden by the program, the window no longer follows its owner.
    if (before.topLevel) ForgetHiddenWithOwner(hwnd);
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        const bool hadFocus = HoldsFocus(hwnd);
        if (before.topLevel && !(before.style & WS_MINIMIZE)) ShowOwnedWindows(hwnd, false);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kKeep | SWP_HIDEWINDOW);
        if (hadFocus) SetFocus(nullptr);
        if (GetActiveWindow() == hwnd) SetActiveWindow(nullptr);
        return TRUE;
    }
    // A top-level window coming into view is shown once it is painted, after its activation: not before,
    // with what lay under it, nor piece by piece.
    const bool minimizing = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
                            command == SW_SHOWMINNOACTIVE || command == SW_FORCEMINIMIZE;
    const bool paintFirst = !wasVisible && !minimizing && ui::detail::HoldForPainting(hwnd);
    if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    bool activate = before.topLevel;
    // The style changes below mark the window visible before SetWindowPos runs, so it cannot see that the
    // window was hidden: a window that comes into view is marked for painting whole here, its frame too (a
    // top-level window before SetWindowPos, so that nothing is painted twice).
    const auto markWhole = [&] {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    };
    switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE: {
            activate = activate && command == SW_SHOWMINIMIZED;
            const bool hadFocus = HoldsFocus(hwnd);
            UpdateStyle(hwnd, WS_MINIMIZE | WS_VISIBLE, 0, false);
            if (hadFocus) SetFocus(nullptr);
            if (!(before.style & WS_MINIMIZE)) SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            if (before.topLevel && !(before.style & WS_MINIMIZE)) ShowOwnedWindows(hwnd, false);
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
            if (activate) SetActiveWindow(hwnd);
            return wasVisible ? TRUE : FALSE;
        }
        case SW_SHOWMAXIMIZED: {
            const bool maximized = (before.style & WS_MAXIMIZE) != 0;
            UpdateStyle(hwnd, WS_MAXIMIZE | WS_VISIBLE, WS_MINIMIZE, !maximized);
            if (!wasVisible && before.topLevel) markWhole();
            RECT area{};
            if (before.topLevel) {
                area = ui::CurrentBackend().WorkArea();
            } else {
                GetClientRect(GetParent(hwnd), &area);
            }
            SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            if (before.topLevel && (before.style & WS_MINIMIZE)) ShowOwnedWindows(hwnd, true);
            break;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT: {
            const bool wasMinimized = (before.style & WS_MINIMIZE) != 0;
            const bool wasMaximized = (before.style & WS_MAXIMIZE) != 0;
            UpdateStyle(hwnd, WS_VISIBLE, WS_MINIMIZE | WS_MAXIMIZE, false);
            if (!wasVisible && before.topLevel) markWhole();
            if (wasMaximized && !wasMinimized) {
                const RECT& r = before.restoreRect;
                SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else {
                if (wasMinimized) {
                    RECT client{};
                    GetClientRect(hwnd, &client);
                    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
                    // Nothing was painted while it was minimised: it is all drawn again.
                    markWhole();
                }
                SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
            }
            if (wasMinimized && before.topLevel) ShowOwnedWindows(hwnd, true);
            break;
        }
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            activate = false;
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
            break;
        default:  // SW_SHOW and unknown commands
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
            break;
    }
    if (!wasVisible && !before.topLevel) markWhole();
    if (!wasVisible && before.topLevel && !minimizing) ShowOwnedWindows(hwnd, true);
    if (activate) SetActiveWindow(hwnd);  // which brings it to the top
    if (paintFirst) ui::detail::ShowPainted(hwnd);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    UiLock lock(hwnd);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record) return FALSE;
    for (WindowRecord* r = record; r; r = state.FindWindowRecord(r->parent)) {
        if (!(r->style & WS_VISIBLE)) return FALSE;
    }
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    const Snapshot s = Take(hwnd);
    return s.alive && (s.style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    const Snapshot s = Take(hwnd);
    return s.alive && (s.style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    const Snapshot before = Take(hwnd);
    if (!before.alive) return FALSE;
    const bool wasDisabled = (before.style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (!enable && HoldsFocus(hwnd)) SetFocus(nullptr);
    UpdateStyle(hwnd, enable ? 0 : WS_DISABLED, enable ? WS_DISABLED : 0, false);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const Snapshot s = Take(hwnd);
    return s.alive && !(s.style & WS_DISABLED) ? TRUE : FALSE;
}

namespace ui {

BOOL IsOtherProgramFullScreen() {
    return CurrentBackend().OtherProgramFullScreen() ? TRUE : FALSE;
}

}  // namespace ui

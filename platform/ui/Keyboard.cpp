#include "platform/ui/Keyboard.h"

#include <cstdint>
#include <mutex>

#include "platform/ui/Backend.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/MessageQueue.h"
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

HWND SetFocus(HWND hwnd) {
    UiState& state = UiState::Get();
    HWND top = nullptr;
    if (hwnd) {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (!ui::detail::IsEnabledChain(state, *record)) return nullptr;
        top = ui::detail::TopLevelRecord(state, record)->handle;
    }
    if (top && GetActiveWindow() != top) {
        SetActiveWindow(top);  // gives the focus to top, which is taken from it below
        if (!IsWindow(hwnd)) return nullptr;
    }
    HWND old = nullptr;
    {
        UiLock lock;
        old = state.Input().focus;
        if (old == hwnd) return old;
        state.Input().focus = hwnd;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    UiLock lock;
    UiState& state = lock.State();
    return state.Input().focus;
}

HKL ActivateKeyboardLayout(HKL, UINT) {
    return reinterpret_cast<HKL>(static_cast<std::uintptr_t>(0x04090409));
}

// A key held on the display counts as down in both states: the hot keys read the modifiers of a combination
// pressed while another program had the focus, when none of our windows saw the keys.
SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    const bool onDisplay = ui::detail::DisplayKeyDown(virtualKey);
    UiLock lock;
    UiState& state = lock.State();
    const BYTE key = state.Input().syncKeys[virtualKey];
    return static_cast<SHORT>(((key & 0x80) || onDisplay ? 0x8000 : 0) | (key & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    const bool onDisplay = ui::detail::DisplayKeyDown(virtualKey);
    UiLock lock;
    UiState& state = lock.State();
    return static_cast<SHORT>((state.Input().asyncKeys[virtualKey] & 0x80) || onDisplay ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keys) {
    if (!keys) return FALSE;
    UiLock lock;
    UiState& state = lock.State();
    for (int i = 0; i < 256; ++i) keys[i] = state.Input().syncKeys[i];
    return TRUE;
}

HWND SetActiveWindow(HWND hwnd) {
    UiState& state = UiState::Get();
    HWND old = nullptr;
    {
        UiLock lock;
        if (hwnd) {
            WindowRecord* record = state.FindWindowRecord(hwnd);
            if (!record) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            hwnd = ui::detail::TopLevelRecord(state, record)->handle;
        }
        old = state.Input().active;
        if (old == hwnd) return old;
        state.Input().active = hwnd;
    }
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        if (!hwnd) SendMessage(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (!hwnd) {
        const HWND focus = GetFocus();
        if (focus && old && (focus == old || IsChild(old, focus))) SetFocus(nullptr);
        // No other window comes to the top to tell the backend; windows it shows inside (foreign windows)
        // follow the activation.
        if (old) ui::detail::NotifyBackend(old);
        return old;
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!old) SendMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    return old;
}

HWND GetActiveWindow() {
    UiLock lock;
    UiState& state = lock.State();
    return state.Input().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (ui::detail::IsRemoteHandle(hwnd)) {
        LRESULT result = 0;
        return ui::detail::CallRemote(hwnd, ui::wire::CallKind::SetForeground, 0, {}, &result) && result
                   ? TRUE
                   : FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Already the active one to the program, it may not be to the display's window manager (which activated
    // another window of ours meanwhile): the display is asked again.
    if (SetActiveWindow(hwnd) == hwnd) ui::CurrentBackend().ActivationAsked(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

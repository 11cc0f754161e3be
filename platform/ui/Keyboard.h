// The keyboard as windows see it: the focus (SetFocus, GetFocus, WM_SETFOCUS/WM_KILLFOCUS), key state
// (GetKeyState as of the input message last retrieved, GetAsyncKeyState as of now), and activation of
// top-level windows (WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP; SetActiveWindow, GetActiveWindow,
// SetForegroundWindow, GetForegroundWindow). Key messages go to the focus window. Any thread; the messages
// run on the windows' threads.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

// WM_ACTIVATE wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Gives the keyboard focus to a window (null: nobody), activating its top-level window first. The old focus
// gets WM_KILLFOCUS (wParam = the new one), the new WM_SETFOCUS (wParam = the old one). A disabled window
// cannot take the focus (null returned). Returns the previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// High bit (the SHORT is negative): down; low bit: toggled (Caps Lock and the like, or odd presses of any
// key).
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keys);

// Keyboard layouts are the desktop's business: switching one is a successful no-op that returns the one
// layout there is (US English), so the program's layout requests change nothing.
using HKL = struct KeyboardLayoutTag*;
constexpr UINT KLF_ACTIVATE = 0x00000001;
constexpr UINT KLF_SETFORPROCESS = 0x00000100;
HKL ActivateKeyboardLayout(HKL layout, UINT flags);

// Makes a top-level window the active one: the old one gets WM_NCACTIVATE(FALSE) and
// WM_ACTIVATE(WA_INACTIVE), the new one WM_NCACTIVATE(TRUE) and WM_ACTIVATE(WA_ACTIVE), and DefWindowProc's
// WM_ACTIVATE gives it the focus. Returns the previously active window.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// One process owns the headless screen: the foreground window is the active window.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

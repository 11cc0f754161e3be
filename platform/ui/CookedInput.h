// Private to platform/ui: how device input becomes window messages. A device (the X11 event thread, the
// headless driver, SetCursorPos) queues raw input from any thread (and the display its focus changes and the
// window manager's moves): the pointer position and the key state
// change at once (GetCursorPos, GetAsyncKeyState), and the input waits in the queue of the thread whose
// window it is meant for (the capture window, the window under the pointer, the focus or active window). That
// thread cooks it as it retrieves messages, one input at a time after the posted messages: the hit test
// (WM_NCHITTEST), activation (WM_MOUSEACTIVATE), the cursor (WM_SETCURSOR), mouse tracking and double clicks
// run there, as direct calls of its own window procedures, and the resulting mouse and key messages are
// posted. So a device never waits for a window procedure, however busy the receiving thread is.
#pragma once

#include "platform/base/WinTypes.h"

namespace ui::detail {

// Any thread; each takes the lock. Buttons: 0 left, 1 right, 2 middle.
void QueuePointerMove(POINT screen);
void QueueButton(int button, bool down);
// delta as the wheel reports it (WHEEL_DELTA a notch; positive: away from the user).
void QueueWheel(int delta);
void QueueKey(int virtualKey, bool down);
// The display says which keys are down now (by virtual-key code), after a time in which keys may have gone
// elsewhere (a grab of the keyboard by another client took a key's release): every key the state holds down
// that is no longer down is let go, as if its release had come.
void ReleaseKeysNotDown(const bool (&down)[256]);
// A typed character that is not tied to a key (an input method's result): one WM_CHAR.
void QueueChar(wchar_t ch);
// The display gave a top-level window the keyboard focus (active), or moved it to another program's window:
// the window's thread activates the window (when enabled and not active yet), or lets it go when it is still
// the active one, as it cooks the input.
void QueueActivation(HWND hwnd, bool active);
// The display's window manager moved or sized a top-level window (the screen rectangle): its thread places
// it there (SetWindowPos, without activating) when it is not there already.
void QueueWindowPlace(HWND hwnd, const RECT& rect);

// Cooks the oldest raw input waiting for the calling thread; false when none waits. Input found to belong to
// another thread's window (the capture moved meanwhile) goes on to that thread's queue. Without the lock.
bool CookNextInput();
// Cooks every raw input waiting for the calling thread, in order. Without the lock.
void CookWaitingInput();
// Forgets the raw input waiting for the calling thread. Takes the lock.
void DropWaitingInput();

}  // namespace ui::detail

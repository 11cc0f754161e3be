// Input for the headless backend, driven by tests as a user would: the pointer moves and buttons go to the
// window under the pointer (or the capture window) as posted WM_MOUSEMOVE/WM_xBUTTONxxx/WM_MOUSEWHEEL (or,
// where the window's WM_NCHITTEST answers other than HTCLIENT, as WM_NCMOUSEMOVE/WM_NCxBUTTONxxx with the
// hit-test code and screen coordinates), after WM_SETCURSOR has been sent; keys go to the focus window (or
// the active window) as WM_KEYDOWN/WM_KEYUP, WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is down. Double clicks
// follow CS_DBLCLKS and GetDoubleClickTime on the program's clock (sys::Clock). The input takes the path a
// display's input takes, queued raw and cooked by the thread of the window it is meant for; called on that
// thread (the test's thread), each function cooks it at once, so its messages wait in the windows' queues
// when it returns.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace ui::headless {

enum class Button { Left, Right, Middle };

// Moves the pointer to a screen point.
void MouseMove(int x, int y);
void MouseDown(Button button);
void MouseUp(Button button);
// Press and release at the current point.
void Click(Button button = Button::Left);
// delta as the wheel reports it (WHEEL_DELTA a notch; positive: away from the user); goes to the focus
// window, or the window under the pointer when nothing has the focus.
void MouseWheel(int delta);

void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
// Down and up.
void PressKey(int virtualKey);
// Typed text that is not tied to keys (an input method's result): one WM_CHAR per character.
void TypeText(const std::wstring& text);

// Drops a file list at a screen point, as a file manager's drag would (DropFiles in DragDrop.h); false when
// no window there accepts files.
bool DropFiles(int x, int y, const std::vector<std::wstring>& files);

// Releases every key and button and forgets the pointer's window, for a fresh start between tests.
void ResetInput();

}  // namespace ui::headless

// Input at an X display as a user makes it (XTEST): a click of the first mouse button at a point, the button
// pressed and released apart, and keys tapped. Kept apart from the tests' sources so that Xlib's macros do
// not meet the program's headers. Each call opens a connection of its own and syncs it before it returns.
// Any thread.
#pragma once

#include <string>

namespace webtest {

// False when the display cannot be opened or has no XTEST.
bool ClickAt(const std::string& display, int x, int y);
// Moves the pointer to a point of the display.
bool MoveTo(const std::string& display, int x, int y);
// Presses (down) or releases the first button where the pointer is.
bool Button(const std::string& display, bool down);
// Presses and releases the key of a keysym name as Xlib knows it ("Return", "a"); false for an unknown name.
bool TapKey(const std::string& display, const std::string& keysym);

}  // namespace webtest

// A click of the first mouse button at a point of an X display, as a user makes it (XTEST). Kept apart from
// the tests' sources so that Xlib's macros do not meet the program's headers. Any thread.
#pragma once

#include <string>

namespace webtest {

// False when the display cannot be opened or has no XTEST.
bool ClickAt(const std::string& display, int x, int y);

}  // namespace webtest

// The clipboard shared with the X11 desktop: a ClipboardBridge over the CLIPBOARD selection. When the program
// puts text on the clipboard it takes the selection and serves it to other programs (UTF8_STRING, STRING and
// TARGETS); when it opens the clipboard while another program owns the selection, that program's text
// replaces the clipboard's content. Pictures stay inside the program. The bridge has its own display
// connection and a thread that answers the desktop; install it once, from any thread, when the program runs
// on an X11 display.
#pragma once

namespace ui {

// False when the display cannot be opened (the clipboard then stays the program's own).
[[nodiscard]] bool InstallX11ClipboardBridge(const char* displayName);

}  // namespace ui

// Private to platform/ui: protocol errors on the desktop bridges' own display connections (a requestor window
// that vanished, a tray that went away) are ignored instead of ending the process, as Xlib's default handler
// would; errors on other connections go to the handler installed before. Any thread.
#pragma once

#include <X11/Xlib.h>

namespace ui::detail {

void IgnoreX11ErrorsOn(Display* display);
void ForgetX11Display(Display* display);

}  // namespace ui::detail

// Tray icons on an X11 desktop: a TrayBackend that docks one small window per icon into the desktop's system
// tray (the _NET_SYSTEM_TRAY_S<screen> manager, XEmbed), docks again when a tray manager appears later, names
// the window after the tool tip, shows balloons as tray messages (title and text), and turns presses,
// releases and double clicks on it into the icon's callback message (the pointer position is recorded first,
// so GetCursorPos tells where the click was). The bridge has its own display connection and a thread; install
// it once, from any thread, when the program runs on X11. The window shows the icon's picture
// (ui::TrayIconPicture) on a true-colour display.
#pragma once

namespace ui {

// False when the display cannot be opened (icons then stay in the registry only).
[[nodiscard]] bool InstallX11TrayBackend(const char* displayName);

}  // namespace ui

// Another program's window shown inside one of ours: a host child window takes a top-level X window of a
// helper program (the web view's, for one) and keeps it in its place, the embedder's side of the XEmbed
// protocol. The foreign window is sized with the host (MoveWindow, SetWindowPos), shown and hidden with it
// and its ancestors (ShowWindow), told when the host takes and loses the keyboard focus (SetFocus), and given
// back to the desktop when the host is destroyed. Without a display (the headless backend) nothing can be
// embedded. Call on the host's thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace ui {

// The window class of host windows; a host paints nothing of its own.
inline constexpr wchar_t kForeignHostClass[] = L"VexaForeignHost";

// A visible child window of parent (client coordinates) ready to host a foreign window; null on failure.
HWND CreateForeignHost(HWND parent, int x, int y, int width, int height, int id = 0);

// Takes the display's window foreignWindow (an X window id) into host. False, with an Error line, when host
// is not a host window or already holds one, when there is no display, or when the window does not exist.
[[nodiscard]] bool EmbedForeignWindow(HWND host, unsigned long foreignWindow);

// The foreign window host holds (0: none).
unsigned long EmbeddedForeignWindow(HWND host);

}  // namespace ui

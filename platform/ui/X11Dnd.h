// The drop target side of XDND (version 5) for the X11 backend: our top-level X windows say they take drops,
// and a file list offered as text/uri-list and dropped on a window that accepts files (DragAcceptFiles)
// becomes WM_DROPFILES through ui::DropFiles. Event thread only (X11Events.cpp), apart from MarkDropTarget,
// which runs where the X window is made.
#pragma once

// Xlib's macros clash with names of the window system: include this header after every other one.
#include <X11/Xlib.h>

namespace ui::x11 {

// Sets XdndAware on a new top-level X window.
void MarkDropTarget(Display* display, Window window);

// Handles an XDND client message to one of our X windows or the selection that brings the dropped list;
// false when the event is neither.
bool HandleDndEvent(Display* display, const XEvent& event);

}  // namespace ui::x11

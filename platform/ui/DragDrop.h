// Files dropped on windows: a window that accepts files (DragAcceptFiles, WS_EX_ACCEPTFILES) gets
// WM_DROPFILES with an HDROP, from which the handler reads the paths and the drop point and which it then
// releases with DragFinish. Drops come from the backend's drag-and-drop bridge (XDND on X11) or from a
// headless test; a WM_DROPFILES from another process is refused, as it names a drop of this one. Any thread.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

using HDROP = HANDLE;

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. Otherwise the length of file index (without the terminating NUL)
// when file is null; else copies at most size - 1 characters and a NUL and returns the characters copied. 0
// for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, LPWSTR file, UINT size);
inline UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size) {
    return DragQueryFile(drop, index, file, size);
}
// The drop point in the receiving window's client coordinates; TRUE when it is inside the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Releases the drop; a released or unknown handle is ignored.
void DragFinish(HDROP drop);

namespace ui {

// Delivers a file list dropped at a screen point: posts WM_DROPFILES to the window under the point that
// accepts files, or its nearest ancestor that does. False (the list is not kept) when no such window is there
// or the list is empty.
bool DropFiles(POINT screen, std::vector<CString> files);

// The window a drop at a screen point would reach (as DropFiles chooses it), or null.
HWND DropTargetAt(POINT screen);

// The local paths of a dropped text/uri-list (RFC 2483: one URI a line, lines starting with '#' are
// comments). Only file URIs of this host become paths, percent-decoded; every other entry (another host,
// another scheme, a malformed escape) is dropped with a Warning line.
std::vector<CString> FilesFromUriList(std::string_view list);

}  // namespace ui

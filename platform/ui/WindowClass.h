// Window classes: a class gives its windows their window procedure, class style and the size of their extra
// bytes. Classes are process-wide (the module handle is recorded and otherwise ignored); names compare
// without case, and a class may also be named by the atom RegisterClass returned (MAKEINTATOM). Any thread.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

// 0 when the name is taken (ERROR_CLASS_ALREADY_EXISTS) or the record is unusable (ERROR_INVALID_PARAMETER).
ATOM RegisterClass(const WNDCLASS* windowClass);
ATOM RegisterClassEx(const WNDCLASSEX* windowClass);
// Fails while windows of the class exist (ERROR_CLASS_HAS_WINDOWS).
BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
// lpszClassName of the result points at the class's own copy of its name, valid while the class is
// registered.
BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASS* windowClass);
BOOL GetClassInfoEx(HINSTANCE instance, LPCWSTR className, WNDCLASSEX* windowClass);
// Copies the window's class name (cut to maxCount - 1 characters, terminated); the number of characters
// copied.
int GetClassName(HWND hwnd, LPWSTR className, int maxCount);

constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCW_ATOM = -32;
constexpr int GCLP_HICONSM = -34;

// Class values of a window's class; a non-negative index reads the class's extra bytes. 0 with
// ERROR_INVALID_INDEX for an unknown index. Set returns the previous value.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

namespace ui {

// What another process may send to windows of a class: exactly the messages the class names here, private
// and registered ones (WM_USER and up, which mean what their receiver says they mean) and standard ones
// alike. A standard message that is not named is refused however harmless its parameters (WM_CLOSE from
// outside would end a window its owner keeps), and one whose parameters point at memory cannot be named
// (WM_COPYDATA, whose block crosses by value, can). Nothing here limits what this process's own threads send.
// Replaces the class's list (count 0 empties it); FALSE with ERROR_CLASS_DOES_NOT_EXIST for an unknown class,
// ERROR_INVALID_PARAMETER for a pointer message or a missing array.
BOOL AcceptMessagesFromOutside(LPCWSTR className, const UINT* messages, std::size_t count);
// Of the messages the class takes from outside, those whose wParam is the window to answer: from another
// process they are taken only when wParam is a window of that process, so that a peer can never have the
// answer posted to a window of this program or of a third one. Replaces the class's list (count 0 empties
// it); each message must be one the class takes from outside (else ERROR_INVALID_PARAMETER).
BOOL AnswerOnlyTheSender(LPCWSTR className, const UINT* messages, std::size_t count);
// Whether another process may bring windows of the class back and to the front (ShowWindow with SW_SHOW,
// SW_SHOWNORMAL or SW_RESTORE, and SetForegroundWindow: RemoteWindows.h). No class lets it until it says so
// here: a window the user closed, or one that is the program's own business, never shows because a peer
// asked. FALSE with ERROR_CLASS_DOES_NOT_EXIST for an unknown class.
BOOL LetOtherProgramsShow(LPCWSTR className, BOOL allow);

}  // namespace ui

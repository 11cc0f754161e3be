// Windows: creation and destruction, the window tree (parents, owners, children, message-only windows),
// window procedures and their subclassing chains, window values (GWL_/GWLP_ and extra bytes), text,
// properties, FindWindow within the process and the owning thread. Geometry, painting and input have their
// own headers (WindowGeometry.h, WindowState.h, Painting.h, Mouse.h, Keyboard.h).
//
// A window belongs to the thread that created it; its procedure runs only on that thread (other threads reach
// it through SendMessage/PostMessage, MessageQueue.h). A handle is a generation-tagged slot number, never a
// pointer: a destroyed window's handle stays dead for good (IsWindow false, every call fails with
// ERROR_INVALID_WINDOW_HANDLE), also when its slot is reused by a new window. The query functions may be
// called from any thread; CreateWindowEx and DestroyWindow act on the calling thread's windows.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

// Special parents and z-order places. HWND_MESSAGE as the parent makes a message-only window: it receives
// messages but is never enumerated or found by FindWindow.
inline HWND const HWND_DESKTOP = nullptr;
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-3));
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF));
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

// Creates a window of a registered class on the calling thread. For a WS_CHILD window, parent is required and
// menu is its control id; otherwise parent (when given) becomes the owner. Sends WM_NCCREATE (FALSE fails the
// creation) and WM_CREATE with the CREATESTRUCT (-1 fails it and destroys the window). Null on failure, also
// when a handler destroyed the window during creation.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}

// Destroys a window of the calling thread (another thread's window: ERROR_ACCESS_DENIED). Owned windows go
// first; then WM_DESTROY reaches the window and afterwards its children (depth first), and WM_NCDESTROY the
// children (depth first) and last the window itself. Timers die with it and its queued messages are dropped
// (their payloads disposed). A handler may destroy its own window or any other: a window already being
// destroyed is left to the call that started it (TRUE). The handles stay valid until their WM_NCDESTROY has
// been handled.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The desktop: the root of every top-level window. It has no procedure of its own and cannot be destroyed.
HWND GetDesktopWindow();

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;

constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// The parent of a child window; the owner of a WS_POPUP window; null otherwise.
HWND GetParent(HWND hwnd);
// Moves a window under a new parent (null: the desktop), at the top of its new siblings; the previous parent.
// The style is left as it is, as on Windows. On the desktop the window is a top-level window of the display
// (with a window of its own there, and its own surface); the old and the new place are painted again.
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
// Siblings are kept in z-order, top first; children are added at the bottom (creation order), top-level
// windows at the top.
HWND GetWindow(HWND hwnd, UINT command);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT command);
// The first direct child whose id is id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// True when child descends from parent through child windows.
BOOL IsChild(HWND parent, HWND child);
// Calls proc for every descendant (depth first, parents before their children) until it returns FALSE. The
// list is taken before the first call; windows destroyed meanwhile are skipped.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// Top-level windows of this process, message-only windows excepted, in z-order.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// Top-level windows (or, with HWND_MESSAGE as parent, message-only windows; with another parent, its direct
// children) after childAfter whose class and text match; a null name matches any. Names compare without case.
// Window text is read as stored, without sending WM_GETTEXT.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
inline HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
    return FindWindowEx(nullptr, nullptr, className, windowName);
}
// The creating thread's id (0 for a dead window); *processId receives this process's id.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Window values.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// A non-negative index addresses the class's cbWndExtra bytes. 0 with ERROR_INVALID_INDEX when the index is
// unknown or out of range. Set returns the previous value; setting GWLP_WNDPROC subclasses the window (keep
// the previous procedure and pass on with CallWindowProc); GWLP_HWNDPARENT sets the owner of a top-level
// window.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
// The 32-bit forms, for styles, ids and 32-bit extra values (pointer-sized values: the Ptr forms).
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// Calls a procedure taken from GWLP_WNDPROC or GetClassInfo; a null procedure gives 0.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_NCCREATE takes the creation text; WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH work
// on the stored text; WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; painting, input
// and the non-client messages as WindowDefaults.cpp and NonClient.h say; everything else gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Text through the window's procedure (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH), as the system does for
// windows of this process. GetWindowText copies at most maxCount - 1 characters and terminates them.
BOOL SetWindowText(HWND hwnd, LPCWSTR text);
int GetWindowText(HWND hwnd, LPWSTR text, int maxCount);
int GetWindowTextLength(HWND hwnd);
// The stored text, without asking the window.
int InternalGetWindowText(HWND hwnd, LPWSTR text, int maxCount);

// Properties: named handle values attached to a window (names compare without case; an atom may stand for a
// name). They are dropped with the window.
BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCWSTR name);
HANDLE RemoveProp(HWND hwnd, LPCWSTR name);

namespace ui {

// Called on the creating thread for every new window once its handle exists and before WM_NCCREATE, so that a
// class library can attach its object to the window before the first message (the system's creation hook).
// Per thread; returns the previous hook.
using WindowCreateHook = void (*)(HWND hwnd, CREATESTRUCT* create, void* context);
struct WindowCreateHookEntry {
    WindowCreateHook hook = nullptr;
    void* context = nullptr;
};
WindowCreateHookEntry SetWindowCreateHook(WindowCreateHookEntry entry);

}  // namespace ui

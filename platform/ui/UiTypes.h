// The value types of the window system: the menu handle (icon, cursor and brush handles are in WinTypes.h),
// class atoms, the window-procedure and callback signatures, and the records that travel with window creation
// and messages (MSG, CREATESTRUCT, WNDCLASS, WNDCLASSEX, COPYDATASTRUCT). Plain data; any thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

using ATOM = WORD;
using ULONG_PTR = std::uintptr_t;
using PDWORD_PTR = DWORD_PTR*;

struct MenuHandleTag;
using HMENU = MenuHandleTag*;

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR timerId, DWORD tickCount);
using WNDENUMPROC = BOOL (*)(HWND hwnd, LPARAM lParam);

// A class name or a property name may be given as an atom: a number below 0x10000 in place of the pointer.
#define MAKEINTATOM(i) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))

namespace ui {
inline bool IsIntAtom(LPCWSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
}  // namespace ui

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // Used by the queue: identifies a retrieved message whose heap payload waits for DispatchMessage.
    DWORD lPrivate = 0;
};
using LPMSG = MSG*;

struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using CREATESTRUCTW = CREATESTRUCT;
using LPCREATESTRUCT = CREATESTRUCT*;

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
};
using WNDCLASSW = WNDCLASS;

struct WNDCLASSEX {
    UINT cbSize = sizeof(WNDCLASSEX);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};
using WNDCLASSEXW = WNDCLASSEX;

// WM_COPYDATA's lParam: a number and a block of bytes, copied for the receiver (also in another process) and
// valid there while the message is handled.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    LPVOID lpData = nullptr;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

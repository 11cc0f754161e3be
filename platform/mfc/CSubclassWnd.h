// CSubclassWnd: lets an object that is not itself a window object see the messages of any window before the
// window's own procedure does, alongside the class library's own subclassing of that window. Several hooks
// may sit on one window; they form a chain, newest first, and each passes on what it does not handle
// (WindowProc of the base, or Default for the message being handled). The chain's one procedure
// (SubclassWndProc) keeps the class library's last-sent-message record current while a hook runs. A hooked
// window that is destroyed loses all its hooks and gets the procedure it had before the first one back,
// which then handles WM_NCDESTROY. The frame skin hooks skinned dialogs through this. UI thread only.
#pragma once

#include <unordered_map>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

class CWnd;

class CSubclassWnd {
public:
    CSubclassWnd() = default;
    // Unhooks when still hooked.
    virtual ~CSubclassWnd();
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // HookWindowHandle with the object's window (null for a null pointer).
    virtual BOOL HookWindow(CWnd* wnd);
    // Puts this hook at the head of the window's chain; a null window unhooks. An object hooked to a window
    // is unhooked from it first. Always TRUE.
    virtual BOOL HookWindowHandle(HWND hwnd);
    virtual BOOL IsHooked();
    // Passes the message to the next (older) hook, or to the procedure the window had before the first.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // This class's WindowProc with the message being handled now.
    virtual LRESULT Default();

    HWND GetHwnd() const { return m_hWnd; }

protected:
    HWND m_hWnd = nullptr;
    WNDPROC m_pOldWndProc = nullptr;
    CSubclassWnd* m_pNext = nullptr;

private:
    // Hooked windows to the newest hook of their chains.
    static std::unordered_map<HWND, CSubclassWnd*>& GetHookMap();
    static LRESULT SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unhook();
};

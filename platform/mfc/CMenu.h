// CMenu: the class library's wrapper of one menu handle. It owns the menu it created, loaded or attached and
// destroys it with itself (Detach hands the handle out first). A class derived for owner-drawn menus
// overrides DrawItem and MeasureItem; the owner window's WM_DRAWITEM and WM_MEASUREITEM for menu items reach
// them through DispatchDrawItem and DispatchMeasureItem, which find the object attached to the menu. The
// handle map is per thread, as menus are used by the thread that shows them.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu resource of res/Menus.txt (the number as the name).
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCWSTR name);
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    // The object attached to the menu, or a temporary one that lives until DeleteTempMap (the class library
    // calls it when idle) and never destroys the menu. Null for a null handle.
    static CMenu* FromHandle(HMENU menu);
    // The attached object only.
    static CMenu* FromHandlePermanent(HMENU menu);
    static void DeleteTempMap();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR item = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR item = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu = 0, LPCWSTR item = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT idOrPosition, UINT enable);
    UINT CheckMenuItem(UINT idOrPosition, UINT check);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    UINT GetDefaultItem(UINT flags, BOOL byPosition = FALSE);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT idOrPosition, UINT flags) const;
    int GetMenuString(UINT idOrPosition, LPWSTR text, int maxCount, UINT flags) const;
    int GetMenuString(UINT idOrPosition, CString& text, UINT flags) const;
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE);
    BOOL SetMenuItemInfo(UINT item, LPCMENUITEMINFO info, BOOL byPosition = FALSE);
    CMenu* GetSubMenu(int position) const;

    // Shows the menu as a popup owned by the window (see TrackPopupMenuEx in platform/ui/Menu.h). While it
    // runs, this menu is the thread's tracked menu.
    BOOL TrackPopupMenu(UINT flags, int x, int y, HWND owner, LPCRECT rect = nullptr);
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
    // The same for a window object (anything with GetSafeHwnd), so that window classes can pass themselves.
    template <typename Wnd>
    BOOL TrackPopupMenu(UINT flags, int x, int y, Wnd* owner, LPCRECT rect = nullptr) {
        return TrackPopupMenu(flags, x, y, owner ? owner->GetSafeHwnd() : HWND{nullptr}, rect);
    }

    // Owner-drawn items: the defaults draw nothing and keep the proposed size.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measureItem);

    // For a window's WM_DRAWITEM / WM_MEASUREITEM with CtlType ODT_MENU: hands the record to the object
    // attached to the menu (the one drawn, or the one being measured now). FALSE when no object is attached
    // to it.
    static BOOL DispatchDrawItem(LPDRAWITEMSTRUCT drawItem);
    static BOOL DispatchMeasureItem(LPMEASUREITEMSTRUCT measureItem);

    HMENU m_hMenu = nullptr;
};

// Menus: menu handles and their items (strings, separators, owner-drawn items, items that open a sub-menu),
// item states (checked, grayed, disabled, default), and popup menus shown at a point by TrackPopupMenu, which
// runs a nested loop on the calling thread until the user chooses or dismisses. Menus built on one thread may
// be read on another (a lock guards them); TrackPopupMenu runs on the owner window's thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

// Item flags of AppendMenu, InsertMenu, ModifyMenu and the other MF_ calls. MF_BYCOMMAND finds an item by its
// command id, also inside sub-menus; MF_BYPOSITION counts from 0 in the menu given.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    // The text: read from here when set; when read, copied here (cch characters of room, terminated) and cch
    // set to the text's length. A null dwTypeData when reading gives just the length.
    LPWSTR dwTypeData = nullptr;
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};
using MENUITEMINFOW = MENUITEMINFO;
using LPMENUITEMINFO = MENUITEMINFO*;
using LPCMENUITEMINFO = const MENUITEMINFO*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the sub-menus its items open.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// newItem is the text for MF_STRING, the item data for MF_OWNERDRAW and the bitmap for MF_BITMAP; with
// MF_POPUP idOrSubMenu is the sub-menu's handle (the menu then owns it).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem);
// Inserts before the item at position (or with the id); a position past the end appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem);
// Replaces the item: its kind, state, id and content all come from the call. A sub-menu the item opened and
// no longer opens is destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem);
// RemoveMenu takes the item out and leaves its sub-menu alive; DeleteMenu destroys the sub-menu as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info);

// The previous state (MF_GRAYED, MF_DISABLED or MF_CHECKED bits), or (UINT)-1 when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
// Checks one item of a range (ids or positions first..last) with the radio mark and unchecks the others.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// The default item's id (or position), or (UINT)-1.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

// -1 for a bad handle.
int GetMenuItemCount(HMENU menu);
// The item's id; (UINT)-1 for an item that opens a sub-menu or a position past the end.
UINT GetMenuItemID(HMENU menu, int position);
// The type and state flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_OWNERDRAW, MF_POPUP ...); for an item
// that opens a sub-menu, the sub-menu's item count in the high byte. (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
// Copies up to maxCount - 1 characters and terminates; the number copied. With a null text, the length.
int GetMenuString(HMENU menu, UINT idOrPosition, LPWSTR text, int maxCount, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT TPM_RECURSE = 0x0001;
constexpr UINT TPM_NOANIMATION = 0x4000;

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    // A screen rectangle the menu must not cover.
    RECT rcExclude{};
};
using LPTPMPARAMS = TPMPARAMS*;

// Shows menu at (x, y) in screen coordinates, with its alignment flags, kept on the screen, and runs a nested
// loop until the user chooses an item (mouse or keys) or dismisses the menu (Escape, a click outside, the
// owner losing activation, WM_CANCELMODE, EndMenu). The owner gets WM_ENTERMENULOOP, WM_INITMENU,
// WM_INITMENUPOPUP for every menu opened, WM_MEASUREITEM and WM_DRAWITEM for owner-drawn items,
// WM_MENUSELECT as the highlight moves and WM_EXITMENULOOP; TPM_NONOTIFY leaves out all but the owner-draw
// ones. With TPM_RETURNCMD the chosen id is returned (0 when dismissed); without it the choice is posted to
// the owner as WM_COMMAND and the result is TRUE. FALSE on a bad menu or owner, or while another menu is
// tracked on the thread.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
inline BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                           const RECT* /*ignored*/) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
// Dismisses the menu tracked on the calling thread.
BOOL EndMenu();

namespace ui {

// The menu whose item the owner is asked to measure, during the WM_MEASUREITEM that TrackPopupMenu sends
// (null otherwise): MEASUREITEMSTRUCT carries only the item's id, and a class library finds the menu object
// from this. Calling thread.
HMENU MenuBeingMeasured();
// The popup window showing a menu now (null when it is not shown); for tests and the class library.
HWND PopupWindowOf(HMENU menu);

}  // namespace ui

// Menu handles and their items. A handle is a number that is never handed out twice, so a destroyed menu's
// handle stays dead.
#include "platform/ui/Menu.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/ui/MenuStore.h"
#include "platform/ui/UiError.h"

using ui::detail::MenuItem;

namespace {

// One menu's contents. Items refer to sub-menus by handle, not by pointer, so a sub-menu can be
// destroyed while an item still names it; lookups then simply find nothing. window is what
// SetMenuWindow last stored, for PopupWindowOf.
struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
    HWND window = nullptr;
};

// All menus of the process, keyed by the number that serves as their handle. The mutex guards the
// map, the contents of each menu and next. It is not recursive, so code that holds it must not
// call the public menu functions.
struct MenuTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, MenuData> menus;
    std::uintptr_t next = 0x100;
};

// A function-local static is created on first use, and the language makes that creation
// thread-safe.
MenuTable& Table() {
    static MenuTable table;
    return table;
}

// The caller must hold the table's mutex. The pointer stays good when other menus are added, since
// unordered_map does not move its elements, but only until this menu is erased or the mutex is
// released.
MenuData* FindMenu(MenuTable& table, HMENU menu) {
    const auto it = table.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == table.menus.end() ? nullptr : &it->second;
}

// For the public functions that report a dead handle; FindMenu is used where a missing menu is an
// ordinary answer.
MenuData* FindOrFail(MenuTable& table, HMENU menu) {
    MenuData* data = FindMenu(table, menu);
    if (!data) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return data;
}

struct ItemPlace {
    MenuData* menu = nullptr;
    std::size_t index = 0;
};

// By position in the menu itself, or by command id depth first through the sub-menus.
std::optional<ItemPlace> FindItem(MenuTable& table, MenuData& menu, UINT item, bool byPosition,
                                  int depth = 0) {
    if (byPosition) {
        if (item >= menu.items.size()) return std::nullopt;
        return ItemPlace{&menu, item};
    }
    // The limit ends the recursion for this branch only; the callers go on with their remaining
    // items.
    if (depth > 32) return std::nullopt;  // a menu that (wrongly) contains itself
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& entry = menu.items[i];
        if (entry.subMenu) {
            if (MenuData* sub = FindMenu(table, entry.subMenu)) {
                // The contents of a sub-menu are searched before the item that opens it, and the
                // first match wins. The result names the menu that really holds the item, which
                // may not be the one the caller passed in.
                if (auto found = FindItem(table, *sub, item, false, depth + 1)) return found;
            }
            // An item that opens a sub-menu is found by the sub-menu's handle as its id.
            if (reinterpret_cast<std::uintptr_t>(entry.subMenu) == item) return ItemPlace{&menu, i};
            // An item with a sub-menu is never matched by its id field, only by the handle above.
            continue;
        }
        if (entry.id == item) return ItemPlace{&menu, i};
    }
    return std::nullopt;
}

// Lists the menu itself first, then everything reachable below it. Handles that no longer exist
// are left out, and the depth limit stops a menu that contains itself.
void CollectSubMenus(MenuTable& table, HMENU menu, std::vector<HMENU>& out, int depth = 0) {
    MenuData* data = FindMenu(table, menu);
    if (!data || depth > 32) return;
    out.push_back(menu);
    for (const MenuItem& item : data->items) {
        if (item.subMenu) CollectSubMenus(table, item.subMenu, out, depth + 1);
    }
}

// The handles are gathered before anything is erased, because the walk reads the items of the very
// menus that are about to go. A handle listed twice does no harm, since erasing a missing key does
// nothing. Items elsewhere that name an erased menu are not touched.
void DestroyTree(MenuTable& table, HMENU menu) {
    std::vector<HMENU> all;
    CollectSubMenus(table, menu, all);
    for (HMENU h : all) table.menus.erase(reinterpret_cast<std::uintptr_t>(h));
}

HMENU NewMenu(bool popup) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Numbers only go up and are taken under the mutex, so two threads cannot get the same handle;
    // the first is 0x100, which leaves null free to mean no menu.
    const std::uintptr_t id = table.next++;
    table.menus[id].popup = popup;
    return reinterpret_cast<HMENU>(id);
}

// An item from the MF_ flags of AppendMenu, InsertMenu and ModifyMenu.
MenuItem ItemFromFlags(UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem) {
    // MF_ flags mix appearance and state in one word; they are split here, since the item keeps
    // them apart. MF_POPUP is stored in neither field: a non-null subMenu carries that meaning,
    // and GetMenuState adds the flag back.
    MenuItem item;
    item.type =
        flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (flags & MF_POPUP) {
        item.subMenu = reinterpret_cast<HMENU>(idOrSubMenu);
    } else {
        item.id = static_cast<UINT>(idOrSubMenu);
    }
    // newItem changes its meaning with the flags: a caller's value for owner-drawn items, a bitmap
    // handle for MF_BITMAP, otherwise text, which is copied. The text of a separator is ignored.
    if (flags & MF_OWNERDRAW) {
        item.data = reinterpret_cast<ULONG_PTR>(newItem);
    } else if (flags & MF_BITMAP) {
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<wchar_t*>(newItem));
    } else if (!(flags & MF_SEPARATOR) && newItem) {
        item.text = newItem;
    }
    return item;
}

// Inserts before the given position or command id. A position of -1, or an id that is not found,
// appends to the menu itself.
bool InsertAt(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data) return false;
    MenuItem item = ItemFromFlags(flags, idOrSubMenu, newItem);
    // A sub-menu must exist and must not be the menu it is being put into. Only this direct case
    // is refused; longer loops are left to the depth limits of the recursive walks.
    if (item.subMenu && (item.subMenu == menu || !FindMenu(table, item.subMenu))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    std::size_t index = data->items.size();
    if (position != static_cast<UINT>(-1)) {
        if (flags & MF_BYPOSITION) {
            // A position past the end appends: 7 in a menu of 3 items becomes index 3.
            index = std::min<std::size_t>(position, data->items.size());
        } else if (auto place = FindItem(table, *data, position, false)) {
            // The id may belong to an item in a sub-menu, and the new item then goes into that
            // sub-menu, just before it.
            data = place->menu;
            index = place->index;
        }
    }
    data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return true;
}

// Runs change on the item under the lock; false (and ERROR_INVALID_MENU_HANDLE or no error for a missing
// item) when there is none.
bool WithItem(HMENU menu, UINT item, bool byPosition,
              const std::function<void(MenuTable&, ItemPlace)>& change) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data) return false;
    auto place = FindItem(table, *data, item, byPosition);
    if (!place) return false;
    // change runs with the mutex held, so it may use the table it is given but must not call a
    // function that locks it again. The place is valid only during this call.
    change(table, *place);
    return true;
}

// RemoveMenu and DeleteMenu differ only in destroySubMenu: without it, the sub-menu taken off the
// item lives on under its handle until it is destroyed separately.
bool TakeOut(HMENU menu, UINT position, UINT flags, bool destroySubMenu) {
    return WithItem(menu, position, (flags & MF_BYPOSITION) != 0, [&](MenuTable& table, ItemPlace place) {
        // The handle is copied first, because erasing the item destroys the place it is read from.
        const HMENU sub = place.menu->items[place.index].subMenu;
        place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
        if (destroySubMenu && sub) DestroyTree(table, sub);
    });
}

}  // namespace

namespace ui::detail {

// Copies the items, so the caller can work on them without the lock and does not see later
// changes. Sub-menus are copied as handles only and need a snapshot of their own. A dead handle
// gives nullopt and sets no error.
std::optional<MenuSnapshot> SnapshotMenu(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindMenu(table, menu);
    if (!data) return std::nullopt;
    return MenuSnapshot{data->popup, data->items};
}

void SetMenuWindow(HMENU menu, HWND window) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    // A menu that has been destroyed in the meantime is silently ignored.
    if (MenuData* data = FindMenu(table, menu)) data->window = window;
}

}  // namespace ui::detail

namespace ui {

HWND PopupWindowOf(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindMenu(table, menu);
    return data ? data->window : nullptr;
}

}  // namespace ui

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

// Destroys the sub-menus along with the menu. A second call on the same handle fails with
// ERROR_INVALID_MENU_HANDLE, as the number is not used again.
BOOL DestroyMenu(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (!FindOrFail(table, menu)) return FALSE;
    DestroyTree(table, menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    return FindMenu(table, menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem) {
    // MF_BYPOSITION is added, but the position -1 alone already makes InsertAt append.
    return InsertAt(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubMenu, newItem) ? TRUE : FALSE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem) {
    return InsertAt(menu, position, flags, idOrSubMenu, newItem) ? TRUE : FALSE;
}

// Replaces the whole item: text, state, data or bitmap that the new flags do not supply are lost,
// not kept from the old item.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR newItem) {
    MenuItem replacement = ItemFromFlags(flags, idOrSubMenu, newItem);
    bool badSubMenu = false;
    const bool found =
        WithItem(menu, position, (flags & MF_BYPOSITION) != 0, [&](MenuTable& table, ItemPlace place) {
            // The check has to happen under the lock, and before the old item is touched, so a bad
            // handle leaves the menu as it was. WithItem still returns true in this case, which is
            // why badSubMenu is tested separately below.
            if (replacement.subMenu && !FindMenu(table, replacement.subMenu)) {
                badSubMenu = true;
                return;
            }
            MenuItem& item = place.menu->items[place.index];
            // The old sub-menu would lose its place in this menu, so it is destroyed, unless the
            // new item opens the same one.
            if (item.subMenu && item.subMenu != replacement.subMenu) DestroyTree(table, item.subMenu);
            item = std::move(replacement);
        });
    if (badSubMenu) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return found && !badSubMenu ? TRUE : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return TakeOut(menu, position, flags, false) ? TRUE : FALSE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return TakeOut(menu, position, flags, true) ? TRUE : FALSE;
}

namespace {

// Changes only the fields that fMask names and leaves the rest of the item alone. MIIM_STRING and
// MIIM_BITMAP come after the old MIIM_TYPE form, so they win when both are given. The caller must
// hold the mutex.
void ApplyInfo(MenuTable& table, MenuItem& item, const MENUITEMINFO& info) {
    if (info.fMask & (MIIM_FTYPE | MIIM_TYPE)) {
        item.type = info.fType & ~MFT_STRING;
        if (info.fMask & MIIM_TYPE) {
            // The old form: the content goes with the type.
            if (info.fType & MFT_BITMAP) {
                item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
            } else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW))) {
                item.text = info.dwTypeData ? info.dwTypeData : L"";
            }
        }
    }
    if (info.fMask & MIIM_STRING) item.text = info.dwTypeData ? info.dwTypeData : L"";
    if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
    if (info.fMask & MIIM_STATE) item.state = info.fState;
    if (info.fMask & MIIM_ID) item.id = info.wID;
    if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
    if (info.fMask & MIIM_SUBMENU) {
        // Giving a different sub-menu, or null, destroys the old one with everything below it;
        // giving the same handle again keeps it.
        if (item.subMenu && item.subMenu != info.hSubMenu) DestroyTree(table, item.subMenu);
        item.subMenu = info.hSubMenu;
    }
}

}  // namespace

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!InsertAt(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, 0, nullptr)) return FALSE;
    // The empty item just inserted now takes the record's fields.
    MenuTable& table = Table();
    // InsertAt has released the mutex, so it is taken again and the menu looked up afresh; no
    // pointer from the first step may be reused.
    std::lock_guard lock(table.mutex);
    MenuData* data = FindMenu(table, menu);
    if (!data) return FALSE;
    std::size_t index = data->items.size() - 1;
    if (byPosition) {
        // Follows the clamping in InsertAt: position 9 in a menu that had 3 items put the new one
        // at index 3, and min(9, 4 - 1) finds it there.
        index = std::min<std::size_t>(item, data->items.size() - 1);
    } else if (auto place = FindItem(table, *data, item, false)) {
        // The new item went just before the one with the id.
        data = place->menu;
        // If the named item was at index 2, the new one took index 2 and pushed it to 3, so 3 - 1
        // leads back to the new item.
        index = place->index - 1;
    }
    ApplyInfo(table, data->items[index], *info);
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithItem(menu, item, byPosition != FALSE,
                    [&](MenuTable& table, ItemPlace place) {
                        ApplyInfo(table, place.menu->items[place.index], *info);
                    })
               ? TRUE
               : FALSE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithItem(menu, item, byPosition != FALSE,
                    [&](MenuTable&, ItemPlace place) {
                        const MenuItem& entry = place.menu->items[place.index];
                        if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = entry.type;
                        if (info->fMask & MIIM_STATE) info->fState = entry.state;
                        if (info->fMask & MIIM_ID) info->wID = entry.id;
                        if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry.subMenu;
                        if (info->fMask & MIIM_DATA) info->dwItemData = entry.data;
                        if (info->fMask & MIIM_BITMAP) info->hbmpItem = entry.bitmap;
                        if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
                            const UINT length = static_cast<UINT>(entry.text.size());
                            if (info->dwTypeData && info->cch > 0) {
                                // One place is kept for the terminator. For the text "Open" and
                                // cch 3, "Op" and a null are written.
                                const UINT n = std::min(length, info->cch - 1);
                                std::wmemcpy(info->dwTypeData, entry.text.data(), n);
                                info->dwTypeData[n] = L'\0';
                            }
                            // cch returns the full length without the terminator, even when the
                            // text was cut or no buffer was given, so a caller can ask for the
                            // length first and then allocate length + 1.
                            info->cch = length;
                        }
                    })
               ? TRUE
               : FALSE;
}

UINT EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    // -1 stays when the menu or item is missing, which keeps that case apart from 0, the previous
    // state of an enabled item.
    UINT previous = static_cast<UINT>(-1);
    WithItem(menu, idOrPosition, (flags & MF_BYPOSITION) != 0, [&](MenuTable&, ItemPlace place) {
        MenuItem& item = place.menu->items[place.index];
        previous = item.state & (MF_GRAYED | MF_DISABLED);
        // Both bits are cleared before the new ones are set, so flags with neither of them enables
        // the item.
        item.state = (item.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    });
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    DWORD previous = static_cast<DWORD>(-1);
    WithItem(menu, idOrPosition, (flags & MF_BYPOSITION) != 0, [&](MenuTable&, ItemPlace place) {
        MenuItem& item = place.menu->items[place.index];
        previous = item.state & MF_CHECKED;
        item.state = (item.state & ~MF_CHECKED) | (flags & MF_CHECKED);
    });
    return previous;
}

// Goes through first to last inclusive, checks one item and unchecks the others. Ids or positions
// without an item are skipped. The result is TRUE only if check itself was found, but the others
// are unchecked either way.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data || first > last) return FALSE;
    const bool byPosition = (flags & MF_BYPOSITION) != 0;
    bool found = false;
    for (UINT key = first; key <= last; ++key) {
        auto place = FindItem(table, *data, key, byPosition);
        if (!place) continue;
        MenuItem& item = place->menu->items[place->index];
        if (key == check) {
            item.state |= MF_CHECKED;
            // The radio mark is a type bit and is left in place when the item is unchecked later;
            // only MF_CHECKED moves.
            item.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            item.state &= ~MF_CHECKED;
        }
        if (key == last) break;  // last may be the largest UINT
    }
    return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data) return FALSE;
    // The old default is cleared before the new one is looked up, so a menu does not end up with
    // two; if the lookup fails, it has none.
    for (MenuItem& entry : data->items) entry.state &= ~MF_DEFAULT;
    if (item == static_cast<UINT>(-1)) return TRUE;
    auto place = FindItem(table, *data, item, byPosition != 0);
    // FindItem also searches sub-menus by id, but the default must be one of this menu's own
    // items.
    if (!place || place->menu != data) return FALSE;
    data->items[place->index].state |= MF_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT /*flags*/) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data) return static_cast<UINT>(-1);
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        // The first marked item counts, as a position or an id depending on byPosition; sub-menus
        // are not searched.
        if (data->items[i].state & MF_DEFAULT) return byPosition ? static_cast<UINT>(i) : data->items[i].id;
    }
    return static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU menu) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data || position < 0 || static_cast<std::size_t>(position) >= data->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = data->items[static_cast<std::size_t>(position)];
    // An item that opens a sub-menu has no command, so it gives the same -1 as a bad handle or
    // position.
    return item.subMenu ? static_cast<UINT>(-1) : item.id;
}

UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    if (!data) return static_cast<UINT>(-1);
    auto place = FindItem(table, *data, idOrPosition, (flags & MF_BYPOSITION) != 0);
    if (!place) return static_cast<UINT>(-1);
    const MenuItem& item = place->menu->items[place->index];
    UINT state = item.type | item.state;
    if (item.subMenu) {
        const MenuData* sub = FindMenu(table, item.subMenu);
        // The count must fit in the byte above the flags, so 300 entries are reported as 255. A
        // sub-menu that has been destroyed counts as empty.
        const UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) : 0;
        // For a sub-menu the result is packed: the number of entries above, the low eight flag
        // bits below. Three entries give 0x300 plus the flags; type bits above the low byte are
        // dropped to make room.
        state = (count << 8) | ((state | MF_POPUP) & 0xFF);
    }
    return state;
}

int GetMenuString(HMENU menu, UINT idOrPosition, LPWSTR text, int maxCount, UINT flags) {
    int copied = 0;
    WithItem(menu, idOrPosition, (flags & MF_BYPOSITION) != 0, [&](MenuTable&, ItemPlace place) {
        const std::wstring& source = place.menu->items[place.index].text;
        // Without a buffer the call only measures the text; the length excludes the terminator.
        if (!text) {
            copied = static_cast<int>(source.size());
            return;
        }
        if (maxCount <= 0) return;
        // maxCount includes the terminator: "Save" with a maxCount of 3 copies "Sa" and returns 2.
        copied =
            static_cast<int>(std::min<std::size_t>(source.size(), static_cast<std::size_t>(maxCount - 1)));
        std::wmemcpy(text, source.data(), static_cast<std::size_t>(copied));
        text[copied] = L'\0';
    });
    // Covers the missing menu or item, where the lambda never ran, so the caller's buffer still
    // ends up as an empty string.
    if (text && maxCount > 0 && copied == 0) text[0] = L'\0';
    return copied;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuTable& table = Table();
    std::lock_guard lock(table.mutex);
    MenuData* data = FindOrFail(table, menu);
    // Null means a bad handle, a position out of range or, from the line below, an item without a
    // sub-menu; only the bad handle sets an error.
    if (!data || position < 0 || static_cast<std::size_t>(position) >= data->items.size()) return nullptr;
    return data->items[static_cast<std::size_t>(position)].subMenu;
}

// Private to platform/ui: the process's menus and their items, behind one lock, and the copies the popup
// code reads. Any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

namespace ui::detail {

struct MenuItem {
    UINT type = 0;   // MFT_ bits
    UINT state = 0;  // MFS_ bits
    UINT id = 0;
    HMENU subMenu = nullptr;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    std::wstring text;
};

struct MenuSnapshot {
    bool popup = false;
    std::vector<MenuItem> items;
};

// A copy of the menu's items; nothing for a dead handle.
std::optional<MenuSnapshot> SnapshotMenu(HMENU menu);

// The popup window showing a menu (set and cleared by the popup code).
void SetMenuWindow(HMENU menu, HWND window);

}  // namespace ui::detail

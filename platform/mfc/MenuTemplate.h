// Menu templates: the description of a menu resource (its items, pop-ups, separators and their initial
// states), read from the resource-script menu syntax the program's res/Menus.rc is written in:
//
//     389 MENU
//     BEGIN
//         POPUP "Options"
//         BEGIN
//             MENUITEM "关闭桌面歌词", 32801
//             MENUITEM SEPARATOR
//             MENUITEM "更多设置", 32804, GRAYED
//         END
//     END
//
// Items take the options CHECKED, GRAYED and INACTIVE. The menu objects themselves are made from these
// descriptions by the menu layer. Parsing on any thread; the registry is locked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

struct MenuItemTemplate {
    std::wstring text;
    UINT id = 0;
    bool separator = false;
    bool popup = false;  // the items below belong to this pop-up
    bool checked = false;
    bool grayed = false;
    bool inactive = false;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuItemTemplate> items;
};

// Parses every menu of a text; on failure false with error = "<source>:<line>: <reason>" and out unchanged.
[[nodiscard]] bool ParseMenuTemplates(std::string_view text, std::string_view source,
                                      std::vector<MenuTemplate>* out, std::string* error);
[[nodiscard]] bool RegisterMenuTemplates(std::string_view text, std::string_view source, std::string* error);
// The menu of an id, loading the program's menus (res/Menus.rc) first when not done yet; false when none.
[[nodiscard]] bool FindMenuTemplate(UINT id, MenuTemplate* out);
[[nodiscard]] bool LoadProgramMenuTemplates(std::string* error);

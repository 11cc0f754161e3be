// Menu resources: the program's menus, kept in res/Menus.txt and compiled into every program that links the
// window system, and LoadMenu, which builds a menu from one of them. The text format, one statement per line
// (leading blanks ignored; empty lines and lines starting with '#' skipped):
//
//   MENU <id>                      a menu resource; its POPUPs are the menus a program takes with GetSubMenu
//   POPUP "<text>" [flags]         an item that opens a sub-menu, whose items follow up to its END
//   ITEM <id> "<text>" [flags]     a command item
//   SEPARATOR
//   END                            closes the innermost MENU or POPUP
//
// Texts are UTF-8 in double quotes, with \" \\ \t and \n escapes; '&' marks the mnemonic. Flags: CHECKED,
// GRAYED, DISABLED, DEFAULT. Any thread; the compiled-in table is parsed once, on first use.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

namespace ui {

struct MenuTemplateItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    UINT id = 0;
    std::wstring text;
    UINT flags = 0;                       // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_DEFAULT
    std::vector<MenuTemplateItem> items;  // of a popup
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuTemplateItem> items;
};

struct MenuResourceProblem {
    int line = 0;
    std::string reason;
};

// Parses text in the format above. A malformed statement is reported and the menu it belongs to left out; a
// repeated id keeps the first menu.
std::map<UINT, MenuTemplate> ParseMenuResources(std::string_view text,
                                                std::vector<MenuResourceProblem>* problems);

// Builds a menu (CreateMenu, with CreatePopupMenu for every POPUP) from a template; the caller destroys it.
[[nodiscard]] HMENU BuildMenu(const MenuTemplate& menu);

// The problems of the compiled-in table: none in a correct build.
std::vector<MenuResourceProblem> CompiledMenuResourceProblems();

}  // namespace ui

// The compiled-in menu with this id (name is a resource number; named menus do not exist here). Null with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is none. The instance is ignored: one program, one table.
HMENU LoadMenu(HINSTANCE instance, LPCWSTR name);
HMENU LoadMenu(HINSTANCE instance, UINT id);

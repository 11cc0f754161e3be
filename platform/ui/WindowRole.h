// What a top-level window is to a desktop's window manager: a short-lived popup that the program alone
// places (a menu, a drop-down list, a tip, a drag image), or a window a user works in, which the window
// manager frames, stacks and focuses. The standard classes say it themselves (menus, combo lists, tooltips);
// a window of another class that is one of these says so with SetPopupRole. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace ui {

enum class PopupRole {
    NotPopup,   // a window a user works in (the default)
    Menu,       // a pop-up menu, shown under a pointer grab
    DropDown,   // a drop-down list or palette shown beside its owner while it is open
    ToolTip,    // a tip shown for a moment beside the pointer
    DragImage,  // a picture that follows the pointer during a drag
};

// Marks a window as one of the short-lived popups (NotPopup takes the mark away). False for a dead window.
bool SetPopupRole(HWND hwnd, PopupRole role);
// The window's popup role: the one set, else the one its class gives (#32768 menus, ComboLBox lists,
// tooltips_class32 tips), else NotPopup.
PopupRole GetPopupRole(HWND hwnd);

}  // namespace ui

// How a combo box and its drop-down list talk: the list's class name and the one message the list sends its
// combo box when the user has chosen an item or dismissed the list. Internal to platform/controls; the
// windows' thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace ui::controls {

inline constexpr const wchar_t* kComboListClass = L"ComboLBox";
// The list's control id, as the system numbers it.
constexpr int kComboListId = 1000;
// To the combo box: wParam the chosen index, or kComboListCancel when the user dismissed the list.
constexpr UINT kComboListDone = WM_USER + 0x300;
constexpr WPARAM kComboListCancel = static_cast<WPARAM>(-1);

}  // namespace ui::controls

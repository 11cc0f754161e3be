#include "platform/ui/WindowRole.h"

#include <string_view>

#include "platform/ui/WindowInternals.h"

namespace ui {

namespace detail {

PopupRole PopupRoleOf(const WindowRecord& record) {
    if (record.popupRole != PopupRole::NotPopup) return record.popupRole;
    if (!record.cls) return PopupRole::NotPopup;
    const std::wstring_view name = record.cls->name;
    if (name == L"#32768") return PopupRole::Menu;
    if (name == L"ComboLBox") return PopupRole::DropDown;
    if (name == L"tooltips_class32") return PopupRole::ToolTip;
    return PopupRole::NotPopup;
}

}  // namespace detail

bool SetPopupRole(HWND hwnd, PopupRole role) {
    detail::UiLock lock(hwnd);
    detail::WindowRecord* record = lock.Window();
    if (!record) return false;
    record->popupRole = role;
    return true;
}

PopupRole GetPopupRole(HWND hwnd) {
    detail::UiLock lock(hwnd);
    const detail::WindowRecord* record = lock.Window();
    return record ? detail::PopupRoleOf(*record) : PopupRole::NotPopup;
}

}  // namespace ui

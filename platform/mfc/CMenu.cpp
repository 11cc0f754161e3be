/*
 * Ties menu handles to objects through two maps kept per thread: one for objects attached to a
 * menu, one for temporary objects that FromHandle makes on demand. Attach and Detach maintain the
 * first map, and creating, loading and destroying a menu all go through them. Owner-draw dispatch
 * searches only the attached objects. The remaining methods mostly pass the held handle to the
 * platform function, so they need a menu to be attached first.
 */
#include "platform/mfc/CMenu.h"

#include <memory>
#include <unordered_map>

#include "platform/ui/MenuResource.h"

namespace {

// The permanent map holds plain pointers and owns nothing; the temporary map owns its objects,
// though not their menus.
struct HandleMaps {
    std::unordered_map<HMENU, CMenu*> permanent;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporary;
    ~HandleMaps() { DropTemporary(); }
    // The handles must be cleared before the objects go, because the CMenu destructor calls
    // DestroyMenu, which does nothing only when the handle is null.
    void DropTemporary() {
        // A temporary object only borrows its menu.
        for (auto& entry : temporary) entry.second->m_hMenu = nullptr;
        temporary.clear();
    }
};

HandleMaps& Maps() {
    // One instance per thread: an object attached on one thread is not found from another.
    thread_local HandleMaps maps;
    return maps;
}

}  // namespace

CMenu::~CMenu() {
    DestroyMenu();
}

BOOL CMenu::Attach(HMENU menu) {
    // Refuses a null handle, so a failed create or load ends up as FALSE here, and refuses to
    // replace a menu already held.
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    HandleMaps& maps = Maps();
    maps.permanent[menu] = this;
    maps.temporary.erase(menu);
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (menu) {
        auto& permanent = Maps().permanent;
        const auto it = permanent.find(menu);
        // The entry is removed only if it names this object. A temporary object has no entry of
        // its own, and a later Attach of the same handle may have put another object there.
        if (it != permanent.end() && it->second == this) permanent.erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT id) {
    // Checked before loading, since Attach would refuse the new menu and nothing would then hold
    // it.
    if (m_hMenu) return FALSE;
    return Attach(::LoadMenu(nullptr, id));
}

BOOL CMenu::LoadMenu(LPCWSTR name) {
    if (m_hMenu) return FALSE;
    return Attach(::LoadMenu(nullptr, name));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach runs first, so neither the map nor this object still refers to the handle once the
    // menu is gone.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    if (CMenu* permanent = FromHandlePermanent(menu)) return permanent;
    auto& temporary = Maps().temporary;
    // The lookup adds an empty slot for a new handle, filled just below; later calls for that
    // handle return the same object until the temporary map is dropped.
    auto& slot = temporary[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    auto& permanent = Maps().permanent;
    // Uses find, not indexing, so that a miss adds no null entry to the map.
    const auto it = permanent.find(menu);
    return it == permanent.end() ? nullptr : it->second;
}

void CMenu::DeleteTempMap() {
    // Pointers obtained earlier for unattached menus, from FromHandle or GetSubMenu, dangle after
    // this call.
    Maps().DropTemporary();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrSubMenu, LPCWSTR item) {
    return ::AppendMenu(m_hMenu, flags, idOrSubMenu, item);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR item) {
    return ::InsertMenu(m_hMenu, position, flags, idOrSubMenu, item);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR item) {
    return ::ModifyMenu(m_hMenu, position, flags, idOrSubMenu, item);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    return ::RemoveMenu(m_hMenu, position, flags);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    return ::DeleteMenu(m_hMenu, position, flags);
}

UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT enable) {
    return ::EnableMenuItem(m_hMenu, idOrPosition, enable);
}

UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT check) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, idOrPosition, check));
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
    return ::SetMenuDefaultItem(m_hMenu, item, static_cast<UINT>(byPosition));
}

UINT CMenu::GetDefaultItem(UINT flags, BOOL byPosition) {
    // The platform function takes the by-position argument before the flags, the reverse of this
    // method's order.
    return ::GetMenuDefaultItem(m_hMenu, static_cast<UINT>(byPosition), flags);
}

UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int position) const {
    return ::GetMenuItemID(m_hMenu, position);
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
    return ::GetMenuState(m_hMenu, idOrPosition, flags);
}

int CMenu::GetMenuString(UINT idOrPosition, LPWSTR text, int maxCount, UINT flags) const {
    return ::GetMenuString(m_hMenu, idOrPosition, text, maxCount, flags);
}

int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const {
    // The first call, with no buffer, only asks for the length. A 4-character text then gets 5
    // places, the last for the terminator; a length of 0 leaves text empty.
    const int length = ::GetMenuString(m_hMenu, idOrPosition, nullptr, 0, flags);
    wchar_t* buffer = text.GetBuffer(length + 1);
    const int copied = ::GetMenuString(m_hMenu, idOrPosition, buffer, length + 1, flags);
    text.ReleaseBuffer(copied);
    return copied;
}

BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition) {
    return ::GetMenuItemInfo(m_hMenu, item, byPosition, info);
}

BOOL CMenu::SetMenuItemInfo(UINT item, LPCMENUITEMINFO info, BOOL byPosition) {
    return ::SetMenuItemInfo(m_hMenu, item, byPosition, info);
}

CMenu* CMenu::GetSubMenu(int position) const {
    // An entry without a submenu gives a null handle and so a null result. Otherwise the object
    // may be a temporary one, so it should not be kept.
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, LPCRECT rect) {
    if (!rect) return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner, nullptr);
    TPMPARAMS params;
    // The rectangle is passed on as the screen area the popup should not cover.
    params.rcExclude = *rect;
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner, &params);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner, params);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT /*drawItem*/) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT /*measureItem*/) {}

BOOL CMenu::DispatchDrawItem(LPDRAWITEMSTRUCT drawItem) {
    if (!drawItem || drawItem->CtlType != ODT_MENU) return FALSE;
    // For menu items, hwndItem carries the menu handle rather than a window. Only attached objects
    // are searched, as a temporary one is a plain CMenu whose DrawItem paints nothing.
    CMenu* menu = FromHandlePermanent(reinterpret_cast<HMENU>(drawItem->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(drawItem);
    return TRUE;
}

BOOL CMenu::DispatchMeasureItem(LPMEASUREITEMSTRUCT measureItem) {
    if (!measureItem || measureItem->CtlType != ODT_MENU) return FALSE;
    // A measure record has no field for the menu, so the handle comes from the menu code, which
    // makes this call meaningful only while a menu is being measured.
    CMenu* menu = FromHandlePermanent(ui::MenuBeingMeasured());
    if (!menu) return FALSE;
    menu->MeasureItem(measureItem);
    return TRUE;
}

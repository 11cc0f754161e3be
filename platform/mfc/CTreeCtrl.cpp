#include "platform/mfc/CTreeCtrl.h"

#include <cstring>

#include "platform/mfc/CImageList.h"

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPTSTR>(text);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPTSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Labels longer than this are cut, as the control's own edit limit is far below it.
    wchar_t buffer[1024] = {};
    TVITEM request;
    request.mask = TVIF_TEXT;
    request.hItem = item;
    request.pszText = buffer;
    request.cchTextMax = static_cast<int>(std::size(buffer));
    if (!GetItem(&request)) return CString();
    return CString(buffer);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
    TVITEM request;
    request.mask = TVIF_TEXT;
    request.hItem = item;
    request.pszText = const_cast<LPTSTR>(text);
    return SetItem(&request);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM request;
    request.mask = TVIF_PARAM;
    request.hItem = item;
    return GetItem(&request) ? static_cast<DWORD_PTR>(request.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM request;
    request.mask = TVIF_PARAM;
    request.hItem = item;
    request.lParam = static_cast<LPARAM>(data);
    return SetItem(&request);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM request;
    request.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    request.hItem = item;
    if (!GetItem(&request)) return FALSE;
    image = request.iImage;
    selectedImage = request.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM request;
    request.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    request.hItem = item;
    request.iImage = image;
    request.iSelectedImage = selectedImage;
    return SetItem(&request);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
    TVITEM request;
    request.mask = TVIF_STATE;
    request.hItem = item;
    request.state = state;
    request.stateMask = stateMask;
    return SetItem(&request);
}

int CTreeCtrl::ChildCount(HTREEITEM item) const {
    TVITEM request;
    request.mask = TVIF_CHILDREN;
    request.hItem = item;
    return GetItem(&request) ? request.cChildren : 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    if (rect == nullptr) return FALSE;
    // The control reads the item from the rectangle's first bytes.
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
    std::memcpy(static_cast<void*>(rect), &item, sizeof(item));
    return SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)) != 0;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    TVHITTESTINFO info;
    info.pt = point;
    const HTREEITEM item = HitTest(&info);
    if (flags != nullptr) *flags = info.flags;
    return item;
}

HIMAGELIST CTreeCtrl::SetImageList(CImageList* list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which),
                    reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr)));
}

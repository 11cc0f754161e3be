/*
 * Turns plain arguments into the structures that list-view messages expect, sends them to the
 * control and converts the answers back. Most item methods fill a local LVITEM for one message, so
 * nothing is cached here and the control keeps the data. Header and label-editor windows take
 * another path: ViewOf returns the object already bound to the window, or points one of the two
 * member views at it. Selected items are walked with a position that encodes an index.
 */
#include "platform/mfc/CListCtrl.h"

#include <cstring>
#include <vector>

// This body runs before the member views are destroyed, so their destructors see a null handle
// instead of a window of the control.
CListCtrl::~CListCtrl() {
    // The views never own their windows: the control destroys them with itself.
    m_headerView.m_hWnd = nullptr;
    m_editView.m_hWnd = nullptr;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

const CMessageTable& CListCtrl::MessageTable() {
    // Built once, on the first call, over the table of CWnd.
    static const CMessageTable table =
        CMessageTable::Builder<CListCtrl>(&CWnd::MessageTable())
            .Message(kReflectedMessageBase + WM_DRAWITEM, &CListCtrl::OnReflectedDrawItem)
            .Build();
    return table;
}

LRESULT CListCtrl::OnReflectedDrawItem(WPARAM, LPARAM lParam) {
    if (lParam != 0) DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

// A width or subItem of -1 means "not given": its mask bit stays off and the control does not read
// the field. With only an index and a heading, the mask is LVCF_TEXT | LVCF_FMT.
int CListCtrl::InsertColumn(int index, LPCTSTR heading, int format, int width, int subItem) {
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = format;
    // The structure has one non-const text pointer for reading and writing; an insertion only
    // reads through it.
    column.pszText = const_cast<LPTSTR>(heading);
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
    // The zeros are placeholders: the mask names only the text, so the control ignores them.
    return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int image,
                          LPARAM data) {
    LVITEM item;
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPTSTR>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = data;
    return InsertItem(&item);
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Grows the buffer until the text fits.
    std::vector<wchar_t> buffer(256);
    // The item is set up again on each pass because growing the buffer can move its data.
    for (;;) {
        LVITEM item;
        item.iSubItem = subItem;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const int copied =
            static_cast<int>(SendMessage(LVM_GETITEMTEXT, index, reinterpret_cast<LPARAM>(&item)));
        // The count excludes the terminator, so a full buffer may mean cut text. With 256 places,
        // 254 characters are accepted, while 255 lead to another try with 1024. Growth by four
        // ends at 1,048,576 places, where the text is returned even if it fills the buffer.
        if (copied < static_cast<int>(buffer.size()) - 1 || buffer.size() >= (1u << 20))
            return CString(buffer.data(), copied < 0 ? 0 : copied);
        buffer.assign(buffer.size() * 4, L'\0');
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPTSTR text, int length) const {
    if (text == nullptr || length <= 0) return 0;
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = length;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, index, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPTSTR>(text);
    return SendMessage(LVM_SETITEMTEXT, index, reinterpret_cast<LPARAM>(&item)) != 0;
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // Zero means either a failed read or stored data of zero; callers that must tell them apart
    // need GetItem.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item;
    // Only the bits set in mask change; the item's other state bits stay as they are.
    item.state = state;
    item.stateMask = mask;
    return SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

// A position is the next selected item's index + 1, so that null ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    if (position == nullptr) return -1;
    const int index = static_cast<int>(reinterpret_cast<INT_PTR>(position) - 1);
    // The next item is looked up before this one is returned. With items 0 and 3 selected, the
    // position goes 1, 4, null while 0 and 3 are returned. Since it holds an index, inserting or
    // deleting items during the walk shifts what it refers to.
    const int next = GetNextItem(index, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next) + 1);
    return index;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    if (rect == nullptr) return FALSE;
    // The control reads the part it is asked for from the rectangle's left.
    rect->left = static_cast<LONG>(code);
    return SendMessage(LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)) != 0;
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, CRect& rect) const {
    // The rectangle is input as well as output: top names the sub-item and left the part wanted,
    // so both must be set before sending.
    rect.top = subItem;
    rect.left = code;
    return SendMessage(LVM_GETSUBITEMRECT, index, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect))) != 0;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = point;
    const int index = HitTest(&info);
    // The flags are an output of the hit test, so they are read only after the call.
    if (flags != nullptr) *flags = info.flags;
    return index;
}

CSize CListCtrl::SetIconSpacing(int cx, int cy) {
    const LRESULT previous = SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy));
    // The old spacing comes back packed, width in the low word and height in the high word:
    // 0x004B0064 gives 100 by 75.
    return CSize(LOWORD(previous), HIWORD(previous));
}

HIMAGELIST CListCtrl::SetImageList(CImageList* list, int which) {
    // A null list sends a null handle, which leaves the control without an image list of that
    // kind.
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                    reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr)));
}

// A bound object is returned only if it really is a T; one of another class falls through to the
// view. The view is one shared object per kind, so a later call can point an earlier result at a
// different window.
template <class T>
T* CListCtrl::ViewOf(HWND hwnd, T& view) const {
    if (hwnd == nullptr) return nullptr;
    if (CWnd* bound = CWnd::FromHandlePermanent(hwnd)) {
        if (auto* typed = dynamic_cast<T*>(bound)) return typed;
    }
    view.m_hWnd = hwnd;
    return &view;
}

CEdit* CListCtrl::EditLabel(int index) {
    return ViewOf(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(index))), m_editView);
}

CEdit* CListCtrl::GetEditControl() const {
    return ViewOf(reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)), m_editView);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return ViewOf(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)), m_headerView);
}

std::unique_ptr<CImageList> CListCtrl::CreateDragImage(int index, LPPOINT point) {
    const auto handle = reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_CREATEDRAGIMAGE, index, reinterpret_cast<LPARAM>(point)));
    // Returning here keeps a failed request from producing an image list object with no handle.
    if (handle == nullptr) return nullptr;
    auto list = std::make_unique<CImageList>();
    list->Attach(handle);
    return list;
}

// CListCtrl: the class library's object over a "SysListView32" control (platform/controls/ListView.h): report
// and icon views, columns, items and sub-items with data and states, selection, hit tests, scrolling, label
// editing, image lists and drag images. Owner-drawn report rows (LVS_OWNERDRAWFIXED) reach DrawItem through
// the reflected WM_DRAWITEM; custom draw is for subclasses, which add ReflectNotify(NM_CUSTOMDRAW, ...) to
// their table. The header and the label editor are the control's own windows: GetHeaderCtrl and
// GetEditControl give the object a subclass bound to them, or a view kept by this object. UI thread of the
// control only.
#pragma once

#include <memory>

#include "platform/base/Collections.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CHeaderCtrl.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CWnd.h"

class CListCtrl : public CWnd {
public:
    CListCtrl() = default;
    ~CListCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
    }
    using CWnd::Create;

    // Owner-drawn report rows: paint item->itemID into item->hDC within item->rcItem. The default paints
    // nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    // Columns.
    int InsertColumn(int index, const LVCOLUMN* column) {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, index, reinterpret_cast<LPARAM>(column)));
    }
    int InsertColumn(int index, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int index) { return SendMessage(LVM_DELETECOLUMN, index) != 0; }
    BOOL GetColumn(int index, LVCOLUMN* column) const {
        return SendMessage(LVM_GETCOLUMN, index, reinterpret_cast<LPARAM>(column)) != 0;
    }
    BOOL SetColumn(int index, const LVCOLUMN* column) {
        return SendMessage(LVM_SETCOLUMN, index, reinterpret_cast<LPARAM>(column)) != 0;
    }
    int GetColumnWidth(int index) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, index)); }
    BOOL SetColumnWidth(int index, int width) { return SendMessage(LVM_SETCOLUMNWIDTH, index, width) != 0; }

    // Items.
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    void SetItemCount(int count) { SendMessage(LVM_SETITEMCOUNT, count); }
    int InsertItem(const LVITEM* item) {
        return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, int image);
    int InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM data);
    BOOL DeleteItem(int index) { return SendMessage(LVM_DELETEITEM, index) != 0; }
    BOOL DeleteAllItems() { return SendMessage(LVM_DELETEALLITEMS) != 0; }
    BOOL GetItem(LVITEM* item) const {
        return SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)) != 0;
    }
    BOOL SetItem(const LVITEM* item) {
        return SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)) != 0;
    }
    CString GetItemText(int index, int subItem) const;
    // Copies at most length - 1 characters and a terminator; the count copied.
    int GetItemText(int index, int subItem, LPTSTR text, int length) const;
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, index, static_cast<LPARAM>(mask)));
    }
    // index -1: every item.
    BOOL SetItemState(int index, UINT state, UINT mask);
    int GetNextItem(int start, UINT flags) const {
        return static_cast<int>(
            SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // Walks the selected items: the position of the first (null when none), then each item's index in turn.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    int SetSelectionMark(int index) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, index)); }
    int FindItem(const LVFINDINFO* find, int start = -1) const {
        return static_cast<int>(
            SendMessage(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find)));
    }
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
        return SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)) != 0;
    }

    // Places and hit tests (client coordinates).
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int code, CRect& rect) const;
    BOOL GetItemPosition(int index, LPPOINT point) const {
        return SendMessage(LVM_GETITEMPOSITION, index, reinterpret_cast<LPARAM>(point)) != 0;
    }
    BOOL SetItemPosition(int index, POINT point) {
        return SendMessage(LVM_SETITEMPOSITION, index, MAKELPARAM(point.x, point.y)) != 0;
    }
    BOOL GetOrigin(LPPOINT point) const {
        return SendMessage(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(point)) != 0;
    }
    BOOL GetViewRect(LPRECT rect) const {
        return SendMessage(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(rect)) != 0;
    }
    int HitTest(LVHITTESTINFO* info) const {
        return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) {
        return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    BOOL EnsureVisible(int index, BOOL partialOk) {
        return SendMessage(LVM_ENSUREVISIBLE, index, partialOk) != 0;
    }
    // Report views scroll vertically by rows of the given pixel height, others by pixels.
    BOOL Scroll(CSize size) { return SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy) != 0; }
    BOOL RedrawItems(int first, int last) { return SendMessage(LVM_REDRAWITEMS, first, last) != 0; }
    BOOL Update(int index) { return SendMessage(LVM_UPDATE, index) != 0; }
    BOOL Arrange(UINT code) { return SendMessage(LVM_ARRANGE, code) != 0; }
    CSize SetIconSpacing(int cx, int cy);
    int GetStringWidth(LPCTSTR text) const {
        return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text)));
    }
    int GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
    int SetHotItem(int index) { return static_cast<int>(SendMessage(LVM_SETHOTITEM, index)); }

    // Looks.
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    DWORD SetExtendedStyle(DWORD style) {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF colour) {
        return SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)) != 0;
    }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF colour) {
        return SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour)) != 0;
    }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
    BOOL SetTextBkColor(COLORREF colour) {
        return SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(colour)) != 0;
    }
    // The previous list's handle. The control does not own the list; keep the CImageList alive.
    HIMAGELIST SetImageList(CImageList* list, int which);
    HIMAGELIST GetImageList(int which) const {
        return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which)));
    }

    // Label editing: EditLabel starts editing (the editor, or null when refused); GetEditControl gives the
    // running editor, null when none.
    CEdit* EditLabel(int index);
    CEdit* GetEditControl() const;
    // The report view's header, null when the control has none.
    CHeaderCtrl* GetHeaderCtrl() const;
    // A picture of the item for dragging, its top-left in view coordinates in *point; the caller owns it.
    std::unique_ptr<CImageList> CreateDragImage(int index, LPPOINT point);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    LRESULT OnReflectedDrawItem(WPARAM wParam, LPARAM lParam);
    template <class T>
    T* ViewOf(HWND hwnd, T& view) const;

    // Unbound views of the header and the label editor for windows no object is bound to.
    mutable CHeaderCtrl m_headerView;
    mutable CEdit m_editView;
};

// CListBox: the class library's object over a "ListBox" control (platform/controls/ListBox.h): strings or
// owner-drawn items with data, single and multiple selection, item heights and hit tests. An owner-drawn list
// box draws and measures its items itself: the parent passes WM_DRAWITEM and WM_MEASUREITEM back to the
// object, whose DrawItem and MeasureItem a subclass overrides (the parent then never sees them). UI thread of
// the control only.
#pragma once

#include "platform/controls/CommonControls.h"
#include "platform/controls/ListBox.h"
#include "platform/mfc/CWnd.h"

class CListBox : public CWnd {
public:
    CListBox() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTBOX, nullptr, style, rect, parent, id);
    }
    using CWnd::Create;

    // Owner draw: paint item->itemID into item->hDC within item->rcItem. The default paints nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    // Owner draw: set item->itemHeight (variable lists ask per item). The default keeps the control's value.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int AddString(LPCTSTR text) {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, LPCTSTR text) {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, index)); }
    void GetText(int index, CString& text) const;
    // Copies the item's text into buffer, which must hold GetTextLen(index) + 1 characters.
    int GetText(int index, LPTSTR buffer) const {
        return static_cast<int>(SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer)));
    }
    int FindString(int startAfter, LPCTSTR text) const {
        return static_cast<int>(SendMessage(LB_FINDSTRING, startAfter, reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int startAfter, LPCTSTR text) const {
        return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int startAfter, LPCTSTR text) {
        return static_cast<int>(SendMessage(LB_SELECTSTRING, startAfter, reinterpret_cast<LPARAM>(text)));
    }

    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, index)); }
    int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, index)); }
    int SetSel(int index, BOOL select = TRUE) {
        return static_cast<int>(SendMessage(LB_SETSEL, select, index));
    }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // Fills up to maxItems indexes; the count filled.
    int GetSelItems(int maxItems, int* items) const {
        return static_cast<int>(SendMessage(LB_GETSELITEMS, maxItems, reinterpret_cast<LPARAM>(items)));
    }
    int SelItemRange(BOOL select, int first, int last) {
        return static_cast<int>(SendMessage(LB_SELITEMRANGE, select, MAKELPARAM(first, last)));
    }
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
    int SetCaretIndex(int index, BOOL scroll = TRUE) {
        return static_cast<int>(SendMessage(LB_SETCARETINDEX, index, scroll));
    }
    int GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
    void SetAnchorIndex(int index) { SendMessage(LB_SETANCHORINDEX, index); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, index)); }

    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, index));
    }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, index, static_cast<LPARAM>(data)));
    }
    int SetItemDataPtr(int index, void* data) {
        return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
    }
    int GetItemRect(int index, LPRECT rect) const {
        return static_cast<int>(SendMessage(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
    }
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, index)); }
    int SetItemHeight(int index, UINT height) {
        return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, index, static_cast<LPARAM>(height)));
    }
    // The item nearest to point (client coordinates); outside is TRUE when the point is outside the items.
    UINT ItemFromPoint(CPoint point, BOOL& outside) const {
        const LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        outside = HIWORD(r) != 0;
        return LOWORD(r);
    }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    LRESULT OnReflectedDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnReflectedMeasureItem(WPARAM wParam, LPARAM lParam);
};

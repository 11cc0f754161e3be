// CComboBox: the class library's object over a "ComboBox" control (platform/controls/ComboBox.h): items with
// data, the selection, the drop-down list and the edit field's selection and limit. UI thread of the control
// only.
#pragma once

#include "platform/controls/ComboBox.h"
#include "platform/mfc/CWnd.h"

// Each method sends one CB_ message and returns the control's answer, so no list or selection is
// cached here and a change made by other code shows at once. Text, rectangles and item data travel
// as an LPARAM; most answers are narrowed to int, which keeps the negative CB_ERR recognisable.
class CComboBox : public CWnd {
public:
    CComboBox() = default;

    // The null caption means that the control starts without window text.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_COMBOBOX, nullptr, style, rect, parent, id);
    }
    using CWnd::Create;

    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, index)); }
    int AddString(LPCTSTR text) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, LPCTSTR text) {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // A negative answer means that there is no such item; the CString form of GetLBText tests for
    // that before it allocates a buffer.
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, index)); }
    // Empties text first, so it stays empty when the item doesn't exist.
    void GetLBText(int index, CString& text) const;
    // Copies the item's text into buffer, which must hold GetLBTextLen(index) + 1 characters.
    int GetLBText(int index, LPTSTR buffer) const {
        return static_cast<int>(SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer)));
    }
    // Matches items that begin with text, while FindStringExact wants the whole item to be equal.
    int FindString(int startAfter, LPCTSTR text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRING, startAfter, reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int startAfter, LPCTSTR text) const {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text)));
    }
    // Differs from FindString in that the item found also becomes the selection.
    int SelectString(int startAfter, LPCTSTR text) {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, startAfter, reinterpret_cast<LPARAM>(text)));
    }
    // CB_ERR turns into the largest DWORD_PTR here, so an item that stores -1 looks the same as a
    // failure.
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, index));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, index, static_cast<LPARAM>(data)));
    }
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, index)); }
    int SetItemHeight(int index, UINT height) {
        return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, index, static_cast<LPARAM>(height)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
    void GetDroppedControlRect(LPRECT rect) const {
        SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
    }
    int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
    int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(CB_SETTOPINDEX, index)); }
    // Both ends come packed in one value, the start in the low word and the end in the high word.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    // MAKELPARAM keeps 16 bits of each position, so an end of 70000 would arrive as 4464, and -1
    // arrives as 0xFFFF.
    BOOL SetEditSel(int start, int end) { return SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)) != 0; }
    BOOL LimitText(int maxChars) { return SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars)) != 0; }
};

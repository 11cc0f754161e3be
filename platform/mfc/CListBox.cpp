/*
 * Reads item text with a length query followed by a copy, and turns the draw and measure messages
 * reflected by the parent into calls of the virtual DrawItem and MeasureItem, through a message
 * table built over that of CWnd.
 */
#include "platform/mfc/CListBox.h"

#include <vector>

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CListBox::GetText(int index, CString& text) const {
    text.Empty();
    const int length = GetTextLen(index);
    // LB_ERR is negative, as for a bad index; text has already been emptied by then.
    if (length < 0) return;
    // The length excludes the terminator, so a 5-character item needs 6 places.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied =
        static_cast<int>(SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data())));
    if (copied > 0) text = CString(buffer.data(), copied < length ? copied : length);
}

const CMessageTable& CListBox::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CListBox>(&CWnd::MessageTable())
            .Message(kReflectedMessageBase + WM_DRAWITEM, &CListBox::OnReflectedDrawItem)
            .Message(kReflectedMessageBase + WM_MEASUREITEM, &CListBox::OnReflectedMeasureItem)
            .Build();
    return table;
}

LRESULT CListBox::OnReflectedDrawItem(WPARAM, LPARAM lParam) {
    if (lParam != 0) DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

LRESULT CListBox::OnReflectedMeasureItem(WPARAM, LPARAM lParam) {
    if (lParam != 0) MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    return TRUE;
}

/*
 * Fetches an item's text in two messages, first its length and then its characters.
 */
#include "platform/mfc/CComboBox.h"

#include <vector>

void CComboBox::GetLBText(int index, CString& text) const {
    text.Empty();
    const int length = GetLBTextLen(index);
    if (length < 0) return;
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied =
        static_cast<int>(SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data())));
    // Never takes more characters than the length measured before.
    if (copied > 0) text = CString(buffer.data(), copied < length ? copied : length);
}

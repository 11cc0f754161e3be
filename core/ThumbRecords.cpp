/*
 * Converts between the program's wide text and the records' fixed UTF-16 fields, shortening on
 * write what does not fit.
 */
#include "core/ThumbRecords.h"

#include <algorithm>
#include <string>

#include "platform/base/TextConv.h"

void SetRecordText(char16_t (&field)[THUMB_TEXT_UNITS], const CString& value) {
    std::u16string units = text::WideToUtf16(value.view());
    std::size_t n = std::min<std::size_t>(units.size(), THUMB_TEXT_UNITS - 1);
    // Never keep the first half of a surrogate pair at the cut.
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    std::copy(units.begin(), units.begin() + std::ptrdiff_t(n), field);
    // Zeroes the whole tail, so nothing of a longer earlier text stays behind the new one.
    std::fill(field + n, field + THUMB_TEXT_UNITS, u'\0');
}

CString GetRecordText(const char16_t (&field)[THUMB_TEXT_UNITS]) {
    // Without a zero, end is the field's end and all 260 units are read.
    const char16_t* end = std::find(field, field + THUMB_TEXT_UNITS, u'\0');
    return CString(text::Utf16ToWide(std::u16string_view(field, std::size_t(end - field))));
}

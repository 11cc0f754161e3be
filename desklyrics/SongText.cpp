/*
 * Copies text one character at a time, counting UTF-16 units. Stopping at the first character that
 * does not fit keeps the result a prefix.
 */
#include "desklyrics/SongText.h"

namespace desklyrics {

std::wstring CutToUtf16Units(const wchar_t* text, std::size_t maxUnits) {
    std::wstring out;
    if (text == nullptr) return out;
    std::size_t units = 0;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        const std::size_t need = static_cast<unsigned long>(*p) > 0xFFFF ? 2 : 1;
        if (units + need > maxUnits) break;
        units += need;
        out.push_back(*p);
    }
    return out;
}

}  // namespace desklyrics

#include "platform/base/ByteSizeText.h"

#include <algorithm>
#include <cwchar>

LPWSTR StrFormatByteSize(LONGLONG bytes, LPWSTR buffer, UINT size) {
    if (!buffer || size == 0) return nullptr;
    wchar_t text[32] = {};
    if (bytes < 1024) {
        std::swprintf(text, 32, L"%lld bytes", static_cast<long long>(bytes));
    } else {
        static constexpr const wchar_t* kUnits[] = {L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};
        const auto value = static_cast<unsigned __int128>(bytes);
        // The first unit that keeps the number below 1000 (so 1000 KB shows as 0.97 MB).
        unsigned __int128 unit = 1024;
        int index = 0;
        while (index < 5 && value >= 1000 * unit) {
            unit *= 1024;
            ++index;
        }
        const auto whole = static_cast<unsigned long long>(value / unit);
        if (whole < 10) {
            const auto hundredths = static_cast<unsigned long long>(value * 100 / unit);
            std::swprintf(text, 32, L"%llu.%02llu %ls", hundredths / 100, hundredths % 100, kUnits[index]);
        } else if (whole < 100) {
            const auto tenths = static_cast<unsigned long long>(value * 10 / unit);
            std::swprintf(text, 32, L"%llu.%llu %ls", tenths / 10, tenths % 10, kUnits[index]);
        } else {
            std::swprintf(text, 32, L"%llu %ls", whole, kUnits[index]);
        }
    }
    const size_t length = std::min<size_t>(std::wcslen(text), size - 1);
    std::wmemcpy(buffer, text, length);
    buffer[length] = L'\0';
    return buffer;
}

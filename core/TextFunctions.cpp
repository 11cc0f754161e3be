#include "core/TextFunctions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/base/TextConv.h"

int SplitString(const CString& text, wchar_t separator, CStringArray& out) {
    const std::wstring_view s = text.view();
    if (!s.empty()) {
        std::size_t start = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (s[i] == separator) {
                out.Add(CString(s.substr(start, i - start)));
                start = i + 1;
            }
        }
        out.Add(CString(s.substr(start)));
    }
    return static_cast<int>(out.GetSize());
}

namespace {

int CharDisplayWidth(wchar_t ch) {
    if (ch >= 0x21 && ch <= 0x7E) return 1;
    if (ch >= 0x4E00 && ch <= 0x9FA5) return 2;
    static constexpr wchar_t kWideSigns[] = {
        0x3001, 0x3002, 0x300A, 0x300B, 0xFF01, 0xFF08, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1C,
        0xFF1E, 0xFF1F, 0xFF26, 0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D, 0x2014, 0x2018, 0x2019, 0x201D,
    };
    return std::find(std::begin(kWideSigns), std::end(kWideSigns), ch) != std::end(kWideSigns) ? 2 : 0;
}

// Number of leading characters whose total width stays within the limit.
std::size_t FittingLength(std::wstring_view s, int limit) {
    long long total = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        total += CharDisplayWidth(s[i]);
        if (total > limit) return i;
    }
    return s.size();
}

}  // namespace

CString CutTextByWidth(const CString& text, int limit) {
    return CString(text.view().substr(0, FittingLength(text.view(), limit)));
}

CString CutTextByWidthEllipsis(const CString& text, int limit) {
    const std::size_t kept = FittingLength(text.view(), limit);
    if (kept == text.view().size()) return text;
    return CString(std::wstring(text.view().substr(0, kept)) + L"...");
}

CString Utf8ToCString(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return CString();
    const std::size_t n = static_cast<std::size_t>(count);
    const void* zero = std::memchr(bytes, 0, n);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : n;
    return CString(text::Utf8ToWide(std::string_view(bytes, length)));
}

bool CStringEqualsAnsi(const CString& text, const char* ansi) {
    return text.view() == text::MultiByteToWide(CP_ACP, ansi ? std::string_view(ansi) : std::string_view());
}

CString FormatPlayTime(double seconds) {
    // Compared before the cast: a NaN or a time past the int range must not reach it.
    int whole = 0;
    if (seconds >= static_cast<double>(INT_MAX))
        whole = INT_MAX;
    else if (seconds > 0)
        whole = static_cast<int>(seconds);
    CString text;
    if (whole >= 3600)
        text.Format(L"%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    else
        text.Format(L"%02d:%02d", whole / 60, whole % 60);
    return text;
}

namespace {

// The text before its last '^', with trailing '^' removed; empty when there is none.
CString CutBeforeLastCaret(const CString& text) {
    const int at = text.ReverseFind(L'^');
    if (at < 0) return CString();
    CString head = text.Left(at);
    head.TrimRight(L'^');
    return head;
}

// The text after its last '^'; the whole text when there is none.
CString AfterLastCaret(const CString& text) {
    const int at = text.ReverseFind(L'^');
    return at < 0 ? text : text.Mid(at + 1);
}

}  // namespace

CaretFields SplitCaretFields(const CString& text) {
    CaretFields fields;
    fields.third = AfterLastCaret(text);
    const CString head = CutBeforeLastCaret(text);
    fields.second = AfterLastCaret(head);
    fields.first = CutBeforeLastCaret(head);
    return fields;
}

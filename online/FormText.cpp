#include "online/FormText.h"

#include <string>

CString PercentEncode(const CString& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = value.ToUtf8();
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CString(out);
}

CString BuildFormText(const FormFields& fields) {
    CString text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += L"&";
        text += fields[i].first + L"=" + PercentEncode(fields[i].second);
    }
    return text;
}

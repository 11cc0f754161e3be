#include "platform/base/Format.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "platform/base/TextConv.h"

namespace text {
namespace {

enum class Size { Default, Short, Char, Long32, Long64, Pointer };

template <typename Ch>
struct Out;

template <>
struct Out<wchar_t> {
    static void Append(std::wstring& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }
    static void AppendText(std::wstring& out, std::wstring_view wide) { out.append(wide); }
    static std::wstring Widen(std::string_view narrow) { return Utf8ToWide(narrow); }
};

template <>
struct Out<char> {
    static void Append(std::string& out, std::string_view ascii) { out.append(ascii); }
    static void AppendText(std::string& out, std::wstring_view wide) { out.append(WideToUtf8(wide)); }
};

// Pads a text argument (already in wide form) to the width, honouring "-" and a precision cut.
std::wstring PadText(std::wstring_view text, bool leftAlign, int width, int precision) {
    std::wstring s(text);
    if (precision >= 0 && static_cast<std::size_t>(precision) < s.size())
        s.resize(static_cast<std::size_t>(precision));
    if (width > 0 && static_cast<std::size_t>(width) > s.size()) {
        const std::wstring pad(static_cast<std::size_t>(width) - s.size(), L' ');
        s = leftAlign ? s + pad : pad + s;
    }
    return s;
}

template <typename Ch>
std::basic_string<Ch> FormatImpl(const Ch* format, va_list args) {
    std::basic_string<Ch> out;
    if (format == nullptr) return out;
    const Ch* p = format;
    while (*p) {
        if (*p != static_cast<Ch>('%')) {
            out.push_back(*p++);
            continue;
        }
        const Ch* specStart = p++;
        if (*p == static_cast<Ch>('%')) {
            out.push_back(*p++);
            continue;
        }
        std::string flags;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            flags.push_back(static_cast<char>(*p++));
        int width = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) {
                flags.push_back('-');
                width = -width;
            }
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            width = 0;
            while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
            }
        }
        Size size = Size::Default;
        bool wideText = false;
        bool narrowText = false;
        for (;;) {
            if (*p == 'h') {
                size = (size == Size::Short) ? Size::Char : Size::Short;
                narrowText = true;
                ++p;
            } else if (*p == 'l') {
                size = (size == Size::Long32) ? Size::Long64 : Size::Long32;
                wideText = true;
                ++p;
            } else if (*p == 'w') {
                wideText = true;
                ++p;
            } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
                size = Size::Long64;
                p += 3;
            } else if (*p == 'I' && p[1] == '3' && p[2] == '2') {
                size = Size::Default;
                p += 3;
            } else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j') {
                size = Size::Pointer;
                ++p;
            } else if (*p == 'L' || *p == 'q') {
                size = Size::Long64;
                ++p;
            } else {
                break;
            }
        }
        const Ch conv = *p;
        if (conv == 0) {
            // A format that ends inside a conversion: copy it as it stands.
            for (const Ch* q = specStart; q < p; ++q) out.push_back(*q);
            break;
        }
        ++p;
        const bool leftAlign = flags.find('-') != std::string::npos;
        const bool formatIsWide = sizeof(Ch) == sizeof(wchar_t);
        std::string directive(1, '%');
        directive += flags;
        if (width >= 0) directive += std::to_string(width);
        if (precision >= 0) {
            directive += '.';
            directive += std::to_string(precision);
        }
        char buffer[512];
        switch (conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                const bool isSigned = (conv == 'd' || conv == 'i');
                std::int64_t sv = 0;
                std::uint64_t uv = 0;
                switch (size) {
                    case Size::Long64:
                        if (isSigned)
                            sv = va_arg(args, long long);
                        else
                            uv = va_arg(args, unsigned long long);
                        break;
                    case Size::Pointer:
                        if (isSigned)
                            sv = va_arg(args, std::intptr_t);
                        else
                            uv = va_arg(args, std::uintptr_t);
                        break;
                    case Size::Short:
                        if (isSigned)
                            sv = static_cast<short>(va_arg(args, int));
                        else
                            uv = static_cast<unsigned short>(va_arg(args, unsigned int));
                        break;
                    case Size::Char:
                        if (isSigned)
                            sv = static_cast<signed char>(va_arg(args, int));
                        else
                            uv = static_cast<unsigned char>(va_arg(args, unsigned int));
                        break;
                    default:
                        if (isSigned)
                            sv = va_arg(args, int);
                        else
                            uv = va_arg(args, unsigned int);
                        break;
                }
                directive += "ll";
                directive.push_back(static_cast<char>(conv));
                if (isSigned)
                    std::snprintf(buffer, sizeof buffer, directive.c_str(), static_cast<long long>(sv));
                else
                    std::snprintf(buffer, sizeof buffer, directive.c_str(),
                                  static_cast<unsigned long long>(uv));
                Out<Ch>::Append(out, buffer);
                break;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                const double v = va_arg(args, double);
                directive.push_back(static_cast<char>(conv));
                std::snprintf(buffer, sizeof buffer, directive.c_str(), v);
                Out<Ch>::Append(out, buffer);
                break;
            }
            case 'p': {
                const void* v = va_arg(args, void*);
                std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v)));
                Out<Ch>::AppendText(out, PadText(Utf8ToWide(buffer), leftAlign, width, -1));
                break;
            }
            case 'c':
            case 'C': {
                // Characters are promoted to int (narrow) or wint_t (wide) through the variadic call.
                const bool wideArg = narrowText ? false : (wideText ? true : ((conv == 'c') == formatIsWide));
                const unsigned int v = va_arg(args, unsigned int);
                std::wstring one;
                if (wideArg)
                    one.push_back(static_cast<wchar_t>(v));
                else
                    one = Utf8ToWide(std::string(1, static_cast<char>(v)));
                Out<Ch>::AppendText(out, PadText(one, leftAlign, width, -1));
                break;
            }
            case 's':
            case 'S': {
                const bool wideArg = narrowText ? false : (wideText ? true : ((conv == 's') == formatIsWide));
                std::wstring value;
                if (wideArg) {
                    const wchar_t* s = va_arg(args, const wchar_t*);
                    value = s ? s : L"(null)";
                } else {
                    const char* s = va_arg(args, const char*);
                    value = Utf8ToWide(s ? s : "(null)");
                }
                Out<Ch>::AppendText(out, PadText(value, leftAlign, width, precision));
                break;
            }
            case 'n':
                // Writing through a pointer from a format is never wanted: consume and ignore.
                (void)va_arg(args, void*);
                break;
            default:
                // Unknown conversion: copy it as written.
                for (const Ch* q = specStart; q < p; ++q) out.push_back(*q);
                break;
        }
    }
    return out;
}

}  // namespace

std::wstring FormatWideV(const wchar_t* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    std::wstring s = FormatImpl<wchar_t>(format, copy);
    va_end(copy);
    return s;
}

std::string FormatNarrowV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    std::string s = FormatImpl<char>(format, copy);
    va_end(copy);
    return s;
}

std::wstring FormatWide(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring s = FormatWideV(format, args);
    va_end(args);
    return s;
}

std::string FormatNarrow(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatNarrowV(format, args);
    va_end(args);
    return s;
}

}  // namespace text

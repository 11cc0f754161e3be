/*
 * Converts text between wide strings and UTF-8, UTF-16 and GBK, and compares wide text without
 * case. Hand-written coders handle the Unicode forms, while GBK goes through iconv with UTF-8 as
 * the intermediate step. Malformed input does not stop a conversion: a replacement is written and
 * decoding resumes after it. The only shared state is the pair of iconv descriptors, used under
 * their lock.
 */
#include "platform/base/TextConv.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <mutex>

namespace text {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Does not check its argument, so callers must pass a valid code point. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is ill-formed (then one byte is
// skipped).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t min = 0;
    // C0 and C1 could only start overlong forms, and lead bytes above F4 only values past
    // U+10FFFF, so neither range is accepted.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is ill-formed; checking here keeps the loop below
    // inside the view.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. On failure cp may already be overwritten, so callers must look at the length first.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool ValidCodePoint(char32_t cp) {
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// The fetch callback returns code unit i, which lets one decoder serve both native UTF-16 and raw
// bytes in either order.
template <typename Fetch>
std::wstring DecodeUtf16(std::size_t count, Fetch fetch) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t u = fetch(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const char16_t v = fetch(i + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                ++i;
                continue;
            }
        }
        // Only the unpaired unit is replaced; the one after it is decoded on its own in the next
        // round.
        if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(kReplacement);
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

// iconv descriptors are not thread-safe; one pair guarded by a lock is plenty for the few GBK files we read.
struct GbkConverters {
    // Must be held for the whole conversion, because a descriptor carries state from one iconv
    // call to the next.
    std::mutex lock;
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
    GbkConverters() {
        toUtf8 = iconv_open("UTF-8", "GB18030");
        // The target is GBK, not GB18030, so that characters outside GBK fail and get the
        // replacement instead of a four-byte GB18030 code.
        fromUtf8 = iconv_open("GBK", "UTF-8");
    }
    ~GbkConverters() {
        if (toUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8);
        if (fromUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf8);
    }
};

GbkConverters& Converters() {
    // Built on first use; the language guarantees a single construction even when threads arrive
    // together.
    static GbkConverters converters;
    return converters;
}

// Runs iconv over the whole input; a byte sequence it cannot convert is replaced and skipped.
std::string RunIconv(iconv_t cd, std::string_view in, std::string_view replacement, std::size_t skipUnit) {
    std::string out;
    // If the descriptor could not be opened, the result is empty whatever the input was.
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    // Returns the descriptor to its initial state, so nothing left by an earlier conversion
    // affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string buffer(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Comes before the error test because iconv may have converted a good stretch before it
        // stopped, and that output must be kept.
        out.append(buffer.data(), buffer.size() - dstLeft);
        if (rc != static_cast<std::size_t>(-1)) break;
        // The buffer was full, not the input bad: src and srcLeft have already moved on, so the
        // loop continues with an emptied buffer.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace what cannot be converted and go on after it.
        out.append(replacement);
        std::size_t skip = skipUnit;
        if (skipUnit == 0) {  // UTF-8 input: skip one whole character
            char32_t cp = 0;
            skip = DecodeUtf8(std::string_view(src, srcLeft), 0, cp);
            // Guarantees progress: a skip of zero would repeat the same failure forever.
            if (skip == 0) skip = 1;
        }
        skip = std::min(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(cp));
            i += len;
        }
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t wc : wide) {
        const auto cp = static_cast<char32_t>(wc);
        // Surrogates and values above U+10FFFF are replaced here because AppendUtf8 would encode
        // them as they are.
        AppendUtf8(ValidCodePoint(cp) ? cp : static_cast<char32_t>(kReplacement), out);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::wstring Utf16ToWide(std::u16string_view utf16) {
    return DecodeUtf16(utf16.size(), [&](std::size_t i) { return utf16[i]; });
}

std::u16string WideToUtf16(std::wstring_view wide) {
    std::u16string out;
    out.reserve(wide.size());
    for (const wchar_t wc : wide) {
        auto cp = static_cast<char32_t>(wc);
        if (!ValidCodePoint(cp)) cp = kReplacement;
        if (cp >= 0x10000) {
            // The remaining 20 bits are split in two: U+1F600 leaves 0xF600, whose upper part 0x3D
            // gives D83D and lower part 0x200 gives DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::wstring Utf16LEBytesToWide(const void* bytes, std::size_t byteCount) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    return DecodeUtf16(byteCount / 2,
                       [&](std::size_t i) { return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)); });
}

std::wstring Utf16BEBytesToWide(const void* bytes, std::size_t byteCount) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    return DecodeUtf16(byteCount / 2,
                       [&](std::size_t i) { return static_cast<char16_t>((p[2 * i] << 8) | p[2 * i + 1]); });
}

void AppendWideAsUtf16LE(std::wstring_view wide, std::string& out) {
    for (const char16_t u : WideToUtf16(wide)) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
}

std::wstring GbkToWide(std::string_view gbk) {
    auto& c = Converters();
    std::lock_guard<std::mutex> guard(c.lock);
    // The replacement is U+FFFD already encoded as UTF-8, so it passes through the second decoding
    // intact. A skip unit of 1 steps over bad input byte by byte.
    return Utf8ToWide(RunIconv(c.toUtf8, gbk, "\xEF\xBF\xBD", 1));
}

std::string WideToGbk(std::wstring_view wide) {
    const std::string utf8 = WideToUtf8(wide);
    auto& c = Converters();
    std::lock_guard<std::mutex> guard(c.lock);
    // Skip unit 0 makes RunIconv step over a whole UTF-8 character, so one that GBK lacks yields a
    // single "?" rather than one per byte.
    return RunIconv(c.fromUtf8, utf8, "?", 0);
}

std::wstring MultiByteToWide(UINT codePage, std::string_view bytes) {
    // Any page number other than CP_GBK is treated as UTF-8; an unknown one is not reported.
    return codePage == CP_GBK ? GbkToWide(bytes) : Utf8ToWide(bytes);
}

std::string WideToMultiByte(UINT codePage, std::wstring_view wide) {
    return codePage == CP_GBK ? WideToGbk(wide) : WideToUtf8(wide);
}

std::size_t CutUtf8Length(const char* utf8, std::size_t room) {
    std::size_t length = strnlen(utf8, room);
    // Reaching room may mean the cut falls inside a character. The byte just after the cut
    // decides: while it is a continuation byte, the cut moves back. For 61 E2 82 AC with room 3
    // the result is 1; with room 4 the terminator follows and all 4 bytes stay.
    if (length == room) {
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
    }
    return length;
}

std::wstring ToLower(std::wstring_view text) {
    std::wstring out(text);
    // Maps one character to one character, so the length never changes, and the mapping follows
    // the current C locale.
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

std::wstring ToUpper(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return out;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = std::towlower(static_cast<wint_t>(a[i]));
        const auto cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With the common part equal, the shorter text sorts first: "abc" against "ABCD" gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace text

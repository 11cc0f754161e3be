#include "skin/SkinText.h"

#include <cstring>

namespace {

int LastSeparator(const CString& path) {
    const int slash = path.ReverseFind(L'/');
    const int back = path.ReverseFind(L'\\');
    return slash > back ? slash : back;
}

// The byte length of the UTF-8 sequence that starts at p, 1 for a byte that starts none.
int SequenceLength(const unsigned char* p) {
    int length = 1;
    if (p[0] >= 0xC2 && p[0] <= 0xDF)
        length = 2;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF)
        length = 3;
    else if (p[0] >= 0xF0 && p[0] <= 0xF4)
        length = 4;
    for (int i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80) return 1;
    return length;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

CString GetFileFolder(const wchar_t* path) {
    if (!path) return CString();
    const CString text(path);
    const int cut = LastSeparator(text);
    return cut < 0 ? CString() : text.Left(cut + 1);
}

CString GetFileTitlePart(const wchar_t* path, BOOL withExtension) {
    if (!path) return CString();
    const CString text(path);
    CString title = text.Mid(LastSeparator(text) + 1);
    if (!withExtension) {
        const int dot = title.Find(L'.');
        if (dot >= 0) title = title.Left(dot);
    }
    return title;
}

int NextChar(const char** position) {
    const auto* p = reinterpret_cast<const unsigned char*>(*position);
    if (*p == 0) return 0;
    const int length = SequenceLength(p);
    int ch = p[0];
    if (length == 2)
        ch = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    else if (length == 3)
        ch = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    else if (length == 4)
        ch = ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    *position += length;
    return ch;
}

int PutChar(char** position, int ch) {
    auto* p = reinterpret_cast<unsigned char*>(*position);
    int length = 1;
    if (ch < 0x80) {
        p[0] = static_cast<unsigned char>(ch);
    } else if (ch < 0x800) {
        p[0] = static_cast<unsigned char>(0xC0 | (ch >> 6));
        p[1] = static_cast<unsigned char>(0x80 | (ch & 0x3F));
        length = 2;
    } else if (ch < 0x10000) {
        p[0] = static_cast<unsigned char>(0xE0 | (ch >> 12));
        p[1] = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | (ch & 0x3F));
        length = 3;
    } else {
        p[0] = static_cast<unsigned char>(0xF0 | ((ch >> 18) & 0x07));
        p[1] = static_cast<unsigned char>(0x80 | ((ch >> 12) & 0x3F));
        p[2] = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3F));
        p[3] = static_cast<unsigned char>(0x80 | (ch & 0x3F));
        length = 4;
    }
    *position += length;
    return length;
}

void TrimCopy(const char* source, std::string& destination) {
    const char* begin = source ? source : "";
    const char* end = begin + std::strlen(begin);
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    destination.assign(begin, end);
}

const char* NextToken(const char* text, std::string& token, const char* delimiters) {
    token.clear();
    if (!text) return text;
    const char* position = text;
    std::string raw;
    for (;;) {
        const char* start = position;
        const int ch = NextChar(&position);
        if (ch == 0) break;
        bool isDelimiter = false;
        for (const char* d = delimiters ? delimiters : ""; *d != 0;) {
            if (NextChar(&d) == ch) {
                isDelimiter = true;
                break;
            }
        }
        if (isDelimiter) break;
        // The character's own bytes are kept, so text that is not valid UTF-8 passes through unchanged.
        raw.append(start, position);
    }
    TrimCopy(raw.c_str(), token);
    return position;
}

// Conversions between the program's wide text (wchar_t, UTF-32 here) and the byte encodings it meets:
// UTF-8 (this port's "ANSI code page"), UTF-16LE as stored in files and shared memory, and GBK from files
// made on Chinese Windows. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

// Code-page numbers as the program passes them.
constexpr UINT CP_ACP = 0;    // the "ANSI" code page: UTF-8 in this port
constexpr UINT CP_OEMCP = 1;  // also UTF-8 here
constexpr UINT CP_GBK = 936;  // simplified Chinese Windows
constexpr UINT CP_UTF8 = 65001;

namespace text {

// Decodes UTF-8; every ill-formed sequence becomes one U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// UTF-16 code units (host order is little-endian on every machine we build for) to wide text; unpaired
// surrogates become U+FFFD.
std::wstring Utf16ToWide(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);

// UTF-16LE from raw bytes, independent of alignment; an odd trailing byte is ignored.
std::wstring Utf16LEBytesToWide(const void* bytes, std::size_t byteCount);
std::wstring Utf16BEBytesToWide(const void* bytes, std::size_t byteCount);
// Appends the UTF-16LE bytes of the text (no terminator).
void AppendWideAsUtf16LE(std::wstring_view wide, std::string& out);

// GBK (decoded as GB18030, its superset) to wide text and back; undecodable bytes become U+FFFD, and
// characters GBK cannot hold become "?".
std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

// Windows-style conversions by code page number (CP_ACP, CP_OEMCP, CP_UTF8, CP_GBK).
std::wstring MultiByteToWide(UINT codePage, std::string_view bytes);
std::string WideToMultiByte(UINT codePage, std::wstring_view wide);

// The length of a NUL-terminated UTF-8 text cut to at most room bytes, backed off so that no character is
// split.
std::size_t CutUtf8Length(const char* utf8, std::size_t room);

// Case mapping of wide text, for the comparisons the program makes without case.
std::wstring ToLower(std::wstring_view text);
std::wstring ToUpper(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
int CompareNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace text

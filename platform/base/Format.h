// printf-style formatting with the Windows rules the program's formats are written for:
//  - in a wide format "%s" takes a wide string and "%S" a narrow one; in a narrow format the other way round;
//    "%ls"/"%ws" are always wide, "%hs" always narrow (narrow text is UTF-8);
//  - "%c" likewise takes the format's own character kind, "%C" the other;
//  - "l" on an integer conversion is 32 bits (a Windows long), "ll" and "I64" are 64 bits, "I" and "z"
//  pointer-sized.
// Pure functions; any thread.
#pragma once

#include <cstdarg>
#include <string>

namespace text {

std::wstring FormatWideV(const wchar_t* format, va_list args);
std::string FormatNarrowV(const char* format, va_list args);
std::wstring FormatWide(const wchar_t* format, ...);
std::string FormatNarrow(const char* format, ...);

}  // namespace text

// The ini engine ("private profile" files): sections in square brackets, lines of key=value, read and written in
// place with the behaviour of the system's functions the program was written against:
//  - section and key names compare without case; of two equal keys (or sections) the first wins;
//  - values are trimmed of blanks, and one pair of surrounding double quotes is removed;
//  - writing a null key removes the whole section, a null value removes the key;
//  - files are read as UTF-16LE (with its BOM), UTF-8 (with or without BOM) or, when they are not valid UTF-8,
//    GBK; a file read as UTF-16LE is written back as UTF-16LE, every other file as UTF-8; new files are UTF-8.
// Each call reads the file (a cache keyed by the file's identity and modification time spares re-parsing) and
// each write rewrites it through a temporary file. Any thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace profile {

// True when the key exists (its value may be empty); value is emptied first.
bool ReadString(const CString& path, const CString& section, const CString& key, CString& value);
// Every key name of the section, in file order (empty when the section or file is missing).
std::vector<CString> ReadKeys(const CString& path, const CString& section);
std::vector<CString> ReadSectionNames(const CString& path);
// Writes value (creating file, section and key as needed). key null: removes the section; value null: removes the
// key. False (with the last error set) when the file cannot be written, for example because its folder is missing.
bool WriteString(const CString& path, const CString& section, const wchar_t* key, const wchar_t* value);

}  // namespace profile

// The Windows functions over the engine, for code written against them. Results as the system gives them.
DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                              LPCWSTR path);
// The leading decimal number of the value (optional sign, leading digits; 0 when none), or the default when the
// key is missing.
UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path);
BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path);

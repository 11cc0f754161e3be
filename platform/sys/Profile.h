// The ini engine ("private profile" files): sections in square brackets, lines of key=value, read and written
// in place with the behaviour of the system's functions the program was written against:
//  - section and key names compare without case; of two equal keys (or sections) the first wins;
//  - values are trimmed of blanks, and one pair of surrounding double quotes is removed;
//  - writing a null key removes the whole section, a null value removes the key;
//  - comments (";") and lines the engine does not understand are kept, and so are the order and text of every
//    line a write does not touch; a new key goes after the last key of its section, a new section at the end;
//  - files are read as UTF-16 (either byte order, with its BOM or, told by the NUL bytes of its ASCII
//    characters where they make a clear pattern, without; a stray NUL in an 8-bit file does not), UTF-8 (with
//    or without BOM) or GBK, decided line by line: a file in which no line reads as UTF-8 beyond ASCII is
//    GBK; in any other file a line that is not UTF-8 is read as GBK and written back as the bytes it was
//    until a write replaces it. A UTF-16 file is written back in its byte order, with its BOM when it had
//    one, a line with an unpaired surrogate as the bytes it was; every other file as UTF-8 without BOM (apart
//    from such kept lines); new files are UTF-8. Lines end at "\r\n" or
//    "\n", in a file without "\n" at "\r". Lines the engine adds end like the file's first line ("\r\n" in
//    a new file).
// Each call looks at the file; a parsed copy is reused while the file's identity, size and modification time
// are unchanged, and replaced by our own writes, so reads never see stale data. Each write rewrites the whole
// file through a temporary file in the same folder renamed over it; the folder is never created. Any thread
// (one lock serialises the engine).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace profile {

// True when the key exists (its value may be empty); value is emptied first.
bool ReadString(const CString& path, const CString& section, const CString& key, CString& value);
// Every key name of the section, in file order, a duplicate once (empty when the section or file is missing).
std::vector<CString> ReadKeys(const CString& path, const CString& section);
// Every section name, in file order, a duplicate once.
std::vector<CString> ReadSectionNames(const CString& path);
// Writes value (creating file, section and key as needed). key null: removes the section (every copy of it);
// value null: removes the key. Removing what is not there succeeds without touching the file. A line break in
// the value is written as a blank, so that no value can add lines of its own. False (with the last error set)
// when the file cannot be written (ERROR_PATH_NOT_FOUND when its folder is missing), or for a key that the
// format cannot hold (empty, with "=" or a line break, starting with ";" or "[": ERROR_INVALID_PARAMETER).
// A file that would not read back as written (NUL bytes in an 8-bit file can make it pass for UTF-16) is left
// untouched: false with ERROR_INVALID_DATA and an Error line.
bool WriteString(const CString& path, const CString& section, const wchar_t* key, const wchar_t* value);

// One change of a batch: as WriteString with a null key (no key) or a null value (no value).
struct Edit {
    CString section;
    std::optional<CString> key;
    std::optional<CString> value;
};
// Applies the edits in order and replaces the file once; a batch of more than one edit is flushed to the disk
// before it takes the old file's place, so that a reader, a killed process or a power loss finds either every
// edit or none. Returns how many edits were not applied: those the format cannot hold (skipped, the others
// written; ERROR_INVALID_PARAMETER), or all of them when the file is not written (the last error as
// WriteString sets it).
[[nodiscard]] std::size_t WriteStrings(const CString& path, std::span<const Edit> edits);
// Drops every parsed copy (the next read parses again).
void FlushCache();

}  // namespace profile

// The Windows functions over the engine, for code written against them. Results as the system gives them:
// values cut to size - 1 characters (the result is then size - 1); a null key lists the section's keys and a
// null section the section names, each name with its NUL and a final NUL (cut lists end in two NULs and give
// size - 2). The last error is ERROR_FILE_NOT_FOUND when the default was used.
DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                              LPCWSTR path);
// The leading decimal number of the value (optional sign, leading digits; 0 when there are none; a negative
// number comes back cast to UINT), or the default when the key is missing or its value empty.
UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path);
// As profile::WriteString; all of section, key and value null only drops the parsed copies.
BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path);

// Choice of the key that deciphers lyric files: one of ten keys, picked by a selector text. The keys are
// shared with the lyric service and are not part of the program's code: they live in the key file beside the
// executable.
//
// Key file "DesKeys.ini" in the executable's folder:
//   [DesKeys]
//   Key0=abcdefgh
//   ...
//   Key9=01234567
// Each value is exactly eight printable ASCII characters (0x20 to 0x7E); a value with a leading or trailing
// blank is written in double quotes, which are not part of the key.
//
// Any thread (the file is read through the ini engine on every call).
#pragma once

#include <string>

#include "platform/base/CString.h"

constexpr wchar_t kDesKeyFileName[] = L"DesKeys.ini";

// The index of the key a selector picks: its bytes taken as signed values summed into 32 bits, the sum taken
// as an unsigned number modulo 10.
int DesKeyIndex(const char* selector, int count);

// The key of the selector from the key file beside the executable; empty, after an Error log line, when the
// file, the key or a valid value is missing (a decipher with an empty key fails).
std::string PickDesKey(const char* selector, int count);
// The same from the given key file.
std::string PickDesKeyFromFile(const CString& keyFile, const char* selector, int count);

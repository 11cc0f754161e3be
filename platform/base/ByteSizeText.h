// A size in bytes as the shell shows it to people ("532 bytes", "1.45 KB", "12.3 MB", "100 GB"): three
// significant digits, the digits beyond them cut off, never rounded up. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

// Writes the text into buffer (cut to size - 1 characters and a NUL); returns buffer, or null when there is
// no room at all.
LPWSTR StrFormatByteSize(LONGLONG bytes, LPWSTR buffer, UINT size);
inline LPWSTR StrFormatByteSizeW(LONGLONG bytes, LPWSTR buffer, UINT size) {
    return StrFormatByteSize(bytes, buffer, size);
}

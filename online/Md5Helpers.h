// The MD5 digest (RFC 1321) of a narrow text or of a file as 32 lower-case hexadecimal digits: the password
// digest of the web login and the check of downloaded songs. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

// Digest of the bytes of text up to its zero; out (at least 33 bytes) gets the 32 digits and a zero.
// Returns 32.
int MD5String(const char* text, char* out);
// Digest of the whole file (UTF-8 path): copies exactly the 32 digits (no zero) into md5Value and the size
// into *size, and returns TRUE. FALSE, writing nothing, for a null argument, a file that cannot be opened or
// read to its end, or one whose size does not fit the int.
BOOL MD5File(const wchar_t* path, char* md5Value, int* size);

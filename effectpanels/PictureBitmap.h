// A picture file as a bitmap a static or a list can show.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The file's first frame as a top-down 32-bit DIB section at its own size; null when the file cannot be read
// or holds no pixels. The caller owns the bitmap.
HBITMAP LoadPictureBitmap(const CString& path);

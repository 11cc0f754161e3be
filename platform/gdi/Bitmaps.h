// Bitmaps: device bitmaps (compatible, mono, 32-bit), DIB sections whose bits pointer is the real pixel
// memory (rows padded to 4 bytes, bottom-up unless the height is negative), and the copies between bitmaps
// and caller DIB buffers. Any thread; one bitmap is used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Surface.h"

// Rows of bits are word-aligned, top row first, as device bitmaps lay them out.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap of the DC's depth: a memory DC that still holds its 1x1 default bitmap gives a mono bitmap.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Scan lines count from the bottom of a bottom-up DIB and from the top of a top-down one. With null bits and
// a header bit count of 0, fills in the bitmap's header. Returns the lines copied (nonzero for the header
// query).
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

namespace gdi {

// A view over a caller's DIB (header, colour table or masks, then rows padded to 4 bytes). palette receives
// the colour table for depths of 8 or less. False for compressed or malformed headers.
bool DibView(const BITMAPINFO* info, const void* bits, PixelView& view,
             std::array<std::uint32_t, 256>& palette);

// The surface behind a bitmap handle (for the layers above that draw on bitmaps directly), or null.
std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap);
// Registers a surface as a bitmap handle (a DIB section when dibSection is set).
HBITMAP BitmapFromSurface(std::shared_ptr<Surface> surface, bool dibSection);

}  // namespace gdi

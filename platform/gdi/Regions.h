// Region handles: rectangles, round rectangles, ellipses and polygons, combination (AND, OR, XOR, DIFF,
// COPY), offsets, hit tests, comparisons, region data, and the region of a bitmap's pixels that differ from a
// key colour (the form window shapes of skins are made from). Any thread; a region is used by one thread at a
// time.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// Rectangles of an RDH_RECTANGLES block; the transform must be null.
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// The region as RGNDATA; with a null buffer, the size needed.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, LPRECT box);
BOOL EqualRgn(HRGN a, HRGN b);

namespace gdi {

// Every pixel of the bitmap whose colour differs from key (compared on red, green and blue) becomes part of
// the region, scanned top row first as one-row runs. Null when the bitmap is unknown.
HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key);

}  // namespace gdi

// Block transfers between DCs and from caller DIBs: BitBlt and PatBlt with ternary raster operations (solid
// and pattern brushes; mono sources drawn in the destination's text and background colours, colour sources
// turned mono by the source's background colour), StretchBlt and StretchDIBits (COLORONCOLOR nearest pixel,
// HALFTONE smooth, mirroring by negative sizes), TransparentBlt (colour key) and AlphaBlend (constant and
// premultiplied per-pixel alpha). Every transfer clips to the destination's clip once and runs row loops. One
// thread per DC.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL PatBlt(HDC dst, int x, int y, int width, int height, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// srcY counts from the bottom of a bottom-up DIB, from the top of a top-down one. Returns the lines drawn.
int StretchDIBits(HDC dst, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dst, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
#define GdiTransparentBlt TransparentBlt
#define GdiAlphaBlend AlphaBlend

// DrawTransparentBitmap: draws part of a bitmap onto a DC with one colour left out, through a monochrome mask
// (the mask clears the opaque area, the masked copy fills it). Leaves the DC with a white background and
// black text colour. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

void DrawTransparentBitmap(HDC hdc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                           COLORREF transparent, HPALETTE palette);

// Cutting skin pictures: a rectangle of a picture copied into a bitmap of its own (the fixed and tiled parts
// of the sliders, the progress bar and the list controls' scroll bars and headers), and the square cells of
// the scroll-bar picture grid. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "skin/MyBitmap.h"

// When src holds a bitmap, dest is made anew, compatible with pDC, and receives (left, top, right, bottom)
// of src; a rectangle of no width or height leaves dest empty. Nothing happens when src holds none.
void CopyBitmapPart(CDC* pDC, CBitmap* dest, CMyBitmap* src, int left, int top, int right, int bottom);

// The cell of a grid of size × size cells that a scroll-bar piece type names; the first cell for 6 and
// unknown types. Returns out.
CRect* GetSkinCellRect(CRect* out, unsigned type, int size);

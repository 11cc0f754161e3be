// The band drawing that the frame skin and the dialog background share: a horizontal picture row drawn
// across a width with its fixed left part, its middle repeated and cut at the end, and its fixed right
// part. UI thread.
#pragma once

#include "platform/mfc/CDC.h"
#include "skin/MyBitmap.h"

// Draws the picture rows srcTop..srcTop + srcHeight across (x, y)..(x + width): the left part (0 to
// leftWidth) at x, the middle (leftWidth to rightStart) from x + leftWidth on, (width - picture width) /
// middle + 2 times (at least once) with each copy cut at x + width, then the right part (rightStart to the
// picture's width) ending at x + width. FALSE and nothing drawn without a picture.
BOOL DrawSkinBand(CDC* pDC, CMyBitmap& picture, int x, int y, int width, int srcTop, int srcHeight,
                  int leftWidth, int rightStart);

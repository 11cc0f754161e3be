// Image lists: a row of equally sized pictures with transparency (a mask bitmap, a mask colour, or the alpha
// of 32-bit pictures), drawn by index with an optional overlay, blended for selected and focused items, and
// the drag image that follows the pointer over a window during a drag (ImageList_BeginDrag .. EndDrag).
// Handles are checked: a destroyed or unknown handle fails every call. An image list is used by one thread at
// a time; the drag functions belong to the UI thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

struct ImageListTag;
using HIMAGELIST = ImageListTag*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
#define INDEXTOOVERLAYMASK(i) (static_cast<UINT>(i) << 8)

// Images are cx by cy; initial and grow are sizing hints.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// A new list of the same size and flags holding copies of the list's images, background and overlays; null
// for an unknown handle.
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Drops every image.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
// The bitmap may hold several images side by side (its width / cx); the index of the first, -1 on failure.
// With a mask bitmap, its set (white) pixels are transparent; without one, a list made with ILC_MASK takes a
// 32-bit bitmap's alpha, and other lists are opaque.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour are transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes all.
BOOL ImageList_Remove(HIMAGELIST list, int index);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Makes image the overlay number overlay (1..15), drawn over an image with INDEXTOOVERLAYMASK(overlay).
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);

// A new list of one image holding the given surface (32-bit, premultiplied), for drag images made by
// controls. Null when it cannot be made.
HIMAGELIST ImageListFromBitmap(HBITMAP bitmap32);

// Drag images: BeginDrag copies image track (its hot spot at dx, dy); DragEnter shows it over a window at
// (x, y) in that window's coordinates; DragMove follows the pointer; DragShowNolock hides or shows it;
// DragLeave takes it off the window (the window repaints what it covered); EndDrag ends it.
BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot);
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The list being dragged (owned by the drag; do not destroy it), its position and hot spot.
HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot);

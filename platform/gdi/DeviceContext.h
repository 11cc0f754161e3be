// Device contexts: memory DCs over bitmaps, DCs over any surface with a device origin and visible region
// (what the window system builds window and paint DCs from), object selection, saved states, viewport origin,
// colours and modes, clipping, single pixels and device capabilities. A DC is used by one thread at a time.
#pragma once

#include <memory>
#include <optional>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

// A memory DC holding a 1x1 mono bitmap; its depth otherwise follows the given DC (the display when null).
HDC CreateCompatibleDC(HDC hdc);
// "DISPLAY" gives a DC of the display: 32 bits per pixel; GetPixel and blits read what the screen shows
// (ScreenPixels.h), drawing on it shows nothing.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* devMode);
HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* devMode);
#define CreateDC CreateDCW
#define CreateIC CreateICW
BOOL DeleteDC(HDC hdc);

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDc);

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous);

COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
int GetDeviceCaps(HDC hdc, int index);

// Clipping. Region arguments are in device coordinates; rectangles in logical ones.
int SelectClipRgn(HDC hdc, HRGN region);
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, LPRECT rect);
// 1 and a copy of the clip region in region, 0 when the DC has none, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rect);

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);

namespace gdi {

// The size the display reports (HORZRES, VERTRES); the window system sets it from its screen.
void SetDisplaySize(int width, int height);
SIZE DisplaySize();

// A DC drawing on surface, device (0, 0) at origin on it, limited to visible (device coordinates; the whole
// surface when none). The caller deletes it with DeleteDC; the surface outlives it.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible);
void SetSurfaceDCVisible(HDC hdc, std::optional<Region> visible);

// Fills a rectangle (logical coordinates) with one colour through the clip, leaving the DC's objects alone.
void FillSolidRect(HDC hdc, const RECT& rect, COLORREF color);

}  // namespace gdi

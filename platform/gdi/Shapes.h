// Filled and outlined shapes with the pixel coverage skinned controls rely on: filled rectangles exclude
// their right and bottom edges; Rectangle, RoundRect and Ellipse keep the pen inside the box and, with a null
// pen, fill one pixel less to the right and bottom; lines are Bresenham with the last pixel left out. Pens:
// solid, dash, dot, dash-dot, null, 1 pixel and wider; brushes: solid, null, hatch and 8x8 pattern. One
// thread per DC.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

// FillRect, FrameRect and the region fills take a brush handle or a system colour index + 1, and ignore the
// DC's binary raster operation.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
// A dotted frame drawn by inverting every other pixel, so that drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position);

// Regions are in logical coordinates here.
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC hdc, HRGN region);
BOOL InvertRgn(HDC hdc, HRGN region);

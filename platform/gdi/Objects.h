// Drawing objects by handle: pens, brushes (solid, hatched, 8x8 pattern), fonts (creation only; text is drawn
// by the font engine), stock objects, system colours, and the generic DeleteObject/GetObject/GetObjectType.
// Any thread; an object is used by one thread at a time.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

BOOL DeleteObject(HGDIOBJ object);
// Copies the object's record (BITMAP or DIBSECTION, LOGPEN, LOGBRUSH, LOGFONTW) into buffer; with a null
// buffer returns the size needed. 0 for an unknown handle or a too-small buffer.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectW
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush copies the bitmap's top-left 8x8 pixels; a mono bitmap draws in the DC's text and background
// colours.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
#define CreateFontIndirect CreateFontIndirectW
#define CreateFont CreateFontW

COLORREF GetSysColor(int index);
// A stock brush of the system colour; never deleted.
HBRUSH GetSysColorBrush(int index);

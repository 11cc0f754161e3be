// Layered windows (WS_EX_LAYERED): a window seen through, either with one alpha for the whole window and a
// colour key (SetLayeredWindowAttributes, over what the window paints) or with a picture of its own with
// per-pixel alpha (UpdateLayeredWindow, from a 32-bit premultiplied bitmap in a memory DC; WM_PAINT then no
// longer shows). The two ways exclude each other until WS_EX_LAYERED is cleared, which ends the layering. A
// layered window that has had neither call shows nothing. Pixels that end up fully transparent do not take
// the mouse. Any thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;

// LWA_ALPHA: the whole window at alpha (0 invisible, 255 opaque); LWA_COLORKEY: pixels of colour key are
// transparent. FALSE (ERROR_INVALID_PARAMETER) when the window is not layered.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
// What SetLayeredWindowAttributes set; FALSE when it was not called (or the window is not layered).
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// Moves (topLeft, screen coordinates) and sizes (size) the window when they are given, and takes its picture
// from source at sourcePoint (the window's size of it). ULW_ALPHA blends with blend: SourceConstantAlpha
// scales every pixel, AC_SRC_ALPHA takes the source's premultiplied alpha; ULW_COLORKEY makes pixels of key
// transparent; ULW_OPAQUE shows the picture opaque. The destination DC is not used. FALSE
// (ERROR_INVALID_PARAMETER) when the window is not layered, SetLayeredWindowAttributes was used on it, the
// source is not a DC with a bitmap, or the source area lies outside the bitmap.
BOOL UpdateLayeredWindow(HWND hwnd, HDC destination, const POINT* topLeft, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);

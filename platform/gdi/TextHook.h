// The DC-level text entry points (TextOut, DrawText, GetTextExtentPoint32) and the hook through which the font
// engine serves them. Until an engine registers, text draws nothing and measures as empty. The engine renders
// glyph coverage and hands it to BlendCoverage, which applies the DC's origin, clip and text colour. Any thread
// may register (once, at start-up); the entry points run on the DC's thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// count -1: the text runs to its terminating zero.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
#define TextOut TextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W

namespace gdi {

struct TextEngine {
    BOOL (*textOut)(HDC hdc, int x, int y, LPCWSTR text, int count) = nullptr;
    int (*drawText)(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) = nullptr;
    BOOL (*textExtent)(HDC hdc, LPCWSTR text, int count, SIZE* size) = nullptr;
};

void SetTextEngine(const TextEngine& engine);

// Blends an 8-bit coverage mask (width x height, stride bytes per row) in colour at logical (x, y) through the
// DC's clip: each pixel moves towards colour by its coverage / 255.
void BlendCoverage(HDC hdc, int x, int y, const std::uint8_t* coverage, int width, int height, int stride,
                   COLORREF color);

}  // namespace gdi

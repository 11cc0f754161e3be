// The DC-level text entry points (TextOut, DrawText, GetTextExtentPoint32): the DC's font, colours,
// background mode, origin and clip applied to the font engine's layout and rendering. A replacement engine
// can be set (for instance a test double); BlendCoverage lets any engine blend glyph coverage through a DC.
// Replacing the engine is for start-up; the entry points run on the DC's thread.
#pragma once

#include <cstdint>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TextLayout.h"  // the DT_ formats
#include "platform/gdi/TextMetric.h"

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// count -1: the text runs to its terminating zero.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
// The metrics of the DC's font (the built-in engine's, whichever engine draws).
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
#define GetTextMetrics GetTextMetricsW
#define TextOut TextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W

namespace gdi {

struct TextEngine {
    BOOL (*textOut)(HDC hdc, int x, int y, LPCWSTR text, int count) = nullptr;
    int (*drawText)(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) = nullptr;
    BOOL (*textExtent)(HDC hdc, LPCWSTR text, int count, SIZE* size) = nullptr;
};

// Replaces the built-in engine; an engine with null members restores it.
void SetTextEngine(const TextEngine& engine);

// Blends an 8-bit coverage mask (width x height, stride bytes per row) in colour at logical (x, y) through
// the DC's clip: each pixel moves towards colour by its coverage / 255.
void BlendCoverage(HDC hdc, int x, int y, const std::uint8_t* coverage, int width, int height, int stride,
                   COLORREF color);

}  // namespace gdi

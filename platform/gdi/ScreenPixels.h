// Where a display DC's pixels come from. The drawing layer has no screen of its own: the window system
// installs a reader (the composed windows of the headless backend, the root window on a display), and
// GetPixel and the blits that read from a display DC copy through it. Any thread; the reader is installed
// once, before the first window.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Surface.h"

namespace gdi {

// Fills rect's width * height 0x00RRGGBB words, row by row, with the screen inside rect (screen coordinates;
// rect lies on the screen and is not empty). False when the screen cannot be read.
using ScreenReader = bool (*)(const RECT& rect, std::uint32_t* pixels);
void SetScreenReader(ScreenReader reader);

// The screen inside rect as a 32-bit top-down surface of rect's size; what lies off the screen is black.
// Null when no reader is installed, the reader fails, or rect is empty.
std::shared_ptr<Surface> ReadScreen(const RECT& rect);

}  // namespace gdi

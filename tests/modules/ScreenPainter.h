// Paints the screen of the display named by DISPLAY for the screen-capture tests: two bands of solid colour.
// Kept apart from the tests because Xlib's macros clash with GoogleTest's names. Test thread only.
#pragma once

#include <cstdint>

namespace testing_support {

// The upper topHeight rows of the width x height screen in top (0xRRGGBB), the rest in bottom; false without
// a display.
bool PaintScreenBands(int width, int height, int topHeight, std::uint32_t top, std::uint32_t bottom);

}  // namespace testing_support

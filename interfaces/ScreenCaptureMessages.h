// What the screen-capture module posts to the render panel, the parent of the module's panel (posted on the
// UI thread). The number is the render panel's own; its message table checks it.
#pragma once

#include "platform/base/WinTypes.h"

namespace modules {

// No capture runs any more although the panel started one: the user gave up choosing the region, or the
// capture could not start.
constexpr UINT WM_USER_SCREEN_CAPTURE_ENDED = 0x0400 + 16;

}  // namespace modules

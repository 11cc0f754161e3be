#include "platform/ui/WorkArea.h"

#include <algorithm>

#include "platform/ui/Backend.h"

namespace ui {

POINT KeepOnWorkArea(HWND hwnd, POINT wanted, SIZE size) {
    Backend& backend = CurrentBackend();
    const RECT area = backend.WorkArea();
    const RECT frame = backend.WindowManagerFrame(hwnd);
    // The frame's outer rectangle must fit: left/top first, so that the caption stays reachable.
    const LONG minX = area.left + frame.left;
    const LONG minY = area.top + frame.top;
    const LONG maxX = area.right - frame.right - size.cx;
    const LONG maxY = area.bottom - frame.bottom - size.cy;
    return POINT{std::max(minX, std::min(wanted.x, maxX)), std::max(minY, std::min(wanted.y, maxY))};
}

}  // namespace ui

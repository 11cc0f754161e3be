#include "skin/WindowPlace.h"

#include <algorithm>

#include "platform/ui/SystemMetrics.h"

CRect KeepOnScreen(const CRect& window, const CRect& screen) {
    CRect placed = window;
    const int dx = std::max(screen.left, std::min(window.left, screen.right - window.Width())) - window.left;
    const int dy = std::max(screen.top, std::min(window.top, screen.bottom - window.Height())) - window.top;
    placed.OffsetRect(dx, dy);
    return placed;
}

CRect CentreOver(const CRect& window, const CRect& over, const CRect& screen) {
    CRect shown;
    const CRect& area = shown.IntersectRect(over, screen) ? over : screen;
    CRect placed(CPoint(area.left + (area.Width() - window.Width()) / 2,
                        area.top + (area.Height() - window.Height()) / 2),
                 window.Size());
    return KeepOnScreen(placed, screen);
}

CRect ScreenArea() {
    RECT area{};
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0) || area.right <= area.left)
        return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return CRect(area);
}

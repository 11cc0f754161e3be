#include "shell/TabBarDockPlace.h"

#include <algorithm>
#include <cstdlib>

CPoint TabBarRightPoint(const CRect& main) {
    return CPoint(main.right, main.top);
}

CPoint TabBarLeftPoint(const CRect& main, const CSize& bar) {
    return CPoint(main.left - bar.cx, main.top);
}

namespace {

bool FitsAcross(LONG left, const CSize& bar, const CRect& area) {
    return left >= area.left && left + bar.cx <= area.right;
}

// The sideways move of the main window that brings the pair onto the area with the tab bar on one side, and
// whether the area is wide enough for it at all.
struct SideMove {
    LONG dx = 0;
    bool possible = false;
};

SideMove MoveForRight(const CRect& main, const CSize& bar, const CRect& area) {
    const LONG groupLeft = main.left;
    const LONG groupRight = main.right + bar.cx;
    if (groupRight - groupLeft > area.Width()) return {area.left - groupLeft, false};
    if (groupRight > area.right) return {area.right - groupRight, true};
    return {std::max<LONG>(0, area.left - groupLeft), true};
}

SideMove MoveForLeft(const CRect& main, const CSize& bar, const CRect& area) {
    const LONG groupLeft = main.left - bar.cx;
    const LONG groupRight = main.right;
    if (groupRight - groupLeft > area.Width()) return {area.left + bar.cx - main.left, false};
    if (groupLeft < area.left) return {area.left - groupLeft, true};
    return {std::min<LONG>(0, area.right - groupRight), true};
}

}  // namespace

TabBarDock TabBarDockPlace(const CRect& main, const CSize& bar, const CRect& area, bool onLeft) {
    TabBarDock dock;
    const bool rightFits = FitsAcross(TabBarRightPoint(main).x, bar, area);
    const bool leftFits = FitsAcross(TabBarLeftPoint(main, bar).x, bar, area);
    if (onLeft ? leftFits : rightFits) {
        dock.left = onLeft;
    } else if (onLeft ? rightFits : leftFits) {
        dock.left = !onLeft;
    } else {
        // Neither side has room: the pair moves the shorter way, to the side the tab bar stands on when both
        // ways are as long. On an area narrower than the pair the main window keeps its place on the area
        // with the tab bar on its right.
        const SideMove right = MoveForRight(main, bar, area);
        const SideMove left = MoveForLeft(main, bar, area);
        if (right.possible && left.possible) {
            const LONG r = std::labs(right.dx);
            const LONG l = std::labs(left.dx);
            dock.left = l < r || (l == r && onLeft);
        } else {
            dock.left = left.possible;
        }
        dock.mainMove.cx = dock.left ? left.dx : right.dx;
    }
    // Top-aligned, the pair is as high as the higher of the two: it moves up where that would run below the
    // area, never above the area's top.
    const LONG top = main.top;
    const LONG height = std::max<LONG>(bar.cy, main.Height());
    LONG dy = std::min<LONG>(0, area.bottom - (top + height));
    if (top + dy < area.top) dy = area.top - top;
    dock.mainMove.cy = dy;
    CRect moved = main;
    moved.OffsetRect(dock.mainMove.cx, dock.mainMove.cy);
    dock.point = dock.left ? TabBarLeftPoint(moved, bar) : TabBarRightPoint(moved);
    return dock;
}

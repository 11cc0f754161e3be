#include "shell/SceneDockPlace.h"

#include <algorithm>

#include "skin/WindowPlace.h"

namespace {

// The panel's two places beside the main window and its docked tab bar, bottom-aligned with the main window,
// before they are moved onto the screen.
struct DockSides {
    CRect right;
    CRect left;
};

DockSides Sides(const CRect& main, const CRect* tabBar, const CSize& scene) {
    const int top = main.bottom - scene.cy;
    const int rightEdge = tabBar != nullptr ? std::max(tabBar->right, main.right) : main.right;
    const int leftEdge = tabBar != nullptr ? std::min(tabBar->left, main.left) : main.left;
    return {CRect(rightEdge, top, rightEdge + scene.cx, top + scene.cy),
            CRect(leftEdge - scene.cx, top, leftEdge, top + scene.cy)};
}

bool FitsAcross(const CRect& place, const CRect& screen) {
    return place.left >= screen.left && place.right <= screen.right;
}

int CoveredArea(const CRect& a, const CRect& b) {
    CRect common;
    return common.IntersectRect(a, b) ? common.Width() * common.Height() : 0;
}

}  // namespace

CRect SceneDockPlace(const CRect& main, const CRect* tabBar, const CSize& scene, const CRect& screen) {
    const DockSides sides = Sides(main, tabBar, scene);
    if (FitsAcross(sides.right, screen)) return KeepOnScreen(sides.right, screen);
    if (FitsAcross(sides.left, screen)) return KeepOnScreen(sides.left, screen);
    // No room on either side: something gets covered. The preview fills the main window's width, so the
    // side that covers less of the main window wins; on a tie the tab bar's side, where only the far part
    // of the tab bar's page is covered and its tab band (above the panel's top) stays in reach.
    const CRect right = KeepOnScreen(sides.right, screen);
    const CRect left = KeepOnScreen(sides.left, screen);
    return CoveredArea(left, main) < CoveredArea(right, main) ? left : right;
}

int SceneDockShift(const CRect& main, const CRect* tabBar, const CSize& scene, const CRect& screen) {
    const DockSides sides = Sides(main, tabBar, scene);
    if (FitsAcross(sides.right, screen) || FitsAcross(sides.left, screen)) return 0;
    const int groupRight = sides.right.left;
    const int groupLeft = sides.left.right;
    // How far the group may go each way: the main window stays on the screen, and so does the part of the
    // group that was on it.
    const int roomLeft = std::max(0, std::min(groupLeft, main.left) - screen.left);
    const int roomRight = std::max(0, screen.right - std::max(groupRight, main.right));
    // A move that gives the panel its whole room beside the group; the shorter one, the tab bar's side on
    // a tie.
    const int needLeft = sides.right.right - screen.right;  // the group moves left, the panel on the right
    const int needRight = screen.left - sides.left.left;    // the group moves right, the panel on the left
    const bool canLeft = needLeft <= roomLeft;
    const bool canRight = needRight <= roomRight;
    if (canLeft && (!canRight || needLeft <= needRight)) return -needLeft;
    if (canRight) return needRight;
    // The screen is too narrow for the group and the panel: the group moves away from the panel, as far as
    // it may, until the panel at the screen's edge clears the main window.
    const CRect placed = SceneDockPlace(main, tabBar, scene, screen);
    if (placed.left >= main.right || placed.right <= main.left) return 0;
    if (placed.left + placed.right > main.left + main.right)
        return -std::min(main.right - placed.left, roomLeft);
    return std::min(placed.right - main.left, roomRight);
}

#include "shell/SceneDockPlace.h"

#include "skin/WindowPlace.h"

CRect SceneDockPlace(const CRect& main, const CRect* tabBar, const CSize& scene, const CRect& screen) {
    const int top = main.bottom - scene.cy;
    const int rightEdge = tabBar != nullptr ? tabBar->right : main.right;
    const CRect right(rightEdge, top, rightEdge + scene.cx, top + scene.cy);
    const auto fits = [&](const CRect& place) {
        return place.left >= screen.left && place.right <= screen.right;
    };
    if (fits(right)) return KeepOnScreen(right, screen);
    const CRect left(main.left - scene.cx, top, main.left, top + scene.cy);
    if (fits(left)) return KeepOnScreen(left, screen);
    return KeepOnScreen(right, screen);
}

/*
 * Works out the lyrics window's rectangle with whole-pixel sums on the caller's DeskGeometry and
 * keeps no state of its own. The height limits are written for two lines and divided by
 * LinesFactor, so font steps and track sizes share the same bounds.
 */
#include "desklyrics/DeskLyricLayout.h"

#include <algorithm>

namespace desklyrics {

namespace {

constexpr int kMinWidth = 588;

// Gives 1 for two lines and 2 for one, so 260 / factor is 260 or 130.
int LinesFactor(int doubleLine) {
    return 2 - (doubleLine != 0 ? 1 : 0);
}

}  // namespace

DeskGeometry FirstUseGeometry(int workRight, int workBottom) {
    DeskGeometry g;
    g.doubleLine = 1;
    g.width = std::max(kMinWidth, static_cast<int>(workRight * 0.5));
    g.height = static_cast<int>(workBottom * 0.14);
    g.left = (workRight - g.width) / 2;
    g.top = workBottom - g.height;
    return g;
}

void ChangeFontSize(DeskGeometry& g, int step) {
    g.height += 5 * step;
    if (step == 1)
        g.height = std::min(g.height, 260 / LinesFactor(g.doubleLine));
    else
        g.height = std::max(g.height, 80 / LinesFactor(g.doubleLine));
}

void ToggleDoubleLine(DeskGeometry& g) {
    g.doubleLine = g.doubleLine != 0 ? 0 : 1;
    // Integer halving drops an odd pixel: 151 becomes 75, and switching back gives 150.
    g.height = g.doubleLine != 0 ? g.height * 2 : g.height / 2;
}

void ClampToWorkArea(DeskGeometry& g, int workRight, int workBottom) {
    g.left = std::min(workRight - g.width, std::max(0, g.left));
    g.top = std::min(workBottom - g.height, std::max(0, g.top));
}

void TrackSizes(int doubleLine, int workRight, POINT& minTrack, POINT& maxTrack) {
    const int factor = LinesFactor(doubleLine == 0 ? 0 : 1);
    minTrack = POINT{kMinWidth, 80 / factor};
    maxTrack = POINT{static_cast<int>(workRight * 0.75), 260 / factor};
}

}  // namespace desklyrics

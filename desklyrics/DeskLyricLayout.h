// The desktop-lyrics window's geometry rules: the first-use layout, the font-size steps, the switch between
// one and two lines, keeping the window on the work area and its track sizes. Pure functions over a small
// value; any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace desklyrics {

struct DeskGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int doubleLine = 1;
};

// First use on a work area whose right and bottom edges are given: two lines, half the width but at least
// 588, 14 % of the height, centred at the bottom.
DeskGeometry FirstUseGeometry(int workRight, int workBottom);
// Height by 5 x step: growing is capped at 260 (130 with one line), any other step keeps at least 80 (40).
void ChangeFontSize(DeskGeometry& g, int step);
// One line halves the height, two lines double it.
void ToggleDoubleLine(DeskGeometry& g);
// Keeps the window inside the work area (left and top at least 0).
void ClampToWorkArea(DeskGeometry& g, int workRight, int workBottom);
// Minimum (588, 80 / lines factor) and maximum (75 % of the work area's right edge, 260 / lines factor) track
// sizes; a double-line flag other than 0 or 1 counts as 1.
void TrackSizes(int doubleLine, int workRight, POINT& minTrack, POINT& maxTrack);

}  // namespace desklyrics

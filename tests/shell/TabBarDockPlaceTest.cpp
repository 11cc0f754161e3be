// Where the tab bar docks: on the main window's right where it fits on the work area, on its left where only
// that side has room, on the side it stands on while that side fits, and, where neither side has room, with
// the move of the main window that brings the pair onto the area. Whatever the case, the docked tab bar and
// the moved main window lie side by side and never overlap, and both lie on an area wide and high enough
// for the two.
#include <gtest/gtest.h>

#include <string>

#include "shell/TabBarDockPlace.h"

namespace {

std::string Text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(TabBarDockPlaceTest, TheSideWithRoomOrTheMoveThatMakesIt) {
    const CSize bar(576, 642);
    const CRect wide(0, 0, 1920, 1050);
    const CRect narrow(0, 0, 1280, 770);
    struct Case {
        const char* name;
        CRect main;  // 504 x 546 unless told
        CRect area;
        bool onLeft;
        bool left;
        CPoint point;
        CSize move;
    };
    const Case cases[] = {
        {"room on the right: against the right edge", CRect(100, 50, 604, 596), wide, false, false,
         CPoint(604, 50), CSize(0, 0)},
        {"near the right edge, all of it on the screen: against the left edge", CRect(1416, 302, 1920, 848),
         CRect(0, 0, 1920, 1080), false, true, CPoint(840, 302), CSize(0, 0)},
        {"standing on the left with room there: stays on the left", CRect(700, 50, 1204, 596), wide, true,
         true, CPoint(124, 50), CSize(0, 0)},
        {"standing on the left without room there: back on the right", CRect(300, 50, 804, 596), wide, true,
         false, CPoint(804, 50), CSize(0, 0)},
        {"no room either side: the shorter move, to the left", CRect(300, 50, 804, 596), narrow, false, false,
         CPoint(704, 50), CSize(-100, 0)},
        {"no room either side: the shorter move, to the right", CRect(480, 50, 984, 596), narrow, false, true,
         CPoint(0, 50), CSize(96, 0)},
        {"the tab bar would run below the work area: the pair moves up", CRect(100, 300, 604, 846), narrow,
         false, false, CPoint(604, 128), CSize(0, -172)},
        {"a work area lower than the tab bar: the top stays on it", CRect(100, 300, 604, 846),
         CRect(0, 30, 1280, 600), false, false, CPoint(604, 30), CSize(0, -270)},
        {"an area narrower than the pair: the main window on it, the tab bar on its right",
         CRect(200, 50, 704, 596), CRect(0, 0, 1024, 768), false, false, CPoint(504, 50), CSize(-200, 0)},
    };
    for (const Case& c : cases) {
        const TabBarDock dock = TabBarDockPlace(c.main, bar, c.area, c.onLeft);
        EXPECT_EQ(dock.left, c.left) << c.name;
        EXPECT_EQ(dock.point, c.point) << c.name << ": got " << dock.point.x << "," << dock.point.y;
        EXPECT_EQ(dock.mainMove, c.move) << c.name << ": got " << dock.mainMove.cx << "," << dock.mainMove.cy;
    }
}

// The main window anywhere across common screens' work areas, with the tab bar on either side: the pair never
// overlaps, the tab bar stands at the moved main window's edge, and both lie on the area.
TEST(TabBarDockPlaceTest, OnEveryScreenThePairLiesSideBySideOnTheArea) {
    const CSize bar(576, 642);
    const CSize mainSize(504, 546);
    for (const CRect area : {CRect(0, 0, 1280, 770), CRect(0, 27, 1366, 768), CRect(0, 0, 1920, 1050)}) {
        for (LONG x = area.left; x <= area.right - mainSize.cx; x += 37) {
            for (LONG y : {area.top - 20, area.top + 100, area.bottom - mainSize.cy}) {
                for (bool onLeft : {false, true}) {
                    const CRect main(x, y, x + mainSize.cx, y + mainSize.cy);
                    const TabBarDock dock = TabBarDockPlace(main, bar, area, onLeft);
                    CRect moved = main;
                    moved.OffsetRect(dock.mainMove.cx, dock.mainMove.cy);
                    const CRect tabs(dock.point.x, dock.point.y, dock.point.x + bar.cx,
                                     dock.point.y + bar.cy);
                    const std::string name = "main " + Text(main) + " on " + Text(area) +
                                             (onLeft ? " from the left" : " from the right") + ": main " +
                                             Text(moved) + ", tab bar " + Text(tabs);
                    CRect common;
                    EXPECT_FALSE(common.IntersectRect(moved, tabs)) << name;
                    EXPECT_EQ(tabs.top, moved.top) << name;
                    EXPECT_TRUE(dock.left ? tabs.right == moved.left : tabs.left == moved.right) << name;
                    EXPECT_TRUE(tabs.left >= area.left && tabs.right <= area.right && tabs.top >= area.top &&
                                tabs.bottom <= area.bottom)
                        << name;
                    EXPECT_TRUE(moved.left >= area.left && moved.right <= area.right) << name;
                    // A pair that fits as it stands does not move.
                    const bool fitsRight = main.right + bar.cx <= area.right && main.left >= area.left;
                    const bool fitsLeft = main.left - bar.cx >= area.left && main.right <= area.right;
                    if ((fitsRight || fitsLeft) && main.top >= area.top && main.top + bar.cy <= area.bottom)
                        EXPECT_EQ(dock.mainMove, CSize(0, 0)) << name;
                }
            }
        }
    }
}

}  // namespace

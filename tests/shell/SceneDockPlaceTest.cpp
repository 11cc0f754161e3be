// The scene-effect window's docked place: bottom-aligned beside the main window and, when the tab bar stands
// docked at the main window's right edge, beside the tab bar rather than over it; against the main window's
// left edge when the right side has no room; kept on the screen when neither side has room.
#include <gtest/gtest.h>

#include "shell/SceneDockPlace.h"

namespace {

TEST(SceneDockPlaceTest, BesideTheMainWindowAndItsTabBarAndOnTheScreen) {
    const CSize scene(475, 445);
    const CRect main(100, 50, 604, 596);     // 504 x 546
    const CRect tabBar(604, 50, 1180, 692);  // 576 x 642, docked at the main window's right edge
    const CRect tabBarFurther(1104, 50, 1680, 692);
    struct Case {
        const char* name;
        CRect main;
        const CRect* tabBar;
        CRect screen;
        CRect expected;
    };
    const Case cases[] = {
        {"beside the tab bar, bottom-aligned with the main window", main, &tabBar, CRect(0, 0, 1920, 1080),
         CRect(1180, 151, 1655, 596)},
        {"no tab bar: against the main window's right edge", main, nullptr, CRect(0, 0, 1920, 1080),
         CRect(604, 151, 1079, 596)},
        {"no room on the right: against the main window's left edge", CRect(600, 50, 1104, 596),
         &tabBarFurther, CRect(0, 0, 1920, 1080), CRect(125, 151, 600, 596)},
        {"no room either side: kept on the screen", main, &tabBar, CRect(0, 0, 1280, 800),
         CRect(805, 151, 1280, 596)},
        {"a main window higher than the panel near the screen's top: pulled down", CRect(100, 0, 604, 300),
         nullptr, CRect(0, 0, 1920, 1080), CRect(604, 0, 1079, 445)},
        {"a work area short of the main window's bottom: pulled up", CRect(1000, 500, 1504, 1046), nullptr,
         CRect(0, 30, 1600, 900), CRect(525, 455, 1000, 900)},
    };
    for (const Case& c : cases) {
        const CRect placed = SceneDockPlace(c.main, c.tabBar, scene, c.screen);
        EXPECT_EQ(placed, c.expected) << c.name << ": got " << placed.left << "," << placed.top << " "
                                      << placed.right << "," << placed.bottom;
    }
}

}  // namespace

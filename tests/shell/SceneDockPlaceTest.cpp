// The scene-effect window's docked place: bottom-aligned beside the main window and, when the tab bar stands
// docked at the main window's right edge, beside the tab bar rather than over it; against the main window's
// left edge when the right side has no room; kept on the screen when neither side has room; and the move of
// the main window that makes room for it where the screen allows.
#include <gtest/gtest.h>

#include <string>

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

std::string Text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

int Width(const CRect& a, const CRect& b) {
    CRect common;
    return common.IntersectRect(a, b) ? common.Width() : 0;
}

// The panel opened on common screens with the main window near either edge and where the program first puts
// it (8 % and 6 % of the screen), with and without its tab bar: the main window moved as asked, then the
// panel placed. The panel lies on the screen; it never covers the main window (whose width the preview
// fills) on a screen wide enough for the two; it keeps clear of the tab bar on a screen wide enough for
// the three, and otherwise of the tab bar's tab band; a move keeps on the screen what was on it.
TEST(SceneDockPlaceTest, OnEveryScreenTheMainWindowStaysInViewAndTheTabBarWhereThereIsRoom) {
    const CSize scene(475, 445);
    const CSize mainSize(504, 546);
    const CSize barSize(576, 642);
    enum Where { NearLeft, FirstPlace, NearRight };
    struct Case {
        CSize screen;
        Where where;
        bool tabBar;
        int shift;  // the main window's expected move
    };
    const Case cases[] = {
        // Too narrow for the three: the tab bar's far part is covered, the main window moves only where
        // the panel would cover it otherwise.
        {{1024, 768}, NearLeft, true, 0},
        {{1024, 768}, FirstPlace, true, -36},
        {{1024, 768}, NearRight, true, 0},
        {{1024, 768}, FirstPlace, false, -36},
        {{1024, 768}, NearRight, false, 0},
        {{1280, 800}, NearLeft, true, 0},
        {{1280, 800}, FirstPlace, true, 0},
        {{1280, 800}, NearRight, true, 0},
        {{1280, 800}, FirstPlace, false, 0},
        {{1366, 768}, NearLeft, true, 0},
        {{1366, 768}, FirstPlace, true, 0},
        {{1366, 768}, NearRight, true, 0},
        // Wide enough for the three once the main window moves a little.
        {{1600, 900}, FirstPlace, true, -83},
        {{1600, 900}, NearLeft, true, 0},
        // Room beside the group as it stands.
        {{1920, 1080}, NearLeft, true, 0},
        {{1920, 1080}, FirstPlace, true, 0},
        {{1920, 1080}, NearRight, true, 0},
        {{1920, 1080}, FirstPlace, false, 0},
    };
    for (const Case& c : cases) {
        const CRect screen(0, 0, c.screen.cx, c.screen.cy);
        const int x = c.where == NearLeft     ? 10
                      : c.where == FirstPlace ? static_cast<int>(c.screen.cx * 0.08)
                                              : c.screen.cx - mainSize.cx - 10;
        const int y = static_cast<int>(c.screen.cy * 0.06);
        CRect main(x, y, x + mainSize.cx, y + mainSize.cy);
        // The tab bar docks at the main window's top-right corner, on the screen or not.
        CRect bar(main.right, main.top, main.right + barSize.cx, main.top + barSize.cy);
        const std::string name = std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy) +
                                 (c.where == NearLeft     ? " near the left edge"
                                  : c.where == FirstPlace ? " at the first place"
                                                          : " near the right edge") +
                                 (c.tabBar ? " with the tab bar" : " alone");
        SCOPED_TRACE(name);

        const int shift = SceneDockShift(main, c.tabBar ? &bar : nullptr, scene, screen);
        EXPECT_EQ(shift, c.shift);
        const int barShownBefore = Width(bar, screen);
        main.OffsetRect(shift, 0);
        bar.OffsetRect(shift, 0);
        EXPECT_EQ(Width(main, screen), mainSize.cx) << "main window " << Text(main);
        if (c.tabBar) {
            EXPECT_GE(Width(bar, screen), barShownBefore) << "tab bar " << Text(bar);
        }

        const CRect placed = SceneDockPlace(main, c.tabBar ? &bar : nullptr, scene, screen);
        const std::string at = "panel " + Text(placed);
        EXPECT_EQ(placed.Size(), scene) << at;
        EXPECT_TRUE(placed.left >= screen.left && placed.top >= screen.top && placed.right <= screen.right &&
                    placed.bottom <= screen.bottom)
            << at;
        CRect covered;
        EXPECT_FALSE(covered.IntersectRect(placed, main)) << at << " covers the main window " << Text(main);
        if (!c.tabBar) continue;
        if (c.screen.cx >= mainSize.cx + barSize.cx + scene.cx) {
            EXPECT_FALSE(covered.IntersectRect(placed, bar)) << at << " covers the tab bar " << Text(bar);
        }
        const CRect tabBand(bar.left, bar.top, bar.right, bar.top + 40);
        EXPECT_FALSE(covered.IntersectRect(placed, tabBand)) << at << " covers the tab band " << Text(bar);
    }
}

}  // namespace

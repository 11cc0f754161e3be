// The main window as a user handles it: the caption's close and minimise buttons put it away to the tray
// (nothing of it left on the screen, the program's icon named for the desktop to show), the tray icon brings
// it back, and it goes on taking input; the caption menu shows its texts every time it opens.
#include <gtest/gtest.h>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

// The main window and the right-hand panel beside it: every untitled window of the program as big as a panel.
std::vector<ShownWindow> ShownPanels(XUser& user) {
    std::vector<ShownWindow> panels;
    for (const ShownWindow& w : user.TopLevels()) {
        if (w.viewable && !w.overrideRedirect && w.width > 200 && w.height > 200 && w.x + w.width > 0 &&
            w.y + w.height > 0)
            panels.push_back(w);
    }
    return panels;
}

class WindowJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
    }

    std::optional<Place> Caption(const std::string& button) {
        return SkinPlace(studio.Skin("MainDlgRes/skin.ini"), button, *main);
    }

    // Opens the caption menu and returns it, or nothing when no menu showed.
    std::optional<ShownWindow> OpenCaptionMenu() { return studio.OpenCaptionMenu(*main); }

    Studio studio;
    std::optional<ShownWindow> main;
};

TEST_F(WindowJourney, CloseAndMinimiseHideTheWindowsToTheTrayAndTheTrayBringsThemBack) {
    const std::optional<Place> tray = studio.WaitForTrayIcon();
    ASSERT_TRUE(tray) << "the program's icon is not in the notification area";
    for (const char* button : {"BTN_CLOSE", "BTN_MINIMIZE2"}) {
        SCOPED_TRACE(button);
        const std::optional<Place> place = Caption(button);
        ASSERT_TRUE(place);
        studio.User().Click(place->CentreX(), place->CentreY());
        EXPECT_TRUE(studio.User().WaitUntilHidden(main->id)) << "the main window stays on the screen";
        SaveShot(studio.User().SettledShot(), std::string("after-") + button);
        // Put away, the window names the program's icon for the desktop to show in its place.
        const Picture icon = studio.User().HintIcon(main->id);
        EXPECT_GE(icon.width, 16) << "the main window names no icon for when it is minimised";
        EXPECT_GT(icon.DrawnShare(), 0.2) << "the minimised window's icon is blank";
        if (icon.width > 0) SaveShot(icon, std::string("icon-after-") + button);
        // A window manager hides the windows it manages a moment after the program asked.
        for (const ShownWindow& panel : ShownPanels(studio.User()))
            EXPECT_TRUE(studio.User().WaitUntilHidden(panel.id, std::chrono::seconds(10)))
                << "a panel is left on the screen: " << panel.width << "x" << panel.height << "+" << panel.x
                << "+" << panel.y;

        studio.User().DoubleClick(tray->CentreX(), tray->CentreY());
        const std::optional<ShownWindow> back = studio.WaitForMainWindow(std::chrono::seconds(30));
        ASSERT_TRUE(back) << "the tray icon brings the window back";
        main = back;
        SaveShot(studio.User().SettledShot(*main), std::string("back-after-") + button);
    }
    // Still taking input: the caption menu opens.
    const std::optional<ShownWindow> menu = OpenCaptionMenu();
    EXPECT_TRUE(menu) << "the caption menu does not open after the window came back";
    studio.User().Key("Escape");
    studio.ExpectCleanStop();
}

TEST_F(WindowJourney, TheCaptionMenuShowsItsTextsEveryTime) {
    std::vector<Picture> shown;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::optional<ShownWindow> menu = OpenCaptionMenu();
        ASSERT_TRUE(menu) << studio.Program().Output();
        shown.push_back(studio.User().SettledShot(*menu));
        SaveShot(shown.back(), "caption-menu-" + std::to_string(round));
        // Every row has its text: dark strokes on the light rows (a blank menu has only its separators and
        // a check mark).
        EXPECT_GT(shown.back().DarkShare(), 0.03) << "a blank menu";
        studio.User().Key("Escape");
        ASSERT_TRUE(studio.User().WaitUntilHidden(menu->id));
    }
    EXPECT_LT(shown[1].DifferenceFrom(shown[0]), 0.01) << "the menu looks different the second time";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

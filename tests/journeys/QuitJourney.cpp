// Quitting after a session that opened the panels: the program ends with exit code 0, saves the settings and
// leaves nothing behind in the runtime folder or in shared memory.
#include <gtest/gtest.h>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

// The render panel's place inside the main window: the skin's place for it, inside the window's frame.
ShownWindow RenderPanel(Studio& studio, const ShownWindow& main) {
    const std::filesystem::path ini = studio.Skin("MainDlgRes/MainDlgSkin.ini");
    ShownWindow panel = main;
    // The main window's frame is 4 pixels wide.
    panel.x = main.x + 4 + std::atoi(IniValue(ini, "LeftWndPosition", "Left").c_str());
    panel.y = main.y + 4 + std::atoi(IniValue(ini, "LeftWndPosition", "Top").c_str());
    return panel;
}

TEST(QuitJourney, AfterTheScenePanelWasOpenedTheProgramEndsCleanlyAndLeavesNothingBehind) {
    Studio studio;
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();

    const std::optional<Place> scene = SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"),
                                                 "BT_SCENEEFFECT", RenderPanel(studio, *main));
    ASSERT_TRUE(scene);
    const std::vector<ShownWindow> before = studio.User().TopLevels();
    studio.User().Click(scene->CentreX(), scene->CentreY());
    const std::optional<ShownWindow> panel = studio.User().WaitFor([&](const ShownWindow& w) {
        if (!w.viewable || w.width < 100 || w.height < 100) return false;
        for (const ShownWindow& old : before)
            if (old.id == w.id && old.viewable) return false;
        return true;
    });
    EXPECT_TRUE(panel) << "the scene panel did not open";
    SaveShot(studio.User().SettledShot(), "scene-panel");

    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

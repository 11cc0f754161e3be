// Quitting after a session that opened the panels: the program ends with exit code 0, saves the settings and
// leaves nothing behind in the runtime folder or in shared memory.
#include <gtest/gtest.h>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

TEST(QuitJourney, AfterTheScenePanelWasOpenedTheProgramEndsCleanlyAndLeavesNothingBehind) {
    Studio studio;
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();

    const std::optional<Place> scene =
        SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"), "BT_SCENEEFFECT", studio.RenderPanel(*main));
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

// A new user's first start, with a fresh home: the first-run guide and then the main window come up, and no
// self-check stands in front of them when nothing it could repair is missing; the virtual camera gets frames
// at the tick's rate, and the user's stop saves the settings.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

TEST(FirstStartJourney, TheMainWindowComesUpAloneAndTheCameraGetsFramesAtTheTickRate) {
    Studio studio;
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    EXPECT_TRUE(studio.CloseFirstRunGuide()) << "the guide greets a fresh home\n"
                                             << studio.Program().Output();
    const std::optional<ShownWindow> main = studio.WaitForMainWindow();
    ASSERT_TRUE(main) << studio.Program().Output();
    const long long startupMs = studio.SinceLaunch().count();
    std::printf("start-up to the main window on the screen (the guide closed on the way): %lld ms\n",
                startupMs);
    RecordProperty("startup_ms", std::to_string(startupMs));

    const Picture shown = studio.User().SettledShot(*main);
    SaveShot(studio.User().Shot(), "main-window");
    EXPECT_GT(shown.DrawnShare(), 0.05) << "the main window paints its panels";
    for (const ShownWindow& window : studio.User().TopLevels()) {
        if (!window.viewable || window.id == main->id) continue;
        EXPECT_EQ(window.title.rfind("QOVI", 0) == 0 && window.title != "QOVI", false)
            << "in front of the main window at the first start: " << window.title;
    }

    const ReaderRun frames = studio.Read(6);
    EXPECT_EQ(frames.exitCode, 0) << frames.output;
    EXPECT_EQ(frames.width, 480) << frames.output;
    EXPECT_EQ(frames.height, 360) << frames.output;
    EXPECT_GE(frames.steadyFps, 23.0) << frames.output;

    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

// The preview's full screen as a user takes it: a double-click on the preview covers the screen with the
// picture, Esc brings the preview back into the main window and a second double-click does too; all the while
// the program answers and the camera's frames keep coming.
#include <gtest/gtest.h>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

class PreviewJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        const std::optional<Place> shown = SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"),
                                                     "RenderWndPosition", studio.RenderPanel(*main));
        ASSERT_TRUE(shown);
        preview = ShownWindow{0, "", shown->x, shown->y, shown->width, shown->height, true, false};
    }

    // The preview's own window once it covers the screen: a top-level as big as the screen.
    std::optional<ShownWindow> WaitForFullScreen() {
        return studio.User().WaitFor(
            [](const ShownWindow& w) {
                return w.viewable && w.x == 0 && w.y == 0 && w.width == kScreenWidth &&
                       w.height == kScreenHeight;
            },
            std::chrono::seconds(20));
    }

    // Frames still reach the camera's reader (the program's tick has not stopped).
    void ExpectFrames(const char* when) {
        const ReaderRun run = studio.ReadFrames(10, 10);
        EXPECT_GE(run.frames, 10) << when << ": " << run.output;
    }

    Studio studio;
    std::optional<ShownWindow> main;
    ShownWindow preview;
};

TEST_F(PreviewJourney, ADoubleClickGoesFullScreenAndEscOrAnotherDoubleClickComesBack) {
    const Picture windowed = studio.User().SettledShot(preview);
    SaveShot(windowed, "windowed");
    for (const char* way : {"Escape", "double-click"}) {
        SCOPED_TRACE(way);
        studio.User().DoubleClick(preview.CentreX(), preview.CentreY());
        const std::optional<ShownWindow> full = WaitForFullScreen();
        ASSERT_TRUE(full) << "the preview does not cover the screen\n" << studio.Program().Output();
        // The picture fills the screen's height: most of the screen is drawn, not a blank window.
        const Picture covered = studio.User().SettledShot(*full);
        SaveShot(covered, std::string("full-screen-before-") + way);
        EXPECT_GT(covered.DrawnShare(), 0.2) << "the full screen shows no picture";
        // The program answers: the pointer moves over the full screen and frames keep coming.
        studio.User().MoveTo(100, 100);
        studio.User().MoveTo(kScreenWidth - 100, kScreenHeight - 100);
        ExpectFrames("in full screen");

        if (std::string(way) == "Escape")
            studio.User().Key("Escape");
        else
            studio.User().DoubleClick(kScreenWidth / 2, kScreenHeight / 2);
        EXPECT_TRUE(studio.User().WaitUntilHidden(full->id, std::chrono::seconds(20)))
            << "the preview stays full screen";
        const Picture back = studio.User().SettledShot(*main);
        SaveShot(back, std::string("back-after-") + way);
        // The preview is back in its place inside the main window, showing the picture it showed before.
        EXPECT_LT(studio.User().SettledShot(preview).DifferenceFrom(windowed), 0.05)
            << "the preview is not back in its place";
        ExpectFrames("after coming back");
    }
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

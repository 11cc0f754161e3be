// A machine with no display and no sound server: the program still starts, says on the console what it lacks,
// hands frames to the virtual camera and stops cleanly.
#include <gtest/gtest.h>

#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

TEST(NoDevicesJourney, WithoutADisplayOrASoundServerItStillDeliversFramesAndSaysWhatItLacks) {
    StudioOptions options;
    options.display = false;
    options.sound = false;
    Studio studio(options);
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.Program().WaitForOutput(Studio::kRunning, std::chrono::seconds(90)))
        << studio.Program().Output();
    // Whether frames come at all: a start slowed by a busy machine must not read as none.
    const ReaderRun frames = studio.ReadFrames(24, 60);
    EXPECT_EQ(frames.exitCode, 0) << frames.output;
    EXPECT_GT(frames.frames, 0) << frames.output;

    const std::string output = studio.Program().Output();
    for (const char* said : {"no display: DISPLAY is not set", "no sound server answers", "sound is silent",
                             "frames still go to the virtual camera"}) {
        EXPECT_NE(output.find(said), std::string::npos) << "the console does not say: " << said << "\n"
                                                        << output;
    }
    EXPECT_EQ(output.find("main window up"), std::string::npos) << "no window is up\n" << output;
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

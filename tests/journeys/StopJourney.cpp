// Quitting while the service hangs, as a session's end does (SIGHUP): the recording that runs is a whole file
// and the settings are saved before the program waits on the network, and a second stop signal, the user
// insisting, ends the program at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/journeys/Studio.h"
#include "tests/journeys/WholeRecording.h"

namespace journeys {
namespace {

using testing_support::FakeService;

TEST(StopJourney, WhileTheStatisticsServerHangsTheRecordingAndSettingsAreKeptAndASecondSignalEndsTheProgram) {
    Studio studio(StudioOptions{.service = true});
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    // The usage statistics sent at quit meet a server that takes the request and never answers.
    auto gate = studio.Service().MakeGate();
    studio.Service().On("/EfcStatistics.aspx", FakeService::Reply::Ok("1").HoldUntil(gate));
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    ASSERT_TRUE(studio.WaitForTabBar(*main)) << "no tab bar beside the main window";

    // What the run has in memory is all there is: the file on disk goes, and the quit must write it anew.
    const std::filesystem::path settings =
        studio.App().root() / "Users" / "DeFault" / "VexaVirtualCamera.ini";
    std::filesystem::remove(settings);

    // A recording runs for some seconds when the session ends.
    const std::filesystem::path videos = studio.Home() / "Videos";
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(studio.ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_RECORD", studio.RenderPanel(*main)));
    const std::optional<std::filesystem::path> recording =
        WaitForNewRecording(videos, {}, std::chrono::seconds(20));
    ASSERT_TRUE(recording) << "no recording in " << videos << "\n" << studio.Program().Output();
    const auto seen = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const auto ended = std::chrono::steady_clock::now();

    studio.Program().Signal(SIGHUP);
    ASSERT_TRUE(gate->WaitForArrivals(1, std::chrono::seconds(60)))
        << "the statistics were not sent at quit\n"
        << studio.Program().Output();
    EXPECT_NE(testing_support::ReadFileBytes(settings).find("[General]"), std::string::npos)
        << "the settings must be saved before the program waits on the network";
    EXPECT_TRUE(studio.Program().Running());
    const auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
    ExpectWholeRecording(*recording, ms(ended - seen) - 500, ms(ended - pressed) + 2500,
                         "before the program waits on the network");

    studio.Program().Signal(SIGTERM);
    const std::optional<int> code = studio.Program().WaitForExit(std::chrono::seconds(5));
    gate->Open();
    ASSERT_TRUE(code) << "a second stop signal must end the program at once";
    EXPECT_EQ(*code, 128 + SIGTERM);
    EXPECT_NE(studio.Program().Output().find("second stop signal"), std::string::npos)
        << studio.Program().Output();
}

}  // namespace
}  // namespace journeys

// Quitting while the service hangs: the settings are saved before the program waits on the network, and a
// second stop signal, the user insisting, ends the program at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

using testing_support::FakeService;

TEST(StopJourney, WhileTheStatisticsServerHangsTheSettingsAreSavedAndASecondSignalEndsTheProgram) {
    Studio studio(StudioOptions{.service = true});
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    // The usage statistics sent at quit meet a server that takes the request and never answers.
    auto gate = studio.Service().MakeGate();
    studio.Service().On("/EfcStatistics.aspx", FakeService::Reply::Ok("1").HoldUntil(gate));
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.Greet()) << studio.Program().Output();

    // What the run has in memory is all there is: the file on disk goes, and the quit must write it anew.
    const std::filesystem::path settings =
        studio.App().root() / "Users" / "DeFault" / "VexaVirtualCamera.ini";
    std::filesystem::remove(settings);

    studio.Program().Signal(SIGTERM);
    ASSERT_TRUE(gate->WaitForArrivals(1, std::chrono::seconds(60)))
        << "the statistics were not sent at quit\n"
        << studio.Program().Output();
    EXPECT_NE(testing_support::ReadFileBytes(settings).find("[General]"), std::string::npos)
        << "the settings must be saved before the program waits on the network";
    EXPECT_TRUE(studio.Program().Running());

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

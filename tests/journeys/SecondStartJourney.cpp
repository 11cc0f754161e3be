// Starting the program while a copy runs, and starting it again later: a second start given the library's
// song text hands the song to the running copy, which downloads it, and ends; "-t" opens the sound test at a
// start that is not the first one. A second start that cannot reach the running copy says so in a box on the
// screen, naming the song it could not hand over.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include "tests/journeys/ScoringSong.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;

TEST(SecondStartJourney, ASecondStartHandsItsSongToTheRunningCopyAndDashTOpensTheSoundTestAtALaterStart) {
    Studio studio(StudioOptions{.service = true});
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    const std::string songText = ScoringSong::Offer(studio.Service(), studio.Home());
    ASSERT_FALSE(songText.empty()) << "the song could not be made";

    // The first start, with its guide.
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.Greet()) << studio.Program().Output();
    studio.ExpectCleanStop();

    // A copy runs; a second start with the library's song text gives way and hands the song over.
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.Greet()) << studio.Program().Output();
    ChildProcess second;
    ASSERT_TRUE(second.Start(studio.App().exe(), {songText}, studio.ProgramEnvironment(), studio.App().bin(),
                             studio.Home().parent_path() / "second.log"))
        << second.Failure();
    const std::optional<int> code = second.WaitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(code) << "the second start did not end\n" << second.Output();
    EXPECT_NE(second.Output().find("the song text was handed to it"), std::string::npos) << second.Output();
    const fs::path song = studio.Home() / "Music/Songs" /
                          (std::string(ScoringSong::kName) + "_" + ScoringSong::kSinger + "(评分).mp3");
    EXPECT_TRUE(WaitForWholeFile(song)) << "the running copy did not download the handed song\n"
                                        << studio.Program().Output();
    SaveShot(studio.User().SettledShot(), "song-handed-over");
    studio.ExpectCleanStop();

    // A later start with "-t": the sound test opens by itself.
    ASSERT_TRUE(studio.Launch({"-t"})) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs);
    const std::optional<ShownWindow> test = studio.User().WaitFor(
        [&](const ShownWindow& w) {
            return w.viewable && w.width > 150 && w.height > 100 && w.id != main->id && w.id != tabs->id &&
                   w.width < main->width + 200;
        },
        std::chrono::seconds(30));
    SaveShot(studio.User().SettledShot(), "sound-test-at-a-later-start");
    ASSERT_TRUE(test) << "the sound test did not open\n" << studio.Program().Output();
    EXPECT_GT(studio.User().SettledShot(*test).DrawnShare(), 0.05) << "the sound test is empty";
    studio.ExpectCleanStop();
}

// The running copy stops answering (stopped, as a copy hung in a long task is): a second start given a song
// waits for its window, then says in a box on the screen that the copy did not answer and that the song was
// not handed over, naming it. Once the box is answered the start ends; the copy, running again, stops
// cleanly.
TEST(SecondStartJourney, ASecondStartThatCannotReachTheRunningCopyNamesItsSongInABox) {
    Studio studio;
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.Greet()) << studio.Program().Output();
    studio.Program().Signal(SIGSTOP);
    ChildProcess second;
    ASSERT_TRUE(second.Start(
        studio.App().exe(),
        {"#VexaMTV;http://127.0.0.1:9/songs/Racer.mkv;http://127.0.0.1:9/songs/Racer.ksc;"
         "Racer;Singer;x;2"},
        studio.ProgramEnvironment(), studio.App().bin(), studio.Home().parent_path() / "second.log"))
        << second.Failure();
    const std::optional<ShownWindow> box = studio.User().WaitFor(
        [](const ShownWindow& w) { return w.viewable && w.title == "提示"; }, std::chrono::seconds(90));
    SaveShot(studio.User().SettledShot(), "song-not-handed-over");
    studio.Program().Signal(SIGCONT);
    ASSERT_TRUE(box) << "no box on the screen\n" << second.Output();
    EXPECT_NE(second.Output().find("its window did not answer"), std::string::npos) << second.Output();
    EXPECT_NE(second.Output().find("the song text was not handed over"), std::string::npos)
        << second.Output();
    EXPECT_GT(studio.User().SettledShot(*box).DrawnShare(), 0.05) << "the box is empty";
    // Its OK button stands centred along its bottom.
    studio.User().Click(box->CentreX(), box->y + box->height - 30);
    EXPECT_TRUE(studio.User().WaitUntilHidden(box->id)) << "the box stays after OK";
    const std::optional<int> code = second.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(code) << "the second start did not end with its box\n" << second.Output();
    EXPECT_EQ(*code, 0) << second.Output();
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

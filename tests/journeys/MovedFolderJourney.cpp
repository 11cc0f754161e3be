// A user who moved the program folder: an earlier version kept the song folder and the users folder as
// absolute places inside the old program folder. After the move, a song from the online library lands in the
// same place inside the moved folder, the program names the moved folder, the old folder is not made again,
// and the places are stored relative to the program folder from then on.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/journeys/ScoringSong.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

TEST(MovedFolderJourney, ASongDownloadedAfterTheProgramFolderMovedLandsInTheMovedFolder) {
    Studio studio(StudioOptions{.service = true});
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    const std::string songText = ScoringSong::Offer(studio.Service(), studio.Home());
    ASSERT_FALSE(songText.empty()) << "the song could not be made";

    // A first start, then the places an earlier version stored: absolute, inside the program folder.
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.Greet()) << studio.Program().Output();
    studio.ExpectCleanStop();
    const fs::path oldRoot = studio.App().root();
    const fs::path userIni = oldRoot / "Users/DeFault/VexaVirtualCamera.ini";
    const std::string ini = ReadFileBytes(userIni);
    ASSERT_NE(ini.find("DownloadSongPath="), std::string::npos) << ini;
    WriteFileBytes(userIni, std::regex_replace(
                                ini, std::regex("DownloadSongPath=[^\r\n]*"),
                                "DownloadSongPath=" + (oldRoot / "Users/DeFault/Download/Songs").string()));
    const fs::path registry = studio.Home().parent_path() / "config/VexaVirtualCamera/registry.ini";
    const std::string stored = ReadFileBytes(registry);
    ASSERT_NE(stored.find("\"SongListPath\"="), std::string::npos) << stored;
    WriteFileBytes(registry,
                   std::regex_replace(stored, std::regex("\"SongListPath\"=[^\r\n]*"),
                                      "\"SongListPath\"=expand_sz:\"" + (oldRoot / "Users").string() + "\""));

    // The program's output of this world so far; what the next start says follows it.
    const std::size_t before = studio.Program().Output().size();
    ASSERT_TRUE(studio.MoveProgramFolder("moved app"));
    const fs::path newRoot = studio.App().root();
    ASSERT_TRUE(studio.Launch({songText})) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs) << "no tab bar beside the main window";
    const std::optional<Place> mySongs =
        SkinPlace(studio.Skin("RightDlgRes/RightMenuDlgSkin.ini"), "BT_MYMUSIC", *tabs);
    ASSERT_TRUE(mySongs);
    studio.User().Click(mySongs->CentreX(), mySongs->CentreY());

    const fs::path song = newRoot / "Users/DeFault/Download/Songs" /
                          (std::string(ScoringSong::kName) + "_" + ScoringSong::kSinger + "(评分).mp3");
    EXPECT_TRUE(WaitForWholeFile(song)) << "the song is not in the moved folder's song folder\n"
                                        << studio.Program().Output();
    SaveShot(studio.User().SettledShot(), "song-downloaded");
    const std::string output = studio.Program().Output().substr(before);
    EXPECT_NE(output.find("per-user folder " + (newRoot / "Users").string()), std::string::npos) << output;
    EXPECT_EQ(output.find(oldRoot.string() + "/"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(oldRoot)) << "the old program folder was made again";

    studio.ExpectCleanStop();
    EXPECT_FALSE(fs::exists(oldRoot)) << "the old program folder was made again";
    const std::string saved = ReadFileBytes(newRoot / "Users/DeFault/VexaVirtualCamera.ini");
    EXPECT_NE(saved.find("DownloadSongPath=Users/DeFault/Download/Songs"), std::string::npos) << saved;
    EXPECT_NE(ReadFileBytes(registry).find("\"SongListPath\"=expand_sz:\"Users\""), std::string::npos)
        << ReadFileBytes(registry);
}

}  // namespace
}  // namespace journeys

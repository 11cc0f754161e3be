// A user's own song: an MP3 with its timed lyric beside it, added through the song tab's add button and the
// file dialog, started from its row in each way a list offers (the row's play button, a double-click, Enter),
// heard at the speakers, and after a restart still listed and started by the render panel's play button, its
// lyric rows shown in the camera's frames and on the desktop-lyrics window, which stays on the desktop while
// the main window is minimised or hidden to the tray; after a restart the play button plays before the song
// page was opened.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/journeys/MySongs.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

constexpr double kTone = 440;

class SongJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        // A ',' in the folder is part of the song's path: its lyric beside it is found all the same.
        songs = studio.Home() / "Music, Live";
        std::filesystem::create_directories(songs);
        song = songs / "Steady Tone.mp3";
        ASSERT_TRUE(WriteToneSong(song, kTone, 40));
        // A line every four seconds while the song lasts.
        std::ofstream lyric(songs / "Steady Tone.lrc", std::ios::binary);
        lyric << "[ti:Steady Tone]\r\n";
        for (int line = 0; line < 10; ++line)
            lyric << "[00:" << (line * 4 < 10 ? "0" : "") << line * 4 << ".20]Line " << line + 1
                  << " of the steady tone\r\n";
    }

    // Starts the program and opens the song tab; false (with the failure added) when it could not.
    bool StartAndGreet() {
        opened = false;
        StartAndOpenSongs();
        return opened;
    }
    void StartAndOpenSongs() {
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        ASSERT_TRUE(mySongs.Open(*main)) << "no tab bar beside the main window";
        opened = true;
    }

    void ClickSkin(const std::string& ini, const std::string& section, const ShownWindow& in) {
        ASSERT_TRUE(studio.ClickSkin(ini, section, in)) << section;
    }

    // The speakers carry the song's tone.
    double HeardTone(int seconds) {
        const std::vector<std::int16_t> heard =
            RecordSpeakers(studio.Sound().Server(), studio.Home(), seconds);
        return ToneLevel(heard, kTone);
    }

    // The speakers fall silent within a few seconds (a stop may fade the song out first).
    bool FallsSilent() {
        for (int look = 0; look < 10; ++look)
            if (HeardTone(1) < 0.005) return true;
        return false;
    }

    Studio studio;
    MySongs mySongs{studio};
    bool opened = false;
    std::filesystem::path songs;
    std::filesystem::path song;
    std::optional<ShownWindow> main;
};

TEST_F(SongJourney, ALocalSongAddedThroughTheFileDialogPlaysWithItsLyricsFromEachWayOfStartingIt) {
    ASSERT_TRUE(StartAndGreet());
    const ReaderRun still = studio.Read(2, true);
    ASSERT_GT(still.frames, 0) << still.output;

    // Adding: the add button opens the file dialog; the user types the song's full path and Enter.
    const std::string added = mySongs.Add(song);
    ASSERT_TRUE(added.empty()) << added;
    const Place row = mySongs.Row(0);

    struct Way {
        const char* name;
        std::function<void()> start;
    };
    const Way ways[] = {
        {"the row's play button",
         [&] { studio.User().Click(row.x + row.width * 323 / 421, row.y + row.height / 2); }},
        {"a double-click on the row", [&] { studio.User().DoubleClick(row.x + 60, row.y + row.height / 2); }},
        {"Enter on the selected row",
         [&] {
             studio.User().Click(row.x + 60, row.y + row.height / 2);
             studio.User().Key("Return");
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.start();
        EXPECT_GT(HeardTone(3), 0.02) << "the song is not heard";
        SaveShot(studio.User().SettledShot(), std::string("playing-") + way.name);
        // The render panel's stop button ends it before the next way starts it again.
        ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_STOP", studio.RenderPanel(*main));
        EXPECT_TRUE(FallsSilent()) << "the song goes on after stop";
    }
    studio.ExpectCleanStop();

    // A fresh run: the song is still there, the render panel's play button starts it with no other click
    // first, and it shows its lyric.
    ASSERT_TRUE(StartAndGreet());
    ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_PLAY", studio.RenderPanel(*main));
    EXPECT_GT(HeardTone(3), 0.02) << "the play button does not start the song after the restart";
    const ReaderRun singing = studio.Read(3, true);
    ASSERT_GT(singing.frames, 0) << singing.output;
    const Picture sung = Studio::LastFrame(singing);
    const Picture plain = Studio::LastFrame(still);
    SaveShot(sung, "camera-frame-while-singing");
    // The lyric rows are drawn over the lower part of the picture.
    EXPECT_GT(sung.Crop(0, sung.height * 2 / 3, sung.width, sung.height / 3)
                  .DifferenceFrom(plain.Crop(0, plain.height * 2 / 3, plain.width, plain.height / 3)),
              0.01)
        << "no lyric rows in the camera's frames";
    SaveShot(studio.User().SettledShot(), "lyrics-after-restart");
    // The desktop lyrics: shown with the song, or opened with the render panel's lyric button.
    const auto isDesk = [&](const ShownWindow& w) {
        return w.viewable && w.id != main->id && w.id != mySongs.TabBar().id && w.width > 200 &&
               w.height > 30 && w.height < 200;
    };
    std::optional<ShownWindow> desk = studio.User().WaitFor(isDesk, std::chrono::seconds(5));
    if (!desk) {
        ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_LYRIC", studio.RenderPanel(*main));
        desk = studio.User().WaitFor(isDesk, std::chrono::seconds(30));
    }
    SaveShot(studio.User().SettledShot(), "desktop-lyrics");
    EXPECT_TRUE(desk) << "no desktop-lyrics window";
    if (desk) {
        EXPECT_GT(studio.User().SettledShot(*desk).DrawnShare(), 0.01) << "the desktop lyrics are empty";
        // The lyrics stay on the desktop while the song plays on and the main window is put away: minimised
        // with its _ button, and (last, the program ends so) hidden to the tray with its cross.
        XUser& user = studio.User();
        const auto putAway = [&](const char* button, const char* how) {
            SCOPED_TRACE(how);
            const std::optional<Place> place = SkinPlace(studio.Skin("MainDlgRes/skin.ini"), button, *main);
            ASSERT_TRUE(place) << button;
            user.Click(place->CentreX(), place->CentreY());
            ASSERT_TRUE(user.WaitUntilHidden(main->id)) << "the main window stays on the screen";
            SaveShot(user.SettledShot(), std::string("desktop-lyrics-after-") + how);
            const std::optional<ShownWindow> lyrics = user.Find(desk->id);
            EXPECT_TRUE(lyrics && lyrics->viewable) << "the desktop lyrics went with the main window";
            if (user.WindowManagerRunning())
                EXPECT_EQ(user.StateOf(desk->id), XUser::WmState::Normal) << "the lyrics are not shown";
        };
        putAway("BTN_MINIMIZE2", "minimise");
        user.RequestActivation(main->id);
        main = studio.WaitForMainWindow(std::chrono::seconds(20));
        ASSERT_TRUE(main) << "the main window does not come back";
        // The lyric button, pressed while they are shown, puts them away, and brings them back.
        ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_LYRIC", studio.RenderPanel(*main));
        EXPECT_TRUE(studio.User().WaitUntilHidden(desk->id)) << "the lyric button leaves the desktop lyrics";
        SaveShot(studio.User().SettledShot(), "desktop-lyrics-closed");
        ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_LYRIC", studio.RenderPanel(*main));
        desk = studio.User().WaitFor(isDesk, std::chrono::seconds(30));
        ASSERT_TRUE(desk) << "the lyric button does not bring the desktop lyrics back";
        putAway("BTN_CLOSE", "close");
    }
    studio.ExpectCleanStop();
}

// After a restart the render panel's play button plays the user's songs at once: the song lists are read at
// the start, not when the my-songs page is first opened.
TEST_F(SongJourney, AfterARestartThePlayButtonPlaysBeforeTheSongPageWasOpened) {
    ASSERT_TRUE(StartAndGreet());
    const std::string added = mySongs.Add(song);
    ASSERT_TRUE(added.empty()) << added;
    studio.ExpectCleanStop();

    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    SaveShot(studio.User().SettledShot(), "after-restart");
    ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_PLAY", studio.RenderPanel(*main));
    EXPECT_GT(HeardTone(3), 0.02) << "the play button does nothing before the my-songs page was opened";
    SaveShot(studio.User().SettledShot(), "playing-after-restart");
    ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_STOP", studio.RenderPanel(*main));
    EXPECT_TRUE(FallsSilent()) << "the song goes on after stop";
    studio.ExpectCleanStop();
}

// The add button's file dialog as a user meets it with no window manager: a caption with its title and a
// close button that closes it; it opens in the user's home, so a path typed from there chooses the song.
TEST_F(SongJourney, TheFileDialogHasItsCaptionAndOpensInTheHome) {
    ASSERT_TRUE(StartAndGreet());
    XUser& user = studio.User();
    const auto openDialog = [&]() -> std::optional<ShownWindow> {
        if (!studio.ClickSkin("RightDlgRes/RightDlgSkin.ini", "BTN_LOCAL_MUSIC", mySongs.Panel()))
            return std::nullopt;
        return user.WaitForTitle("打开");
    };
    std::optional<ShownWindow> dialog = openDialog();
    ASSERT_TRUE(dialog) << "no file dialog";
    const Picture shown =
        user.WaitForPicture(*dialog, [](const Picture& p) { return p.DrawnShare() > 0.05; });
    SaveShot(user.SettledShot(), "file-dialog");
    // The caption bar across the top, in an active or inactive caption's colour, with the title's text on it.
    const std::uint32_t caption = shown.At(dialog->width / 2, 8);
    EXPECT_TRUE(caption == 0x99B4D1 || caption == 0xBFCDDB) << std::hex << caption << ": no caption";
    EXPECT_GT(shown.Crop(4, 4, dialog->width / 3, 18).DarkShare(), 0.01) << "no title on the caption";
    user.Click(dialog->x + dialog->width - 14, dialog->y + 14);
    EXPECT_TRUE(user.WaitUntilHidden(dialog->id)) << "the close button leaves the dialog open";

    dialog = openDialog();
    ASSERT_TRUE(dialog) << "no file dialog the second time";
    user.Type("Music, Live/Steady Tone.mp3");
    user.Key("Return");
    EXPECT_TRUE(user.WaitUntilHidden(dialog->id)) << "a path typed from the home chose nothing";
    const Place row = mySongs.Row(0);
    const Picture listed =
        user.WaitForPicture(ShownWindow{0, "", row.x, row.y, row.width, row.height, true, false},
                            [](const Picture& p) { return p.DrawnShare() > 0.02; });
    SaveShot(user.SettledShot(), "song-added");
    EXPECT_GT(listed.DrawnShare(), 0.02) << "the song is not listed";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

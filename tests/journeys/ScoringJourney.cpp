// A scoring song from the online library: handed to the program by the library's song text, downloaded with
// its pitch file, sung at the microphone. The score view moves in the camera's frames while the singer holds
// the notes' pitch, and a singer half an octave off scores lower. A client program on the audio and score
// channel hears the mix (the song and the singer), receives the song's score, and its requests open the
// song page (the channel's "show source") and the sound test. A note held with software mixing at its
// defaults (noise suppression on) scores nearly in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/journeys/ClientReader.h"
#include "tests/journeys/ScoringSong.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;

class ScoringJourney : public ::testing::Test {
protected:
    ScoringJourney() : studio(StudioOptions{.service = true}) {}

    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        songText = ScoringSong::Offer(studio.Service(), studio.Home());
        ASSERT_FALSE(songText.empty()) << "the song could not be made";
    }

    // Starts the program with the library's song text, as the library's link starts it, opens my songs and
    // waits until the song and its pitch file are downloaded.
    void StartWithTheSong() {
        ASSERT_TRUE(studio.Launch({songText})) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        tabs = studio.User().WaitFor([&](const ShownWindow& w) {
            return w.viewable && w.title.empty() && w.width > 400 && w.x >= main->x + main->width - 20;
        });
        ASSERT_TRUE(tabs) << "no tab bar beside the main window";
        ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_MYMUSIC", *tabs);
        page = *tabs;
        page.y +=
            std::atoi(
                IniValue(studio.Skin("RightDlgRes/RightMenuDlgSkin.ini"), "STATIC_LINE", "Top").c_str()) -
            1;
        // The song file lands whole in the user's download folder (an unfinished one keeps a ".cfg" beside
        // it).
        const std::string songFile =
            std::string(ScoringSong::kName) + "_" + ScoringSong::kSinger + "(评分).mp3";
        const std::string pitchFile =
            std::string(ScoringSong::kName) + "_" + ScoringSong::kSinger + "(评分).dat";
        ASSERT_TRUE(WaitForDownloaded(songFile)) << "the song was not downloaded\n"
                                                 << studio.Program().Output();
        ASSERT_TRUE(WaitForDownloaded(pitchFile))
            << "the pitch file was not downloaded; the service was asked for " << Asked();
        SaveShot(studio.User().SettledShot(), "song-downloaded");
    }

    std::string Asked() {
        std::string paths;
        for (const auto& request : studio.Service().Requests()) paths += request.path + " ";
        return paths;
    }

    bool WaitForDownloaded(const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // The user's own folders and the program's user folder.
            for (const fs::path& root : {studio.Home().parent_path(), studio.App().root()}) {
                std::error_code ec;
                for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
                    if (entry.path().filename() != name) continue;
                    if (!fs::exists(entry.path().string() + ".cfg") && fs::file_size(entry.path(), ec) > 0)
                        return true;
                }
            }
            // Files on disk: looked at again after a short pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void ClickSkin(const std::string& ini, const std::string& section, const ShownWindow& in) {
        const std::optional<Place> place = SkinPlace(studio.Skin(ini), section, in);
        ASSERT_TRUE(place) << section;
        studio.User().Click(place->CentreX(), place->CentreY());
    }

    // The singer holds pitch (MIDI) from now on, for longer than the song lasts, at a peak in 16-bit steps.
    void Sing(double pitch, double peak = 9000) {
        studio.Sound().PipeClear();
        studio.Sound().PipeWrite(SungTone(PitchHz(pitch), ScoringSong::kSeconds + 6, peak));
    }

    // The accompaniment falls silent at the speakers (the song's end is a few seconds away at most). The list
    // plays in a loop by default, so the only song starts again after a short pause: the speakers are heard
    // in tenths of a second, so that the pause is found wherever it falls (the first tenth of a recording is
    // left out, while the recorder starts).
    bool SongEnds() {
        constexpr std::size_t kTenth = 44100 / 10;
        for (int look = 0; look < 10; ++look) {
            const std::vector<std::int16_t> heard = RecordSpeakers(studio.Sound().Server(), studio.Home(), 2);
            for (std::size_t at = kTenth; at + kTenth <= heard.size(); at += kTenth / 2) {
                const std::vector<std::int16_t> tenth(
                    heard.begin() + static_cast<std::ptrdiff_t>(at),
                    heard.begin() + static_cast<std::ptrdiff_t>(at + kTenth));
                if (ToneLevel(tenth, ScoringSong::kAccompanimentHz) < 0.005) return true;
            }
        }
        return false;
    }

    // The song's row, the only one of my songs: a double-click starts it.
    void PlayTheSong() {
        const fs::path ini = studio.Skin("RightDlgRes/RightDlgSkin.ini");
        const int x = page.x + std::atoi(IniValue(ini, "LV_KTVLIST", "Left").c_str()) + 60;
        const int y = page.y + std::atoi(IniValue(ini, "LV_KTVLIST", "Top").c_str()) + 11;
        studio.User().DoubleClick(x, y);
    }

    Studio studio;
    std::string songText;
    std::optional<ShownWindow> main;
    std::optional<ShownWindow> tabs;
    ShownWindow page;
};

TEST_F(ScoringJourney, TheSungPitchMovesTheScoreViewAndAWrongPitchScoresLower) {
    StartWithTheSong();
    if (HasFatalFailure()) return;
    ClientReader client(studio, "scores");
    std::string failure;
    ASSERT_TRUE(client.Start(&failure)) << failure;
    const ReaderRun before = studio.Read(1, true);
    ASSERT_GT(before.frames, 0) << before.output;

    // On pitch: the score view follows the singing in the camera's frames.
    Sing(ScoringSong::kNotePitch);
    PlayTheSong();
    const ReaderRun early = studio.Read(3, true);
    ASSERT_GT(early.frames, 0) << early.output;
    const Picture plain = Studio::LastFrame(before);
    const Picture first = Studio::LastFrame(early);
    // The view moves as the notes are sung; on a busy machine the first sung notes reach it late, so the
    // camera is watched for a while until they show.
    Picture second = first;
    for (int look = 0; look < 8 && second.DifferenceFrom(first) <= 0.002; ++look) {
        const ReaderRun late = studio.Read(2, true);
        ASSERT_GT(late.frames, 0) << late.output;
        second = Studio::LastFrame(late);
    }
    SaveShot(first, "camera-frame-singing-early");
    SaveShot(second, "camera-frame-singing-later");
    SaveShot(studio.User().SettledShot(), "singing-on-pitch");
    EXPECT_GT(first.DifferenceFrom(plain), 0.005) << "no score view in the frames";
    EXPECT_GT(second.DifferenceFrom(first), 0.002) << "the score view stands still";
    ASSERT_TRUE(client.WaitForScores(1, std::chrono::seconds(40))) << client.Output();
    SaveShot(studio.User().SettledShot(), "song-scored-on-pitch");

    // Half an octave off: the same song scores lower.
    Sing(ScoringSong::kWrongPitch);
    // The first song plays to its end before the second starts.
    EXPECT_TRUE(SongEnds()) << "the song does not end";
    PlayTheSong();
    ASSERT_TRUE(client.WaitForScores(2, std::chrono::seconds(60))) << client.Output();
    const ReaderRun after = studio.Read(1, true);
    if (after.frames > 0) SaveShot(Studio::LastFrame(after), "camera-frame-after-off-pitch");
    SaveShot(studio.User().SettledShot(), "song-scored-off-pitch");
    const std::vector<ClientScore> scores = client.Scores();
    ASSERT_GE(scores.size(), 2u);
    EXPECT_EQ(scores[0].name, ScoringSong::kName);
    EXPECT_GT(scores[0].values[5], 0) << client.Output();
    EXPECT_LT(scores.back().values[5], scores[0].values[5]) << client.Output();
    studio.Sound().PipeClear();
    (void)client.Finish();
    studio.ExpectCleanStop();
}

// Software mixing with the settings a new user has keeps the noise suppression on; the singer's held note is
// what it learns as the room's steady noise within a second, and the score must not lose it: a held note on
// pitch scores about as high as without the suppression (all of it here).
TEST_F(ScoringJourney, AHeldNoteScoredWithTheDefaultSettingsScoresNearlyInFull) {
    StartWithTheSong();
    if (HasFatalFailure()) return;
    ClientReader client(studio, "held");
    std::string failure;
    ASSERT_TRUE(client.Start(&failure)) << failure;
    ASSERT_TRUE(client.Command("softmixon")) << client.Output();

    // A singer a little quieter than the others here (-21 dB of full scale), well above the scoring's
    // silence.
    Sing(ScoringSong::kNotePitch, 4000);
    PlayTheSong();
    ASSERT_TRUE(client.WaitForScores(1, std::chrono::seconds(40))) << client.Output();
    SaveShot(studio.User().SettledShot(), "held-note-scored");
    const ClientScore score = client.Scores().front();
    EXPECT_EQ(score.name, ScoringSong::kName);
    EXPECT_GE(score.values[5], 70) << client.Output();
    EXPECT_GE(score.values[3], 70) << "completeness\n" << client.Output();
    studio.Sound().PipeClear();
    (void)client.Finish();
    studio.ExpectCleanStop();
}

TEST_F(ScoringJourney, AClientOnTheChannelHearsTheMixGetsTheScoreAndOpensTheSongPageAndTheSoundTest) {
    StartWithTheSong();
    if (HasFatalFailure()) return;
    ClientReader client(studio, "client");
    std::string failure;
    ASSERT_TRUE(client.Start(&failure)) << failure;
    // The client asks for the singer's voice in what it takes (software mixing).
    ASSERT_TRUE(client.Command("softmixon")) << client.Output();

    Sing(ScoringSong::kNotePitch);
    PlayTheSong();
    ASSERT_TRUE(client.WaitForScores(1, std::chrono::seconds(40))) << client.Output();
    const ClientScore score = client.Scores().front();
    EXPECT_EQ(score.name, ScoringSong::kName);
    EXPECT_GT(score.values[5], 0) << client.Output();
    EXPECT_FALSE(client.Lines("block").empty()) << "no sound blocks reached the client";
    studio.Sound().PipeClear();

    // The user turns to the video source tab; the client asks for the song page ("show source"), and the
    // tab bar turns back to my songs.
    const Picture songs = studio.User().SettledShot(*tabs);
    ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_SOURCE", *tabs);
    const Picture sources = studio.User().WaitForPicture(
        *tabs, [&](const Picture& p) { return p.DifferenceFrom(songs) > 0.05; }, std::chrono::seconds(20));
    SaveShot(studio.User().SettledShot(), "source-tab");
    ASSERT_GT(sources.DifferenceFrom(songs), 0.05) << "the source tab did not open";
    ASSERT_TRUE(client.Command("showsource")) << client.Output();
    const Picture back = studio.User().WaitForPicture(
        *tabs, [&](const Picture& p) { return p.DifferenceFrom(songs) < 0.02; }, std::chrono::seconds(20));
    SaveShot(studio.User().SettledShot(), "song-page-for-the-client");
    EXPECT_LT(back.DifferenceFrom(songs), 0.02) << "the client's request did not bring my songs back";

    // The client asks for the sound test: its window opens and the client is told that it runs.
    const std::vector<ShownWindow> before = studio.User().TopLevels();
    ASSERT_TRUE(client.Command("showsoundtest")) << client.Output();
    const std::optional<ShownWindow> test = studio.User().WaitFor(
        [&](const ShownWindow& w) {
            return w.viewable && w.width > 150 && w.height > 100 &&
                   std::none_of(before.begin(), before.end(),
                                [&](const ShownWindow& b) { return b.id == w.id && b.viewable; });
        },
        std::chrono::seconds(30));
    SaveShot(studio.User().SettledShot(), "sound-test-for-the-client");
    ASSERT_TRUE(test) << "the sound test did not open";
    EXPECT_GT(studio.User().SettledShot(*test).DrawnShare(), 0.05) << "the sound test is empty";
    EXPECT_TRUE(client.WaitForLine("soundtest 1", std::chrono::seconds(10))) << client.Output();

    // What the client took is the mix: the song's accompaniment and the singer's voice.
    const std::vector<std::int16_t> heard = client.Finish();
    ASSERT_FALSE(heard.empty()) << "the client wrote no sound";
    EXPECT_GT(ToneLevel(heard, ScoringSong::kAccompanimentHz, 48000), 0.005)
        << "no song in the client's sound";
    EXPECT_GT(ToneLevel(heard, PitchHz(ScoringSong::kNotePitch), 48000), 0.002)
        << "no singer in the client's sound";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

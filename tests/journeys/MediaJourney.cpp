// A media file as a user adds it: the slide show runs as the video source while a song of the user's own
// plays, and a media file chosen on the media source's page takes the camera's frames over; its pictures keep
// coming while the song plays, and a wide file keeps its shape inside the camera's 4:3 picture. After a
// restart both pages still list what the user picked. Left for another source, the media file stops, and the
// media bar's stop button stops it. A file whose picture is far larger than any video is refused, as the
// media source and as a song, without the memory its picture would take.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "tests/common/PictureClip.h"
#include "tests/common/ResidentMemory.h"
#include "tests/common/TestClip.h"
#include "tests/journeys/MySongs.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

using testing_support::ClipColour;
using testing_support::NearestClipColour;
using testing_support::Rgb;

constexpr char kPageIni[] = "RightDlgRes/RightDlgSkin.ini";
constexpr char kRenderIni[] = "RenderDlgRes/RenderDlgSkin.ini";
constexpr char kBarIni[] = "RenderDlgRes/MediaCtrlDlgSkin.ini";

// A plain picture of one colour for the slide show.
bool WritePlainPicture(const std::filesystem::path& path, Rgb colour) {
    constexpr int kWidth = 320, kHeight = 240;
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = colour.b;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.r;
    }
    return static_cast<bool>(image::SavePng(
        path.string(), image::ImageView::Bgr24BottomUp(pixels.data(), kWidth, kHeight), false));
}

Rgb ColourAt(const Picture& picture, int x, int y) {
    const std::uint32_t c = picture.At(x, y);
    return Rgb{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
               static_cast<std::uint8_t>(c)};
}

bool Near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The clip's picture (its palette index, -1 for none) at the centre of each frame a reader run saved.
std::vector<int> ClipPictures(const ReaderRun& run) {
    std::vector<int> shown;
    for (const Picture& frame : Studio::Frames(run))
        shown.push_back(NearestClipColour(ColourAt(frame, frame.width / 2, frame.height / 2)));
    return shown;
}

// How often the picture moved on to the clip's next one (or a later one, when pictures were skipped).
int Steps(const std::vector<int>& shown) {
    int steps = 0;
    for (std::size_t i = 1; i < shown.size(); ++i)
        if (shown[i] >= 0 && shown[i - 1] >= 0 && shown[i] != shown[i - 1]) ++steps;
    return steps;
}

class MediaJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        files = studio.Home() / "Media";
        std::filesystem::create_directories(files);
        ASSERT_TRUE(WritePlainPicture(files / "red.png", kRed));
        // A 16:9 clip of 20 s: each picture one colour of the palette with a white top quarter.
        testing_support::ClipSpec wide;
        wide.width = 320;
        wide.height = 180;
        wide.frames = 200;
        wide.fps = 10;
        std::string error;
        ASSERT_TRUE(testing_support::WriteTestClip((files / "wide.mp4").string(), wide, &error)) << error;
        song = files / "Song.mp3";
        ASSERT_TRUE(WriteToneSong(song, 440, 90));
        std::ofstream lyric(files / "Song.lrc", std::ios::binary);
        for (int line = 0; line < 20; ++line)
            lyric << "[00:" << (line * 4 < 10 ? "0" : "") << line * 4 << ".00]Line " << line + 1 << "\r\n";
    }

    // The source module's panel on the source page, where the skin puts the module panels.
    Place ModulePanel() const {
        return SkinPlace(studio.Skin(kPageIni), "ChildWindowPosition", page).value_or(Place{});
    }
    // A module panel's button of the top row: the first or the second (each 96 wide, 8 apart).
    void PressPanelButton(int index) {
        const Place panel = ModulePanel();
        studio.User().Click(panel.x + 8 + index * 104 + 48, panel.y + 8 + 13);
    }
    // The module's file dialog: the file's full path typed, then Enter.
    void ChooseFile(const std::filesystem::path& file) {
        const std::vector<ShownWindow> before = studio.User().TopLevels();
        const std::optional<ShownWindow> dialog = studio.User().WaitFor([&](const ShownWindow& w) {
            if (!w.viewable || w.title.empty() || w.width < 200) return false;
            for (const ShownWindow& old : before)
                if (old.id == w.id && old.viewable) return false;
            return true;
        });
        ASSERT_TRUE(dialog) << "no file dialog";
        studio.User().Type(file.string());
        studio.User().Key("Return");
        ASSERT_TRUE(studio.User().WaitUntilHidden(dialog->id)) << "the typed path did not choose the file";
    }

    // The clip plays: the camera shows its pictures and the media bar leaves its stopped look and counts on.
    void ExpectPlaying(const ShownWindow& bar, const Picture& stopped, const std::string& after) {
        const Picture counting = studio.User().WaitForPicture(
            bar, [&](const Picture& p) { return p.DifferenceFrom(stopped) > 0.002; });
        SaveShot(counting, "bar-playing");
        EXPECT_GT(counting.DifferenceFrom(stopped), 0.002) << after << ": the media bar does not play";
        const Picture frame = CameraFrame(2);
        EXPECT_GE(NearestClipColour(ColourAt(frame, frame.width / 2, frame.height / 2)), 0)
            << after << ": the clip is not on the camera";
    }
    // The clip stopped: the bar shows its stopped look again and still does a few seconds later (a media
    // file playing unseen would count and loop on), and the camera shows no picture of the clip.
    void ExpectStopped(const ShownWindow& bar, const Picture& stopped, const std::string& after) {
        const Picture back = studio.User().WaitForPicture(
            bar, [&](const Picture& p) { return p.DifferenceFrom(stopped) < 0.002; },
            std::chrono::seconds(10));
        SaveShot(back, "bar-after-stop");
        EXPECT_LT(back.DifferenceFrom(stopped), 0.002) << after << ": the media bar does not show stopped";
        const ReaderRun run = studio.Read(3, true);
        EXPECT_GT(run.frames, 0) << run.output;
        for (int index : ClipPictures(run))
            EXPECT_LT(index, 0) << after << ": the camera still shows the clip";
        const Picture later = studio.User().Shot(bar);
        SaveShot(later, "bar-later");
        EXPECT_LT(later.DifferenceFrom(stopped), 0.002) << after << ": the media bar counts on";
    }

    // Waits until the program's log (its day files under the program folder) has count lines with text.
    bool LogSays(const std::string& text, int count, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::error_code ignored;
            int found = 0;
            for (const auto& entry :
                 std::filesystem::directory_iterator(studio.App().bin() / "Log", ignored)) {
                std::ifstream file(entry.path(), std::ios::binary);
                for (std::string line; std::getline(file, line);) {
                    if (line.find(text) == std::string::npos) continue;
                    if (++found == count) {
                        std::printf("log: %s\n", line.c_str());
                        return true;
                    }
                }
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The log is a plain file: looked at again after a short pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The program's word that a file cannot be played: its notice comes, the log says why (its refusal line
    // number refusal), and its OK button (centred along its bottom) closes it.
    void ExpectRefused(const std::string& as, int refusal) {
        const std::optional<ShownWindow> notice =
            studio.User().WaitForTitle("提示", std::chrono::seconds(60));
        ASSERT_TRUE(notice) << as << ": no word that the file is refused\n" << studio.Program().Output();
        SaveShot(studio.User().SettledShot(), "refused-" + as);
        EXPECT_TRUE(LogSays("16000 x 16000", refusal, std::chrono::seconds(10)))
            << as << ": the log does not say why";
        studio.User().Click(notice->CentreX(), notice->y + notice->height - 30);
        ASSERT_TRUE(studio.User().WaitUntilHidden(notice->id)) << as << ": the notice stays after OK";
    }

    // The camera's last frame of a short read.
    Picture CameraFrame(int seconds = 2) {
        const ReaderRun run = studio.Read(seconds, true);
        EXPECT_GT(run.frames, 0) << run.output;
        return Studio::LastFrame(run);
    }

    static constexpr Rgb kRed{230, 20, 20};
    Studio studio;
    std::filesystem::path files;
    std::filesystem::path song;
    ShownWindow page;
};

TEST_F(MediaJourney, AMediaFileAfterTheSlideShowTakesTheCameraOverWhileASongPlays) {
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    MySongs mySongs(studio);
    ASSERT_TRUE(mySongs.Open(*main));
    const std::string added = mySongs.Add(song);
    ASSERT_TRUE(added.empty()) << added;
    const Place row = mySongs.Row(0);
    studio.User().DoubleClick(row.x + 60, row.CentreY());
    ASSERT_GT(ToneLevel(RecordSpeakers(studio.Sound().Server(), studio.Home(), 2), 440), 0.02)
        << "the song is not heard";

    // The slide show: a picture picked with the panel's add button, then its start button.
    const ShownWindow tabs = mySongs.TabBar();
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_SOURCE", tabs));
    page = studio.RightPanel(tabs);
    ASSERT_TRUE(studio.ClickSkin(kPageIni, "BT_PICVIEW", page));
    PressPanelButton(0);
    ChooseFile(files / "red.png");
    PressPanelButton(1);
    SaveShot(studio.User().SettledShot(), "slide-show");
    const Picture slide = CameraFrame();
    SaveShot(slide, "camera-slide-show");
    ASSERT_TRUE(Near(ColourAt(slide, slide.width / 2, slide.height / 3), kRed))
        << "the slide show is not shown";

    // The media file, added on the media page while the song plays.
    ASSERT_TRUE(studio.ClickSkin(kPageIni, "BT_MEDIAPLAY", page));
    PressPanelButton(0);
    ChooseFile(files / "wide.mp4");
    SaveShot(studio.User().SettledShot(), "media-file-added");

    // Its pictures come and keep coming: the camera's frames over a few seconds step through the clip's
    // pictures. (Two single looks some seconds apart may see the same picture by chance: the clip's colours
    // come round every two seconds.)
    const ReaderRun firstRun = studio.Read(3, true);
    EXPECT_GT(firstRun.frames, 0) << firstRun.output;
    const Picture first = Studio::LastFrame(firstRun);
    SaveShot(first, "camera-media-first");
    EXPECT_GE(NearestClipColour(ColourAt(first, first.width / 2, first.height / 2)), 0)
        << "the media file's picture did not come";
    const ReaderRun laterRun = studio.Read(4, true);
    EXPECT_GT(laterRun.frames, 0) << laterRun.output;
    const std::vector<int> shown = ClipPictures(laterRun);
    const Picture later = Studio::LastFrame(laterRun);
    SaveShot(later, "camera-media-later");
    SaveShot(studio.User().SettledShot(), "media-playing");
    EXPECT_GE(NearestClipColour(ColourAt(later, later.width / 2, later.height / 2)), 0)
        << "the media file's picture went";
    std::string seen;
    for (int index : shown) seen += std::to_string(index) + " ";
    // At least a new picture each second of the read, however few frames a loaded machine reads.
    EXPECT_GE(Steps(shown), 4) << "the media file's picture froze: " << seen;

    // A 16:9 picture in the 4:3 frame: bars above and below in the module's colour (black), the picture's
    // white top quarter under the upper bar.
    const int bar = later.height / 8;
    EXPECT_TRUE(Near(ColourAt(later, later.width / 2, bar / 2), Rgb{0, 0, 0}, 24))
        << "the wide picture was stretched over the whole frame";
    EXPECT_TRUE(Near(ColourAt(later, later.width / 2, bar + bar / 2), Rgb{255, 255, 255}, 40))
        << "the wide picture's top is not under the bar";
    studio.ExpectCleanStop();

    // After a restart the slide show's page still lists the picture and the media page the file, which a
    // double-click plays again.
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> again = studio.Greet();
    ASSERT_TRUE(again) << studio.Program().Output();
    const std::optional<ShownWindow> tabsAgain = studio.WaitForTabBar(*again);
    ASSERT_TRUE(tabsAgain);
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_SOURCE", *tabsAgain));
    page = studio.RightPanel(*tabsAgain);
    ASSERT_TRUE(studio.ClickSkin(kPageIni, "BT_PICVIEW", page));
    const Place panel = ModulePanel();
    SaveShot(studio.User().SettledShot(), "slide-show-after-restart");
    // The slide show's list starts 70 pixels down its panel, a row 18 high.
    const Picture pictureRow = studio.User().SettledShot(
        ShownWindow{0, "", panel.x + 8, panel.y + 72, panel.width - 16, 16, true, false});
    EXPECT_GT(pictureRow.DrawnShare(), 0.02) << "the picked picture is not listed after a restart";
    ASSERT_TRUE(studio.ClickSkin(kPageIni, "BT_MEDIAPLAY", page));
    SaveShot(studio.User().SettledShot(), "media-page-after-restart");
    // The media list starts under the add button, 42 pixels down its panel; its second row is the file.
    studio.User().DoubleClick(panel.x + 60, panel.y + 42 + 18 + 11);
    const Picture replayed = CameraFrame(3);
    SaveShot(replayed, "camera-media-after-restart");
    EXPECT_GE(NearestClipColour(ColourAt(replayed, replayed.width / 2, replayed.height / 2)), 0)
        << "the media file listed after a restart does not play";
    studio.ExpectCleanStop();
}

// Leaving the media source stops the media file: the camera button (there is no camera here, so the still
// picture follows) takes the preview off the clip, and the media bar goes back to its stopped look and counts
// no more. Played again, the clip stops for good with the bar's ■ and does not start over.
TEST_F(MediaJourney, LeavingTheMediaSourceStopsTheMediaFile) {
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs);
    const ShownWindow render = studio.RenderPanel(*main);
    const std::optional<Place> barPlace = SkinPlace(studio.Skin(kRenderIni), "MedioCtrlWndPosition", render);
    ASSERT_TRUE(barPlace);
    const ShownWindow bar{0, "", barPlace->x, barPlace->y, barPlace->width, barPlace->height, true, false};
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_SOURCE", *tabs));
    page = studio.RightPanel(*tabs);
    ASSERT_TRUE(studio.ClickSkin(kPageIni, "BT_MEDIAPLAY", page));
    const Picture stopped = studio.User().SettledShot(bar);
    SaveShot(stopped, "bar-stopped");

    // The clip plays: the bar counts its time.
    PressPanelButton(0);
    ChooseFile(files / "wide.mp4");
    ExpectPlaying(bar, stopped, "the clip added");

    // The camera button: without a camera the program says so and the still picture is the source.
    ASSERT_TRUE(studio.ClickSkin(kRenderIni, "BT_CAMERA", render));
    const std::optional<ShownWindow> notice = studio.User().WaitForTitle("提示");
    ASSERT_TRUE(notice) << "no word that there is no camera\n" << studio.Program().Output();
    SaveShot(studio.User().SettledShot(), "no-camera");
    // Its OK button stands centred along its bottom.
    studio.User().Click(notice->CentreX(), notice->y + notice->height - 30);
    ASSERT_TRUE(studio.User().WaitUntilHidden(notice->id)) << "the notice stays after OK";
    ExpectStopped(bar, stopped, "after the camera button");

    // Played again with the bar's ▶ (the media source comes back), then stopped with its ■.
    ASSERT_TRUE(studio.ClickSkin(kBarIni, "BT_MEDIAPLAY", bar));
    ExpectPlaying(bar, stopped, "the bar's play button");
    ASSERT_TRUE(studio.ClickSkin(kBarIni, "BT_MEDIASTOP", bar));
    ExpectStopped(bar, stopped, "after the bar's stop button");
    studio.ExpectCleanStop();
}

// A Matroska file of some 30 KB holding one 16000 x 16000 picture (768 MB once decoded as the camera's 24-bit
// pictures) is picked as the media source and then played as a song of the user's own. Each time the program
// says it cannot play the file and its log says why, the camera runs on, and the program's peak memory grows
// by no more than a fraction of one such picture.
TEST_F(MediaJourney, AFileOfAHugePictureIsRefusedWithoutTheMemoryItWouldTake) {
    const std::filesystem::path huge = files / "huge.mkv";
    std::string error;
    ASSERT_TRUE(testing_support::WritePictureClip(huge.string(), 16000, 16000, {{16000, 16000}}, &error))
        << error;
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    MySongs mySongs(studio);
    ASSERT_TRUE(mySongs.Open(*main));
    const long peakBefore = testing_support::PeakResidentKb(studio.Program().Pid());

    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_SOURCE", mySongs.TabBar()));
    page = studio.RightPanel(mySongs.TabBar());
    ASSERT_TRUE(studio.ClickSkin(kPageIni, "BT_MEDIAPLAY", page));
    PressPanelButton(0);
    ChooseFile(huge);
    ExpectRefused("media-source", 1);
    const long peakAsMedia = testing_support::PeakResidentKb(studio.Program().Pid());

    ASSERT_TRUE(mySongs.Open(*main));
    const std::string added = mySongs.Add(huge);
    ASSERT_TRUE(added.empty()) << added;
    const Place row = mySongs.Row(0);
    studio.User().DoubleClick(row.x + 60, row.CentreY());
    ExpectRefused("song", 2);
    const long peakAsSong = testing_support::PeakResidentKb(studio.Program().Pid());

    const ReaderRun run = studio.ReadFrames(10, 20);
    EXPECT_GE(run.frames, 10) << "the camera stopped\n" << run.output;
    std::printf(
        "peak resident set: %ld kB at the start, %ld kB after the media source, %ld kB after the song\n",
        peakBefore, peakAsMedia, peakAsSong);
    // One decoded picture of the file would be 750 MB; what the refusals cost stays far below it.
    constexpr long kPeakGrowthLimitKb = 200 * 1024;
    EXPECT_LT(peakAsSong - peakBefore, kPeakGrowthLimitKb) << "the refused file still took the memory";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

// Keeping what the camera shows: the photo button opens the beauty page of the effect tab, whose own photo
// button and the photo dialog's save button put a JPEG of the frame into the user's pictures folder, and a
// recording still running when the program is stopped is a whole file; the record button, pressed again some
// seconds later while a song plays, leaves a video in the user's videos folder whose picture and sound last
// as long as the recording did, with its thumbnail beside it, named as the user typed in the prompt after the
// recording; publishing it without a login opens the login.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/image/ImageLoader.h"
#include "platform/image/Picture.h"
#include "tests/common/FindProgram.h"
#include "tests/common/MediaReadBack.h"
#include "tests/journeys/MySongs.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"
#include "tests/journeys/WholeRecording.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;

constexpr double kTone = 440;

// The files of a folder with the extension given.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

// A picture file decoded into the journeys' picture (blue-green-red rows); empty when it does not decode.
Picture LoadPicture(const fs::path& file) {
    Picture picture;
    image::Picture decoded;
    if (!image::Load(file.string(), decoded) || decoded.Empty()) return picture;
    picture.width = decoded.width;
    picture.height = decoded.height;
    const std::vector<std::uint8_t>& pixels = decoded.frames.front().pixels;
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4)
        picture.bgr.insert(picture.bgr.end(), pixels.begin() + i, pixels.begin() + i + 3);
    return picture;
}

// What a media prober that knows nothing of this program says about the file: empty when it reads the file
// without a complaint (or when no prober is installed), else its complaint.
std::string ProbeComplaint(const fs::path& file, const fs::path& scratch) {
    const std::string ffprobe = testing_support::FindProgram("ffprobe");
    if (ffprobe.empty()) return {};
    ChildProcess probe;
    if (!probe.Start(ffprobe, {"-v", "error", "-show_streams", file.string()}, Environment(), scratch,
                     scratch / "ffprobe.log"))
        return "ffprobe did not start: " + probe.Failure();
    const std::optional<int> code = probe.WaitForExit(std::chrono::seconds(30));
    if (code != 0) return "ffprobe failed: " + probe.Output();
    // With -v error only complaints reach the log beside the stream descriptions.
    std::istringstream lines(probe.Output());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find('=') == std::string::npos && line[0] != '[') return line;
    return {};
}

// The looks of a skinned button's first state as its strip (the skin's picture, width x height a look) draws
// them: normal, pressed, disabled, hover and inactive.
constexpr int kDisabledLook = 2;
std::vector<Picture> ButtonLooks(const fs::path& strip, int width, int height) {
    const Picture whole = LoadPicture(strip);
    std::vector<Picture> looks;
    for (int look = 0; look < 5; ++look) looks.push_back(whole.Crop(look * width, 0, width, height));
    return looks;
}

// The look a button shows: the one of looks nearest to the picture on the screen.
int ShownLook(const Picture& shown, const std::vector<Picture>& looks) {
    int nearest = -1;
    double least = 2;
    for (std::size_t look = 0; look < looks.size(); ++look) {
        const double difference = shown.DifferenceFrom(looks[look]);
        if (difference < least) least = difference, nearest = int(look);
    }
    return nearest;
}

class PhotoAndRecordingJourney : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(studio.Ready()) << studio.Failure(); }

    void Start() {
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
    }

    void ClickRenderButton(const char* section) {
        ASSERT_TRUE(studio.ClickSkin("RenderDlgRes/RenderDlgSkin.ini", section, studio.RenderPanel(*main)))
            << section;
    }

    Studio studio;
    std::optional<ShownWindow> main;
};

TEST_F(PhotoAndRecordingJourney, ThePhotoButtonAndSaveKeepAJpegOfTheFrameInThePicturesFolder) {
    Start();
    const ReaderRun run = studio.Read(1, true);
    ASSERT_GT(run.frames, 0) << run.output;
    const Picture frame = Studio::LastFrame(run);

    // The render band's photo button brings up the beauty page beside the main window, with its own photo
    // button, which takes the photo.
    const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
    ASSERT_TRUE(tabs) << "no tab bar beside the main window";
    const ShownWindow panel = studio.RightPanel(*tabs);
    const Picture before = studio.User().SettledShot(panel);
    ClickRenderButton("BT_GRABFRAME");
    const Picture opened = studio.User().WaitForPicture(
        panel, [&](const Picture& p) { return p.DifferenceFrom(before) > 0.05; }, std::chrono::seconds(20));
    SaveShot(studio.User().SettledShot(), "beauty-page");
    ASSERT_GT(opened.DifferenceFrom(before), 0.05) << "the photo button opened no page";
    const std::optional<Place> page =
        SkinPlace(studio.Skin("RightDlgRes/RightDlgSkin.ini"), "ChildWindowPosition", panel);
    ASSERT_TRUE(page);
    ShownWindow pageWindow = panel;
    pageWindow.x = page->x;
    pageWindow.y = page->y;
    pageWindow.width = page->width;
    pageWindow.height = page->height;
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/CosmetologyDlgSkin.ini", "BT_TAKEPHOTO", pageWindow));
    const std::optional<ShownWindow> dialog = studio.User().WaitForTitle("拍照");
    ASSERT_TRUE(dialog) << "no photo dialog";
    SaveShot(studio.User().SettledShot(), "photo-dialog");
    // Save and close stand side by side at the dialog's lower right, under the picture.
    studio.User().Click(dialog->x + dialog->width - 120, dialog->y + dialog->height - 43);
    EXPECT_TRUE(studio.User().WaitUntilHidden(dialog->id)) << "the dialog stays after save";

    const std::vector<fs::path> photos = FilesIn(studio.Home() / "Pictures", ".jpg");
    ASSERT_EQ(photos.size(), 1u) << "one photo in ~/Pictures";
    const Picture photo = LoadPicture(photos.front());
    EXPECT_EQ(photo.width, run.width);
    EXPECT_EQ(photo.height, run.height);
    // The picture the camera sent (a JPEG keeps it only nearly).
    EXPECT_LT(photo.DifferenceFrom(frame), 0.05) << "the photo is not the camera's picture";

    // A recording still running when the program is stopped (SIGTERM) is a whole file.
    const fs::path videos = studio.Home() / "Videos";
    const auto pressed = std::chrono::steady_clock::now();
    ClickRenderButton("BT_RECORD");
    const std::optional<fs::path> recording = WaitForNewRecording(videos, {}, std::chrono::seconds(20));
    ASSERT_TRUE(recording) << "no recording in " << videos;
    const auto seen = std::chrono::steady_clock::now();
    // The recording runs for some seconds: that time is what the file must hold.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto ended = std::chrono::steady_clock::now();
    studio.ExpectCleanStop();
    const auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
    ExpectWholeRecording(*recording, ms(ended - seen) - 500, ms(ended - pressed) + 2500, "SIGTERM");
}

TEST_F(PhotoAndRecordingJourney, ARecordingWhileASongPlaysLastsAsLongInPictureAndSoundWithItsThumbnail) {
    const fs::path song = studio.Home() / "Music" / "Recording Tone.mp3";
    fs::create_directories(song.parent_path());
    ASSERT_TRUE(WriteToneSong(song, kTone, 30));
    Start();
    MySongs mySongs(studio);
    ASSERT_TRUE(mySongs.Open(*main)) << "no tab bar beside the main window";
    const std::string added = mySongs.Add(song);
    ASSERT_TRUE(added.empty()) << added;
    const Place row = mySongs.Row(0);
    studio.User().DoubleClick(row.x + 60, row.y + row.height / 2);
    ASSERT_GT(ToneLevel(RecordSpeakers(studio.Sound().Server(), studio.Home(), 2), kTone), 0.02)
        << "the song is not heard";

    // The screen capture's button, which a running recording shows disabled.
    const std::optional<Place> capturePlace =
        SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"), "BT_VSCAP", studio.RenderPanel(*main));
    ASSERT_TRUE(capturePlace) << "no screen capture button in the skin";
    const std::vector<Picture> captureLooks =
        ButtonLooks(studio.Skin("RenderDlgRes/BT_VSCAP.bmp"), capturePlace->width, capturePlace->height);
    const ShownWindow captureButton{
        main->id, "",   capturePlace->x, capturePlace->y, capturePlace->width, capturePlace->height,
        true,     false};
    ASSERT_NE(ShownLook(studio.User().Shot(captureButton), captureLooks), kDisabledLook);

    // Recording for a few seconds while the song goes on at the speakers.
    ClickRenderButton("BT_RECORD");
    const auto pressed = std::chrono::steady_clock::now();
    // The user sees the recording start as the capture buttons turn disabled.
    const Picture captureShown = studio.User().WaitForPicture(
        captureButton, [&](const Picture& shown) { return ShownLook(shown, captureLooks) == kDisabledLook; });
    ASSERT_EQ(ShownLook(captureShown, captureLooks), kDisabledLook) << "the capture buttons stay usable";
    const auto seenStarted = std::chrono::steady_clock::now();
    const std::vector<std::int16_t> heard = RecordSpeakers(studio.Sound().Server(), studio.Home(), 4);
    // The recording clock runs on the preview: the screen as it is, never settled.
    SaveShot(studio.User().Shot(), "recording");
    const auto stopPressed = std::chrono::steady_clock::now();
    ClickRenderButton("BT_RECORD");
    const auto msSince = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    };
    // From the first press to the second: the recording cannot last longer.
    const double pressesApartMs = msSince(pressed);
    // From the start the user saw to the moment before the second press: it cannot last shorter.
    const double seenRecordingMs =
        std::chrono::duration<double, std::milli>(stopPressed - seenStarted).count();
    EXPECT_GT(ToneLevel(heard, kTone), 0.02) << "the song stopped while recording";

    // The prompt after the recording: the user names the recording and saves it to publish it. Nobody is
    // logged in, so the login opens.
    const std::optional<ShownWindow> prompt = studio.User().WaitForTitle("提示");
    ASSERT_TRUE(prompt) << "no prompt after the recording";
    SaveShot(studio.User().SettledShot(), "record-prompt");
    studio.User().Type("first take");
    studio.User().Click(prompt->x + 249, prompt->y + 135);
    EXPECT_TRUE(studio.User().WaitUntilHidden(prompt->id)) << "the prompt stays after save and publish";
    const std::optional<ShownWindow> login = studio.User().WaitForTitle("登录");
    EXPECT_TRUE(login) << "no login after save and publish without a login";
    SaveShot(studio.User().SettledShot(), "recording-saved");

    const fs::path video = studio.Home() / "Videos" / "first take.wmv";
    ASSERT_TRUE(fs::is_regular_file(video)) << "no recording named as typed in ~/Videos";
    EXPECT_EQ(ProbeComplaint(video, studio.Home()), "");
    const testing_support::MediaReadBack back = testing_support::ReadMediaBack(video.string());
    ASSERT_TRUE(back.opened);
    const testing_support::StreamReadBack* pictures = back.First(AVMEDIA_TYPE_VIDEO);
    const testing_support::StreamReadBack* sound = back.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(pictures && !pictures->packetMs.empty()) << "no picture in the recording";
    ASSERT_TRUE(sound && !sound->packetMs.empty()) << "no sound in the recording";
    EXPECT_EQ(pictures->width, 480);
    EXPECT_EQ(pictures->height, 360);
    // Both from the first picture: the sound's first packet may lie a codec frame earlier (the encoder's
    // priming); its content starts with the picture.
    const double start = static_cast<double>(pictures->packetMs.front());
    const double pictureMs = pictures->endMs - start;
    const double soundMs = sound->endMs - start;
    // A picture lasts a frame of the recording's rate and the sound's last block holds 2048 samples: each
    // stream ends on its own codec's grid.
    constexpr double kPictureMs = 1000.0 / 15;
    constexpr double kSoundBlockMs = 2048 * 1000.0 / 44100;
    EXPECT_NEAR(pictureMs, soundMs, kPictureMs + kSoundBlockMs) << "picture and sound last differently";
    // The recording starts once the writer has opened its encoders, a moment after the first press and
    // before the capture buttons turn disabled; it ends with the second press. Each stream ends on its
    // frame grid, within half a picture of the recording's end.
    for (const double lasts : {pictureMs, soundMs}) {
        EXPECT_LE(lasts, pressesApartMs + kPictureMs) << "the recording lasts longer than the presses apart";
        EXPECT_GE(lasts, seenRecordingMs - kPictureMs)
            << "the recording lasts shorter than from its visible start to the second press";
    }

    const Picture thumbnail = LoadPicture(video.string() + ".jpg");
    EXPECT_GT(thumbnail.width, 0) << "no thumbnail beside the recording";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys

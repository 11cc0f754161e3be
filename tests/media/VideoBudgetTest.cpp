// The picture budget of the media player: a video within it plays, one over it is refused before its decoder
// opens and says why, and a file whose header understates its pictures cannot make a decoder allocate one
// over the budget, whether its first picture or a later one is the large one. The probe that accepts media
// files refuses the same. Fixtures are flat PNG pictures in Matroska, made in the test.
#include "platform/media/VideoBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/DecodeProbe.h"
#include "platform/media/MediaPlayer.h"
#include "tests/common/PictureClip.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

namespace {

using media::MediaPlayer;
using media::OpenOptions;
using media::OpenResult;
using media::PlayerStatus;
using testing_support::PictureSize;
using testing_support::TempDir;
using testing_support::TestEvent;

// The playing tests write a clip into a temporary directory, open it in a MediaPlayer that reports
// here, play it unpaced to Ended, and compare what arrived with a row of a table. The callbacks
// record pictures and statuses under one lock, and the test reads them through copies taken under
// the same lock. The receiver is attached before Open, because a refusal there is already reported
// as an Error status, and detached before the player stops. The first test needs no player and
// checks the budget arithmetic alone.
class Receiver final : public media::IMediaEvents {
public:
    void OnVideoFrame(const std::uint8_t*, int length, int width, int height, double) override {
        // Both lists grow under one lock, so entry i of lengths belongs to the picture at entry i
        // of sizes.
        std::lock_guard<std::mutex> lock(m_lock);
        sizes.push_back({width, height});
        lengths.push_back(length);
    }
    void OnStatus(PlayerStatus status, int) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            statuses.push_back(status);
        }
        // Set after the status is stored and the lock released: a test woken by it finds Ended and
        // the statuses before it already recorded, and does not run into a lock still held here.
        if (status == PlayerStatus::Ended) ended.Set();
    }
    std::vector<PictureSize> Sizes() {
        // Returns a copy, so a caller can loop over the sizes without holding the lock.
        std::lock_guard<std::mutex> lock(m_lock);
        return sizes;
    }
    int Errors() {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), PlayerStatus::Error));
    }

    std::mutex m_lock;
    std::vector<PictureSize> sizes;
    std::vector<int> lengths;
    std::vector<PlayerStatus> statuses;
    TestEvent ended;
};

// The budget counts pixels, not sides. 7680 x 4320 is 33,177,600 pixels, and a panorama four times
// as wide and a quarter as high has exactly as many, so it fits; one more column adds 4320 pixels
// and does not. 65536 x 65536 is 2^32, which would wrap to 0 in a 32-bit product and seem to fit,
// so the count has to be made in a wider type. Sides of zero or less are refused.
TEST(VideoBudgetTest, FitsTheBudgetByPixelsWhateverTheShape) {
    struct Case {
        const char* name;
        int width, height;
        bool fits;
    } cases[] = {
        {"full HD", 1920, 1080, true},
        {"4K", 3840, 2160, true},
        {"8K, the limit", media::kMaxVideoWidth, media::kMaxVideoHeight, true},
        {"a panorama of as many pixels", media::kMaxVideoWidth * 4, media::kMaxVideoHeight / 4, true},
        {"one column over 8K", media::kMaxVideoWidth + 1, media::kMaxVideoHeight, false},
        {"16000 x 16000", 16000, 16000, false},
        {"sides whose product overflows an int", 65536, 65536, false},
        {"no width", 0, 1080, false},
        {"a negative height", 1920, -1080, false},
    };
    for (const Case& c : cases) EXPECT_EQ(media::FitsVideoBudget(c.width, c.height), c.fits) << c.name;
}

TEST(VideoBudgetTest, PlaysWhatFitsAndRefusesWhatDoesNot) {
    TempDir dir;
    struct Case {
        const char* name;
        // The size written into the Matroska header; the pictures below carry their own sizes, and
        // the cases turn on the two disagreeing.
        PictureSize header;
        std::vector<PictureSize> pictures;
        // A large first picture is found at open even when the header says 320 x 240. A large
        // later one is met while playing, so that file opens Ok, loses the one picture, reports
        // one Error and still hands out the pictures before and after it: 2 of 3.
        OpenResult open;
        // After playing to the end: pictures handed out and Error statuses reported (the refusal at open
        // is one).
        int handedOut;
        int errors;
        const char* said;  // in LastError
    } cases[] = {
        {"8K, the limit", {7680, 4320}, {{7680, 4320}}, OpenResult::Ok, 1, 0, ""},
        {"one column over the limit",
         {7681, 4320},
         {{7681, 4320}},
         OpenResult::TooLarge,
         0,
         1,
         "7681 x 4320"},
        {"16000 x 16000", {16000, 16000}, {{16000, 16000}}, OpenResult::TooLarge, 0, 1, "16000 x 16000"},
        {"a header that understates its one picture",
         {320, 240},
         {{16000, 16000}},
         OpenResult::TooLarge,
         0,
         1,
         "larger than its header says"},
        {"a header that understates a later picture",
         {320, 240},
         {{320, 240}, {16000, 16000}, {320, 240}},
         OpenResult::Ok,
         2,
         1,
         "7680 x 4320"},
        {"a header that understates a picture within the limit",
         {320, 240},
         {{640, 480}},
         OpenResult::Ok,
         1,
         0,
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = (dir / ("clip" + std::to_string(n++) + ".mkv")).string();
        std::string error;
        ASSERT_TRUE(
            testing_support::WritePictureClip(path, c.header.width, c.header.height, c.pictures, &error))
            << c.name << ": " << error;
        Receiver receiver;
        MediaPlayer player;
        // Must come before Open, or the Error status of a refused file would be missed and the
        // count would be 0 instead of 1.
        player.SetEvents(&receiver);
        OpenOptions options;
        options.paced = false;
        // The pictures are handed out small: what is measured is what the decoder was allowed to decode.
        options.width = 160;
        options.height = 120;
        ASSERT_EQ(player.Open(path, options), c.open) << c.name << ": " << player.LastError();
        // A refused file has nothing to play, so Ended is awaited only for a file that opened.
        if (c.open == OpenResult::Ok) {
            ASSERT_TRUE(player.Play()) << c.name;
            receiver.ended.Wait();
        }
        EXPECT_EQ(static_cast<int>(receiver.Sizes().size()), c.handedOut) << c.name;
        // Pictures come out at the size asked for in the options, whatever was decoded: the 7680 x
        // 4320 one arrives as 160 x 120 too.
        for (const PictureSize& size : receiver.Sizes())
            EXPECT_TRUE(size.width == 160 && size.height == 120) << c.name;
        EXPECT_EQ(receiver.Errors(), c.errors) << c.name;
        EXPECT_NE(player.LastError().find(c.said), std::string::npos) << c.name << ": " << player.LastError();
        // Besides the text particular to the case, a message about an error has to name the limit
        // itself.
        if (c.errors > 0) EXPECT_NE(player.LastError().find("7680 x 4320"), std::string::npos) << c.name;
        // Detached first, so that nothing the player reports while stopping reaches the receiver.
        player.SetEvents(nullptr);
        player.Stop();

        // The probe that accepts media files agrees for the files whose first picture tells.
        std::string reason;
        // The probe answers from the first picture. The file whose second picture is 16000 x 16000
        // starts with 320 x 240, 76,800 pixels, so the probe accepts it although playing it
        // reports an error.
        if (c.open == OpenResult::TooLarge)
            EXPECT_FALSE(media::CanDecodeFile(path, &reason)) << c.name;
        else if (c.pictures.front().width * c.pictures.front().height <= media::kMaxVideoPixels)
            EXPECT_TRUE(media::CanDecodeFile(path, &reason)) << c.name << ": " << reason;
    }
}

// Unlike width and height, maxWidth and maxHeight give a box to fit into. One factor serves both
// sides, the smaller of the two ratios: 320 x 240 in 160 x 160 has 1/2 and 2/3, takes 1/2 and
// comes out as 160 x 120. A clip smaller than the box is not enlarged, and a box of 0 x 0 sets no
// limit.
TEST(VideoBudgetTest, HandsALargerVideoOutFittedIntoTheBoxKeepingItsShape) {
    TempDir dir;
    struct Case {
        const char* name;
        int width, height;  // the clip's
        int boxWidth, boxHeight;
        int outWidth, outHeight;
    } cases[] = {
        {"within the box", 160, 120, 320, 240, 160, 120},
        {"wider than the box", 320, 240, 160, 160, 160, 120},
        {"taller than the box", 120, 320, 160, 160, 60, 160},
        {"no box", 320, 240, 0, 0, 320, 240},
    };
    for (const Case& c : cases) {
        testing_support::ClipSpec clipSpec;
        clipSpec.width = c.width;
        clipSpec.height = c.height;
        clipSpec.frames = 2;
        clipSpec.sound = false;
        const std::string path = (dir / (std::string(c.name) + ".mkv")).string();
        std::string error;
        ASSERT_TRUE(testing_support::WriteTestClip(path, clipSpec, &error)) << c.name << ": " << error;
        Receiver receiver;
        MediaPlayer player;
        player.SetEvents(&receiver);
        OpenOptions options;
        options.paced = false;
        options.maxWidth = c.boxWidth;
        options.maxHeight = c.boxHeight;
        ASSERT_EQ(player.Open(path, options), OpenResult::Ok) << c.name << ": " << player.LastError();
        int width = 0, height = 0;
        // The fitted size is known once the file is open, before any picture is played.
        player.GetVideoSize(width, height);
        // Packs both sides into one number so that one comparison covers them: 160 x 120 becomes
        // 1600120. Sizes stay distinct while the height is below 10000.
        EXPECT_EQ(width * 10000 + height, c.outWidth * 10000 + c.outHeight) << c.name;
        ASSERT_TRUE(player.Play()) << c.name;
        receiver.ended.Wait();
        // Without this the loop below would pass when no picture came at all.
        ASSERT_FALSE(receiver.Sizes().empty()) << c.name;
        for (std::size_t i = 0; i < receiver.Sizes().size(); ++i) {
            EXPECT_EQ(receiver.Sizes()[i].width * 10000 + receiver.Sizes()[i].height,
                      c.outWidth * 10000 + c.outHeight)
                << c.name;
            // Three bytes a pixel: 160 x 120 gives 57,600 and 60 x 160 gives 28,800.
            EXPECT_EQ(receiver.lengths[i], c.outWidth * c.outHeight * 3) << c.name;
        }
        player.SetEvents(nullptr);
        player.Stop();
    }
}

}  // namespace

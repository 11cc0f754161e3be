// The media route over the sound module's player parts: a played file's pictures reach the media source's
// slot paced to 42 ms slots at the output size, pictures of the wrong size or for another source never reach
// it, and background videos start, report their size and stop for their listeners. Time is the driven clock.
#include "video/MediaRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/SoundParts.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"
#include "video/DefaultPicture.h"
#include "video/FrameNeighbours.h"
#include "video/SourceAgentCenter.h"

namespace {

using testing_support::NearestClipColour;
using testing_support::Rgb;
using testing_support::TempDir;
using testing_support::TestEvent;

// Published as the source on show. Under the first the route stores pictures; under the second it
// drops them and stops the video.
constexpr int kMediaSource = 65382;
constexpr int kCameraSource = 65383;
// A limit in real time, because the driven clock stands still during these waits. A stuck player
// then fails the test instead of hanging it.
constexpr std::uint32_t kBlockTimeoutMs = 60000;

class Shell : public testing_support::NullFrameShell {
public:
    int ShowMessageBox(HWND, const CString& text, const CString& caption, UINT) override {
        return LogMessageBox(text, caption);
    }
};

// The media slot with a record of every picture stored: its size, its palette index read from the bottom rows
// and whether its top rows are white.
class RecordingSlot : public ISourceAgent {
public:
    // An index of -2 stays when the data was null or its length did not match the size, so it
    // stands apart from a colour that was read.
    struct Put {
        int width, height, length, index;
        bool topWhite;
    };
    int PutFrame(int width, int height, const unsigned char* data, int length) override {
        Put put{width, height, length, -2, false};
        // Checked before sampling, since the rows below are computed from width and height and
        // would otherwise reach past the data.
        if (data && length == width * height * 3) {
            // Rows count from the bottom and the sample is taken in the middle column. The bytes
            // lie as blue, green, red, so they are turned round for Rgb.
            auto at = [&](int y) {
                const unsigned char* p = data + (static_cast<std::size_t>(y) * width + width / 2) * 3;
                return Rgb{p[2], p[1], p[0]};
            };
            put.index = NearestClipColour(at(height / 8));
            // For 360 rows this is row 337, a little below the top edge, and the colour sample
            // above is row 45. A picture stored upside down would swap the two areas and lose its
            // white top.
            const Rgb top = at(height - 1 - height / 16);
            put.topWhite = top.r > 230 && top.g > 230 && top.b > 230;
        }
        // Pictures may arrive on the player's thread while the test reads the record. The lock is
        // held through the forwarding as well, so the record and the slot take pictures in the
        // same order.
        std::lock_guard<std::mutex> lock(m_lock);
        puts.push_back(put);
        return slot.PutFrame(width, height, data, length);
    }
    int SetState(int state) override { return slot.SetState(state); }
    int RepeatFrame(int width, int height) override { return slot.RepeatFrame(width, height); }
    // Returns a copy, so the test can go through it while further pictures come in.
    std::vector<Put> Puts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return puts;
    }

    // The real slot behind the record: tests read the shown picture back from here with GetFrame.
    CSourceAgent slot{480, 360, SOURCE_MEDIA};
    std::mutex m_lock;
    std::vector<Put> puts;
};

class StatusRecorder : public IPlayerStatusListener {
public:
    void OnStatus(int status, int) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            statuses.push_back(status);
        }
        // Set after the status has been recorded, so a test that sees ended also finds the end
        // status in the list.
        if (status == PLAYER_STATUS_END) ended = true;
    }
    std::vector<int> Statuses() {
        std::lock_guard<std::mutex> lock(m_lock);
        return statuses;
    }
    std::mutex m_lock;
    std::vector<int> statuses;
    std::atomic<bool> ended{false};
};

class CountingListener : public IPlayerVideoListener {
public:
    void OnVideo(int first, int second, const BYTE*, int size) override {
        // The sizes are stored before the count goes up, so a test that has seen the count rise
        // reads the sizes of a delivered picture and not the initial zeros.
        lastSize = size;
        lastWidth = first;
        lastHeight = second;
        // fetch_add gives the value before the addition, so the event is set for the first picture
        // alone.
        if (count.fetch_add(1) == 0) firstPicture.Set();
    }
    std::atomic<int> count{0};
    std::atomic<int> lastSize{0}, lastWidth{0}, lastHeight{0};
    TestEvent firstPicture;
};

// Counts the pictures a player hands out before passing them on.
class PictureCounter : public IPlayerVideoListener {
public:
    explicit PictureCounter(IPlayerVideoListener* next) : m_next(next) {}
    void OnVideo(int first, int second, const BYTE* pixels, int size) override {
        // Passed on first and counted afterwards: when WaitFor returns for picture n, the next
        // listener has already finished with it.
        m_next->OnVideo(first, second, pixels, size);
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_count;
        m_changed.notify_all();
    }
    // True once count pictures have passed, false when realTimeoutMs of real time went by first.
    bool WaitFor(int count, std::uint32_t realTimeoutMs) const {
        // The condition is tested before sleeping, so pictures that have already passed end the
        // wait at once and no notification can be missed.
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                  [&] { return m_count >= count; });
    }

private:
    IPlayerVideoListener* m_next;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    int m_count = 0;
};

class MediaRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Driven before the sound module starts, so that the player's waits run on the test's
        // clock from the beginning.
        sys::Clock::SetDriven(0, 1000);
        ASSERT_TRUE(testing_support::StartSoundModule());
        FrameNeighbours::Install(&m_shell);
        // The route drops pictures while another source is on show, so the media source is
        // published before a test plays anything.
        FrameNeighbours::PublishVideoSource(kMediaSource);
        m_route.SetMediaSink(&m_slot);
        // The default clip is what the numbers in the tests rest on: 160 x 120, 20 pictures at 10
        // a second, so 2 seconds.
        testing_support::ClipSpec clipSpec;
        std::string error;
        m_clip = (m_dir / "clip.avi").string();
        ASSERT_TRUE(testing_support::WriteTestClip(m_clip, clipSpec, &error)) << error;
    }
    void TearDown() override {
        // The player is stopped first, while the listeners and the shell it may still call are in
        // place; the clock goes back to real time last.
        testing_support::StopSoundModule();
        FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
        FrameNeighbours::PublishVideoSource(0);
        sys::Clock::SetReal();
    }

    // Moves the clock in 10 ms steps while the player waits, until done says so.
    template <class Done>
    static void AdvanceUntil(Done done) {
        while (!done()) {
            // The clock moves only once some thread is waiting on it. A failure here leaves this
            // helper and not the calling test, which then goes on to its own checks.
            ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
            sys::Clock::Advance(10);
        }
    }

    // As AdvanceUntil, for a file played on the driven clock at fps pictures a second from now: the clock
    // moves past a picture's time only once that picture has been handed out. Any thread blocked in a wait
    // lets AdvanceUntil move on, so a player still busy decoding under a loaded machine would otherwise see
    // the clock run ahead and hand out its late pictures in one burst.
    template <class Done>
    static void AdvanceInStepWithPictures(const PictureCounter& counter, int fps, int pictures, Done done) {
        const std::uint64_t start = sys::Clock::NowMs();
        while (!done()) {
            const std::uint64_t elapsed = sys::Clock::NowMs() - start;
            // At 10 pictures a second one is due from 0 ms, two from 100 ms and twenty from 1900
            // ms. The cap matters after that: at 2000 ms the formula gives 21, a picture that does
            // not exist, and the wait would run into its time limit.
            const int due = std::min<int>(pictures, static_cast<int>(elapsed * fps / 1000) + 1);
            ASSERT_TRUE(counter.WaitFor(due, kBlockTimeoutMs))
                << due << " pictures due at " << elapsed << " ms";
            // The picture being out is not enough: the player must also have gone back to waiting
            // before the clock moves again.
            ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
            sys::Clock::Advance(10);
        }
    }

    TempDir m_dir;
    std::string m_clip;
    Shell m_shell;
    // Declared before the route, which holds a pointer to it, so the slot is destroyed after the
    // route.
    RecordingSlot m_slot;
    CMediaRoute m_route;
};

TEST_F(MediaRouteTest, APlayedFilesPicturesReachTheMediaSlotAtTheOutputSize) {
    StatusRecorder status;
    IPartPlayerAdv* player = partPlayerAdv;
    ASSERT_NE(player, nullptr);
    // Sits between the player and the route, so the clock helper can follow the pictures without
    // changing what the route receives.
    PictureCounter counter(&m_route);
    player->SetStatusListener(&status);
    player->SetVideoListener(&counter);
    ASSERT_EQ(player->OpenMedia(m_clip.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    int width = 0, height = 0;
    player->GetVideoSize(&width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    // 20 pictures at 10 a second make 2.0 seconds; the tolerance is one and a half pictures.
    EXPECT_NEAR(player->GetMediaLength(), 2.0, 0.15);
    ASSERT_EQ(player->PlayMedia(), 0);
    AdvanceInStepWithPictures(counter, 10, 20, [&] { return status.ended.load(); });
    // Both listeners are locals of this test, so the player lets go of them before they are
    // destroyed.
    player->SetVideoListener(nullptr);
    player->SetStatusListener(nullptr);

    // 10 pictures a second against 42 ms slots: every picture but the first (which sets the slot) is taken.
    const std::vector<RecordingSlot::Put> puts = m_slot.Puts();
    ASSERT_EQ(puts.size(), 19u);
    for (std::size_t i = 0; i < puts.size(); ++i) {
        // Picture 0 only set the slot, so entry 0 holds picture 1 and entry 18 holds picture 19.
        // Comparing each index also catches a repeated or swapped picture, which the count alone
        // would let through.
        EXPECT_EQ(puts[i].index, static_cast<int>(i + 1));
        EXPECT_EQ(puts[i].width, 480);
        EXPECT_EQ(puts[i].height, 360);
        EXPECT_EQ(puts[i].length, 480 * 360 * 3);
        EXPECT_TRUE(puts[i].topWhite) << "picture " << i + 1 << " is upside down";
    }
    const std::vector<int> expected = {PLAYER_STATUS_OPENING, PLAYER_STATUS_STARTED, PLAYER_STATUS_END};
    EXPECT_EQ(status.Statuses(), expected);

    // The tick reads the last one from the registry's slot.
    std::vector<BYTE> shown(480 * 360 * 3);
    ASSERT_EQ(m_slot.slot.GetFrame(480, 360, shown.data(), static_cast<int>(shown.size())),
              static_cast<int>(shown.size()));
    // Row 40 from the bottom, middle column: inside the area that carries the picture's own
    // colour. The last picture of the clip, 19, has to be the one left in the slot.
    const BYTE* p = &shown[(std::size_t(40) * 480 + 240) * 3];
    EXPECT_EQ(NearestClipColour(Rgb{p[2], p[1], p[0]}), 19);
}

TEST_F(MediaRouteTest, OnlyPicturesOfTheVideosSizeInTheirSlotReachTheSlot) {
    IPartPlayerAdv* player = partPlayerAdv;
    ASSERT_EQ(player->OpenMedia(m_clip.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    const int length = 160 * 120 * 3;
    std::vector<BYTE> picture(length + 64, 0x80);
    struct Case {
        const char* what;
        const BYTE* pixels;
        int size;
        DWORD advanceMs;  // clock moved before the call
        bool stored;
    };
    // The clock stands still over the first three: the second is taken at the same moment as the
    // first and uses up the slot, so the third comes too early. Before each of the last four a
    // full slot passes, so the bad ones among them are refused for their size or their missing
    // pixels and not for their timing.
    const Case cases[] = {
        {"the first only sets the slot", picture.data(), length, 0, false},
        {"in its slot", picture.data(), length, 0, true},
        {"sooner than its slot", picture.data(), length, 0, false},
        {"a byte short", picture.data(), length - 1, kMediaFrameSlotMs, false},
        {"a row too long", picture.data(), length + 160 * 3, kMediaFrameSlotMs, false},
        {"no pixels", nullptr, length, kMediaFrameSlotMs, false},
        {"a good one again", picture.data(), length, kMediaFrameSlotMs, true},
    };
    std::size_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys::Clock::Advance(c.advanceMs);
        m_route.OnVideo(160, 120, c.pixels, c.size);
        if (c.stored) ++stored;
        // Checked after every call, so a picture stored by the wrong case is not hidden by a later
        // one.
        EXPECT_EQ(m_slot.Puts().size(), stored);
    }
    // Without an open file the player knows no size: nothing is stored.
    player->StopMedia();
    // Far more than a slot, so timing cannot be what keeps this picture out.
    sys::Clock::Advance(1000);
    m_route.OnVideo(160, 120, picture.data(), length);
    EXPECT_EQ(m_slot.Puts().size(), stored);
}

TEST_F(MediaRouteTest, APictureForAnotherSourceStopsTheVideoAndIsDropped) {
    CountingListener background;
    CString path(text::Utf8ToWide(m_clip).c_str());
    int width = 0, height = 0;
    ASSERT_EQ(FrameNeighbours::Media().PlayVideoFile(path, &background, &width, &height, true), 1);
    // The clock has not moved, so the first picture comes without any wait on it. This makes sure
    // that the video is really running before the source changes.
    background.firstPicture.Wait();

    FrameNeighbours::PublishVideoSource(kCameraSource);
    std::vector<BYTE> picture(160 * 120 * 3, 0x80);
    // Three pictures a full slot apart: under the media source the first would set the slot and
    // the other two would be stored.
    for (int i = 0; i < 3; ++i) {
        sys::Clock::Advance(kMediaFrameSlotMs);
        m_route.OnVideo(160, 120, picture.data(), static_cast<int>(picture.size()));
    }
    EXPECT_TRUE(m_slot.Puts().empty());
    const int seen = background.count.load();
    // More than twice the clip's 2 seconds, so a background still running would have been due to
    // deliver more pictures.
    sys::Clock::Advance(5000);
    EXPECT_EQ(background.count.load(), seen) << "the background video kept playing";
}

TEST_F(MediaRouteTest, BackgroundVideosStartWithTheirSizeAndStopForTheirListener) {
    CountingListener listener;
    CString path(text::Utf8ToWide(m_clip).c_str());
    int width = 0, height = 0;
    ASSERT_EQ(FrameNeighbours::Media().PlayVideoFile(path, &listener, &width, &height, false), 1);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    // A background keeps running: past the clip's end it starts again.
    AdvanceUntil([&] { return listener.count.load() >= 25; });
    EXPECT_EQ(listener.lastSize.load(), 160 * 120 * 3);
    EXPECT_EQ(listener.lastWidth.load(), 160);
    EXPECT_EQ(listener.lastHeight.load(), 120);

    FrameNeighbours::Media().StopVideoFile();
    // Read after the stop has returned: from then on the listener must not be called, however far
    // the clock moves.
    const int seen = listener.count.load();
    sys::Clock::Advance(5000);
    EXPECT_EQ(listener.count.load(), seen);
}

TEST_F(MediaRouteTest, PlayVideoFileAnswersMissingFilesAndAMissingPlayer) {
    CountingListener listener;
    struct Case {
        const char* what;
        std::wstring path;
        bool player;
        int result;
        // The path is passed in and may be rewritten in place, so its text after the call is part
        // of each case.
        std::wstring pathAfter;
    };
    const std::wstring clip = text::Utf8ToWide(m_clip);
    // The literals are escaped: the second path holds two backslashes at each break before the
    // call and one after it. The rewriting shows although the file is not found, so it does not
    // depend on success.
    const Case cases[] = {
        {"missing file", L"/no/such/clip.avi", true, 0, L"/no/such/clip.avi"},
        {"doubled backslashes are collapsed", L"bg\\\\video\\\\clip.avi", true, 0, L"bg\\video\\clip.avi"},
        {"no player", clip, false, -1, clip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases start the module again while it is already running, and TearDown stops it once
        // more after the last case has done so; both calls have to bear being repeated.
        if (c.player) {
            ASSERT_TRUE(testing_support::StartSoundModule());
        } else {
            testing_support::StopSoundModule();
        }
        CString path(c.path.c_str());
        // A mark that no played file would leave, so an untouched size can be told from a written
        // one.
        int width = -1, height = -1;
        EXPECT_EQ(FrameNeighbours::Media().PlayVideoFile(path, &listener, &width, &height, true), c.result);
        EXPECT_EQ(std::wstring(path.GetString()), c.pathAfter);
        EXPECT_EQ(width, -1) << "the size is written only for a played file";
        // Nothing is playing here, and in the last case there is no player either; stopping has to
        // cope with both.
        FrameNeighbours::Media().StopVideoFile();
    }
    EXPECT_EQ(listener.count.load(), 0);
}

namespace fill {
// The query has no argument for a context, so the mode of the current case reaches it through this
// variable.
int g_mode = 0;
// The border colour is pure blue, which the grey test picture does not contain, so blue in the
// output can only come from a border.
bool Answer(int& mode, COLORREF& colour) {
    mode = g_mode;
    colour = RGB(0, 0, 255);
    return true;
}
// Answers false and writes neither argument, so the route has to fall back on its own choice.
bool NoModule(int&, COLORREF&) {
    return false;
}
}  // namespace fill

TEST_F(MediaRouteTest, TheMediaModulesFillModeDecidesHowAWidePictureFillsTheOutput) {
    // A 16:9 video into the 4:3 output.
    testing_support::ClipSpec wide;
    wide.width = 160;
    wide.height = 90;
    const std::string path = (m_dir / "wide.avi").string();
    ASSERT_TRUE(testing_support::WriteTestClip(path, wide));
    // The route compares each picture with the size of the open file, so the wide clip is opened
    // although it is not played.
    ASSERT_EQ(partPlayerAdv.load()->OpenMedia(path.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    std::vector<BYTE> picture(160 * 90 * 3, 200);  // light grey everywhere
    struct Case {
        const char* what;
        MediaFillQuery query;
        int mode;
        // Fitted to a width of 480, the picture is 270 rows high and leaves 45 rows of border
        // above and below. The bottom row therefore shows the border when fitting and the picture
        // when stretching or cropping.
        Rgb bottomRow;  // the output's bottom row, centre
    };
    const Case cases[] = {
        {"fit: borders in the module's colour", fill::Answer, 0, Rgb{0, 0, 255}},
        {"stretch", fill::Answer, 1, Rgb{200, 200, 200}},
        {"crop to 4:3", fill::Answer, 2, Rgb{200, 200, 200}},
        {"no module: stretch", fill::NoModule, 0, Rgb{200, 200, 200}},
        {"no query: stretch", nullptr, 0, Rgb{200, 200, 200}},
    };
    m_route.OnVideo(160, 90, picture.data(), static_cast<int>(picture.size()));  // sets the slot
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill::g_mode = c.mode;
        m_route.SetFillQuery(c.query);
        // A full slot passes before each case, so every picture is taken and the slot shows the
        // current fill mode and not the previous one.
        sys::Clock::Advance(kMediaFrameSlotMs);
        const std::size_t before = m_slot.Puts().size();
        m_route.OnVideo(160, 90, picture.data(), static_cast<int>(picture.size()));
        // Exactly one more picture; otherwise the pixels read below could still be those of the
        // case before.
        ASSERT_EQ(m_slot.Puts().size(), before + 1);
        std::vector<BYTE> shown(480 * 360 * 3);
        ASSERT_EQ(m_slot.slot.GetFrame(480, 360, shown.data(), static_cast<int>(shown.size())),
                  static_cast<int>(shown.size()));
        // The first row in memory is the bottom one, and 240 is its middle column.
        const BYTE* p = &shown[240 * 3];
        EXPECT_NEAR(p[2], c.bottomRow.r, 6);
        EXPECT_NEAR(p[1], c.bottomRow.g, 6);
        EXPECT_NEAR(p[0], c.bottomRow.b, 6);
    }
}

TEST_F(MediaRouteTest, TheDefaultPictureFillsTheMediaSlotAtTheFrameSize) {
    m_route.ShowDefaultMediaPicture();
    // One call stores one picture at once, unlike a video, whose first picture only sets the slot.
    const std::vector<RecordingSlot::Put> puts = m_slot.Puts();
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].width, 480);
    EXPECT_EQ(puts[0].height, 360);
    std::vector<BYTE> expected(480 * 360 * 3), shown(480 * 360 * 3);
    // The expected pixels come from the same generator, so the test checks that they reach the
    // slot unchanged at this size and not what they look like.
    GetDefaultPicture(expected.data(), 480, 360);
    ASSERT_EQ(m_slot.slot.GetFrame(480, 360, shown.data(), static_cast<int>(shown.size())),
              static_cast<int>(shown.size()));
    EXPECT_EQ(shown, expected);
}

}  // namespace

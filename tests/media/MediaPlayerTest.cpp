// The media player against short clips written in the test: pictures in order as packed bottom-up BGR at the
// video's or a requested size, the end status, pause and resume against the driven clock, seeking, looping,
// stopping and replacing receivers while frames flow, files that cannot be played, the sound's volume, the
// choice of a karaoke file's audio stream and output format, and pictures paced by an outside audio clock.
#include "platform/media/MediaPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/sys/Clock.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

namespace {

using media::MediaPlayer;
using media::OpenOptions;
using media::OpenResult;
using media::PlayerStatus;
using testing_support::ClipColour;
using testing_support::ClipSpec;
using testing_support::NearestClipColour;
using testing_support::Rgb;
using testing_support::TempDir;
using testing_support::TestEvent;
using testing_support::WriteTestClip;

constexpr std::uint32_t kBlockTimeoutMs = 60000;

// What a receiver saw of one picture: its palette index read from the bottom rows, whether its top rows are
// white (the clip's top quarter), and its size.
struct Seen {
    int index;
    bool topWhite;
    int length, width, height;
    double seconds;
    DWORD tick;
};

Rgb PixelAt(const std::uint8_t* pixels, int width, int x, int y) {
    const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb{p[2], p[1], p[0]};
}

class Recorder final : public media::IMediaEvents {
public:
    void OnVideoFrame(const std::uint8_t* pixels, int length, int width, int height,
                      double seconds) override {
        if (removed.load()) lateCalls.fetch_add(1);
        Seen seen{};
        seen.length = length;
        seen.width = width;
        seen.height = height;
        seen.seconds = seconds;
        seen.tick = GetTickCount();
        if (length == width * height * 3 && width > 0 && height > 0) {
            // Memory row 0 is the picture's bottom row.
            seen.index = NearestClipColour(PixelAt(pixels, width, width / 2, height / 8));
            const Rgb top = PixelAt(pixels, width, width / 2, height - 1 - height / 16);
            seen.topWhite = top.r > 230 && top.g > 230 && top.b > 230;
        } else {
            seen.index = -2;
        }
        std::size_t count;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            frames.push_back(seen);
            count = frames.size();
        }
        if (count == frameTarget) frameReached.Set();
    }
    void OnStatus(PlayerStatus status, int value) override {
        if (removed.load()) lateCalls.fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            statuses.push_back(status);
            values.push_back(value);
        }
        if (onStatus) onStatus(status);
        if (status == PlayerStatus::Ended) ended.Set();
        if (status == PlayerStatus::Stopped) stopped.Set();
    }
    std::vector<Seen> Frames() {
        std::lock_guard<std::mutex> lock(m_lock);
        return frames;
    }
    std::vector<PlayerStatus> Statuses() {
        std::lock_guard<std::mutex> lock(m_lock);
        return statuses;
    }
    std::vector<int> Indexes() {
        std::vector<int> out;
        for (const Seen& s : Frames()) out.push_back(s.index);
        return out;
    }

    std::mutex m_lock;
    std::vector<Seen> frames;
    std::vector<PlayerStatus> statuses;
    std::vector<int> values;
    std::size_t frameTarget = 0;
    TestEvent frameReached;
    TestEvent ended;
    TestEvent stopped;
    std::function<void(PlayerStatus)> onStatus;
    std::atomic<bool> removed{false};
    std::atomic<int> lateCalls{0};
};

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

class MediaPlayerTest : public ::testing::Test {
protected:
    std::string Clip(const std::string& name, ClipSpec clipSpec = {}) {
        const std::string path = (m_dir / name).string();
        std::string error;
        EXPECT_TRUE(WriteTestClip(path, clipSpec, &error)) << name << ": " << error;
        return path;
    }
    OpenOptions Unpaced(bool play = true) {
        OpenOptions options;
        options.paced = false;
        options.play = play;
        return options;
    }

    TempDir m_dir;
};

TEST_F(MediaPlayerTest, PlaysEveryPictureInOrderAsBottomUpBgrAndEnds) {
    for (const char* name : {"clip.avi", "clip.mp4"}) {
        SCOPED_TRACE(name);
        const std::string path = Clip(name);
        Recorder recorder;
        MediaPlayer player;
        player.SetEvents(&recorder);
        ASSERT_EQ(player.Open(path, Unpaced()), OpenResult::Ok) << player.LastError();
        int width = 0, height = 0;
        player.GetVideoSize(width, height);
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 120);
        EXPECT_NEAR(player.GetLength(), 2.0, 0.15);
        EXPECT_TRUE(player.HasVideo());
        EXPECT_TRUE(player.HasAudio());
        recorder.ended.Wait();

        EXPECT_EQ(recorder.Indexes(), Range(0, 20));
        for (const Seen& s : recorder.Frames()) {
            EXPECT_EQ(s.length, 160 * 120 * 3);
            EXPECT_TRUE(s.topWhite) << "picture " << s.index << " is upside down";
        }
        const std::vector<PlayerStatus> expected = {PlayerStatus::Opening, PlayerStatus::Started,
                                                    PlayerStatus::Ended};
        EXPECT_EQ(recorder.Statuses(), expected);
        EXPECT_TRUE(player.HasEnded());
        EXPECT_NEAR(player.GetPosition(), player.GetLength(), 1e-9);
    }
}

TEST_F(MediaPlayerTest, ScalesToTheRequestedSizeIncludingOddWidths) {
    const std::string path = Clip("clip.avi");
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{64, 48}, Case{33, 17}, Case{320, 240}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Recorder recorder;
        MediaPlayer player;
        player.SetEvents(&recorder);
        OpenOptions options = Unpaced();
        options.width = c.width;
        options.height = c.height;
        ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
        recorder.ended.Wait();
        const std::vector<Seen> frames = recorder.Frames();
        ASSERT_EQ(frames.size(), 20u);
        for (const Seen& s : frames) {
            EXPECT_EQ(s.length, c.width * c.height * 3);
            EXPECT_EQ(s.width, c.width);
            EXPECT_EQ(s.height, c.height);
            EXPECT_TRUE(s.topWhite);
        }
        EXPECT_EQ(recorder.Indexes(), Range(0, 20));
    }
}

TEST_F(MediaPlayerTest, SeekStartsAtTheTargetPictureAfterDecodingFromTheKeyFrameBefore) {
    // Key frames every 5 pictures at 10 per second: 1.2 s lies between the key frames at 1.0 and 1.5.
    const std::string path = Clip("clip.avi");
    struct Case {
        double seconds;
        int first;
    };
    for (const Case c : {Case{1.2, 12}, Case{1.0, 10}, Case{0.0, 0}, Case{-3.0, 0}}) {
        SCOPED_TRACE(c.seconds);
        Recorder recorder;
        MediaPlayer player;
        player.SetEvents(&recorder);
        ASSERT_EQ(player.Open(path, Unpaced(false)), OpenResult::Ok);
        player.Seek(c.seconds);
        EXPECT_NEAR(player.GetPosition(), std::max(c.seconds, 0.0), 1e-9);
        ASSERT_TRUE(player.Play());
        recorder.ended.Wait();
        EXPECT_EQ(recorder.Indexes(), Range(c.first, 20));
    }
}

TEST_F(MediaPlayerTest, LoopingPlaysTheFileAgainWithoutAnEnd) {
    const std::string path = Clip("clip.avi");
    Recorder recorder;
    recorder.frameTarget = 40;
    MediaPlayer player;
    player.SetEvents(&recorder);
    OpenOptions options = Unpaced();
    options.loop = true;
    ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
    recorder.frameReached.Wait();
    player.Stop();
    std::vector<int> seen = recorder.Indexes();
    seen.resize(40);
    std::vector<int> twice = Range(0, 20);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(seen, twice);
    const std::vector<PlayerStatus> statuses = recorder.Statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), PlayerStatus::Ended), 0);
    EXPECT_EQ(statuses.back(), PlayerStatus::Stopped);
}

TEST_F(MediaPlayerTest, PlayAfterTheEndStartsFromTheBeginning) {
    const std::string path = Clip("clip.avi");
    Recorder recorder;
    MediaPlayer player;
    player.SetEvents(&recorder);
    ASSERT_EQ(player.Open(path, Unpaced()), OpenResult::Ok);
    recorder.ended.Wait();
    ASSERT_TRUE(player.Play());
    recorder.ended.Wait();
    std::vector<int> twice = Range(0, 20);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(recorder.Indexes(), twice);
}

class DrivenPlayerTest : public MediaPlayerTest {
protected:
    void SetUp() override { sys::Clock::SetDriven(0, 1000); }
    void TearDown() override { sys::Clock::SetReal(); }

    // Moves the clock in steps while the player waits for its next picture, until the receiver saw the end.
    static void AdvanceUntilEnded(Recorder& recorder, MediaPlayer& player) {
        while (!player.HasEnded()) {
            ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
            sys::Clock::Advance(25);
        }
        recorder.ended.Wait();
    }
};

TEST_F(DrivenPlayerTest, PicturesAreNeverHandedOutBeforeTheirTime) {
    const std::string path = Clip("clip.avi");
    Recorder recorder;
    MediaPlayer player;
    player.SetEvents(&recorder);
    OpenOptions options;
    options.play = true;
    const DWORD start = GetTickCount();
    ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
    AdvanceUntilEnded(recorder, player);
    const std::vector<Seen> frames = recorder.Frames();
    ASSERT_EQ(frames.size(), 20u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].index, static_cast<int>(i));
        EXPECT_GE(frames[i].tick - start, static_cast<DWORD>(i * 100)) << "picture " << i << " came early";
    }
}

TEST_F(DrivenPlayerTest, PauseHoldsThePictureAndThePositionUntilResumed) {
    const std::string path = Clip("clip.avi");
    Recorder recorder;
    recorder.frameTarget = 1;
    MediaPlayer player;
    player.SetEvents(&recorder);
    OpenOptions options;
    options.play = true;
    ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
    recorder.frameReached.Wait();
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
    sys::Clock::Advance(50);
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    const double pausedAt = player.GetPosition();
    EXPECT_NEAR(pausedAt, 0.05, 1e-9);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
        sys::Clock::Advance(500);
    }
    EXPECT_EQ(recorder.Frames().size(), 1u) << "pictures came while paused";
    EXPECT_NEAR(player.GetPosition(), pausedAt, 1e-9);

    const DWORD resumed = GetTickCount();
    ASSERT_TRUE(player.Play());
    AdvanceUntilEnded(recorder, player);
    const std::vector<Seen> frames = recorder.Frames();
    EXPECT_EQ(recorder.Indexes(), Range(0, 20)) << "a picture was lost or repeated over the pause";
    ASSERT_GE(frames.size(), 2u);
    EXPECT_GE(frames[1].tick - resumed, 50u) << "the second picture is due 50 ms after the resume";
    const std::vector<PlayerStatus> expected = {PlayerStatus::Opening, PlayerStatus::Started,
                                                PlayerStatus::Paused, PlayerStatus::Started,
                                                PlayerStatus::Ended};
    EXPECT_EQ(recorder.Statuses(), expected);
}

TEST_F(MediaPlayerTest, NoCallbackReachesAReceiverAfterItWasReplacedOrThePlayerStopped) {
    const std::string path = Clip("clip.avi");
    OpenOptions options = Unpaced();
    options.loop = true;
    MediaPlayer player;
    auto first = std::make_unique<Recorder>();
    first->frameTarget = 5;
    player.SetEvents(first.get());
    ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
    first->frameReached.Wait();

    // Replaced while pictures flow: the old receiver may go at once.
    Recorder second;
    second.frameTarget = 5;
    player.SetEvents(&second);
    first->removed = true;
    EXPECT_EQ(first->lateCalls.load(), 0);
    first.reset();
    second.frameReached.Wait();

    player.Stop();
    second.removed = true;
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.GetPosition(), 0.0);
    EXPECT_EQ(second.Statuses().back(), PlayerStatus::Stopped);
    EXPECT_EQ(second.lateCalls.load(), 0);
}

TEST_F(MediaPlayerTest, DestroyingAPlayingPlayerIsSafe) {
    const std::string path = Clip("clip.avi");
    Recorder recorder;
    recorder.frameTarget = 3;
    auto player = std::make_unique<MediaPlayer>();
    player->SetEvents(&recorder);
    OpenOptions options = Unpaced();
    options.loop = true;
    ASSERT_EQ(player->Open(path, options), OpenResult::Ok);
    recorder.frameReached.Wait();
    player.reset();
    recorder.removed = true;
    EXPECT_EQ(recorder.lateCalls.load(), 0);
}

TEST_F(MediaPlayerTest, TheEndStatusMayStopThePlayerOrOpenTheNextFile) {
    // A receiver that reacts to the end on the player's own thread, as a control bar and a playlist do.
    const std::string first = Clip("first.avi");
    ClipSpec shortSpec;
    shortSpec.frames = 7;
    const std::string second = Clip("second.mp4", shortSpec);

    Recorder recorder;
    MediaPlayer player;
    int ends = 0;
    recorder.onStatus = [&](PlayerStatus status) {
        if (status != PlayerStatus::Ended) return;
        if (++ends == 1) {
            EXPECT_EQ(player.Open(second, Unpaced()), OpenResult::Ok);
        } else {
            player.Stop();
        }
    };
    player.SetEvents(&recorder);
    ASSERT_EQ(player.Open(first, Unpaced()), OpenResult::Ok);
    recorder.stopped.Wait();
    std::vector<int> expected = Range(0, 20);
    for (int i = 0; i < 7; ++i) expected.push_back(i);
    EXPECT_EQ(recorder.Indexes(), expected);
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(MediaPlayerTest, FilesThatCannotBePlayedFailWithAnErrorStatus) {
    const std::string good = Clip("good.avi");
    testing_support::WriteFileBytes(m_dir / "text.avi", "this is not a video file at all\n");
    testing_support::WriteFileBytes(m_dir / "empty.mp4", "");
    struct Case {
        const char* what;
        std::string path;
        OpenResult result;
    };
    const Case cases[] = {
        {"missing file", (m_dir / "missing.avi").string(), OpenResult::BadFile},
        {"text named as a video", (m_dir / "text.avi").string(), OpenResult::BadFile},
        {"empty file", (m_dir / "empty.mp4").string(), OpenResult::BadFile},
        {"empty path", "", OpenResult::BadParameter},
        // Names are local files only: FFmpeg's other protocols are refused.
        {"another protocol", "concat:" + good + "|" + good, OpenResult::BadFile},
        {"a network address", "http://127.0.0.1:9/clip.avi", OpenResult::BadFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        MediaPlayer player;
        player.SetEvents(&recorder);
        EXPECT_EQ(player.Open(c.path, Unpaced()), c.result);
        EXPECT_FALSE(player.IsOpen());
        EXPECT_FALSE(player.LastError().empty());
        EXPECT_FALSE(player.Play());
        const std::vector<PlayerStatus> expected = {PlayerStatus::Opening, PlayerStatus::Error};
        EXPECT_EQ(recorder.Statuses(), expected);
        EXPECT_LT(recorder.values.back(), 0);
        EXPECT_TRUE(recorder.Frames().empty());
    }
}

TEST_F(MediaPlayerTest, ATruncatedFilePlaysWhatItHoldsAndEnds) {
    const std::string path = Clip("clip.avi");
    const std::string bytes = testing_support::ReadFileBytes(path);
    testing_support::WriteFileBytes(m_dir / "cut.avi", bytes.substr(0, bytes.size() / 2));
    Recorder recorder;
    MediaPlayer player;
    player.SetEvents(&recorder);
    if (player.Open((m_dir / "cut.avi").string(), Unpaced()) != OpenResult::Ok) {
        EXPECT_FALSE(player.LastError().empty());
        return;
    }
    recorder.ended.Wait();
    // The damaged picture at the cut is concealed from the one before; nothing goes backwards.
    const std::vector<int> seen = recorder.Indexes();
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.size(), 20u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

class Sink : public media::IAudioSink {
public:
    void OnAudio(const std::int16_t* samples, int frames) override {
        total += frames;
        for (int i = 0; i < frames * media::kAudioChannels; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
    }
    long total = 0;
    int peak = 0;
};

TEST_F(MediaPlayerTest, SoundReachesTheSinkWithVolumeAndMuteApplied) {
    const std::string path = Clip("clip.mp4");
    struct Case {
        float volume;
        bool mute;
        int minPeak, maxPeak;
    };
    // The clip's sine has an amplitude of 0.3 of full scale (about 9830).
    for (const Case c : {Case{1.0f, false, 9000, 10700}, Case{0.5f, false, 4500, 5350},
                         Case{1.0f, true, 0, 0}, Case{7.0f, false, 9000, 10700}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " mute " << c.mute);
        Recorder recorder;
        Sink sink;
        MediaPlayer player;
        player.SetEvents(&recorder);
        player.SetAudioSink(&sink);
        player.SetVolume(c.volume);
        player.SetMute(c.mute);
        ASSERT_EQ(player.Open(path, Unpaced()), OpenResult::Ok);
        recorder.ended.Wait();
        player.SetAudioSink(nullptr);
        EXPECT_NEAR(sink.total, 2 * media::kAudioSampleRate, media::kAudioSampleRate / 10);
        EXPECT_GE(sink.peak, c.minPeak);
        EXPECT_LE(sink.peak, c.maxPeak);
    }
}

}  // namespace

// The sound of a karaoke file: a chosen output format, a choice between its two audio streams (a 440 Hz
// accompaniment and a 1320 Hz vocal here), and pictures paced by the sound that is heard.
namespace {

// The power of one frequency in one channel of interleaved samples (Goertzel).
double TonePower(const std::vector<std::int16_t>& samples, int channels, int rate, double hertz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hertz / rate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < samples.size(); i += channels) {
        const double s0 = samples[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Which of the two tones is heard in a stretch of sound: 440, 1320, or 0 when neither clearly is.
int HeardTone(const std::vector<std::int16_t>& samples, int channels, int rate) {
    const double low = TonePower(samples, channels, rate, 440),
                 high = TonePower(samples, channels, rate, 1320);
    if (low > 50 * high && low > 0) return 440;
    if (high > 50 * low && high > 0) return 1320;
    return 0;
}

class KeepingSink : public media::IAudioSink {
public:
    explicit KeepingSink(int channels) : m_channels(channels) {}
    void OnAudio(const std::int16_t* samples, int frames) override {
        if (onAudio) onAudio(frames);
        std::lock_guard<std::mutex> lock(m_lock);
        m_samples.insert(m_samples.end(), samples, samples + frames * m_channels);
        received.fetch_add(frames);
    }
    std::vector<std::int16_t> Samples() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_samples;
    }
    std::function<void(int)> onAudio;
    std::atomic<std::int64_t> received{0};

private:
    int m_channels;
    std::mutex m_lock;
    std::vector<std::int16_t> m_samples;
};

TEST_F(MediaPlayerTest, TheChosenAudioStreamIsHeardInTheChosenFormat) {
    ClipSpec karaoke;
    karaoke.secondTone = 1320;
    for (const char* name : {"karaoke.avi", "karaoke.mp4"}) {
        const std::string path = Clip(name, karaoke);
        struct Case {
            int track;
            int rate, channels;
            int heardTrack, tone;
        };
        // A track the file does not have falls back to FFmpeg's choice, the first here.
        for (const Case c :
             {Case{-1, 48000, 2, 0, 440}, Case{0, 44100, 2, 0, 440}, Case{1, 22050, 1, 1, 1320},
              Case{1, 48000, 6, 1, 1320}, Case{7, 48000, 2, 0, 440}}) {
            SCOPED_TRACE(testing::Message() << name << " track " << c.track << " at " << c.rate << " Hz, "
                                            << c.channels << " channels");
            Recorder recorder;
            KeepingSink sink(c.channels);
            MediaPlayer player;
            player.SetEvents(&recorder);
            player.SetAudioSink(&sink);
            OpenOptions options = Unpaced();
            options.audioTrack = c.track;
            options.sampleRate = c.rate;
            options.channels = c.channels;
            ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
            EXPECT_EQ(player.GetAudioTrackCount(), 2);
            EXPECT_EQ(player.GetAudioTrack(), c.heardTrack);
            int rate = 0, channels = 0;
            player.GetAudioFormat(rate, channels);
            EXPECT_EQ(rate, c.rate);
            EXPECT_EQ(channels, c.channels);
            recorder.ended.Wait();
            player.SetAudioSink(nullptr);
            EXPECT_NEAR(sink.received.load(), 2 * c.rate, c.rate / 10);
            EXPECT_EQ(HeardTone(sink.Samples(), c.channels, c.rate), c.tone);
            EXPECT_EQ(recorder.Indexes(), Range(0, 20)) << "the pictures are unchanged by the sound's choice";
        }
    }
}

TEST_F(MediaPlayerTest, TheAudioStreamCanBeSwitchedWhilePlaying) {
    ClipSpec karaoke;
    karaoke.secondTone = 1320;
    const std::string path = Clip("karaoke.avi", karaoke);
    Recorder recorder;
    KeepingSink sink(media::kAudioChannels);
    MediaPlayer player;
    player.SetEvents(&recorder);
    player.SetAudioSink(&sink);
    // Half-way through, the sink's own callback asks for the vocal.
    std::atomic<bool> switched{false};
    sink.onAudio = [&](int) {
        if (sink.received.load() >= media::kAudioSampleRate && !switched.exchange(true)) {
            EXPECT_TRUE(player.SetAudioTrack(1));
        }
    };
    ASSERT_EQ(player.Open(path, Unpaced()), OpenResult::Ok);
    recorder.ended.Wait();
    player.SetAudioSink(nullptr);
    EXPECT_FALSE(player.SetAudioTrack(2));
    EXPECT_EQ(player.GetAudioTrack(), 1);
    const std::vector<std::int16_t> all = sink.Samples();
    const std::size_t half = static_cast<std::size_t>(media::kAudioSampleRate / 2) * media::kAudioChannels;
    ASSERT_GT(all.size(), 4 * half);
    EXPECT_EQ(HeardTone({all.begin(), all.begin() + half}, 2, media::kAudioSampleRate), 440);
    EXPECT_EQ(HeardTone({all.end() - half, all.end()}, 2, media::kAudioSampleRate), 1320);
}

// An audio clock that the test moves: it reports as heard what the test allows, never more than the sink got
// minus one frame (so the player never sees a sink that has run dry).
class DrivenAudioClock : public media::IAudioClock {
public:
    explicit DrivenAudioClock(KeepingSink& sink) : m_sink(sink) {}
    std::int64_t HeardFrames() override {
        return std::max<std::int64_t>(0, std::min(allowed.load(), m_sink.received.load() - 1));
    }
    std::atomic<std::int64_t> allowed{0};

private:
    KeepingSink& m_sink;
};

TEST_F(MediaPlayerTest, PicturesFollowTheSoundThatIsHeard) {
    ClipSpec karaoke;
    karaoke.secondTone = 1320;
    const std::string path = Clip("karaoke.avi", karaoke);
    KeepingSink sink(media::kAudioChannels);
    DrivenAudioClock clock(sink);
    // Each picture notes how much had been heard when it came.
    std::mutex lock;
    std::vector<std::pair<double, double>> pictures;  // picture time, heard time
    TestEvent picture;
    struct Pictures : media::IMediaEvents {
        std::function<void(double)> onFrame;
        TestEvent ended;
        void OnVideoFrame(const std::uint8_t*, int, int, int, double seconds) override { onFrame(seconds); }
        void OnStatus(PlayerStatus status, int) override {
            if (status == PlayerStatus::Ended) ended.Set();
        }
    } events;
    events.onFrame = [&](double seconds) {
        {
            std::lock_guard<std::mutex> hold(lock);
            pictures.emplace_back(seconds, double(clock.HeardFrames()) / media::kAudioSampleRate);
        }
        picture.Set();
    };
    auto count = [&] {
        std::lock_guard<std::mutex> hold(lock);
        return pictures.size();
    };

    MediaPlayer player;
    player.SetEvents(&events);
    player.SetAudioSink(&sink);
    player.SetAudioClock(&clock);
    OpenOptions options;
    options.play = true;
    options.audioTrack = 1;
    ASSERT_EQ(player.Open(path, options), OpenResult::Ok);
    for (std::size_t i = 0; i < 20; ++i) {
        // Half-way between picture i and the next: picture i is due, the next is not.
        clock.allowed = static_cast<std::int64_t>((0.1 * i + 0.05) * media::kAudioSampleRate);
        player.AudioClockMoved();
        while (count() < i + 1) picture.Wait();
        EXPECT_EQ(count(), i + 1) << "a picture came before its sound was heard";
        // The position is what was heard: at least this picture's time, never past what the clock allows
        // (after the last picture the file may have ended, at its length).
        const double position = player.GetPosition();
        if (!player.HasEnded()) {
            EXPECT_GE(position, 0.1 * i - 1e-3);
            EXPECT_LE(position, 0.1 * i + 0.05 + 1e-3);
        }
    }
    clock.allowed = 3 * media::kAudioSampleRate;
    player.AudioClockMoved();
    events.ended.Wait();
    player.SetAudioClock(nullptr);
    player.SetAudioSink(nullptr);
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(pictures.size(), 20u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_NEAR(pictures[i].first, 0.1 * i, 1e-3);
        EXPECT_GE(pictures[i].second + 1e-3, pictures[i].first) << "picture " << i << " came early";
    }
    EXPECT_EQ(HeardTone(sink.Samples(), 2, media::kAudioSampleRate), 1320);
}

}  // namespace

// The sound module's player parts on the null backend, started through CInitModules: the statuses the control
// bar follows, the open codes and log lines of files that cannot be played, the media file's loop, listeners
// that are removed while pictures flow, the song player's music level, the test play's end, and the parts
// going away while they play. Time is the driven clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/SoundEffectSettings.h"
#include "core/Logger.h"
#include "interfaces/IMusicTestPlayEndListener.h"
#include "interfaces/IMusicValueListener.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/IPlayerVideoListener.h"
#include "interfaces/SoundParts.h"
#include "platform/base/PlatformLog.h"
#include "platform/sys/Clock.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::TempDir;

// The longest AdvanceUntil waits for a player to block on the clock before it fails the test, so a
// stuck player cannot hang the run.
constexpr std::uint32_t kBlockTimeoutMs = 60000;

// Keeps the statuses in the order they arrive. The ended flag is never lowered again, so each play
// that is waited for needs a new object.
class Statuses final : public IPlayerStatusListener {
public:
    void OnStatus(int status, int) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(status);
        if (status == PLAYER_STATUS_END) ended = true;
    }
    // Returns a copy made under the lock, so the caller compares a fixed list even if another
    // status arrives meanwhile.
    std::vector<int> Seen() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }
    // Atomic so that AdvanceUntil can poll it without taking the lock.
    std::atomic<bool> ended{false};

private:
    std::mutex m_lock;
    std::vector<int> m_seen;
};

// Counts pictures, and separately those that arrive after the test has declared the listener
// removed. The test sets the removed flag only once the removing call has returned, so a late
// count above zero means the player still called a listener it had given up.
class Pictures final : public IPlayerVideoListener {
public:
    void OnVideo(int, int, const BYTE*, int) override {
        if (removed.load()) late.fetch_add(1);
        count.fetch_add(1);
    }
    std::atomic<int> count{0};
    std::atomic<bool> removed{false};
    std::atomic<int> late{0};
};

class Levels : public IMusicValueListener {
public:
    void OnMusicValue(int level) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // The load, comparison and store are separate steps; the lock keeps two calls from
        // interleaving and losing the higher peak. The field is atomic as well because tests read
        // it without the lock.
        peak = std::max(peak.load(), level);
        ++m_calls;
        m_called.notify_all();
    }
    // Levels come from the module's delivery thread: waits for a few more of them, so that the peak of the
    // sound played so far has been reported.
    bool WaitForMore(int more) {
        std::unique_lock<std::mutex> lock(m_lock);
        // The target is counted from the calls seen at entry, so levels delivered earlier don't
        // satisfy the wait. With 7 calls so far and 2 more wanted, it returns at the ninth. The
        // ten seconds are real time, not the driven clock's, and running out of them returns
        // false.
        const int until = m_calls + more;
        return m_called.wait_for(lock, std::chrono::seconds(10), [&] { return m_calls >= until; });
    }
    std::atomic<int> peak{0};

private:
    std::mutex m_lock;
    std::condition_variable m_called;
    int m_calls = 0;
};

class End : public IMusicTestPlayEndListener {
public:
    void OnTestPlayEnd() override { ended = true; }
    std::atomic<bool> ended{false};
};

class PlayerPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is switched before the module starts, so the players never pace themselves by
        // real time.
        sys::Clock::SetDriven(0, 1000);
        // The module's lines reach the program's log, as in the program.
        platform_log::SetSink([](platform_log::Level level, const char* line) {
            // The line is passed as an argument to "%s" so that a percent sign in it, from a file
            // name for instance, is not taken as a format. Every level other than Error is logged
            // as a warning.
            WriteLog(level == platform_log::Level::Error ? LOG_ERROR : LOG_WARNING, "%s", line);
        });
        ASSERT_TRUE(testing_support::StartSoundModule());
        std::string error;
        m_clip = (m_dir / "clip.mp4").string();
        ASSERT_TRUE(testing_support::WriteTestClip(m_clip, {}, &error)) << error;
    }
    void TearDown() override {
        // The module stops first, while the sink, the logger and the driven clock are still in
        // place, so that none of its threads logs or waits through something already put back.
        // After the uninstalling test this is the second stop in a row, so stopping has to work on
        // a module that is already gone.
        testing_support::StopSoundModule();
        platform_log::SetSink(nullptr);
        CLogger::Release();
        sys::Clock::SetReal();
    }
    // Moves the clock in 10 ms steps while a player waits for its next picture, until done says so.
    template <class Done>
    static void AdvanceUntil(Done done) {
        while (!done()) {
            // Time moves only when a player is blocked waiting for it. Without this the loop would
            // race ahead of the player's thread and the outcome would depend on scheduling. A
            // failed ASSERT leaves only this function, so the calling test goes on to its own
            // checks.
            ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, kBlockTimeoutMs));
            sys::Clock::Advance(10);
        }
    }

    TempDir m_dir;
    std::string m_clip;
};

TEST_F(PlayerPartsTest, TheMediaFileReportsTheStatusesTheControlBarFollows) {
    IPartPlayerAdv* player = partPlayerAdv;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(partPlayerBase, nullptr);
    Statuses statuses;
    player->SetStatusListener(&statuses);
    // The listener is already set here, and the expected list below starts with the opening
    // status, so this failed call must not report anything.
    EXPECT_NE(player->PlayMedia(), 0) << "resuming with nothing open fails";
    ASSERT_EQ(player->OpenMedia(m_clip.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->PlayMedia(), 0);
    AdvanceUntil([&] { return player->GetMediaPosition() >= 0.5; });
    player->PauseMedia();
    const double pausedAt = player->GetMediaPosition();
    // Three seconds is longer than the whole clip, so a position that still followed the clock
    // would clearly have moved.
    sys::Clock::Advance(3000);
    EXPECT_EQ(player->GetMediaPosition(), pausedAt);
    ASSERT_EQ(player->PlayMedia(), 0);
    AdvanceUntil([&] { return statuses.ended.load(); });
    // Reaching the end leaves the position at the full length; only StopMedia takes it back to
    // zero.
    EXPECT_NEAR(player->GetMediaPosition(), player->GetMediaLength(), 1e-9);
    player->StopMedia();
    EXPECT_EQ(player->GetMediaPosition(), 0.0);
    // Resuming reports started a second time rather than a status of its own, and stopping still
    // reports stopped although the file had already ended.
    const std::vector<int> expected = {PLAYER_STATUS_OPENING, PLAYER_STATUS_STARTED, PLAYER_STATUS_PAUSED,
                                       PLAYER_STATUS_STARTED, PLAYER_STATUS_END,     PLAYER_STATUS_STOPPED};
    EXPECT_EQ(statuses.Seen(), expected);
}

TEST_F(PlayerPartsTest, FilesThatCannotBePlayedAnswerWithACodeAndALogLine) {
    // The name ends like a video's, so the refusal has to come from the content.
    testing_support::WriteFileBytes(m_dir / "text.mp4", "not a video");
    struct Case {
        const char* what;
        std::string path;
        int code;
        const char* logged;  // a piece of the log line, or null for none
    };
    const Case cases[] = {
        {"missing", (m_dir / "missing.mp4").string(), PLAYER_OPEN_BAD_FILE, "missing.mp4"},
        {"not a media file", (m_dir / "text.mp4").string(), PLAYER_OPEN_BAD_FILE, "text.mp4"},
        {"no name", "", PLAYER_OPEN_BAD_PARAMETER, "no file given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass sets up the logger and releases it at its end. Only the console sink is on,
        // because the captured standard output is where the lines are looked for.
        CLogger::Instance()->SetSinks(LOG_SINK_CONSOLE);
        testing::internal::CaptureStdout();
        EXPECT_EQ(partPlayerAdv.load()->OpenMedia(c.path.c_str(), 0, 0.0f, 0.0f), c.code);
        EXPECT_EQ(partPlayerBase.load()->Open(c.path.c_str(), 0, 0, 0.0f, 0.0f), c.code);
        const std::string log = testing::internal::GetCapturedStdout();
        // The module's error passes through the sink installed in SetUp into the program's log, so
        // these checks cover that path too. Both players were given the same path, and each must
        // log under its own name.
        EXPECT_NE(log.find("[Error]|Media player: "), std::string::npos) << log;
        EXPECT_NE(log.find("[Error]|Song player: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // A failed open leaves nothing to play, so starting must fail as well.
        EXPECT_NE(partPlayerAdv.load()->PlayMedia(), 0);
        EXPECT_NE(partPlayerBase.load()->Play(), 0);
        CLogger::Release();
    }
}

TEST_F(PlayerPartsTest, LoopOneSetBeforeOpeningPlaysTheFileAgain) {
    IPartPlayerAdv* player = partPlayerAdv;
    Statuses statuses;
    Pictures pictures;
    player->SetStatusListener(&statuses);
    player->SetVideoListener(&pictures);
    // Set while no file is open, so the setting has to survive OpenMedia.
    player->SetLoopOne(true);
    ASSERT_EQ(player->OpenMedia(m_clip.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->PlayMedia(), 0);
    // The count must stay above the number of pictures in one pass of the clip; otherwise the loop
    // would stop waiting before the file starts over. A looping file never reports its end, which
    // the flag below confirms.
    AdvanceUntil([&] { return pictures.count.load() >= 45; });
    player->StopMedia();
    EXPECT_FALSE(statuses.ended.load());
}

TEST_F(PlayerPartsTest, RemovedListenersAreNeverCalledAgain) {
    IPartPlayerAdv* player = partPlayerAdv;
    // Held by pointer so that both can be destroyed while the player is still running.
    auto pictures = std::make_unique<Pictures>();
    auto statuses = std::make_unique<Statuses>();
    player->SetVideoListener(pictures.get());
    player->SetStatusListener(statuses.get());
    ASSERT_EQ(player->OpenMedia(m_clip.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->PlayMedia(), 0);
    AdvanceUntil([&] { return pictures->count.load() >= 3; });

    // Must not return while a picture call is still under way: the flag is raised right after it,
    // and the object is destroyed soon after.
    player->SetVideoListener(nullptr);
    pictures->removed = true;
    player->SetStatusListener(nullptr);
    EXPECT_EQ(pictures->late.load(), 0);
    // Gone while the file plays on to its end.
    pictures.reset();
    statuses.reset();
    // With the status listener gone there is no end flag to wait for, so the position tells when
    // the file is over. A player that kept either pointer would call a destroyed object during
    // this stretch.
    AdvanceUntil([&] { return player->GetMediaPosition() >= player->GetMediaLength(); });
}

TEST_F(PlayerPartsTest, TheSongPlayersMusicLevelFollowsItsVolume) {
    // The level runs as a percentage of full scale: a sine peaking at 0.3 gives about 30 at volume
    // 1 and 15 at volume 0.5, and the bounds leave a small margin around each.
    struct Case {
        float volume;
        int minPeak, maxPeak;
    };
    // The clip's sine peaks at 0.3 of full scale.
    for (const Case c : {Case{1.0f, 27, 33}, Case{0.5f, 13, 17}}) {
        SCOPED_TRACE(c.volume);
        // New for each volume, since the peak never falls: the 30 of the first pass would break
        // the upper bound of 17 in the second.
        Levels levels;
        Statuses statuses;
        partPlayerBase.load()->SetMusicValueListener(&levels);
        // The song player's statuses are subscribed to on the other part, not on the one that
        // plays the song.
        partPlayerAdv.load()->SetSongStatusListener(&statuses);
        partPlayerBase.load()->SetVolume(c.volume);
        ASSERT_EQ(partPlayerBase.load()->Open(m_clip.c_str(), 0, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
        EXPECT_NEAR(partPlayerBase.load()->GetLength(), 2.0, 0.15);
        ASSERT_EQ(partPlayerBase.load()->Play(), 0);
        AdvanceUntil([&] { return statuses.ended.load(); });
        ASSERT_TRUE(levels.WaitForMore(2));
        partPlayerBase.load()->Stop();
        // Both listeners are local to this pass, so they are taken off before they go out of
        // scope.
        partPlayerBase.load()->SetMusicValueListener(nullptr);
        partPlayerAdv.load()->SetSongStatusListener(nullptr);
        EXPECT_GE(levels.peak.load(), c.minPeak);
        EXPECT_LE(levels.peak.load(), c.maxPeak);
    }
}

TEST_F(PlayerPartsTest, TheTestPlayTellsItsEnd) {
    End end;
    Levels levels;
    ASSERT_EQ(partPlayerAdv.load()->StartTestPlay(m_clip.c_str(), &levels, &end), 0);
    AdvanceUntil([&] { return end.ended.load(); });
    // The end may be told before the last levels have been delivered, so the peak is read only
    // after two more have arrived.
    ASSERT_TRUE(levels.WaitForMore(2));
    partPlayerAdv.load()->StopTestPlay();
    EXPECT_GT(levels.peak.load(), 0);
}

TEST_F(PlayerPartsTest, UninstallingWhilePlayingClearsThePartsAndStopsEveryCall) {
    Pictures media, background;
    partPlayerAdv.load()->SetVideoListener(&media);
    ASSERT_EQ(partPlayerAdv.load()->OpenMedia(m_clip.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(partPlayerAdv.load()->PlayMedia(), 0);
    int width = 0, height = 0;
    ASSERT_EQ(partPlayerAdv.load()->OpenVideo(m_clip.c_str(), &background, &width, &height, 1, 0.0f, 0.0f),
              0);
    // Checks both sizes in one number: 160 * 1000 + 120 is 160120, while swapped sides would give
    // 120160.
    EXPECT_EQ(width * 1000 + height, 160120);
    // Both videos must be delivering pictures before the module stops; otherwise the test would
    // only show that idle players can be removed.
    AdvanceUntil([&] { return media.count.load() >= 2 && background.count.load() >= 2; });

    // No listener has been taken off, so stopping alone must end the calls, and must have done so
    // by the time it returns.
    testing_support::StopSoundModule();
    media.removed = true;
    background.removed = true;
    EXPECT_EQ(partPlayerAdv.load(), nullptr);
    EXPECT_EQ(partPlayerBase.load(), nullptr);
    // Moves far past the clip's end, so a player wait that survived the stop would come due and
    // deliver a late picture.
    sys::Clock::Advance(5000);
    EXPECT_EQ(media.late.load() + background.late.load(), 0);
}

TEST_F(PlayerPartsTest, OnTheNullBackendTheModuleRunsSilentWithoutDevices) {
    EXPECT_EQ(partMixer.load(), nullptr) << "the mixer needs a server";
    EXPECT_EQ(mixerReady.load(), 0);
    IPartAudio* audio = partAudio;
    IPartBase* base = partBase;
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(base, nullptr);
    DeviceList* list = nullptr;
    // Having no devices is a success with an empty list, not an error or a null list.
    ASSERT_EQ(audio->GetCaptureDevices(&list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    ASSERT_EQ(audio->GetPlaybackDevices(&list), 0);
    EXPECT_EQ(list->count, 0);
    // Null names ask for no device and succeed; a named microphone fails because the list is
    // empty.
    EXPECT_EQ(base->OpenDevices(nullptr, nullptr), 0);
    EXPECT_NE(base->OpenDevices("Any microphone", nullptr), 0);
    EXPECT_NE(base->Start(1), 0);
    EXPECT_FALSE(base->IsRunning());
    EXPECT_EQ(audio->EnableLevelMonitor(true), -1) << "no capture device to listen through";

    IPartSoftMixOutput* output = partSoftMixOutput;
    ASSERT_NE(output, nullptr);
    // Starts as zeros, so a value GetFormat leaves unset shows up in the comparison.
    int format[5] = {};
    ASSERT_TRUE(output->GetFormat(&format[0], &format[1], &format[2], &format[3], &format[4]));
    EXPECT_EQ(std::vector<int>(format, format + 5), (std::vector<int>{44100, 2, 16, 8192, 16}));

    // Songs still open: the clock paces them, as the tests above show.
    Statuses statuses;
    partPlayerAdv.load()->SetSongStatusListener(&statuses);
    ASSERT_EQ(partPlayerBase.load()->Open(m_clip.c_str(), 1, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    EXPECT_NE(partPlayerBase.load()->Open(m_clip.c_str(), 4, 0, 0.0f, 0.0f), PLAYER_OPEN_OK) << "no mode 4";
    partPlayerAdv.load()->SetSongStatusListener(nullptr);
}

// The voice's parameters through the module's part, as the settings page and the render panel send them:
// every value their sliders, switches and presets can send is taken (0), and an unknown name, a value beyond
// its range or not finite answers non-zero.
TEST_F(PlayerPartsTest, TheVoiceTakesWhatTheSettingsSendAndRefusesTheRest) {
    IPartAudio* audio = partAudio;
    ASSERT_NE(audio, nullptr);
    using soundfx::EffectSlider;
    for (EffectSlider slider :
         {EffectSlider::DryVolume, EffectSlider::ReverbVolume, EffectSlider::DryDb, EffectSlider::WetDb,
          EffectSlider::DelayTotal, EffectSlider::DelayInterval, EffectSlider::ExciterLow,
          EffectSlider::ExciterHigh, EffectSlider::CompressorOutput, EffectSlider::CompressorRatio}) {
        const soundfx::SliderScale& scale = soundfx::Scale(slider);
        // Both ends and the middle of each slider, converted by the same function that yields the
        // value to send, so a range in the module narrower than the slider's fails here.
        for (int position : {0, scale.positionMax / 2, scale.positionMax}) {
            const float sent = soundfx::SentFromPosition(slider, position);
            EXPECT_EQ(audio->SetParameter(scale.parameter, sent), 0) << scale.parameter << " " << sent;
        }
    }
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        for (int position : {0, 100, soundfx::kBandPositionMax}) {
            const float gain = soundfx::BandGainFromPosition(position);
            // The temporary UTF-8 string lives until the end of the whole expression, so the
            // pointer stays valid during the call.
            EXPECT_EQ(audio->SetParameter(soundfx::BandParameter(band).ToUtf8().c_str(), gain), 0)
                << band << " " << gain;
        }
    }
    for (int preset = 0; preset < eqpresets::kPresetCount; ++preset)
        EXPECT_EQ(audio->SetParameter("LINE_EQ_presetStyle", static_cast<float>(preset)), 0) << preset;
    // These take exactly 0 and 1 here; the refused list below has 2 for one switch and 0.5 for the
    // reverb type, so values in between are not rounded.
    for (const char* name : {"LINE_enableNS", "LINE_enableReverb", "LINE_reverbType"}) {
        EXPECT_EQ(audio->SetParameter(name, 0), 0) << name;
        EXPECT_EQ(audio->SetParameter(name, 1), 0) << name;
    }
    for (soundfx::ReverbEnv env : {soundfx::ReverbEnv::Ktv, soundfx::ReverbEnv::Hifi, soundfx::ReverbEnv::Cd})
        EXPECT_EQ(audio->SetStringParameter("LINE_reverbIRSelect", soundfx::EnvText(env)), 0);

    struct Refused {
        const char* name;
        float value;
    };
    // Names are matched by exact case, as the lower-case entry shows. NAN needs a check of its own
    // in the module, because every ordered comparison with it is false and a plain test for too
    // low or too high would let it pass.
    const Refused refused[] = {
        {"LINE_noSuchThing", 0},
        {"LINE_EQ_bandGain10", 0},
        {"line_enableNS", 1},
        {"LINE_enableNS", 2},
        {"LINE_EQ_bandGain3", 10.5f},
        {"LINE_EQ_bandGain3", NAN},
        {"LINE_EQ_presetStyle", 7},
        {"LINE_BBE_lowIndex", 1.5f},
        {"LINE_Compressor_ratio", 12},
        {"LINE_Delay_interTime", 0.55f},
        {"LINE_Delay_totalTime", INFINITY},
        {"LINE_dryVolume", 201},
        {"LINE_Reverb_wetDB", 1},
        {"LINE_reverbType", 0.5f},
    };
    for (const Refused& r : refused)
        EXPECT_NE(audio->SetParameter(r.name, r.value), 0) << r.name << " " << r.value;
    // A null name has to be answered with an error like any unknown one.
    EXPECT_NE(audio->SetParameter(nullptr, 0), 0);
    // The first call pairs a name accepted above with an unknown text, the second an unknown name
    // with a text, so both halves are checked.
    EXPECT_NE(audio->SetStringParameter("LINE_reverbIRSelect", "Cathedral"), 0);
    EXPECT_NE(audio->SetStringParameter("LINE_noSuchThing", "KTV"), 0);
}

}  // namespace

// The sound layer against a private daemon: device lists, defaults and change notices as the daemon has them,
// a tone through the speakers to their monitor, bit-exact sound from the pipe source, volume and mute, stream
// callbacks that run while the program's UI thread is busy, and the null backend where nothing listens.
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/SoundStream.h"
#include "platform/base/PlatformLog.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using sound::DeviceInfo;
using sound::DeviceKind;
using sound::SoundSystem;
using sound::StreamFormat;
using sound_testing::Recording;
using sound_testing::Tone;
using sound_testing::ToneDominates;
using testing_support::PulseDaemon;
using testing_support::PulseSources;
using testing_support::TestEvent;

constexpr int kRate = PulseDaemon::kRate;

class SoundDevicesTest : public ::testing::Test {
protected:
    void StartDaemon(const PulseSources& sources) {
        VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
        ASSERT_TRUE(m_daemon.Start(sources)) << m_daemon.Failure();
    }
    // The names of one kind of device as the daemon's own client lists them.
    std::set<std::string> DaemonNames(const std::string& what) {
        std::set<std::string> names;
        std::istringstream lines(m_daemon.Pactl("list short " + what));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string index, name;
            if (fields >> index >> name) names.insert(name);
        }
        return names;
    }
    static std::set<std::string> Names(const std::vector<DeviceInfo>& devices) {
        std::set<std::string> names;
        for (const DeviceInfo& device : devices) names.insert(device.name);
        return names;
    }

    PulseDaemon m_daemon;
};

TEST_F(SoundDevicesTest, DeviceListsAndDefaultsMatchTheDaemonsWithMonitorsMarked) {
    StartDaemon(PulseSources{true, {440}, true});
    SoundSystem system(m_daemon.Server());
    ASSERT_FALSE(system.IsNull());

    const std::vector<DeviceInfo> sinks = system.Sinks();
    const std::vector<DeviceInfo> sources = system.Sources();
    EXPECT_EQ(Names(sinks), DaemonNames("sinks"));
    EXPECT_EQ(Names(sources), DaemonNames("sources"));

    std::map<std::string, DeviceInfo> byName;
    for (const DeviceInfo& device : sources) byName[device.name] = device;
    struct Expected {
        std::string name;
        bool monitor;
        std::string description;
    };
    for (const Expected& e :
         {Expected{"spk.monitor", true, ""}, Expected{"mic", false, "Test_Microphone"},
          Expected{"pipemic", false, "Pipe_Microphone"}, Expected{"sine440", false, ""}}) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(byName.count(e.name), 1u);
        EXPECT_EQ(byName[e.name].monitor, e.monitor);
        if (!e.description.empty()) {
            EXPECT_EQ(byName[e.name].description, e.description);
        }
        EXPECT_FALSE(byName[e.name].description.empty());
    }
    ASSERT_EQ(sinks.size(), 1u);
    EXPECT_EQ(sinks[0].description, "Test_Speakers");
    EXPECT_EQ(sinks[0].rate, kRate);
    EXPECT_EQ(sinks[0].channels, 2);
    EXPECT_EQ(system.DefaultSink(), "spk");
    EXPECT_EQ(system.DefaultSource(), "pipemic");
}

class ChangeCounter : public sound::IDeviceListener {
public:
    void OnDevicesChanged() override {
        changes.fetch_add(1);
        changed.Set();
    }
    std::atomic<int> changes{0};
    TestEvent changed;
};

TEST_F(SoundDevicesTest, ANewDeviceAndADefaultMovedAreNotifiedAndListed) {
    StartDaemon(PulseSources{});
    SoundSystem system(m_daemon.Server());
    ChangeCounter counter;
    system.SetListener(&counter);

    int status = -1;
    m_daemon.Pactl("load-module module-null-sink sink_name=extra sink_properties=device.description=Extra",
                   &status);
    ASSERT_EQ(status, 0);
    counter.changed.Wait();
    // The notice may come before the daemon lists the sink's monitor too; the list is read after both.
    while (Names(system.Sources()).count("extra.monitor") == 0) counter.changed.Wait();
    EXPECT_EQ(Names(system.Sinks()), (std::set<std::string>{"spk", "extra"}));

    m_daemon.Pactl("set-default-sink extra", &status);
    ASSERT_EQ(status, 0);
    while (system.DefaultSink() != "extra") counter.changed.Wait();

    system.SetListener(nullptr);
    const int seen = counter.changes.load();
    m_daemon.Pactl("set-default-sink spk", &status);
    ASSERT_EQ(system.DefaultSink(), "spk");
    EXPECT_EQ(counter.changes.load(), seen) << "a removed listener was told";
}

TEST_F(SoundDevicesTest, AToneOnTheSpeakersArrivesOnTheirMonitor) {
    StartDaemon(PulseSources{});
    SoundSystem system(m_daemon.Server());
    const StreamFormat format{kRate, 2, 20};
    Tone tone(1000, kRate, 2);
    // The monitor loses the first 150-200 ms of a stream: a second is skipped, half a second is kept.
    Recording heard(kRate / 2, 2, kRate);
    auto capture = system.CreateCapture("spk.monitor", format, &heard);
    auto playback = system.CreatePlayback("spk", format, &tone);
    ASSERT_TRUE(capture->Start());
    ASSERT_TRUE(playback->Start());
    EXPECT_TRUE(playback->IsRunning());
    heard.full.Wait();
    EXPECT_TRUE(ToneDominates(heard.Samples(), 2, kRate, 1000, {500, 1500, 3000}));
    EXPECT_GE(playback->LatencyMs(), 0.0);
    EXPECT_LT(playback->LatencyMs(), 1000.0);
    EXPECT_GE(capture->LatencyMs(), 0.0);
}

TEST_F(SoundDevicesTest, SoundWrittenIntoThePipeSourceArrivesBitExact) {
    StartDaemon(PulseSources{true, {}, false});
    SoundSystem system(m_daemon.Server());
    // A pattern with no zero sample, so that its start is found in the silence around it.
    std::vector<std::int16_t> pattern(kRate / 2);
    std::uint32_t seed = 12345;
    for (std::int16_t& sample : pattern) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<std::int16_t>((seed >> 16) | 1);
    }
    // Queued before the recording starts: while nothing records, the daemon does not read the pipe, so only
    // the little silence already in it comes ahead of the pattern. Queued after the start, the pattern would
    // come after as much silence as the machine took to get here.
    m_daemon.PipeWrite(pattern);
    Recording recorded(kRate * 2, 1);
    auto capture = system.CreateCapture(PulseDaemon::kPipeSource, StreamFormat{kRate, 1, 20}, &recorded);
    ASSERT_TRUE(capture->Start());
    recorded.full.Wait();
    const std::vector<std::int16_t>& samples = recorded.Samples();
    const auto start = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(start, samples.end()) << "nothing arrived";
    ASSERT_GE(samples.end() - start, static_cast<std::ptrdiff_t>(pattern.size()));
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), start));
}

TEST_F(SoundDevicesTest, VolumeAndMuteReadBackWhatWasSet) {
    StartDaemon(PulseSources{false, {}, true});
    SoundSystem system(m_daemon.Server());
    struct Case {
        DeviceKind kind;
        std::string name;
        float volume;
        bool mute;
    };
    // An empty name is the default device; volumes are stored cubic and read back near the linear value.
    for (const Case& c :
         {Case{DeviceKind::Source, "mic", 0.5f, true}, Case{DeviceKind::Source, "mic", 0.25f, false},
          Case{DeviceKind::Source, "", 1.0f, true}, Case{DeviceKind::Sink, "spk", 0.1f, true},
          Case{DeviceKind::Sink, "", 0.75f, false}}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.volume << " mute " << c.mute);
        ASSERT_TRUE(system.SetVolume(c.kind, c.name, c.volume));
        ASSERT_TRUE(system.SetMute(c.kind, c.name, c.mute));
        float volume = -1;
        bool mute = !c.mute;
        ASSERT_TRUE(system.GetVolume(c.kind, c.name, volume, mute));
        EXPECT_NEAR(volume, c.volume, 0.01);
        EXPECT_EQ(mute, c.mute);
    }
    float volume = 0;
    bool mute = false;
    EXPECT_FALSE(system.GetVolume(DeviceKind::Source, "no-such-source", volume, mute));
    EXPECT_FALSE(system.SetVolume(DeviceKind::Sink, "no-such-sink", 0.5f));
    EXPECT_FALSE(system.SetMute(DeviceKind::Sink, "no-such-sink", true));
}

// Callbacks that never wait for the program: they only try the program's lock and count when it is taken.
class Busy : public sound::IPlaybackCallback, public sound::ICaptureCallback {
public:
    explicit Busy(std::mutex& program) : m_program(program) {}
    void OnPlayback(std::int16_t*, int) override { Count(playbacks); }
    void OnCapture(const std::int16_t*, int) override { Count(captures); }
    void Count(std::atomic<int>& counter) {
        if (m_program.try_lock()) {
            m_program.unlock();
        } else {
            whileBusy.fetch_add(1);
        }
        counter.fetch_add(1);
        if (playbacks.load() >= target.load() && captures.load() >= target.load()) reached.Set();
    }
    std::atomic<int> playbacks{0}, captures{0}, whileBusy{0};
    std::atomic<int> target{1 << 30};
    TestEvent reached{true};

private:
    std::mutex& m_program;
};

TEST_F(SoundDevicesTest, StreamCallbacksKeepRunningWhileTheUiThreadIsBusy) {
    StartDaemon(PulseSources{true, {}, false});
    SoundSystem system(m_daemon.Server());
    std::mutex program;
    Busy busy(program);
    auto playback = system.CreatePlayback("", StreamFormat{kRate, 2, 20}, &busy);
    auto capture = system.CreateCapture("", StreamFormat{kRate, 1, 20}, &busy);
    ASSERT_TRUE(playback->Start());
    ASSERT_TRUE(capture->Start());
    {
        // The UI thread holds the program's lock and does not return to its loop until both streams have run
        // twenty more times.
        std::lock_guard<std::mutex> hold(program);
        busy.target = std::max(busy.playbacks.load(), busy.captures.load()) + 20;
        busy.reached.Wait();
    }
    EXPECT_GE(busy.whileBusy.load(), 40);
    playback->Stop();
    capture->Stop();
    EXPECT_FALSE(playback->IsRunning());
    EXPECT_EQ(playback->LatencyMs(), -1.0);
}

TEST(SoundNullBackendTest, WithoutAServerTheSystemIsSilentAndWarnsOnce) {
    static std::vector<std::pair<platform_log::Level, std::string>> lines;
    static std::mutex linesLock;
    const platform_log::Sink previous =
        platform_log::SetSink([](platform_log::Level level, const char* line) {
            std::lock_guard<std::mutex> lock(linesLock);
            lines.emplace_back(level, line);
        });
    testing_support::TempDir folder;
    {
        // An address where nothing listens: the connection is refused at once.
        SoundSystem system("unix:" + (folder / "native").string());
        EXPECT_TRUE(system.IsNull());
        EXPECT_TRUE(system.Sinks().empty());
        EXPECT_TRUE(system.Sources().empty());
        EXPECT_EQ(system.DefaultSink(), "");
        EXPECT_EQ(system.DefaultSource(), "");
        Tone tone(440, kRate, 2);
        Recording recording(10, 2);
        auto playback = system.CreatePlayback("", StreamFormat{}, &tone);
        auto capture = system.CreateCapture("", StreamFormat{}, &recording);
        EXPECT_FALSE(playback->Start());
        EXPECT_FALSE(capture->Start());
        EXPECT_FALSE(playback->IsRunning());
        EXPECT_EQ(playback->LatencyMs(), -1.0);
        float volume = 0;
        bool mute = false;
        EXPECT_FALSE(system.GetVolume(DeviceKind::Sink, "", volume, mute));
        EXPECT_FALSE(system.SetVolume(DeviceKind::Sink, "", 0.5f));
        EXPECT_TRUE(system.PlayClip(std::vector<std::uint8_t>(400), 3 /* PA_SAMPLE_S16LE */, kRate, 2));
        EXPECT_FALSE(system.IsClipPlaying());
        playback->Stop();
        EXPECT_EQ(tone.calls.load(), 0);
        EXPECT_EQ(recording.calls.load(), 0);
    }
    platform_log::SetSink(previous);
    std::lock_guard<std::mutex> lock(linesLock);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, platform_log::Level::Warning);
}

}  // namespace

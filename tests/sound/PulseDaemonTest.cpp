// The private sound daemon helper: every kind of source it can start is listed by the daemon and delivers its
// own sound (the pipe what the test writes, each sine its frequency, the remapped monitor what the speakers
// play), and stopping it removes its folder.
#include "tests/common/PulseDaemon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "tests/common/NeedInstalled.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using sound::SoundSystem;
using sound::StreamFormat;
using sound_testing::Recording;
using sound_testing::ToneDominates;
using testing_support::PulseDaemon;
using testing_support::PulseSources;

constexpr int kRate = PulseDaemon::kRate;

std::vector<std::int16_t> Sine(double hertz, double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            std::lround(12000 * std::sin(2 * std::numbers::pi * hertz * i / kRate)));
    return samples;
}

TEST(PulseDaemonTest, EverySourceKindIsListedAndDeliversItsSound) {
    VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.Start(PulseSources{true, {440, 1250}, true})) << daemon.Failure();
    EXPECT_EQ(daemon.Server(), std::string(std::getenv("PULSE_SERVER")));
    const std::string listed = daemon.Pactl("list short sources");
    SoundSystem system(daemon.Server());

    // The speakers play 2000 Hz for the remapped monitor; the pipe gets 3000 Hz. The speakers' tone is made
    // inside the daemon, which renders it whenever the sink asks: a stream fed from this process with a short
    // buffer falls silent whenever a busy machine makes it late, and its chopped tone no longer adds up to
    // 2000 Hz in the window that is measured.
    int status = -1;
    const std::string loaded = daemon.Pactl(
        std::string("load-module module-sine sink=") + PulseDaemon::kSink + " frequency=2000", &status);
    ASSERT_EQ(status, 0) << loaded;

    struct Case {
        std::string source;
        double hertz;
    };
    const std::initializer_list<double> all = {440, 1250, 2000, 3000};
    for (const Case& c : {Case{PulseDaemon::SineName(440), 440}, Case{PulseDaemon::SineName(1250), 1250},
                          Case{PulseDaemon::kRemappedMonitor, 2000}, Case{PulseDaemon::kPipeSource, 3000}}) {
        SCOPED_TRACE(c.source);
        EXPECT_NE(listed.find(c.source), std::string::npos) << listed;
        // The start is skipped: the monitor path loses its first 150-200 ms, and the pipe holds some silence
        // ahead of the tone.
        if (c.source == PulseDaemon::kPipeSource) daemon.PipeWrite(Sine(3000, 1.0));
        Recording recording(kRate / 4, 1, kRate / 4);
        auto capture = system.CreateCapture(c.source, StreamFormat{kRate, 1, 20}, &recording);
        ASSERT_TRUE(capture->Start());
        recording.full.Wait();
        capture->Stop();
        std::vector<double> others;
        for (double other : all)
            if (other != c.hertz) others.push_back(other);
        EXPECT_TRUE(ToneDominates(recording.Samples(), 1, kRate, c.hertz, {others[0], others[1], others[2]}));
    }

    const std::filesystem::path folder = daemon.Folder();
    daemon.Stop();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(std::getenv("PULSE_SERVER"), nullptr);
}

TEST(PulseDaemonTest, SeveralDaemonsRunSideBySide) {
    VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
    PulseDaemon first, second;
    ASSERT_TRUE(first.Start(PulseSources{false, {500}, false})) << first.Failure();
    ASSERT_TRUE(second.Start(PulseSources{false, {700}, false})) << second.Failure();
    EXPECT_NE(first.Server(), second.Server());
    EXPECT_NE(first.Pactl("list short sources").find("sine500"), std::string::npos);
    EXPECT_EQ(first.Pactl("list short sources").find("sine700"), std::string::npos);
    EXPECT_EQ(SoundSystem(second.Server()).DefaultSource(), "sine700");
}

}  // namespace

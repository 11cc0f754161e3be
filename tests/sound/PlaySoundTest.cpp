// Short sounds: a WAV file played asynchronously reaches the speakers' monitor while the call has already
// returned, a new sound or a purge stops the one playing, files that are not playable WAVs are refused, and
// under the null backend nothing plays and nothing fails.
#include "platform/audio/PlaySound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "platform/base/TextConv.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using sound::SoundSystem;
using sound::StreamFormat;
using sound::WaveData;
using sound_testing::Recording;
using sound_testing::ToneDominates;
using testing_support::PulseDaemon;
using testing_support::PulseSources;
using testing_support::TempDir;

void Put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

struct WaveShape {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    double hertz = 1500;
    double seconds = 2.0;
};

// A RIFF WAVE file whose data is a sine at a quarter of full scale (16-bit; other sizes hold zeros).
std::string Wave(const WaveShape& w) {
    std::string data;
    const std::size_t frames = static_cast<std::size_t>(w.seconds * w.rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(
            std::lround(8000 * std::sin(2 * std::numbers::pi * w.hertz * i / w.rate)));
        for (unsigned c = 0; c < w.channels; ++c) {
            if (w.bits == 16) {
                Put16(data, static_cast<std::uint16_t>(value));
            } else {
                data.append(w.bits / 8, '\0');
            }
        }
    }
    std::string out = "RIFF";
    Put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, w.tag);
    Put16(out, w.channels);
    Put32(out, w.rate);
    Put32(out, w.rate * w.channels * (w.bits / 8));
    Put16(out, w.channels * (w.bits / 8));
    Put16(out, w.bits);
    out += "data";
    Put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

std::wstring Wide(const std::filesystem::path& path) {
    return text::Utf8ToWide(path.string());
}

TEST(PlaySoundTest, AnAsynchronousWavReachesTheSpeakersAfterTheCallReturned) {
    VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.Start(PulseSources{})) << daemon.Failure();
    TempDir folder;
    const std::filesystem::path path = folder / "photo.wav";
    testing_support::WriteFileBytes(path, Wave(WaveShape{}));

    SoundSystem& system = SoundSystem::Default();
    ASSERT_FALSE(system.IsNull());
    // Half a second is kept after the monitor's lossy start.
    Recording heard(PulseDaemon::kRate / 2, 2, PulseDaemon::kRate / 4);
    auto capture = system.CreateCapture("spk.monitor", StreamFormat{PulseDaemon::kRate, 2, 20}, &heard);
    ASSERT_TRUE(capture->Start());
    ASSERT_TRUE(PlaySound(Wide(path).c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT));
    // The call came back while its two seconds of sound still play.
    EXPECT_TRUE(system.IsClipPlaying());
    heard.full.Wait();
    EXPECT_TRUE(ToneDominates(heard.Samples(), 2, PulseDaemon::kRate, 1500, {750, 3000, 440}));

    ASSERT_TRUE(PlaySound(nullptr, nullptr, 0));
    EXPECT_FALSE(system.IsClipPlaying());
    // A synchronous sound returns once it has been played.
    WaveShape shortSound;
    shortSound.seconds = 0.1;
    testing_support::WriteFileBytes(folder / "short.wav", Wave(shortSound));
    ASSERT_TRUE(PlaySound(Wide(folder / "short.wav").c_str(), nullptr, SND_FILENAME));
    EXPECT_FALSE(system.IsClipPlaying());
}

TEST(PlaySoundTest, ANewSoundReplacesThePlayingOneAndPurgeStopsIt) {
    VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
    PulseDaemon daemon;
    ASSERT_TRUE(daemon.Start(PulseSources{})) << daemon.Failure();
    TempDir folder;
    WaveShape low, high;
    low.hertz = 600;
    low.seconds = 5;
    high.hertz = 2400;
    high.seconds = 5;
    testing_support::WriteFileBytes(folder / "low.wav", Wave(low));
    testing_support::WriteFileBytes(folder / "high.wav", Wave(high));
    ASSERT_TRUE(PlaySound(Wide(folder / "low.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    ASSERT_TRUE(PlaySound(Wide(folder / "high.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    Recording heard(PulseDaemon::kRate / 2, 2, PulseDaemon::kRate / 4);
    auto capture =
        SoundSystem::Default().CreateCapture("spk.monitor", StreamFormat{PulseDaemon::kRate, 2, 20}, &heard);
    ASSERT_TRUE(capture->Start());
    heard.full.Wait();
    EXPECT_TRUE(ToneDominates(heard.Samples(), 2, PulseDaemon::kRate, 2400, {600}));
    EXPECT_TRUE(SoundSystem::Default().IsClipPlaying());
    ASSERT_TRUE(PlaySound(Wide(folder / "high.wav").c_str(), nullptr, SND_PURGE));
    EXPECT_FALSE(SoundSystem::Default().IsClipPlaying());
}

TEST(PlaySoundTest, WhatIsNotAPlayableWavIsRefused) {
    TempDir folder;
    testing_support::WriteFileBytes(folder / "text.wav", "not a sound at all");
    WaveShape twelveBits;
    twelveBits.bits = 12;
    testing_support::WriteFileBytes(folder / "odd.wav", Wave(twelveBits));
    // Nothing listens here: refusals must come from the file, not from the missing server.
    setenv("PULSE_SERVER", ("unix:" + (folder / "nothing").string()).c_str(), 1);
    for (const char* name : {"missing.wav", "text.wav", "odd.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PlaySound(Wide(folder / name).c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    }
}

TEST(PlaySoundTest, UnderTheNullBackendNothingPlaysAndNothingFails) {
    TempDir folder;
    setenv("PULSE_SERVER", ("unix:" + (folder / "nothing").string()).c_str(), 1);
    testing_support::WriteFileBytes(folder / "photo.wav", Wave(WaveShape{}));
    ASSERT_TRUE(SoundSystem::Default().IsNull());
    EXPECT_TRUE(PlaySound(Wide(folder / "photo.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_FALSE(SoundSystem::Default().IsClipPlaying());
    // Without SND_ASYNC the call waits for the end of the sound, which under the null backend is at once.
    EXPECT_TRUE(PlaySound(Wide(folder / "photo.wav").c_str(), nullptr, SND_FILENAME));
}

TEST(WaveParseTest, FormatsAndDamagedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int channels;
        std::size_t sampleBytes;
    };
    WaveShape stereo8;
    stereo8.bits = 8;
    stereo8.channels = 2;
    stereo8.seconds = 0.01;
    WaveShape mono16;
    mono16.seconds = 0.01;
    WaveShape floats = mono16;
    floats.tag = 3;
    floats.bits = 32;
    WaveShape nine = mono16;
    nine.channels = 9;
    std::string oversized = Wave(mono16);
    // A data size past the file's end: the file's end is the end of the sound.
    oversized[40] = '\xFF';
    oversized[41] = '\xFF';
    oversized[42] = '\xFF';
    oversized[43] = '\x7F';
    std::string dataFirst = Wave(mono16);
    // The format chunk renamed: data comes without a known format.
    std::memcpy(dataFirst.data() + 12, "junk", 4);
    const std::string odd = Wave(mono16) + "x";
    const std::vector<Case> cases = {
        {"8-bit stereo", Wave(stereo8), true, 2, 220 * 2},
        {"16-bit mono", Wave(mono16), true, 1, 220 * 2},
        {"float", Wave(floats), true, 1, 220 * 4},
        {"nine channels", Wave(nine), false, 0, 0},
        {"data size past the end", oversized, true, 1, 220 * 2},
        {"a trailing odd byte", odd, true, 1, 220 * 2},
        {"no format", dataFirst, false, 0, 0},
        {"cut in the header", Wave(mono16).substr(0, 30), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveData wave;
        std::string why;
        const bool ok = sound::ParseWave(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                         c.bytes.size(), wave, why);
        EXPECT_EQ(ok, c.ok) << why;
        if (!ok || !c.ok) continue;
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.samples.size(), c.sampleBytes);
    }
}

}  // namespace

// The score of a voice that reaches the scoring through the microphone's chain, as the module runs it: a
// singer holds the notes' pitch through a whole song (a plain held tone, and a voice-like one with harmonics,
// vibrato and a swaying level) while software mixing runs with the settings a new user has (noise
// suppression on). The score must be the one the same voice earns fed straight to the scorer: the noise
// suppression learns a held voice as the room's noise within a second or two and would otherwise wipe it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "modules/SoundModule/PitchFile.h"
#include "modules/SoundModule/SongScorer.h"
#include "modules/SoundModule/VoiceChain.h"

namespace {

using soundmodule::SongScorer;
using soundmodule::VoiceChain;

constexpr int kRate = 44100;
constexpr int kQuantum = kRate / 100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNotePitch = 60;

// Three rows of three one-second notes on one pitch, half a second between the rows, after two seconds of
// introduction (the shape of the library's scoring songs in the journeys).
std::unique_ptr<soundmodule::PitchData> MakeSong() {
    std::vector<soundmodule::PitchRowSpec> rows;
    for (int r = 0; r < 3; ++r) {
        const std::uint32_t start = 2000 + static_cast<std::uint32_t>(r) * 3500;
        soundmodule::PitchRowSpec row{start, start + 3000, {}, {}};
        for (std::uint32_t n = 0; n < 3; ++n) {
            row.notes.push_back({start + n * 1000, start + n * 1000 + 1000, kNotePitch});
            row.words.push_back({start + n * 1000, start + n * 1000 + 1000, "la"});
        }
        rows.push_back(row);
    }
    soundmodule::PitchParseError error;
    auto data = soundmodule::ParsePitchText(soundmodule::WritePitchText(rows), error);
    EXPECT_TRUE(data) << error.reason;
    return data;
}

// The singer's sample at a frame, in -1..1; the singer never stops, also between the rows.
using Voice = std::function<float(std::int64_t frame)>;

Voice HeldTone() {
    const double hz = 440.0 * std::pow(2.0, (kNotePitch - 69.0) / 12.0);
    return [hz](std::int64_t frame) {
        return static_cast<float>(0.15 * std::sin(2 * kPi * hz * static_cast<double>(frame) / kRate));
    };
}

// Four partials, a 5 Hz vibrato of +/-15 cents, the level swaying by +/-4 dB at 0.7 Hz and breath 35 dB
// below the voice.
Voice VoiceLike() {
    auto phase = std::make_shared<double>(0.0);
    auto random = std::make_shared<std::mt19937>(5);
    return [phase, random](std::int64_t frame) {
        const double t = static_cast<double>(frame) / kRate;
        const double vibrato = 0.15 * std::sin(2 * kPi * 5.0 * t);
        *phase += 2 * kPi * 440.0 * std::pow(2.0, (kNotePitch + vibrato - 69.0) / 12.0) / kRate;
        const double p = *phase;
        const double level = 0.2 * std::pow(10.0, 4.0 * std::sin(2 * kPi * 0.7 * t) / 20.0);
        std::normal_distribution<double> breath(0.0, 0.2 * std::pow(10.0, -35.0 / 20.0));
        const double v =
            level * (std::sin(p) + 0.5 * std::sin(2 * p) + 0.3 * std::sin(3 * p) + 0.2 * std::sin(4 * p)) +
            breath(*random);
        return static_cast<float>(v);
    };
}

struct Totals final : soundmodule::IGradeSink {
    void OnLine(const LineGradeRecord&) override {}
    void OnSong(const SongGradeRecord& record) override { songs.push_back(record); }
    std::vector<SongGradeRecord> songs;
};

// Hands what the chain's tap hears to a scorer, with the song position of the block's first sample.
class ScoringTap final : public soundmodule::IVoiceTap {
public:
    explicit ScoringTap(SongScorer& scorer) : m_scorer(scorer) {}
    void OnVoice(const float* samples, int frames) override { m_scorer.Feed(samples, frames, songMs); }
    double songMs = 0;

private:
    SongScorer& m_scorer;
};

// The song's total, 0..1000, for the voice sung through the whole song and a second after it: straight into
// the scorer (no chain), or through a chain with effects on and these settings, as the capture's stereo
// 16-bit quanta reach it.
struct Setting {
    const char* name;
    float value;
};

float Score(const SongGradeData& song, const Voice& voice, const std::vector<Setting>* settings) {
    SongScorer scorer(song, kRate, 0);
    Totals totals;
    VoiceChain chain(kRate, kQuantum);
    ScoringTap tap(scorer);
    if (settings) {
        chain.EnableEffects(true);
        for (const Setting& s : *settings) EXPECT_EQ(chain.SetParameter(s.name, s.value), 0) << s.name;
        chain.SetPitchTap(&tap);
    }
    std::vector<float> mono(kQuantum);
    std::vector<std::int16_t> captured(static_cast<std::size_t>(kQuantum) * 2);
    std::int64_t frame = 0;
    for (int q = 0; frame * 1000.0 / kRate < song.lastEnd + 1000.0; ++q) {
        const double blockMs = frame * 1000.0 / kRate;
        for (int i = 0; i < kQuantum; ++i, ++frame) {
            mono[static_cast<std::size_t>(i)] = voice(frame);
            const float scaled = std::round(mono[static_cast<std::size_t>(i)] * 32767.0f);
            captured[2 * static_cast<std::size_t>(i)] = captured[2 * static_cast<std::size_t>(i) + 1] =
                static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
        if (settings) {
            tap.songMs = blockMs;
            chain.Process(captured.data(), kQuantum, 2);
        } else {
            scorer.Feed(mono.data(), kQuantum, blockMs);
        }
        if (q % 4 == 3) scorer.Report(frame * 1000.0 / kRate, totals);
    }
    scorer.Flush(frame * 1000.0 / kRate, totals);
    chain.SetPitchTap(nullptr);
    EXPECT_EQ(totals.songs.size(), 1u);
    return totals.songs.empty() ? -1.0f : totals.songs.front().total;
}

TEST(ScoredVoiceTest, AHeldVoiceScoresAsSungWithTheNewUsersSoftwareMixing) {
    const auto data = MakeSong();
    ASSERT_TRUE(data);
    // What the render panel sends when software mixing starts with the stored defaults: noise suppression,
    // reverb and echo on, the exciter and compressor at their neutral values.
    const std::vector<Setting> defaults = {
        {"LINE_enableNS", 1},           {"LINE_enableReverb", 1},        {"LINE_BBE_lowIndex", 3},
        {"LINE_BBE_highIndex", 2},      {"LINE_Delay_interTime", 0.17f}, {"LINE_EQ_presetStyle", 0},
        {"LINE_Compressor_output", -2}, {"LINE_Compressor_ratio", 4},
    };
    const std::vector<Setting> suppressionOff = {{"LINE_enableNS", 0}};
    struct Case {
        const char* name;
        Voice (*make)();
    };
    const Case cases[] = {{"a held tone", HeldTone}, {"a voice-like tone", VoiceLike}};
    for (const Case& c : cases) {
        const float clean = Score(data->Data(), c.make(), nullptr);
        EXPECT_GE(clean, 800.0f) << c.name << ": the voice itself scores low";
        for (const auto* settings : {&defaults, &suppressionOff}) {
            const float scored = Score(data->Data(), c.make(), settings);
            EXPECT_NEAR(scored, clean, 30.0f)
                << c.name << (settings == &defaults ? ", the default settings" : ", noise suppression off");
        }
    }
}

}  // namespace

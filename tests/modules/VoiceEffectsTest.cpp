// The voice effects driven offline with generated signals at the module's rate; each effect's measured curve
// or impulse response is saved as CSV under the build folder for review.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "modules/SoundModule/Biquad.h"
#include "modules/SoundModule/Published.h"
#include "modules/SoundModule/VoiceCompressor.h"
#include "modules/SoundModule/VoiceEcho.h"
#include "modules/SoundModule/VoiceEqualizer.h"
#include "modules/SoundModule/VoiceExciter.h"
#include "modules/SoundModule/VoiceNoiseSuppressor.h"
#include "modules/SoundModule/VoiceParameters.h"
#include "tests/common/BuildPaths.h"

namespace {

using namespace soundmodule;

constexpr int kRate = 44100;
// The mix's quantum: the effects see the voice in 10 ms blocks.
constexpr int kBlock = kRate / 100;

std::vector<float> Sine(double frequency, double peak, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
    }
    return out;
}

// A sung vowel's stand-in: a 220 Hz tone with its overtones falling by 1/k up to 4 kHz.
std::vector<float> VoiceLikeTone(double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate), 0.0f);
    for (int k = 1; 220.0 * k < 4000.0; ++k) {
        const std::vector<float> partial = Sine(220.0 * k, 0.3 / k, seconds);
        for (size_t i = 0; i < out.size(); ++i) out[i] += partial[i];
    }
    return out;
}

std::vector<float> WhiteNoise(double rms, double seconds, unsigned seed) {
    std::mt19937 random(seed);
    const double edge = rms * std::sqrt(3.0);
    std::uniform_real_distribution<double> uniform(-edge, edge);
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    for (float& sample : out) sample = static_cast<float>(uniform(random));
    return out;
}

template <typename Effect>
std::vector<float> RunBlocks(Effect& effect, std::vector<float> samples) {
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        const int count = static_cast<int>(std::min<size_t>(kBlock, samples.size() - at));
        effect.Process(samples.data() + at, count);
    }
    return samples;
}

// RMS of the last part of a signal (from the share given), where filters have settled.
double TailRms(const std::vector<float>& samples, double from = 0.5) {
    const size_t first = static_cast<size_t>(samples.size() * from);
    double sum = 0.0;
    for (size_t i = first; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(samples.size() - first));
}

double TailPeak(const std::vector<float>& samples, double from = 0.5) {
    double peak = 0.0;
    for (size_t i = static_cast<size_t>(samples.size() * from); i < samples.size(); ++i) {
        peak = std::max(peak, double(std::fabs(samples[i])));
    }
    return peak;
}

// The amplitude of one frequency in the last part of a signal (Goertzel).
double ToneAmplitude(const std::vector<float>& samples, double frequency, double from = 0.5) {
    const size_t first = static_cast<size_t>(samples.size() * from);
    const double w = 2.0 * std::numbers::pi * frequency / kRate;
    double re = 0.0, im = 0.0;
    for (size_t i = first; i < samples.size(); ++i) {
        re += samples[i] * std::cos(w * i);
        im += samples[i] * std::sin(w * i);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(samples.size() - first);
}

double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The gain in dB that the effect gives a sine of the frequency and peak.
template <typename Effect>
double SineGainDb(Effect& effect, double frequency, double peak = 0.25, double seconds = 1.0) {
    const std::vector<float> in = Sine(frequency, peak, seconds);
    return Db(TailRms(RunBlocks(effect, in)) / TailRms(in));
}

std::vector<float> HighBand(const std::vector<float>& samples, double from) {
    const BiquadCoeffs highPass = BiquadCoeffs::HighPass(kRate, from, 0.7071);
    BiquadState first, second;
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = second.Run(highPass, first.Run(highPass, samples[i]));
    return out;
}

class CsvFile {
public:
    CsvFile(const std::string& name, const std::string& header) {
        std::filesystem::create_directories(testing_support::BuildOutputDir("voice-effects"));
        m_out.open(std::string(testing_support::BuildOutputDir("voice-effects")) + "/" + name);
        m_out << header << '\n';
    }
    template <typename... Values>
    void Row(const Values&... values) {
        const char* separator = "";
        ((m_out << separator << values, separator = ","), ...);
        m_out << '\n';
    }

private:
    std::ofstream m_out;
};

TEST(VoiceEffectsTest, EqualizerBandsAndPresets) {
    struct Case {
        const char* name;
        std::function<void(VoiceEqualizer&)> setup;
        double frequency;
        double expectedDb;
        double toleranceDb;
    };
    const Case cases[] = {
        {"band 4 +10 dB at 1 kHz", [](VoiceEqualizer& eq) { ASSERT_TRUE(eq.SetBandGain(4, 10.0f)); }, 1000.0,
         10.0, 1.0},
        {"band 4 +10 dB at 60 Hz", [](VoiceEqualizer& eq) { ASSERT_TRUE(eq.SetBandGain(4, 10.0f)); }, 60.0,
         0.0, 0.5},
        {"band 9 -10 dB at 16 kHz", [](VoiceEqualizer& eq) { ASSERT_TRUE(eq.SetBandGain(9, -10.0f)); },
         16000.0, -10.0, 1.0},
        {"preset 3 at 60 Hz", [](VoiceEqualizer& eq) { ASSERT_TRUE(eq.SetPreset(3)); }, 60.0, 7.7, 1.5},
        {"preset 3 then preset 0 keeps the gains",
         [](VoiceEqualizer& eq) { ASSERT_TRUE(eq.SetPreset(3) && eq.SetPreset(0)); }, 60.0, 7.7, 1.5},
        {"refused gains change nothing",
         [](VoiceEqualizer& eq) {
             ASSERT_TRUE(eq.SetBandGain(4, 5.0f));
             EXPECT_FALSE(eq.SetBandGain(4, 10.5f));
             EXPECT_FALSE(eq.SetBandGain(4, NAN));
             EXPECT_FALSE(eq.SetBandGain(4, -INFINITY));
             EXPECT_FALSE(eq.SetBandGain(10, 1.0f));
             EXPECT_FALSE(eq.SetPreset(7));
             EXPECT_FALSE(eq.SetPreset(-1));
         },
         1000.0, 5.0, 1.0},
        {"flat passes the voice", [](VoiceEqualizer&) {}, 1000.0, 0.0, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceEqualizer eq(kRate);
        c.setup(eq);
        EXPECT_NEAR(SineGainDb(eq, c.frequency), c.expectedDb, c.toleranceDb);
    }

    CsvFile csv("equalizer-curve.csv", "frequency_hz,band4_plus10_db,preset1_db,preset3_db,preset6_db");
    for (double f = 40.0; f < 20000.0; f *= std::pow(2.0, 1.0 / 6.0)) {
        VoiceEqualizer band4(kRate), preset1(kRate), preset3(kRate), preset6(kRate);
        ASSERT_TRUE(band4.SetBandGain(4, 10.0f) && preset1.SetPreset(1) && preset3.SetPreset(3) &&
                    preset6.SetPreset(6));
        csv.Row(f, SineGainDb(band4, f, 0.25, 0.5), SineGainDb(preset1, f, 0.25, 0.5),
                SineGainDb(preset3, f, 0.25, 0.5), SineGainDb(preset6, f, 0.25, 0.5));
    }
}

TEST(VoiceEffectsTest, ExciterBassAndHarmonics) {
    struct Case {
        const char* name;
        float low;
        float high;
        double bassDb;  // the gain at 80 Hz
        double bassTolerance;
        double highBandDb;   // the least rise of the voice-like tone's energy above 4 kHz
        double highBandMax;  // and the most
    };
    const Case cases[] = {
        {"0/0 leaves the voice", 0.0f, 0.0f, 0.0, 0.1, -0.1, 0.1},
        {"low 5", 5.0f, 0.0f, 7.5, 1.0, -1.0, 1.0},
        {"low 2", 2.0f, 0.0f, 3.0, 1.0, -1.0, 1.0},
        {"high 5", 0.0f, 5.0f, 0.0, 0.1, 3.0, 20.0},
        {"high 1 adds less", 0.0f, 1.0f, 0.0, 0.1, 0.3, 3.0},
    };
    const std::vector<float> voice = VoiceLikeTone(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceExciter bass(kRate), harmonics(kRate);
        ASSERT_TRUE(bass.SetLowIndex(c.low) && bass.SetHighIndex(c.high));
        ASSERT_TRUE(harmonics.SetLowIndex(c.low) && harmonics.SetHighIndex(c.high));
        EXPECT_NEAR(SineGainDb(bass, 80.0), c.bassDb, c.bassTolerance);
        const double rise =
            Db(TailRms(HighBand(RunBlocks(harmonics, voice), 4000.0)) / TailRms(HighBand(voice, 4000.0)));
        EXPECT_GE(rise, c.highBandDb);
        EXPECT_LE(rise, c.highBandMax);
    }

    VoiceExciter exciter(kRate);
    ASSERT_TRUE(exciter.SetLowIndex(3.0f));
    for (float refused : {-1.0f, 6.0f, 2.5f, NAN, INFINITY}) {
        EXPECT_FALSE(exciter.SetLowIndex(refused)) << refused;
        EXPECT_FALSE(exciter.SetHighIndex(refused)) << refused;
    }
    EXPECT_NEAR(SineGainDb(exciter, 80.0), 4.5, 1.0);

    CsvFile csv("exciter-curve.csv", "frequency_hz,low5_db,low3_db");
    for (double f = 30.0; f < 2000.0; f *= std::pow(2.0, 1.0 / 6.0)) {
        VoiceExciter low5(kRate), low3(kRate);
        ASSERT_TRUE(low5.SetLowIndex(5.0f) && low3.SetLowIndex(3.0f));
        csv.Row(f, SineGainDb(low5, f, 0.25, 0.5), SineGainDb(low3, f, 0.25, 0.5));
    }
}

TEST(VoiceEffectsTest, CompressorAboveAndBelowTheThreshold) {
    struct Case {
        float threshold;
        float ratio;
        double inDb;
        double outDb;
        double tolerance;
    };
    const Case cases[] = {
        {-20.0f, 4.0f, -6.0, -16.5, 1.0}, {-20.0f, 4.0f, -30.0, -30.0, 0.5}, {-20.0f, 2.0f, -6.0, -13.0, 1.0},
        {-10.0f, 11.0f, 0.0, -9.1, 1.0},  {0.0f, 4.0f, -6.0, -6.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "threshold " << c.threshold << " ratio " << c.ratio << " in " << c.inDb);
        VoiceCompressor compressor(kRate);
        ASSERT_TRUE(compressor.SetThreshold(c.threshold) && compressor.SetRatio(c.ratio));
        const std::vector<float> out =
            RunBlocks(compressor, Sine(1000.0, std::pow(10.0, c.inDb / 20.0), 1.0));
        EXPECT_NEAR(Db(TailPeak(out)), c.outDb, c.tolerance);
    }

    VoiceCompressor compressor(kRate);
    ASSERT_TRUE(compressor.SetThreshold(-20.0f) && compressor.SetRatio(4.0f));
    for (float refused : {0.5f, -20.5f, NAN}) EXPECT_FALSE(compressor.SetThreshold(refused)) << refused;
    for (float refused : {1.5f, 11.5f, INFINITY, NAN}) EXPECT_FALSE(compressor.SetRatio(refused)) << refused;
    EXPECT_NEAR(Db(TailPeak(RunBlocks(compressor, Sine(1000.0, 0.5, 1.0)))), -16.5, 1.0);

    CsvFile csv("compressor-curve.csv", "input_dbfs,output_dbfs_threshold_m20_ratio_4");
    for (double in = -40.0; in <= 0.0; in += 2.0) {
        VoiceCompressor curve(kRate);
        ASSERT_TRUE(curve.SetThreshold(-20.0f) && curve.SetRatio(4.0f));
        csv.Row(in, Db(TailPeak(RunBlocks(curve, Sine(1000.0, std::pow(10.0, in / 20.0), 0.5)))));
    }
}

TEST(VoiceEffectsTest, EchoRepeatsFallSixtyDecibelsOverTheLength) {
    struct Case {
        float interval;
        float length;
    };
    const Case cases[] = {{0.25f, 2.0f}, {0.10f, 0.5f}, {0.50f, 3.0f}, {0.17f, 1.7f}, {0.10f, 3.0f}};
    CsvFile csv("echo-impulse.csv", "interval_s,length_s,repeat,time_s,level_db");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " length " << c.length);
        VoiceEcho echo(kRate);
        ASSERT_TRUE(echo.SetInterval(c.interval) && echo.SetLength(c.length));
        std::vector<float> impulse(static_cast<size_t>((c.length + 0.6) * kRate), 0.0f);
        impulse[0] = 1.0f;
        const std::vector<float> out = RunBlocks(echo, impulse);
        EXPECT_EQ(out[0], 1.0f);

        // Each repeat is the loudest sample within half an interval of where it is due.
        const int repeats = static_cast<int>(std::lround(c.length / c.interval));
        const int half = static_cast<int>(c.interval * kRate / 2);
        double lastDb = 0.0;
        for (int k = 1; k <= repeats; ++k) {
            const int due = static_cast<int>(std::lround(k * c.interval * kRate));
            int at = due - half;
            for (int i = due - half; i < due + half; ++i) {
                if (std::fabs(out[i]) > std::fabs(out[at])) at = i;
            }
            EXPECT_NEAR(at, due, kRate / 1000) << "repeat " << k;
            lastDb = Db(std::fabs(out[at]));
            csv.Row(c.interval, c.length, k, double(at) / kRate, lastDb);
        }
        // The repeat at the echo's length.
        EXPECT_NEAR(lastDb, -60.0, 3.0);
    }

    VoiceEcho echo(kRate);
    ASSERT_TRUE(echo.SetInterval(0.2f));
    for (float refused : {0.09f, 0.51f, NAN}) EXPECT_FALSE(echo.SetInterval(refused)) << refused;
    for (float refused : {0.09f, 3.01f, INFINITY}) EXPECT_FALSE(echo.SetLength(refused)) << refused;
    EXPECT_EQ(echo.DelaySamples(), static_cast<int>(0.2 * kRate));
}

TEST(VoiceEffectsTest, NoiseSuppressionLowersNoiseAndKeepsATone) {
    constexpr double kNoiseRms = 0.0316;  // -30 dBFS
    const std::vector<float> noise = WhiteNoise(kNoiseRms, 4.0, 7);
    // The tone comes and goes like sung syllables (a steady tone would be learnt as noise).
    std::vector<float> toneAndNoise = Sine(1000.0, 0.25, 4.0);
    for (size_t i = 0; i < toneAndNoise.size(); ++i) {
        if ((i / (kRate / 4)) % 2 == 1) toneAndNoise[i] = 0.0f;
        toneAndNoise[i] += noise[i];
    }

    struct Case {
        const char* name;
        bool enabled;
        const std::vector<float>& in;
        double noiseDropAtLeast;  // dB, over the whole signal
        double toneToleranceDb;
    };
    const Case cases[] = {
        {"noise alone", true, noise, 10.0, -1.0},
        {"tone beside the noise", true, toneAndNoise, -3.0, 3.0},
    };
    CsvFile csv("noise-suppression.csv", "case,input_rms_db,output_rms_db,tone_in_db,tone_out_db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceNoiseSuppressor suppressor(kRate);
        ASSERT_TRUE(suppressor.SetEnabled(c.enabled ? 1.0f : 0.0f));
        // Compared with the input in step: the suppressor holds the voice back by one frame.
        std::vector<float> out = RunBlocks(suppressor, c.in);
        out.erase(out.begin(), out.begin() + VoiceNoiseSuppressor::kFrame);
        out.resize(c.in.size(), 0.0f);
        const double drop = Db(TailRms(c.in) / TailRms(out));
        EXPECT_GE(drop, c.noiseDropAtLeast);
        const double toneIn = Db(ToneAmplitude(c.in, 1000.0));
        const double toneOut = Db(ToneAmplitude(out, 1000.0));
        if (c.toneToleranceDb > 0) {
            EXPECT_NEAR(toneOut, toneIn, c.toneToleranceDb);
        }
        csv.Row(c.name, Db(TailRms(c.in)), Db(TailRms(out)), toneIn, toneOut);
    }

    // Off: the voice passes untouched, at once.
    VoiceNoiseSuppressor off(kRate);
    for (float refused : {0.5f, 2.0f, -1.0f, NAN}) EXPECT_FALSE(off.SetEnabled(refused)) << refused;
    EXPECT_FALSE(off.Enabled());
    EXPECT_EQ(RunBlocks(off, toneAndNoise), toneAndNoise);

    // Switched off in the middle of a loud voice and on again over silence: nothing held from before is
    // heard.
    VoiceNoiseSuppressor toggled(kRate);
    ASSERT_TRUE(toggled.SetEnabled(1.0f));
    RunBlocks(toggled, Sine(1000.0, 0.5, 0.5));
    ASSERT_TRUE(toggled.SetEnabled(0.0f));
    RunBlocks(toggled, std::vector<float>(kRate / 10, 0.0f));
    ASSERT_TRUE(toggled.SetEnabled(1.0f));
    EXPECT_LT(TailPeak(RunBlocks(toggled, std::vector<float>(kRate / 10, 0.0f)), 0.0), 1e-3);
}

// A singer who holds a note in a quiet room: the preprocessor would take the note for the room's steady
// noise within a second and pull it down by up to 30 dB. The note keeps its level (a pure held tone, and a
// voice with overtones, vibrato and a swaying level); once the singer stops, the room's noise is pulled down
// again within a second.
TEST(VoiceEffectsTest, AHeldNoteKeepsItsLevelAndTheRoomIsStillSuppressedAfterIt) {
    constexpr double kNoiseRms = 0.00316;  // -50 dBFS
    constexpr double kQuietSeconds = 1.0, kHeldSeconds = 8.0, kAfterSeconds = 3.0;
    const auto voiceLike = [](std::size_t i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = 0.15 * std::sin(2.0 * std::numbers::pi * 5.0 * t);
        const double hz = 261.63 * std::pow(2.0, vibrato / 12.0);
        const double level = 0.2 * std::pow(10.0, 4.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t) / 20.0);
        // The phase of a slowly moving frequency, close enough over these seconds for a level measure.
        const double p = 2.0 * std::numbers::pi * hz * t;
        return level * (std::sin(p) + 0.5 * std::sin(2 * p) + 0.3 * std::sin(3 * p) + 0.2 * std::sin(4 * p));
    };
    const struct {
        const char* name;
        std::function<double(std::size_t)> voice;
    } cases[] = {
        {"a held tone",
         [](std::size_t i) { return 0.275 * std::sin(2.0 * std::numbers::pi * 261.63 * i / kRate); }},
        {"a held voice", voiceLike},
    };
    const std::size_t quiet = static_cast<std::size_t>(kQuietSeconds * kRate);
    const std::size_t held = static_cast<std::size_t>(kHeldSeconds * kRate);
    const std::vector<float> noise = WhiteNoise(kNoiseRms, kQuietSeconds + kHeldSeconds + kAfterSeconds, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> in = noise;
        for (std::size_t i = quiet; i < quiet + held; ++i) in[i] += static_cast<float>(c.voice(i - quiet));
        VoiceNoiseSuppressor suppressor(kRate);
        ASSERT_TRUE(suppressor.SetEnabled(1.0f));
        std::vector<float> out = RunBlocks(suppressor, in);
        out.erase(out.begin(), out.begin() + VoiceNoiseSuppressor::kFrame);
        out.resize(in.size(), 0.0f);
        const auto rms = [](const std::vector<float>& v, std::size_t from, std::size_t to) {
            double sum = 0.0;
            for (std::size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
            return std::sqrt(sum / static_cast<double>(to - from));
        };
        // Each second of the held note, from the second second on.
        for (std::size_t second = 1; second < static_cast<std::size_t>(kHeldSeconds); ++second) {
            const std::size_t from = quiet + second * kRate, to = from + kRate;
            EXPECT_NEAR(Db(rms(out, from, to) / rms(in, from, to)), 0.0, 1.0) << "second " << second;
        }
        // The room after the note, from its second second on.
        const std::size_t after = quiet + held + kRate;
        EXPECT_GE(Db(rms(in, after, in.size()) / rms(out, after, in.size())), 10.0)
            << "the room after the note";
    }
}

TEST(VoiceEffectsTest, ParametersAreCheckedByNameAndValue) {
    struct Case {
        const char* name;
        float value;
        VoiceParameters::Result result;
    };
    const Case cases[] = {
        {"LINE_enableNS", 1.0f, VoiceParameters::kApplied},
        {"LINE_enableNS", 0.5f, VoiceParameters::kRefusedValue},
        {"LINE_EQ_bandGain0", -10.0f, VoiceParameters::kApplied},
        {"LINE_EQ_bandGain9", 10.0f, VoiceParameters::kApplied},
        {"LINE_EQ_bandGain4", 10.5f, VoiceParameters::kRefusedValue},
        {"LINE_EQ_bandGain4", NAN, VoiceParameters::kRefusedValue},
        {"LINE_EQ_bandGain10", 1.0f, VoiceParameters::kUnknownName},
        {"LINE_EQ_bandGain", 1.0f, VoiceParameters::kUnknownName},
        {"LINE_EQ_presetStyle", 6.0f, VoiceParameters::kApplied},
        {"LINE_EQ_presetStyle", 0.0f, VoiceParameters::kApplied},
        {"LINE_EQ_presetStyle", 2.5f, VoiceParameters::kRefusedValue},
        {"LINE_EQ_presetStyle", 7.0f, VoiceParameters::kRefusedValue},
        {"LINE_BBE_lowIndex", 5.0f, VoiceParameters::kApplied},
        {"LINE_BBE_highIndex", 5.5f, VoiceParameters::kRefusedValue},
        {"LINE_Compressor_output", -20.0f, VoiceParameters::kApplied},
        {"LINE_Compressor_output", 1.0f, VoiceParameters::kRefusedValue},
        {"LINE_Compressor_ratio", 11.0f, VoiceParameters::kApplied},
        {"LINE_Compressor_ratio", 1.0f, VoiceParameters::kRefusedValue},
        {"LINE_Delay_interTime", 0.5f, VoiceParameters::kApplied},
        {"LINE_Delay_interTime", 0.05f, VoiceParameters::kRefusedValue},
        {"LINE_Delay_totalTime", 3.0f, VoiceParameters::kApplied},
        {"LINE_Delay_totalTime", INFINITY, VoiceParameters::kRefusedValue},
        // The reverb's names belong to another part; unknown here.
        {"LINE_dryVolume", 100.0f, VoiceParameters::kUnknownName},
        {"LINE_enablens", 1.0f, VoiceParameters::kUnknownName},
        {nullptr, 1.0f, VoiceParameters::kUnknownName},
    };
    for (const Case& c : cases) {
        VoiceParameters parameters(kRate);
        EXPECT_EQ(parameters.Set(c.name, c.value), c.result) << (c.name ? c.name : "null") << " " << c.value;
    }

    // A preset loads its gains; refused values leave every setting as it was.
    VoiceParameters parameters(kRate);
    ASSERT_EQ(parameters.Set("LINE_EQ_presetStyle", 3.0f), VoiceParameters::kApplied);
    ASSERT_EQ(parameters.Set("LINE_Delay_interTime", 0.25f), VoiceParameters::kApplied);
    ASSERT_EQ(parameters.Set("LINE_enableNS", 1.0f), VoiceParameters::kApplied);
    EXPECT_NE(parameters.Set("LINE_EQ_bandGain0", 10.5f), VoiceParameters::kApplied);
    EXPECT_NE(parameters.Set("LINE_EQ_presetStyle", 9.0f), VoiceParameters::kApplied);
    EXPECT_NE(parameters.Set("LINE_Delay_interTime", NAN), VoiceParameters::kApplied);
    EXPECT_NE(parameters.Set("LINE_enableNS", 2.0f), VoiceParameters::kApplied);
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        EXPECT_EQ(parameters.Equalizer().BandGain(band), eqpresets::PresetGains(3)[band]) << band;
    }
    EXPECT_EQ(parameters.Echo().DelaySamples(), static_cast<int>(0.25 * kRate));
    EXPECT_TRUE(parameters.NoiseSuppression());
}

// The hand-over to the audio thread: a reader running beside the publisher sees only whole values, never an
// older one after a newer, and the last one in the end.
TEST(VoiceEffectsTest, PublishedValuesArriveWholeAndInOrder) {
    struct Pair {
        long first = 0;
        long second = 0;
    };
    constexpr long kCount = 200000;
    Published<Pair> published;
    std::atomic<bool> done{false};
    long torn = 0;
    long backwards = 0;
    long last = 0;
    std::thread reader([&] {
        for (;;) {
            const bool finished = done.load();
            const Pair& value = published.Current();
            if (value.first != value.second) ++torn;
            if (value.first < last) ++backwards;
            last = value.first;
            if (finished) break;
        }
    });
    for (long i = 1; i <= kCount; ++i) published.Publish(Pair{i, i});
    done.store(true);
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(last, kCount);
}

}  // namespace

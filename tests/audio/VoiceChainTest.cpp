// The microphone's path without a device: the reverb's rooms in both algorithms (their decay measured by
// Schroeder integration of what the stage puts out for an impulse), the convolution against a direct one, the
// dry and wet gains, the cross-fade to a new room, the parameter checks, the bypasses and the pitch tap, and
// an audio-thread call that allocates nothing. Each room's measured response is saved as a CSV file under
// the build folder for review.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "interfaces/EqualizerPresets.h"
#include "modules/SoundModule/Reverb.h"
#include "modules/SoundModule/VoiceChain.h"
#include "modules/SoundModule/VoiceParameters.h"
#include "tests/common/BuildPaths.h"

// Counts the allocations the current thread makes while it is counting.
namespace {
thread_local bool countingAllocations = false;
std::atomic<int> allocationsSeen{0};
}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXA_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXA_TEST_SANITIZER_ALLOCATOR 1
#endif

#ifdef VEXA_TEST_SANITIZER_ALLOCATOR
// A sanitizer's allocator tells a hook of every allocation, by new or by malloc (clang links its own new and
// delete into the program, so they cannot be replaced there).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*,
                                                                            std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnAllocate(const volatile void*, std::size_t) {
    if (countingAllocations) allocationsSeen.fetch_add(1);
}
void OnFree(const volatile void*) {}
[[maybe_unused]] const int allocationHooks = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
}  // namespace
#else
// Not inlined, so that the compiler sees neither side of the pair it would call mismatched.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (countingAllocations) allocationsSeen.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

#endif

namespace {

using soundmodule::ConvolutionReverb;
using soundmodule::ReverbAlgorithm;
using soundmodule::ReverbRoom;
using soundmodule::VoiceChain;

constexpr int kRate = 44100;
constexpr int kQuantum = 441;

const char* RoomName(ReverbRoom room) {
    switch (room) {
        case ReverbRoom::Ktv:
            return "KTV";
        case ReverbRoom::Hifi:
            return "HIFI";
        case ReverbRoom::Cd:
            return "CD";
    }
    return "?";
}

const char* AlgorithmName(ReverbAlgorithm algorithm) {
    return algorithm == ReverbAlgorithm::Quality ? "quality" : "speed";
}

// Schroeder's backward integration, a straight line fitted between -5 and -25 dB and extended to -60 dB: the
// reverberation time in seconds, 0 when the response never falls that far.
double MeasureRt60(const std::vector<float>& response, int rate) {
    std::vector<double> remaining(response.size() + 1, 0.0);
    for (std::size_t i = response.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + static_cast<double>(response[i]) * response[i];
    if (remaining[0] <= 0) return 0;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < response.size(); ++i) {
        const double level = 10.0 * std::log10(remaining[i] / remaining[0]);
        if (level > -5.0) continue;
        if (level < -25.0) {
            const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
            return n >= 2 && slope < 0 ? -60.0 / slope / rate : 0;
        }
        n += 1;
        sx += static_cast<double>(i);
        sy += level;
        sxx += static_cast<double>(i) * i;
        sxy += static_cast<double>(i) * level;
    }
    return 0;
}

double Db(double amplitude) {
    return 20.0 * std::log10(std::max(std::fabs(amplitude), 1e-12));
}

void SaveCsv(const std::string& name, const std::vector<float>& response) {
    const std::filesystem::path folder = testing_support::BuildOutputDir("voice-curves");
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name);
    out << "seconds,level\n";
    for (std::size_t i = 0; i < response.size(); ++i)
        out << static_cast<double>(i) / kRate << ',' << response[i] << '\n';
}

// What the chain makes of an impulse at full scale, in quanta as the mix passes them.
std::vector<float> ImpulseThrough(VoiceChain& chain, int frames) {
    std::vector<float> signal(static_cast<std::size_t>(frames), 0.0f);
    signal[0] = 1.0f;
    for (int at = 0; at < frames; at += kQuantum)
        chain.ProcessMono(signal.data() + at, std::min(kQuantum, frames - at));
    return signal;
}

// A chain with effects on and the given room and algorithm, its gains settled by one silent quantum.
struct ChainCase {
    ReverbRoom room;
    ReverbAlgorithm algorithm;
};

void Configure(VoiceChain& chain, const ChainCase& c) {
    chain.EnableEffects(true);
    // The echo runs with the reverb; these cases measure the room alone, so its repeats are put out of
    // hearing: the first, half a second on, lies 300 dB down.
    ASSERT_EQ(chain.SetParameter("LINE_Delay_interTime", 0.5f), 0);
    ASSERT_EQ(chain.SetParameter("LINE_Delay_totalTime", 0.1f), 0);
    ASSERT_EQ(chain.SetStringParameter("LINE_reverbIRSelect", RoomName(c.room)), 0);
    ASSERT_EQ(chain.SetParameter("LINE_reverbType", c.algorithm == ReverbAlgorithm::Quality ? 1.0f : 0.0f),
              0);
}

void Settle(VoiceChain& chain) {
    // One cross-fade and one gain ramp: a few silent quanta.
    std::vector<float> silence(kQuantum, 0.0f);
    for (int i = 0; i < 3; ++i) chain.ProcessMono(silence.data(), kQuantum);
}

TEST(ReverbTest, EachRoomDecaysInItsReverberationTimeInBothAlgorithms) {
    for (ReverbAlgorithm algorithm : {ReverbAlgorithm::Quality, ReverbAlgorithm::Speed}) {
        for (ReverbRoom room : {ReverbRoom::Ktv, ReverbRoom::Hifi, ReverbRoom::Cd}) {
            SCOPED_TRACE(std::string(RoomName(room)) + " " + AlgorithmName(algorithm));
            VoiceChain chain(kRate, kQuantum);
            Configure(chain, {room, algorithm});
            // Wet alone: the direct sound would only add one sample at the start.
            ASSERT_EQ(chain.SetParameter("LINE_dryVolume", 0), 0);
            ASSERT_EQ(chain.SetParameter("LINE_reverbVolume", 100), 0);
            ASSERT_EQ(chain.SetParameter("LINE_Reverb_dryDB", -50), 0);
            ASSERT_EQ(chain.SetParameter("LINE_Reverb_wetDB", 0), 0);
            Settle(chain);
            const float rt60 = soundmodule::RoomRt60(room);
            std::vector<float> response =
                ImpulseThrough(chain, static_cast<int>((rt60 * 1.5f + 0.2f) * kRate));
            response[0] = 0.0f;
            SaveCsv(std::string("reverb-") + RoomName(room) + "-" + AlgorithmName(algorithm) + ".csv",
                    response);
            const double measured = MeasureRt60(response, kRate);
            EXPECT_NEAR(measured, rt60, 0.2 * rt60);
        }
    }
}

TEST(ReverbTest, TheRoomsAreMadeTheSameEveryTime) {
    for (ReverbRoom room : {ReverbRoom::Ktv, ReverbRoom::Hifi, ReverbRoom::Cd}) {
        SCOPED_TRACE(RoomName(room));
        const std::vector<float> first = soundmodule::MakeImpulseResponse(room, kRate);
        EXPECT_EQ(first, soundmodule::MakeImpulseResponse(room, kRate));
        double energy = 0;
        for (float v : first) energy += static_cast<double>(v) * v;
        EXPECT_NEAR(10.0 * std::log10(energy), -6.02, 0.1) << "a quarter of the direct sound's energy";
    }
}

// The partitioned convolution against the textbook sum, fed in uneven pieces: a response whose first block
// is live (convolved directly) and one that starts with a silent gap, as our rooms do; each long enough for
// its rest to go through the long blocks, one short enough to stay in one size of block, and one long enough
// for three.
TEST(ReverbTest, ThePartitionedConvolutionEqualsADirectOne) {
    struct Case {
        const char* name;
        int silentHead;
        std::size_t length;
        // The response's decay (frames per factor e) and the input's length.
        float decay;
        std::size_t inputLength;
    };
    constexpr int kBlock = 64;
    constexpr std::size_t kThirdLevel =
        static_cast<std::size_t>(kBlock) * ConvolutionReverb::kTailBlocks * ConvolutionReverb::kTailBlocks;
    const Case cases[] = {
        {"live first block", 0, 1500, 400, 3000},
        {"silent gap", 100, 1500, 400, 3000},
        {"short, live first block", 0, 2 * ConvolutionReverb::kTailBlocks * kBlock, 400, 3000},
        // Long enough that the long blocks cut their own rest again, and heard well past where that starts.
        {"three sizes of block", 100, 3 * kThirdLevel, 3000, 4 * kThirdLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<float> response(c.length, 0.0f);
        for (std::size_t i = static_cast<std::size_t>(c.silentHead); i < response.size(); ++i)
            response[i] = value(random) * std::exp(-static_cast<float>(i) / c.decay);
        std::vector<float> input(c.inputLength);
        for (float& v : input) v = value(random);

        ConvolutionReverb reverb(response, kBlock);
        std::vector<float> wet(input.size(), 0.0f);
        const int pieces[] = {1, 7, 63, 64, 65, 441, 1000};
        std::size_t at = 0;
        for (int k = 0; at < input.size(); ++k) {
            const int n = std::min<int>(pieces[k % 7], static_cast<int>(input.size() - at));
            reverb.Process(input.data() + at, wet.data() + at, n);
            at += static_cast<std::size_t>(n);
        }
        double worst = 0;
        for (std::size_t t = 0; t < input.size(); ++t) {
            double expected = 0;
            for (std::size_t k = 0; k <= t && k < response.size(); ++k)
                expected += response[k] * input[t - k];
            worst = std::max(worst, std::fabs(expected - wet[t]));
        }
        EXPECT_LT(worst, 1e-4);
    }
}

// The gains as the page sends them: the direct sound is the first sample out, the tail all that follows.
TEST(ReverbTest, DryAndWetGainsSetTheDirectSoundAndTheTail) {
    struct Case {
        const char* name;
        ReverbAlgorithm algorithm;
        float dry, wet;  // percent for quality, dB for speed
        double directDb;
        double tailAtMostDb;  // the loudest sample of the tail
        double tailAtLeastDb;
    };
    const Case cases[] = {
        {"quality dry 200", ReverbAlgorithm::Quality, 200, 80, 6.02, 0, -60},
        {"quality dry 0", ReverbAlgorithm::Quality, 0, 80, -240, 0, -60},
        {"quality wet 0", ReverbAlgorithm::Quality, 100, 0, 0, -240, -300},
        {"speed wet -50 dB", ReverbAlgorithm::Speed, 0, -50, 0, -50, -60},
        {"speed dry -50 dB", ReverbAlgorithm::Speed, -50, -30, -50, -30, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceChain chain(kRate, kQuantum);
        Configure(chain, {ReverbRoom::Ktv, c.algorithm});
        if (c.algorithm == ReverbAlgorithm::Quality) {
            ASSERT_EQ(chain.SetParameter("LINE_dryVolume", c.dry), 0);
            ASSERT_EQ(chain.SetParameter("LINE_reverbVolume", c.wet), 0);
        } else {
            ASSERT_EQ(chain.SetParameter("LINE_Reverb_dryDB", c.dry), 0);
            ASSERT_EQ(chain.SetParameter("LINE_Reverb_wetDB", c.wet), 0);
        }
        Settle(chain);
        const std::vector<float> out = ImpulseThrough(chain, kRate * 3 / 2);
        // The room's first reflection comes after a gap, so the first sample is the direct sound alone.
        EXPECT_NEAR(Db(out[0]), c.directDb, 0.05);
        float tail = 0;
        for (std::size_t i = 1; i < out.size(); ++i) tail = std::max(tail, std::fabs(out[i]));
        EXPECT_LT(Db(tail), c.tailAtMostDb + 1e-6);
        EXPECT_GT(Db(tail), c.tailAtLeastDb);
    }
}

// A new room takes over within one 10 ms cross-fade: before it the old room alone, during it a linear blend,
// after it the new room alone, heard from the moment of the change.
TEST(ReverbTest, ANewRoomCrossFadesInOverTenMilliseconds) {
    constexpr int kFade = kRate / 100;
    soundmodule::ReverbStage stage(kQuantum, kFade);
    stage.SetGains(0.0f, 1.0f);
    stage.Publish(soundmodule::MakeReverbEngine(ReverbRoom::Ktv, ReverbAlgorithm::Quality, kRate));
    auto before = soundmodule::MakeReverbEngine(ReverbRoom::Ktv, ReverbAlgorithm::Quality, kRate);
    auto after = soundmodule::MakeReverbEngine(ReverbRoom::Cd, ReverbAlgorithm::Quality, kRate);

    std::vector<float> silence(kQuantum, 0.0f);
    stage.Process(silence.data(), kQuantum);  // the first room fades in from nothing, the gains settle
    std::vector<float> scratch(kQuantum);
    before->Process(silence.data(), scratch.data(), kQuantum);

    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-0.5f, 0.5f);
    constexpr int kQuanta = 20;
    constexpr int kSwitch = 8;
    double worst = 0;
    for (int q = 0; q < kQuanta; ++q) {
        std::vector<float> block(kQuantum);
        for (float& v : block) v = value(random);
        if (q == kSwitch)
            stage.Publish(soundmodule::MakeReverbEngine(ReverbRoom::Cd, ReverbAlgorithm::Quality, kRate));
        std::vector<float> old(kQuantum), fresh(kQuantum, 0.0f);
        before->Process(block.data(), old.data(), kQuantum);
        if (q >= kSwitch) after->Process(block.data(), fresh.data(), kQuantum);
        stage.Process(block.data(), kQuantum);
        for (int i = 0; i < kQuantum; ++i) {
            const int since = (q - kSwitch) * kQuantum + i;
            const float share = since < 0 ? 0.0f : std::min(1.0f, static_cast<float>(since + 1) / kFade);
            const float expected =
                share * fresh[static_cast<std::size_t>(i)] + (1 - share) * old[static_cast<std::size_t>(i)];
            worst = std::max(worst,
                             static_cast<double>(std::fabs(expected - block[static_cast<std::size_t>(i)])));
        }
    }
    EXPECT_LT(worst, 1e-5);
}

// Refused values answer non-zero and leave the chain as it was: what it makes of an impulse afterwards is
// what a chain that never saw them makes.
TEST(VoiceChainTest, RefusedParametersChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float value;
    };
    const Case refused[] = {
        {"LINE_enableReverb", 0.5f},      {"LINE_enableReverb", nan},
        {"LINE_reverbType", 2.0f},        {"LINE_reverbType", -1.0f},
        {"LINE_dryVolume", 200.5f},       {"LINE_dryVolume", -0.1f},
        {"LINE_dryVolume", nan},          {"LINE_reverbVolume", inf},
        {"LINE_Reverb_dryDB", 0.1f},      {"LINE_Reverb_wetDB", -50.5f},
        {"LINE_Reverb_wetDB", -inf},      {"LINE_reverbVolume", 201.0f},
        {"LINE_noSuchThing", 1.0f},       {"reverbType", 1.0f},
        {"LINE_EQ_bandGain4", nan},       {"LINE_EQ_bandGain4", 10.5f},
        {"LINE_EQ_bandGain0", -10.5f},    {"LINE_EQ_bandGain10", 1.0f},
        {"LINE_EQ_bandGain", 1.0f},       {"LINE_EQ_presetStyle", 7.0f},
        {"LINE_EQ_presetStyle", 1.5f},    {"LINE_EQ_presetStyle", -1.0f},
        {"LINE_enableNS", 0.5f},          {"LINE_BBE_lowIndex", 2.5f},
        {"LINE_BBE_highIndex", 6.0f},     {"LINE_BBE_highIndex", inf},
        {"LINE_Compressor_output", 0.5f}, {"LINE_Compressor_output", -20.5f},
        {"LINE_Compressor_ratio", 1.5f},  {"LINE_Compressor_ratio", 11.5f},
        {"LINE_Delay_interTime", 0.05f},  {"LINE_Delay_interTime", 0.6f},
        {"LINE_Delay_totalTime", 3.5f},   {"LINE_Delay_totalTime", nan},
    };
    VoiceChain reference(kRate, kQuantum);
    reference.EnableEffects(true);
    Settle(reference);
    const std::vector<float> expected = ImpulseThrough(reference, kRate / 2);
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        VoiceChain chain(kRate, kQuantum);
        chain.EnableEffects(true);
        EXPECT_NE(chain.SetParameter(c.name, c.value), 0);
        Settle(chain);
        EXPECT_EQ(ImpulseThrough(chain, kRate / 2), expected);
    }
    VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    EXPECT_NE(chain.SetParameter(nullptr, 1.0f), 0);
    for (const char* text : {"ktv", "STUDIO", ""})
        EXPECT_NE(chain.SetStringParameter("LINE_reverbIRSelect", text), 0);
    EXPECT_NE(chain.SetStringParameter("LINE_reverbType", "KTV"), 0);
    EXPECT_NE(chain.SetStringParameter("LINE_reverbIRSelect", nullptr), 0);
    Settle(chain);
    EXPECT_EQ(ImpulseThrough(chain, kRate / 2), expected);
}

TEST(VoiceChainTest, AcceptedParametersAnswerZeroAtTheEndsOfTheirRanges) {
    struct Case {
        const char* name;
        float value;
    };
    const Case accepted[] = {
        {"LINE_enableReverb", 0},
        {"LINE_enableReverb", 1},
        {"LINE_reverbType", 0},
        {"LINE_reverbType", 1},
        {"LINE_dryVolume", 0},
        {"LINE_dryVolume", 200},
        {"LINE_reverbVolume", 0},
        {"LINE_reverbVolume", 200},
        {"LINE_Reverb_dryDB", -50},
        {"LINE_Reverb_dryDB", 0},
        {"LINE_Reverb_wetDB", -50},
        {"LINE_Reverb_wetDB", 0},
        {"LINE_enableNS", 0},
        {"LINE_enableNS", 1},
        {"LINE_EQ_bandGain0", -10},
        {"LINE_EQ_bandGain9", 10},
        {"LINE_EQ_presetStyle", 0},
        {"LINE_EQ_presetStyle", 6},
        {"LINE_BBE_lowIndex", 0},
        {"LINE_BBE_lowIndex", 5},
        {"LINE_BBE_highIndex", 0},
        {"LINE_BBE_highIndex", 5},
        {"LINE_Compressor_output", -20},
        {"LINE_Compressor_output", 0},
        {"LINE_Compressor_ratio", 2},
        {"LINE_Compressor_ratio", 11},
        {"LINE_Delay_interTime", 0.1f},
        {"LINE_Delay_interTime", 0.5f},
        {"LINE_Delay_totalTime", 0.1f},
        {"LINE_Delay_totalTime", 3},
    };
    VoiceChain chain(kRate, kQuantum);
    for (const Case& c : accepted)
        EXPECT_EQ(chain.SetParameter(c.name, c.value), 0) << c.name << " " << c.value;
    for (const char* room : {"KTV", "HIFI", "CD"})
        EXPECT_EQ(chain.SetStringParameter("LINE_reverbIRSelect", room), 0) << room;
}

// The captured voice as the mix holds it: stereo 16-bit, the two sides different, an impulse at the start.
std::vector<std::int16_t> CapturedVoice(int frames) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(-12000, 12000);
    std::vector<std::int16_t> voice(static_cast<std::size_t>(frames) * 2);
    for (auto& v : voice) v = static_cast<std::int16_t>(value(random));
    return voice;
}

TEST(VoiceChainTest, EffectsOffPassTheVoiceBitExactAndReverbOffLeavesNoTail) {
    const std::vector<std::int16_t> captured = CapturedVoice(4 * kQuantum);
    {
        SCOPED_TRACE("effects off");
        VoiceChain chain(kRate, kQuantum);
        std::vector<std::int16_t> voice = captured;
        for (int q = 0; q < 4; ++q) chain.Process(voice.data() + q * kQuantum * 2, kQuantum, 2);
        EXPECT_EQ(voice, captured);
    }
    {
        SCOPED_TRACE("reverb off");
        VoiceChain chain(kRate, kQuantum);
        chain.EnableEffects(true);
        ASSERT_EQ(chain.SetParameter("LINE_enableReverb", 0), 0);
        std::vector<std::int16_t> voice = captured;
        // The voice, then silence: nothing rings on after it.
        std::vector<std::int16_t> silence(static_cast<std::size_t>(kQuantum) * 2 * 20, 0);
        voice.insert(voice.end(), silence.begin(), silence.end());
        const int frames = static_cast<int>(voice.size() / 2);
        for (int at = 0; at < frames; at += kQuantum) chain.Process(voice.data() + at * 2, kQuantum, 2);
        for (int i = 0; i < 4 * kQuantum; ++i) {
            const int mono =
                (captured[static_cast<std::size_t>(2 * i)] + captured[static_cast<std::size_t>(2 * i + 1)]);
            ASSERT_NEAR(voice[static_cast<std::size_t>(2 * i)], mono / 2.0, 0.51) << "frame " << i;
            ASSERT_EQ(voice[static_cast<std::size_t>(2 * i)], voice[static_cast<std::size_t>(2 * i + 1)]);
        }
        for (std::size_t i = 8 * kQuantum; i < voice.size(); ++i) ASSERT_EQ(voice[i], 0) << "sample " << i;
    }
    {
        SCOPED_TRACE("reverb on");
        VoiceChain chain(kRate, kQuantum);
        chain.EnableEffects(true);
        std::vector<std::int16_t> voice = captured;
        std::vector<std::int16_t> silence(static_cast<std::size_t>(kQuantum) * 2 * 20, 0);
        voice.insert(voice.end(), silence.begin(), silence.end());
        const int frames = static_cast<int>(voice.size() / 2);
        for (int at = 0; at < frames; at += kQuantum) chain.Process(voice.data() + at * 2, kQuantum, 2);
        int ringing = 0;
        for (std::size_t i = 8 * kQuantum; i < voice.size(); ++i) ringing += voice[i] != 0;
        EXPECT_GT(ringing, 1000) << "the room rings on after the voice";
    }
}

// A reverb that was paused comes back silent: it does not replay the room as it was when it stopped.
TEST(VoiceChainTest, AReverbThatComesBackStartsSilent) {
    struct Case {
        const char* name;
        void (*pause)(VoiceChain&);
        void (*resume)(VoiceChain&);
    };
    const Case cases[] = {
        {"reverb switched off", [](VoiceChain& c) { ASSERT_EQ(c.SetParameter("LINE_enableReverb", 0), 0); },
         [](VoiceChain& c) { ASSERT_EQ(c.SetParameter("LINE_enableReverb", 1), 0); }},
        {"effects switched off", [](VoiceChain& c) { c.EnableEffects(false); },
         [](VoiceChain& c) { c.EnableEffects(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceChain chain(kRate, kQuantum);
        chain.EnableEffects(true);
        std::vector<std::int16_t> voice = CapturedVoice(kQuantum);
        for (int q = 0; q < 5; ++q) chain.Process(voice.data(), kQuantum, 2);
        c.pause(chain);
        chain.Process(voice.data(), kQuantum, 2);
        c.resume(chain);
        std::vector<std::int16_t> silence(static_cast<std::size_t>(kQuantum) * 2, 0);
        for (int q = 0; q < 20; ++q) {
            chain.Process(silence.data(), kQuantum, 2);
            for (std::int16_t v : silence) ASSERT_EQ(v, 0) << "quantum " << q;
        }
    }
}

class RecordingTap : public soundmodule::IVoiceTap {
public:
    void OnVoice(const float* samples, int frames) override {
        seen.insert(seen.end(), samples, samples + frames);
    }
    bool Listening() const override { return listening; }
    std::vector<float> seen;
    bool listening = true;
};

// A voice-like signal in -1..1: a few harmonics of 220 Hz with some noise, loud enough for the compressor.
std::vector<float> SungVoice(int frames) {
    std::mt19937 random(13);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    std::vector<float> voice(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += 0.5 / h * std::sin(2.0 * M_PI * 220.0 * h * t);
        voice[static_cast<std::size_t>(i)] = static_cast<float>(v) + noise(random);
    }
    return voice;
}

std::vector<float> ThroughChain(VoiceChain& chain, std::vector<float> signal) {
    for (std::size_t at = 0; at < signal.size(); at += kQuantum)
        chain.ProcessMono(signal.data() + at,
                          static_cast<int>(std::min<std::size_t>(kQuantum, signal.size() - at)));
    return signal;
}

struct Setting {
    const char* name = nullptr;
    float value = 0;
};

// Every stage away from its neutral setting.
constexpr Setting kEveryStageOn[] = {
    {"LINE_enableNS", 1},           {"LINE_EQ_presetStyle", 3},      {"LINE_BBE_lowIndex", 5},
    {"LINE_BBE_highIndex", 5},      {"LINE_Compressor_output", -20}, {"LINE_Compressor_ratio", 4},
    {"LINE_Delay_interTime", 0.1f}, {"LINE_Delay_totalTime", 2},
};

// Each name the stages take changes what the chain makes of a voice: none is taken and then dropped. A case
// may first prepare both chains, so that its change is one that must be heard.
TEST(VoiceChainTest, EveryStagesParameterReachesTheVoice) {
    struct Case {
        Setting prepare;
        Setting change;
    };
    const Case cases[] = {
        {{}, {"LINE_enableNS", 1}},
        {{}, {"LINE_EQ_bandGain0", 6}},
        {{}, {"LINE_EQ_bandGain4", -6}},
        {{}, {"LINE_EQ_bandGain9", 6}},
        {{}, {"LINE_EQ_presetStyle", 1}},
        {{}, {"LINE_BBE_lowIndex", 3}},
        {{}, {"LINE_BBE_highIndex", 3}},
        {{}, {"LINE_Compressor_output", -20}},
        {{"LINE_Compressor_output", -10}, {"LINE_Compressor_ratio", 11}},
        {{}, {"LINE_Delay_interTime", 0.1f}},
        {{}, {"LINE_Delay_totalTime", 3}},
    };
    const std::vector<float> voice = SungVoice(kRate / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change.name) + " " + std::to_string(c.change.value));
        VoiceChain reference(kRate, kQuantum);
        VoiceChain chain(kRate, kQuantum);
        for (VoiceChain* each : {&reference, &chain}) {
            each->EnableEffects(true);
            if (c.prepare.name) {
                ASSERT_EQ(each->SetParameter(c.prepare.name, c.prepare.value), 0);
            }
        }
        ASSERT_EQ(chain.SetParameter(c.change.name, c.change.value), 0);
        EXPECT_NE(ThroughChain(chain, voice), ThroughChain(reference, voice));
    }
}

// With effects off the voice reaches the mix bit-exact however the stages are set, and with a tap listening
// too; the effects on the same chain show that the settings were live.
TEST(VoiceChainTest, EffectsOffPassTheVoiceBitExactWhateverTheStagesHold) {
    const std::vector<std::int16_t> captured = CapturedVoice(10 * kQuantum);
    RecordingTap tap;
    for (bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "with a tap" : "without a tap");
        VoiceChain chain(kRate, kQuantum);
        for (const Setting& setting : kEveryStageOn)
            ASSERT_EQ(chain.SetParameter(setting.name, setting.value), 0);
        ASSERT_EQ(chain.SetStringParameter("LINE_reverbIRSelect", "KTV"), 0);
        chain.SetPitchTap(tapped ? &tap : nullptr);
        std::vector<std::int16_t> voice = captured;
        for (int q = 0; q < 10; ++q) chain.Process(voice.data() + q * kQuantum * 2, kQuantum, 2);
        EXPECT_EQ(voice, captured);
        chain.EnableEffects(true);
        for (int q = 0; q < 10; ++q) chain.Process(voice.data() + q * kQuantum * 2, kQuantum, 2);
        EXPECT_NE(voice, captured);
        chain.SetPitchTap(nullptr);
    }
    EXPECT_EQ(tap.seen.size(), 20u * kQuantum);
}

// With the reverb off the voice goes through noise suppression, equaliser, exciter and compressor and no
// further: exactly what those stages make of it on their own, and silence after it stays silent.
TEST(VoiceChainTest, ReverbOffLeavesTheToneStagesAndNeitherEchoNorRoom) {
    std::vector<float> voice = SungVoice(kRate / 2);
    voice.resize(voice.size() + kRate, 0.0f);
    soundmodule::VoiceParameters stages(kRate);
    for (const Setting& setting : kEveryStageOn)
        ASSERT_EQ(stages.Set(setting.name, setting.value), soundmodule::VoiceParameters::kApplied);
    std::vector<float> expected = voice;
    for (std::size_t at = 0; at < expected.size(); at += kQuantum) {
        stages.ProcessNoise(expected.data() + at, kQuantum);
        stages.ProcessTone(expected.data() + at, kQuantum);
    }
    for (float reverb : {0.0f, 1.0f}) {
        SCOPED_TRACE(reverb != 0.0f ? "reverb on" : "reverb off");
        VoiceChain chain(kRate, kQuantum);
        chain.EnableEffects(true);
        for (const Setting& setting : kEveryStageOn)
            ASSERT_EQ(chain.SetParameter(setting.name, setting.value), 0);
        ASSERT_EQ(chain.SetParameter("LINE_enableReverb", reverb), 0);
        const std::vector<float> out = ThroughChain(chain, voice);
        double worst = 0, tail = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            worst = std::max(worst, static_cast<double>(std::fabs(out[i] - expected[i])));
            if (i >= static_cast<std::size_t>(kRate))
                tail = std::max(tail, static_cast<double>(std::fabs(out[i])));
        }
        if (reverb == 0.0f) {
            EXPECT_LT(worst, 1e-6);
            EXPECT_LT(Db(tail), -100.0) << "nothing rings half a second after the voice";
        } else {
            EXPECT_GT(worst, 0.01) << "echo and room are heard";
            EXPECT_GT(Db(tail), -60.0);
        }
    }
}

// The settings page's push sends a preset's number without its gains: the chain loads the ten gains of the
// table itself, exactly as if they had been sent one by one, and preset 0 then keeps them.
TEST(VoiceChainTest, APresetNumberLoadsThePresetTablesGains) {
    const std::vector<float> voice = SungVoice(kRate / 4);
    for (int preset = 1; preset < eqpresets::kPresetCount; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        VoiceChain byNumber(kRate, kQuantum);
        byNumber.EnableEffects(true);
        ASSERT_EQ(byNumber.SetParameter("LINE_enableReverb", 0), 0);
        ASSERT_EQ(byNumber.SetParameter("LINE_EQ_presetStyle", static_cast<float>(preset)), 0);
        ASSERT_EQ(byNumber.SetParameter("LINE_EQ_presetStyle", 0), 0);
        VoiceChain byGains(kRate, kQuantum);
        byGains.EnableEffects(true);
        ASSERT_EQ(byGains.SetParameter("LINE_enableReverb", 0), 0);
        for (int band = 0; band < eqpresets::kBandCount; ++band) {
            const std::string name = "LINE_EQ_bandGain" + std::to_string(band);
            ASSERT_EQ(byGains.SetParameter(name.c_str(), eqpresets::PresetGains(preset)[band]), 0);
        }
        EXPECT_EQ(ThroughChain(byNumber, voice), ThroughChain(byGains, voice));
    }
    // And the gain heard: preset 3 lifts 60 Hz by its table's 7.7 dB.
    std::vector<float> sine(static_cast<std::size_t>(kRate));
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(0.01 * std::sin(2.0 * M_PI * 60.0 * static_cast<double>(i) / kRate));
    VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    ASSERT_EQ(chain.SetParameter("LINE_enableReverb", 0), 0);
    ASSERT_EQ(chain.SetParameter("LINE_EQ_presetStyle", 3), 0);
    const std::vector<float> out = ThroughChain(chain, sine);
    float peak = 0;
    for (std::size_t i = sine.size() / 2; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(Db(peak / 0.01), 7.7, 1.5);
}

// The tap hears the voice as sung, before the noise suppression (which delays the voice by a frame and would
// learn a held note as noise) and the effects.
TEST(VoiceChainTest, ThePitchTapHearsTheVoiceBeforeTheNoiseSuppressionAndTheEffects) {
    VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    ASSERT_EQ(chain.SetParameter("LINE_enableNS", 1), 0);
    RecordingTap tap;
    chain.SetPitchTap(&tap);
    Settle(chain);
    tap.seen.clear();
    const std::vector<float> out = ImpulseThrough(chain, kRate / 2);
    ASSERT_EQ(tap.seen.size(), out.size());
    EXPECT_EQ(tap.seen[0], 1.0f);
    for (std::size_t i = 1; i < tap.seen.size(); ++i) ASSERT_EQ(tap.seen[i], 0.0f) << "sample " << i;
    float tail = 0;
    for (std::size_t i = 1; i < out.size(); ++i) tail = std::max(tail, std::fabs(out[i]));
    EXPECT_GT(tail, 0.01f) << "while the mix hears the room";

    // With effects off the tap still hears the voice as captured, and the voice is left alone.
    chain.EnableEffects(false);
    tap.seen.clear();
    std::vector<std::int16_t> voice(static_cast<std::size_t>(kQuantum) * 2, 0);
    voice[0] = voice[1] = 16384;
    chain.Process(voice.data(), kQuantum, 2);
    ASSERT_EQ(tap.seen.size(), static_cast<std::size_t>(kQuantum));
    EXPECT_EQ(tap.seen[0], 0.5f);
    EXPECT_EQ(voice[0], 16384);
    chain.SetPitchTap(nullptr);
}

// The noise suppression holds a frame of voice. When it stops running (the effects go off, whether a tap
// listens or not, the mix rests the voice, or it is switched off) and later runs again, it starts from
// silence: neither the mix nor the tap hears a frame of voice from before the pause.
TEST(VoiceChainTest, TheNoiseSuppressionComesBackSilentAfterAPause) {
    struct Case {
        const char* name;
        // Effects on, and a tap set (listening) before the pause.
        bool effects;
        bool tap;
        void (*pause)(VoiceChain&, RecordingTap&);
        void (*resume)(VoiceChain&, RecordingTap&);
        // Whether the mix still passes the voice to the chain while paused (it does not after Rest).
        bool processedWhilePaused;
    };
    const Case cases[] = {
        {"effects switched off", true, false, [](VoiceChain& c, RecordingTap&) { c.EnableEffects(false); },
         [](VoiceChain& c, RecordingTap&) { c.EnableEffects(true); }, true},
        {"the voice rested by the mix", true, false, [](VoiceChain& c, RecordingTap&) { c.Rest(); },
         [](VoiceChain&, RecordingTap&) {}, false},
        {"effects switched off while the tap listens", true, true,
         [](VoiceChain& c, RecordingTap&) { c.EnableEffects(false); },
         [](VoiceChain& c, RecordingTap&) { c.EnableEffects(true); }, true},
        {"noise suppression switched off", true, true,
         [](VoiceChain& c, RecordingTap&) { ASSERT_EQ(c.SetParameter("LINE_enableNS", 0), 0); },
         [](VoiceChain& c, RecordingTap&) { ASSERT_EQ(c.SetParameter("LINE_enableNS", 1), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceChain chain(kRate, kQuantum);
        RecordingTap tap;
        if (c.tap) chain.SetPitchTap(&tap);
        chain.EnableEffects(c.effects);
        ASSERT_EQ(chain.SetParameter("LINE_enableReverb", 0), 0);
        ASSERT_EQ(chain.SetParameter("LINE_enableNS", 1), 0);
        // Enough voice that the suppressor's frame holds some when the pause comes.
        const std::vector<std::int16_t> captured = CapturedVoice(kQuantum);
        for (int q = 0; q < 5; ++q) {
            std::vector<std::int16_t> voice = captured;
            chain.Process(voice.data(), kQuantum, 2);
        }
        c.pause(chain, tap);
        if (c.processedWhilePaused) {
            std::vector<std::int16_t> voice = captured;
            chain.Process(voice.data(), kQuantum, 2);
        }
        c.resume(chain, tap);
        tap.seen.clear();
        std::vector<std::int16_t> silence(static_cast<std::size_t>(kQuantum) * 2, 0);
        for (int q = 0; q < 4; ++q) {
            chain.Process(silence.data(), kQuantum, 2);
            for (std::int16_t v : silence) ASSERT_EQ(v, 0) << "quantum " << q;
        }
        if (c.tap) {
            ASSERT_EQ(tap.seen.size(), static_cast<std::size_t>(4 * kQuantum));
        }
        for (std::size_t i = 0; i < tap.seen.size(); ++i) ASSERT_EQ(tap.seen[i], 0.0f) << "sample " << i;
        chain.SetPitchTap(nullptr);
    }
}

// The audio thread's calls allocate nothing, also across a change of room and algorithm (the one that takes
// the new reverb, the cross-fade and the hand-back of the old one) and of the other stages' settings.
TEST(VoiceChainTest, TheAudioThreadAllocatesNothingWhileParametersChange) {
    VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    std::vector<std::int16_t> voice = CapturedVoice(kQuantum);
    const char* rooms[] = {"KTV", "CD", "HIFI"};
    for (int round = 0; round < 6; ++round) {
        ASSERT_EQ(chain.SetStringParameter("LINE_reverbIRSelect", rooms[round % 3]), 0);
        ASSERT_EQ(chain.SetParameter("LINE_reverbType", static_cast<float>(round % 2)), 0);
        ASSERT_EQ(chain.SetParameter("LINE_dryVolume", 50.0f + round), 0);
        ASSERT_EQ(chain.SetParameter("LINE_EQ_presetStyle", static_cast<float>(round + 1)), 0);
        ASSERT_EQ(chain.SetParameter("LINE_EQ_bandGain4", static_cast<float>(round - 3)), 0);
        ASSERT_EQ(chain.SetParameter("LINE_BBE_lowIndex", static_cast<float>(round % 6)), 0);
        ASSERT_EQ(chain.SetParameter("LINE_Compressor_output", -3.0f * round), 0);
        ASSERT_EQ(chain.SetParameter("LINE_Delay_interTime", 0.1f + 0.05f * round), 0);
        ASSERT_EQ(chain.SetParameter("LINE_enableNS", static_cast<float>(round % 2)), 0);
        allocationsSeen = 0;
        countingAllocations = true;
        for (int q = 0; q < 5; ++q) chain.Process(voice.data(), kQuantum, 2);
        countingAllocations = false;
        EXPECT_EQ(allocationsSeen.load(), 0) << "round " << round;
    }
}

}  // namespace

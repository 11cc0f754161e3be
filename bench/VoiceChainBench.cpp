// The microphone's path and the song's key shift as the sound thread and the song player's thread run them:
// CPU time per second of audio (rt_factor) for the chain with the quality reverb in the 2.2 s hall and with
// the speed reverb, and for the key shift; and the allocations the audio thread's calls make while the
// parameters change between them (counted by this program's allocator hook; the target is none). And the
// speed chain against the same chain run through libsox's effects in this process (reverb, echo, ten
// equaliser bands, compand), in the sound thread's 10 ms blocks: ratio is our CPU time over libsox's.

#include <benchmark/benchmark.h>
#include <sox.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "interfaces/EqualizerPresets.h"
#include "modules/SoundModule/KeyShifter.h"
#include "modules/SoundModule/VoiceChain.h"

namespace {
thread_local bool countingAllocations = false;
std::atomic<long> allocationsSeen{0};
}  // namespace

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

namespace {

constexpr int kRate = 44100;
constexpr int kQuantum = 441;

double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// One second of a voice-like noise, stereo 16-bit.
std::vector<std::int16_t> Voice() {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(-8000, 8000);
    std::vector<std::int16_t> voice(static_cast<std::size_t>(kRate) * 2);
    for (std::size_t i = 0; i < voice.size(); i += 2)
        voice[i] = voice[i + 1] = static_cast<std::int16_t>(value(random));
    return voice;
}

void RunChain(benchmark::State& state, float type) {
    soundmodule::VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    (void)chain.SetStringParameter("LINE_reverbIRSelect", "HIFI");
    (void)chain.SetParameter("LINE_reverbType", type);
    const std::vector<std::int16_t> voice = Voice();
    std::vector<std::int16_t> block(static_cast<std::size_t>(kQuantum) * 2);
    double cpu = 0, seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int q = 0; q < kRate / kQuantum; ++q) {
            std::copy(voice.begin() + q * kQuantum * 2, voice.begin() + (q + 1) * kQuantum * 2,
                      block.begin());
            chain.Process(block.data(), kQuantum, 2);
        }
        cpu += ThreadSeconds() - start;
        seconds += 1.0;
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["rt_factor"] = cpu / seconds;
}

void BM_ChainQualityReverbHall(benchmark::State& state) {
    RunChain(state, 1.0f);
}
BENCHMARK(BM_ChainQualityReverbHall)->Unit(benchmark::kMillisecond);

void BM_ChainSpeedReverbHall(benchmark::State& state) {
    RunChain(state, 0.0f);
}
BENCHMARK(BM_ChainSpeedReverbHall)->Unit(benchmark::kMillisecond);

void BM_KeyShiftSong(benchmark::State& state) {
    soundmodule::KeyShifter shifter(kRate, 2);
    shifter.Enable(true);
    (void)shifter.SetSemitones(2.0f);
    const std::vector<std::int16_t> song = Voice();
    constexpr int kPiece = 1764;
    double cpu = 0, seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int at = 0; at + kPiece <= kRate; at += kPiece) {
            const soundmodule::KeyShifter::Block out = shifter.Process(song.data() + at * 2, kPiece);
            benchmark::DoNotOptimize(out.samples);
        }
        cpu += ThreadSeconds() - start;
        seconds += static_cast<double>(kRate / kPiece * kPiece) / kRate;
    }
    state.counters["rt_factor"] = cpu / seconds;
}
BENCHMARK(BM_KeyShiftSong)->Unit(benchmark::kMillisecond);

// The chain both sides run: every equaliser band in use (a preset with gains in all bands but one, so that
// all ten sections run), the compressor at -20 dB and 4:1, the echo at 0.17 s over 1 s, and the speed reverb
// in the hall. Neither side has noise suppression or the exciter.
constexpr int kPreset = 3;

// Feeds libsox's chain from a buffer and takes its output; one chain at a time.
struct SoxFeed {
    const std::vector<sox_sample_t>* input = nullptr;
    std::size_t at = 0;
    std::size_t taken = 0;
};
SoxFeed soxFeed;

int SoxInputDrain(sox_effect_t*, sox_sample_t* out, std::size_t* count) {
    const std::size_t n = std::min(*count, soxFeed.input->size() - soxFeed.at);
    std::copy_n(soxFeed.input->data() + soxFeed.at, n, out);
    soxFeed.at += n;
    *count = n;
    return n ? SOX_SUCCESS : SOX_EOF;
}

int SoxOutputFlow(sox_effect_t*, const sox_sample_t* in, sox_sample_t*, std::size_t* inCount,
                  std::size_t* outCount) {
    benchmark::DoNotOptimize(in);
    soxFeed.taken += *inCount;
    *outCount = 0;
    return SOX_SUCCESS;
}

bool AddSoxEffect(sox_effects_chain_t* chain, sox_signalinfo_t* signal, const sox_effect_handler_t* handler,
                  std::vector<std::string> args) {
    if (!handler) return false;
    sox_effect_t* effect = sox_create_effect(handler);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    const bool ok = effect &&
                    sox_effect_options(effect, static_cast<int>(argv.size()), argv.data()) == SOX_SUCCESS &&
                    sox_add_effect(chain, effect, signal, signal) == SOX_SUCCESS;
    std::free(effect);
    return ok;
}

// CPU seconds libsox takes for the input, mono at the mix's rate; negative when the chain cannot be built.
double SoxChainSeconds(const std::vector<sox_sample_t>& input) {
    static const sox_effect_handler_t inputHandler = {
        "vexa_input", nullptr, SOX_EFF_MCHAN, nullptr, nullptr, nullptr, SoxInputDrain, nullptr, nullptr, 0};
    static const sox_effect_handler_t outputHandler = {
        "vexa_output", nullptr, SOX_EFF_MCHAN, nullptr, nullptr, SoxOutputFlow, nullptr, nullptr, nullptr, 0};
    sox_encodinginfo_t encoding{};
    encoding.encoding = SOX_ENCODING_SIGN2;
    encoding.bits_per_sample = 32;
    sox_signalinfo_t signal{};
    signal.rate = kRate;
    signal.channels = 1;
    signal.precision = 32;
    sox_effects_chain_t* chain = sox_create_effects_chain(&encoding, &encoding);
    if (!chain) return -1;
    bool ok = AddSoxEffect(chain, &signal, &inputHandler, {});
    for (int band = 0; band < eqpresets::kBandCount && ok; ++band) {
        ok = AddSoxEffect(chain, &signal, sox_find_effect("equalizer"),
                          {std::to_string(eqpresets::kBandFrequencies[band]), "2q",
                           std::to_string(eqpresets::PresetGains(kPreset)[band])});
    }
    ok = ok &&
         AddSoxEffect(chain, &signal, sox_find_effect("compand"), {"0.005,0.1", "-90,-90,-20,-20,0,-15"});
    ok = ok && AddSoxEffect(chain, &signal, sox_find_effect("echo"), {"1", "1", "170", "0.6"});
    ok = ok && AddSoxEffect(chain, &signal, sox_find_effect("reverb"), {"50", "50", "100"});
    ok = ok && AddSoxEffect(chain, &signal, &outputHandler, {});
    double seconds = -1;
    if (ok) {
        soxFeed = SoxFeed{&input, 0, 0};
        const double start = ThreadSeconds();
        ok = sox_flow_effects(chain, nullptr, nullptr) == SOX_SUCCESS;
        seconds = ok ? ThreadSeconds() - start : -1;
    }
    sox_delete_effects_chain(chain);
    return seconds;
}

void BM_ChainSpeedAgainstSox(benchmark::State& state) {
    if (sox_init() != SOX_SUCCESS) {
        state.SkipWithError("libsox does not start");
        return;
    }
    // The sound thread's block, so that both sides answer within 10 ms.
    sox_get_globals()->bufsiz = kQuantum;
    sox_get_globals()->verbosity = 0;

    soundmodule::VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    (void)chain.SetStringParameter("LINE_reverbIRSelect", "HIFI");
    (void)chain.SetParameter("LINE_reverbType", 0.0f);
    (void)chain.SetParameter("LINE_EQ_presetStyle", static_cast<float>(kPreset));
    (void)chain.SetParameter("LINE_Compressor_output", -20.0f);
    (void)chain.SetParameter("LINE_Compressor_ratio", 4.0f);
    (void)chain.SetParameter("LINE_Delay_interTime", 0.17f);
    (void)chain.SetParameter("LINE_Delay_totalTime", 1.0f);

    const std::vector<std::int16_t> stereo = Voice();
    std::vector<float> mono(stereo.size() / 2);
    std::vector<sox_sample_t> soxInput(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = stereo[2 * i] / 32768.0f;
        soxInput[i] = static_cast<sox_sample_t>(stereo[2 * i]) * 65536;
    }
    std::vector<float> block(kQuantum);
    double ours = 0, theirs = 0, seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int q = 0; q < kRate / kQuantum; ++q) {
            std::copy_n(mono.begin() + q * kQuantum, kQuantum, block.begin());
            chain.ProcessMono(block.data(), kQuantum);
            benchmark::DoNotOptimize(block.data());
        }
        ours += ThreadSeconds() - start;
        const double sox = SoxChainSeconds(soxInput);
        if (sox < 0 || soxFeed.taken < soxInput.size()) {
            state.SkipWithError("libsox's chain could not be built or run");
            break;
        }
        theirs += sox;
        seconds += 1.0;
    }
    sox_quit();
    if (seconds <= 0) return;
    state.counters["rt_factor"] = ours / seconds;
    state.counters["sox_rt_factor"] = theirs / seconds;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_ChainSpeedAgainstSox)->Unit(benchmark::kMillisecond);

// Rooms, algorithms, gains and every stage's settings change between quanta; only the audio thread's calls
// are counted.
void BM_ParameterChangesWhileTheChainRuns(benchmark::State& state) {
    soundmodule::VoiceChain chain(kRate, kQuantum);
    chain.EnableEffects(true);
    std::vector<std::int16_t> block = Voice();
    block.resize(static_cast<std::size_t>(kQuantum) * 2);
    const char* rooms[] = {"KTV", "CD", "HIFI"};
    long round = 0;
    allocationsSeen = 0;
    for (auto _ : state) {
        (void)chain.SetStringParameter("LINE_reverbIRSelect", rooms[round % 3]);
        (void)chain.SetParameter("LINE_reverbType", static_cast<float>(round % 2));
        (void)chain.SetParameter("LINE_reverbVolume", static_cast<float>(round % 200));
        (void)chain.SetParameter("LINE_EQ_presetStyle", static_cast<float>(round % 7));
        (void)chain.SetParameter("LINE_EQ_bandGain4", static_cast<float>(round % 21 - 10));
        (void)chain.SetParameter("LINE_BBE_highIndex", static_cast<float>(round % 6));
        (void)chain.SetParameter("LINE_Compressor_ratio", static_cast<float>(2 + round % 10));
        (void)chain.SetParameter("LINE_Delay_interTime", 0.1f + 0.01f * static_cast<float>(round % 41));
        (void)chain.SetParameter("LINE_enableNS", static_cast<float>(round % 2));
        countingAllocations = true;
        for (int q = 0; q < 4; ++q) chain.Process(block.data(), kQuantum, 2);
        countingAllocations = false;
        ++round;
    }
    state.counters["allocations"] = static_cast<double>(allocationsSeen.load());
}
BENCHMARK(BM_ParameterChangesWhileTheChainRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

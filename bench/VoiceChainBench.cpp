// The microphone's path and the song's key shift as the sound thread and the song player's thread run them:
// CPU time per second of audio (rt_factor) for the chain with the quality reverb in the 2.2 s hall and with
// the speed reverb, and for the key shift; and the allocations the audio thread's calls make while the
// parameters change between them (counted by this program's allocator hook; the target is none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <new>
#include <random>
#include <vector>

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

// Rooms, algorithms and gains change between quanta; only the audio thread's calls are counted.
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

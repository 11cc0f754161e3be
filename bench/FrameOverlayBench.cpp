// The right panel's logo overlay on a whole output frame, as the frame tick calls it: a 240 x 120 logo with
// soft edges (a transparent border, a half-transparent ring, an opaque middle) on 480 x 360 and 1280 x 720
// packed 24-bit frames, against one memcpy of the frame as the reference. The stretched logo is made on the
// first frame of a size, so the timed frames pay only for the blend. Each run reports `ratio` (our time /
// memcpy's, timed alternately in the same loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "rightpanel/FrameOverlay.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> SoftLogo(int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 200;
            p[3] = edge < 8 ? 0 : edge < 16 ? 128 : 255;
        }
    }
    return pixels;
}

void OverlayAgainstMemcpy(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    std::vector<BYTE> frame(bytes), copy(bytes);
    std::mt19937 random(7);
    for (auto& b : frame) b = BYTE(random());
    CFrameOverlay overlay;
    overlay.SetLogo(240, 120, SoftLogo(240, 120));
    overlay.DrawOnPixels(frame.data(), frame.size(), width, height);

    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        overlay.DrawOnPixels(frame.data(), frame.size(), width, height);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), frame.data(), bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::DoNotOptimize(copy.data());
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["memcpy_us"] = benchmark::Counter(theirs * 1e6 / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

}  // namespace

BENCHMARK(OverlayAgainstMemcpy)
    ->Args({480, 360})
    ->Args({1280, 720})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

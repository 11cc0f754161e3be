// The frame tick's effect blends on the default 480x360 24-bit frame: colour key (mode 96) and saturating
// addition (mode 8), each a whole blend as the tick runs it (object, Attach, Combine), against one memcpy of
// the frame as the reference. Each run reports `ratio` (our time / memcpy's, timed alternately in the same
// loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/BitmapOperate.h"

namespace {

using Clock = std::chrono::steady_clock;

void BlendAgainstMemcpy(benchmark::State& state, int mode, int bitsPerPixel) {
    const int width = 480, height = 360;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * (bitsPerPixel / 8);
    std::vector<BYTE> src(bytes), dst(bytes), copy(bytes);
    std::mt19937 random(7);
    // An effect frame: blocks of the key colour (magenta) between coloured pixels.
    for (std::size_t i = 0; i < bytes; i += bitsPerPixel / 8) {
        const bool key = (random() % 4) != 0;
        src[i] = key ? 255 : static_cast<BYTE>(random());
        src[i + 1] = key ? 3 : static_cast<BYTE>(random());
        src[i + 2] = key ? 250 : static_cast<BYTE>(random());
    }
    for (auto& b : dst) b = static_cast<BYTE>(random() & 0x7F);
    const RECT rect{0, 0, width, height};

    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            CBitmapOperate op;
            if (op.Attach(rect, rect, bitsPerPixel, bitsPerPixel, src.data(), dst.data()))
                op.Combine(rect, rect, bitsPerPixel, bitsPerPixel, src.data(), dst.data(), mode, TRUE,
                           RGB(255, 0, 255));
        }
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), src.data(), bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::DoNotOptimize(copy.data());
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["memcpy_us"] = benchmark::Counter(theirs * 1e6 / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_ColourKey24(benchmark::State& state) {
    BlendAgainstMemcpy(state, BLEND_COLORKEY, 24);
}
// The same on processors with narrower vectors: 256 bits, and the 128-bit baseline.
void BM_ColourKey24Narrow(benchmark::State& state) {
    CBitmapOperate::LimitVectorWidth(static_cast<int>(state.range(0)));
    BlendAgainstMemcpy(state, BLEND_COLORKEY, 24);
    CBitmapOperate::LimitVectorWidth(512);
}
void BM_SaturatingAdd24(benchmark::State& state) {
    BlendAgainstMemcpy(state, BLEND_ADD, 24);
}
void BM_ColourKey32(benchmark::State& state) {
    BlendAgainstMemcpy(state, BLEND_COLORKEY, 32);
}
void BM_SaturatingAdd32(benchmark::State& state) {
    BlendAgainstMemcpy(state, BLEND_ADD, 32);
}

}  // namespace

BENCHMARK(BM_ColourKey24)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourKey24Narrow)->Arg(256)->Arg(128)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaturatingAdd24)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourKey32)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaturatingAdd32)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The frame tick's colour adjustments on a 480 x 360 24-bit frame. Each adjustment reports the counter
// "ratio": its time per frame over the time of one memcpy of the same frame (the byte adjustments aim at 8 or
// less, hue and saturation at 40 or less). "cpu_ratio" is the same figure in the thread's processor time,
// which holds steadier than the wall clock while other programs load the machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/FCDibEffect.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kWidth) * kHeight * 3;

// A camera-like frame: smooth gradients with some noise, so that neighbouring pixels mostly differ.
const std::vector<std::uint8_t>& Frame() {
    static const std::vector<std::uint8_t> frame = [] {
        std::vector<std::uint8_t> f(kFrameBytes);
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < f.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::size_t pixel = i / 3;
            const int x = static_cast<int>(pixel % kWidth), y = static_cast<int>(pixel / kWidth);
            const int base = (i % 3 == 0) ? x / 2 : (i % 3 == 1 ? y / 2 : (x + y) / 4);
            f[i] = static_cast<std::uint8_t>(std::clamp(base + 40 + static_cast<int>(seed >> 28), 0, 255));
        }
        return f;
    }();
    return frame;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timing {
    double wall = 0.0;
    double cpu = 0.0;
};

// Median time of one memcpy of the frame, by the wall clock and in processor time, measured once.
Timing MemcpySeconds() {
    static const Timing timing = [] {
        std::vector<std::uint8_t> dst(kFrameBytes);
        const auto& src = Frame();
        std::vector<double> wall, cpu;
        for (int round = 0; round < 31; ++round) {
            const int n = 200;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuSeconds();
            for (int i = 0; i < n; ++i) {
                std::memcpy(dst.data(), src.data(), kFrameBytes);
                benchmark::ClobberMemory();
            }
            cpu.push_back((ThreadCpuSeconds() - cpuStart) / n);
            wall.push_back(Seconds(std::chrono::steady_clock::now() - start) / n);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        return Timing{wall[wall.size() / 2], cpu[cpu.size() / 2]};
    }();
    return timing;
}

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> dst(kFrameBytes);
    const auto& src = Frame();
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_FrameMemcpy);

// Runs one adjustment per iteration on the tick's picture. With refresh, the frame is copied in first (as the
// tick does) so that data-dependent work sees a fresh camera frame every time; that copy is part of the time.
void RunAdjustment(benchmark::State& state, const std::function<void(FCDibEffect&)>& adjust, bool refresh) {
    FCDibEffect dib(false);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    if (!dib.CreateFromBitmapInfo(&header, nullptr)) {
        state.SkipWithError("no picture");
        return;
    }
    dib.CopyBitsFrom(Frame().data(), kWidth * 3);
    const Timing reference = MemcpySeconds();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state) {
        if (refresh) dib.CopyBitsFrom(Frame().data(), kWidth * 3);
        adjust(dib);
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    const double cpuPerFrame = (ThreadCpuSeconds() - cpuStart) / frames;
    const double perFrame = Seconds(std::chrono::steady_clock::now() - start) / frames;
    state.counters["ratio"] = perFrame / reference.wall;
    state.counters["cpu_ratio"] = cpuPerFrame / reference.cpu;
    state.counters["us_per_frame"] = perFrame * 1e6;
}

void BM_Brightness(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.ApplyBrightness(150, 0); }, false);
}
BENCHMARK(BM_Brightness);

void BM_BrightnessOffset(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.ApplyBrightness(20, 1); }, false);
}
BENCHMARK(BM_BrightnessOffset);

void BM_Contrast(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.ApplyContrast(150); }, false);
}
BENCHMARK(BM_Contrast);

void BM_RGB(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.ApplyRGB(20, -15, 7); }, false);
}
BENCHMARK(BM_RGB);

void BM_Saturation(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.ApplyHueSaturation(60); }, true);
}
BENCHMARK(BM_Saturation);

void BM_HueSaturation(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.AdjustHueSaturation(80, 120, nullptr); }, true);
}
BENCHMARK(BM_HueSaturation);

void BM_Colorize(benchmark::State& state) {
    RunAdjustment(
        state, [](FCDibEffect& d) { d.Colorize(0.42); }, true);
}
BENCHMARK(BM_Colorize);

// The whole mode-1 colour adjustment of one tick: copy in, RGB, brightness, contrast, saturation, copy out.
void BM_TickColorAdjust(benchmark::State& state) {
    std::vector<std::uint8_t> out(kFrameBytes);
    RunAdjustment(
        state,
        [&out](FCDibEffect& d) {
            d.ApplyRGB(10, 0, -10);
            d.ApplyBrightness(120, 0);
            d.ApplyContrast(110);
            d.ApplyHueSaturation(130);
            d.CopyBitsTo(out.data(), kWidth * 3);
        },
        true);
}
BENCHMARK(BM_TickColorAdjust);

}  // namespace

BENCHMARK_MAIN();

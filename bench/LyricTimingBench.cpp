// The song timer's lyric query over a 300-line lyric: `GetLineAtTime` stepped every 25 ms through the song,
// and after seeks to random places, against a linear scan of the lines for the same times. Each run reports
// `ratio` (the query's time / the scan's time, timed alternately in the same loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "core/BasePlatform/ThreadWatchdog.h"
#include "core/Logger.h"
#include "lyrics/LyricMgr.h"

namespace {

constexpr int kLines = 300;

std::vector<LyricLine> MakeLyric() {
    std::vector<LyricLine> lines;
    for (int i = 0; i < kLines; ++i) {
        LyricLine line;
        line.start = 4.0 * i;
        line.end = line.start + 3.5;
        line.SetText(L"一句歌词的文字");
        for (int j = 0; j < 7; ++j) {
            LyricWord word;
            word.start = line.start + 0.5 * j;
            word.end = word.start + 0.5;
            word.duration = 0.5;
            word.x = 20 * j;
            word.width = 20;
            line.words.push_back(word);
        }
        line.width = 140;
        lines.push_back(line);
    }
    return lines;
}

// The plain answer: the first line whose end is not before t.
int LinearScan(const std::vector<LyricLine>& lines, double t) {
    for (int i = 0; i < int(lines.size()); ++i) {
        if (t <= lines[std::size_t(i)].end) return i;
    }
    return -1;
}

void Run(benchmark::State& state, const std::vector<double>& times) {
    const std::vector<LyricLine> lines = MakeLyric();
    // The logger first: the watchdog the manager starts would otherwise race this thread to make it.
    CLogger::Instance();
    CLyricMgr* mgr = CLyricMgr::Instance();
    mgr->SetLines(lines);
    double querySeconds = 0;
    double scanSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CString text;
        int index = 0;
        int part = 0;
        double progress = 0;
        for (const double t : times)
            benchmark::DoNotOptimize(mgr->GetLineAtTime(t, text, index, progress, part));
        querySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (const double t : times) benchmark::DoNotOptimize(LinearScan(lines, t));
        scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = scanSeconds > 0 ? querySeconds / scanSeconds : 0;
    // The manager's base started the process's watchdog and logger; they go with it.
    CLyricMgr::Release();
    ReleaseThreadWatchdog();
    CLogger::Release();
}

void BM_GetLineAtTimeEvery25ms(benchmark::State& state) {
    std::vector<double> times;
    for (double t = 0; t < 4.0 * kLines; t += 0.025) times.push_back(t);
    Run(state, times);
}

void BM_GetLineAtTimeAfterSeeks(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 4.0 * kLines);
    std::vector<double> times;
    // A seek, then a second of playback from there.
    for (int seek = 0; seek < 200; ++seek) {
        const double from = place(random);
        for (int step = 0; step < 40; ++step) times.push_back(from + 0.025 * step);
    }
    Run(state, times);
}

}  // namespace

BENCHMARK(BM_GetLineAtTimeEvery25ms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLineAtTimeAfterSeeks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

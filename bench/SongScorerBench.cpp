// The singing score as the grade thread runs it: CPU time per second of voice (rt_factor; the target is at
// most 0.02) for pitch tracking in 10 ms hops, the notes' counting and a line report every 40 ms, on a voice
// with harmonics singing a song of 200 rows.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "modules/SoundModule/PitchFile.h"
#include "modules/SoundModule/SongScorer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100;

double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// 200 rows of eight 400 ms notes each, a scale up and down.
std::unique_ptr<soundmodule::PitchData> LongSong() {
    std::vector<soundmodule::PitchRowSpec> rows;
    std::uint32_t at = 0;
    for (int r = 0; r < 200; ++r) {
        soundmodule::PitchRowSpec row{at, 0, {}, {}};
        for (int n = 0; n < 8; ++n, at += 400)
            row.notes.push_back({at, at + 400, 57.0 + (n < 4 ? n : 8 - n)});
        row.end = at;
        rows.push_back(row);
        at += 400;
    }
    soundmodule::PitchParseError error;
    return soundmodule::ParsePitchText(soundmodule::WritePitchText(rows), error);
}

struct NoSink final : soundmodule::IGradeSink {
    void OnLine(const LineGradeRecord& record) override { benchmark::DoNotOptimize(record.sungPitch); }
    void OnSong(const SongGradeRecord& record) override { benchmark::DoNotOptimize(record.total); }
};

void BM_ScoreOneSecondOfVoice(benchmark::State& state) {
    const std::unique_ptr<soundmodule::PitchData> data = LongSong();
    const SongGradeData& song = data->Data();
    std::vector<float> second(static_cast<std::size_t>(kRate));
    for (int i = 0; i < kRate; ++i) {
        const double phase = 2 * 3.14159265358979 * 220.0 * i / kRate;
        second[static_cast<std::size_t>(i)] = static_cast<float>(
            0.3 * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase)));
    }
    auto scorer = std::make_unique<soundmodule::SongScorer>(song, kRate, 0.0);
    NoSink sink;
    double songMs = 0, cpu = 0, seconds = 0;
    for (auto _ : state) {
        if (songMs > song.lastEnd) {
            scorer = std::make_unique<soundmodule::SongScorer>(song, kRate, 0.0);
            songMs = 0;
        }
        const double start = ThreadSeconds();
        for (int b = 0; b < kRate / kBlock; ++b, songMs += 10) {
            scorer->Feed(second.data() + b * kBlock, kBlock, songMs);
            if (b % 4 == 3) scorer->Report(songMs + 10, sink);
        }
        cpu += ThreadSeconds() - start;
        seconds += 1.0;
    }
    state.counters["rt_factor"] = cpu / seconds;
}
BENCHMARK(BM_ScoreOneSecondOfVoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

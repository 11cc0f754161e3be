// The grade view's live scoring view on a 480 x 360 frame, as the frame tick draws it on every output frame:
// wall time per draw in microseconds (`draw_us`; the target is at most 5 ms, inside the 42 ms tick) for the
// row view and the scrolling view, the module loaded from the assembled program folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "interfaces/IGradeModule.h"
#include "tests/common/GradeViewModule.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 480;
constexpr int H = 360;

// A song of 40 rows of eight notes and four words each, a scale up and down.
struct Song {
    std::vector<std::vector<GradeNote>> notes;
    std::vector<std::vector<GradeWord>> words;
    std::vector<GradeRow> rows;
    SongGradeData data{};

    Song() {
        static const char16_t* const kWords[] = {u"月亮", u"代表", u"我的", u"心"};
        std::int32_t at = 0;
        for (int r = 0; r < 40; ++r) {
            const auto start = static_cast<std::uint32_t>(at);
            std::vector<GradeNote> n;
            for (int i = 0; i < 8; ++i, at += 400)
                n.push_back({at, at + 400, 57.0f + static_cast<float>(i < 4 ? i : 8 - i)});
            std::vector<GradeWord> w;
            for (std::uint32_t i = 0; i < 4; ++i)
                w.push_back({start + i * 800, start + (i + 1) * 800, kWords[i], i == 3 ? 1 : 2});
            notes.push_back(std::move(n));
            words.push_back(std::move(w));
            at += 400;
        }
        for (std::size_t r = 0; r < notes.size(); ++r)
            rows.push_back({static_cast<std::uint32_t>(notes[r].front().start),
                            static_cast<std::uint32_t>(notes[r].back().end), words[r].data(), 4,
                            notes[r].data(), 8});
        data = {61.0f,
                57.0f,
                rows.front().start,
                rows.back().end,
                320,
                rows.data(),
                static_cast<std::int32_t>(rows.size())};
    }
};

void BM_ScoreView(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const auto module = testing_support::GradeViewModule::Load(VEXA_BIN_DIR);
    if (!module.Complete()) {
        state.SkipWithError("the grade view module is missing");
        return;
    }
    module.init();
    IGradeView* view = module.create();
    const Song song;
    view->SetPitchData(&song.data);
    std::vector<std::uint8_t> sourceBytes(std::size_t(W) * H * 3, 0x80);
    std::vector<std::uint8_t> targetBytes(sourceBytes.size());
    const GradeImage source{W, H, static_cast<std::int32_t>(sourceBytes.size()), sourceBytes.data()};
    GradeImage target{W, H, static_cast<std::int32_t>(targetBytes.size()), targetBytes.data()};

    std::uint32_t time = 0;
    double total = 0;
    std::int64_t draws = 0;
    for (auto _ : state) {
        // The song's time moves one record on per draw, the voice on pitch, so sung stretches build up.
        LineGradeRecord record{};
        record.time = time;
        record.row = static_cast<std::int32_t>(time / 3600);
        record.sungPitch =
            57.0f + static_cast<float>((time / 400) % 8 < 4 ? (time / 400) % 8 : 8 - (time / 400) % 8);
        record.scoredRow = -1;
        record.rowScore = -1;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(view->DrawScoreView(&record, &source, &target, type));
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        ++draws;
        time = (time + 40) % song.data.lastEnd;
    }
    state.counters["draw_us"] = draws > 0 ? total / static_cast<double>(draws) : 0;
    view->Release();
    module.uninit();
    FreeLibrary(module.module);
}
BENCHMARK(BM_ScoreView)->Arg(0)->Arg(1)->ArgName("type")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The grade view's live scoring view on a 480 x 360 frame, as the frame tick draws it on every output frame:
// wall time per draw in microseconds (`draw_us`; the target is at most 5 ms, inside the 42 ms tick) for the
// row view and the scrolling view, the module loaded from the assembled program folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "interfaces/IGradeModule.h"
#include "tests/common/GradeViewModule.h"
#include "tests/common/ScaleSong.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 480;
constexpr int H = 360;

void BM_ScoreView(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const auto module = testing_support::GradeViewModule::Load(VEXA_BIN_DIR);
    if (!module.Complete()) {
        state.SkipWithError("the grade view module is missing");
        return;
    }
    module.init();
    IGradeView* view = module.create();
    static const char16_t* const kWords[] = {u"月亮", u"代表", u"我的", u"心"};
    const testing_support::ScaleSong song(0, kWords);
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

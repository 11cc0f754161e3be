// The desktop lyrics' karaoke tick at the first-use size (683 x 101, two lines): a normal tick (one
// StretchBlt of the sung part from buffer 1 and one UpdateLayeredWindow) against a full repaint of the same
// line (both buffers cleared, the outlined texts drawn again, then the same blit and hand-over). Each run
// reports `ratio` (the tick's time / the repaint's, timed alternately in the same loop); the tick is what the
// song timer pays 40 times a second, so it should stay a small fraction.
#include <benchmark/benchmark.h>

#include <chrono>

#include "desklyrics/DeskLyricPainter.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr int kWidth = 683;
constexpr int kHeight = 101;
const wchar_t* const kLine = L"月亮代表我的心 你问我爱你有多深";
const wchar_t* const kNext = L"我爱你有几分 我的情也真 我的爱也真";

BOOL Present(HWND window, const desklyrics::CDeskLyricPainter& painter) {
    const POINT topLeft{0, 0};
    const SIZE size{kWidth, kHeight};
    const POINT origin{0, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, nullptr, &topLeft, &size, painter.PictureDC(), &origin, 0, &blend,
                               ULW_ALPHA);
}

void BM_KaraokeTickAgainstRepaint(benchmark::State& state) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"DeskLyricTickBench";
    RegisterClass(&wc);
    HWND window =
        CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"",
                       WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    desklyrics::CDeskLyricPainter painter;
    painter.SetDoubleLine(true);
    painter.SetColourTemplate(1);
    painter.CreateFonts(static_cast<float>(kHeight), L"Sans", 1);
    if (window == nullptr || !painter.ResetBackBuffers(kWidth, kHeight)) {
        state.SkipWithError("no window or back buffers");
        return;
    }
    bool repaint = true;
    painter.DrawKaraokeLine(kLine, kNext, 0.1f, 1, true, repaint);
    double tickSeconds = 0;
    double repaintSeconds = 0;
    float progress = 0.1f;
    for (auto _ : state) {
        progress = progress >= 0.9f ? 0.1f : progress + 0.01f;
        const auto t0 = std::chrono::steady_clock::now();
        bool again = false;
        painter.DrawKaraokeLine(kLine, kNext, progress, 1, true, again);
        benchmark::DoNotOptimize(Present(window, painter));
        const auto t1 = std::chrono::steady_clock::now();
        painter.ResetBackBuffers(kWidth, kHeight);
        bool full = true;
        painter.DrawKaraokeLine(kLine, kNext, progress, 1, true, full);
        benchmark::DoNotOptimize(Present(window, painter));
        const auto t2 = std::chrono::steady_clock::now();
        tickSeconds += std::chrono::duration<double>(t1 - t0).count();
        repaintSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = repaintSeconds > 0 ? tickSeconds / repaintSeconds : 0.0;
    state.counters["tick_us"] = runs > 0 ? tickSeconds * 1e6 / runs : 0.0;
    state.counters["repaint_us"] = runs > 0 ? repaintSeconds * 1e6 / runs : 0.0;
    DestroyWindow(window);
}
BENCHMARK(BM_KaraokeTickAgainstRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

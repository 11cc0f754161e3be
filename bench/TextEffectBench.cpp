// The text effect on a 1280 x 720 output frame: CTextEffectRenderer::Render of a scrolling line on its band
// against copying the frame into a GDI section and back once, the least the drawing must do. `ratio` is the
// render's time over the copies' time (timed alternately); the band blend and the text draw come on top of
// the copies, so it stays a small multiple.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "effectpanels/TextEffectRenderer.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RenderTextAgainstCopyInAndOut(benchmark::State& state) {
    std::vector<BYTE> frame(std::size_t(kW) * kH * 3);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = BYTE(i * 13);
    CTextEffectRenderer renderer;
    renderer.SetText(L"Karaoke night 今晚唱歌");
    renderer.SetMode(TEXT_MODE_LEFT);
    renderer.SetSpeed(40);
    double x = kW / 2.0;
    renderer.Render(frame.data(), kW, kH, true, 0, &x);

    // The reference: the same padded section, filled from the frame and read back row by row.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kW;
    info.bmiHeader.biHeight = -kH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* raw = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    auto* bits = static_cast<BYTE*>(raw);
    const std::size_t row = std::size_t(kW) * 3, stride = (row + 3) & ~std::size_t(3);

    double renderSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderer.Render(frame.data(), kW, kH, true, 33, &x);
        renderSeconds += Seconds(start);

        start = std::chrono::steady_clock::now();
        for (int y = 0; y < kH; ++y)
            std::memcpy(bits + std::size_t(y) * stride, frame.data() + std::size_t(kH - 1 - y) * row, row);
        for (int y = 0; y < kH; ++y)
            std::memcpy(frame.data() + std::size_t(kH - 1 - y) * row, bits + std::size_t(y) * stride, row);
        copySeconds += Seconds(start);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["ratio"] = copySeconds > 0 ? renderSeconds / copySeconds : 0;
    DeleteObject(section);
    DeleteDC(dc);
}
BENCHMARK(BM_RenderTextAgainstCopyInAndOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

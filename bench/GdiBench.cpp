// Smooth stretching (HALFTONE) of a 24-bit picture through StretchDIBits, against libswscale on the same
// picture: shrinking 640x480 -> 480x360 against SWS_AREA, enlarging 480x360 -> 1280x720 against SWS_BILINEAR.
// Each run reports `ratio` (our time / the reference's, timed alternately in the same loop) and `mad` (mean
// absolute difference per byte between the two results). Also the packed-buffer helper and a plain SRCCOPY
// BitBlt.
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/BitmapFunctions.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Scaler.h"

namespace {

// Smooth gradients with a few hard edges: a bar, a diagonal split and a checker block.
std::vector<std::uint8_t> MakePicture(int w, int h) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p[(static_cast<std::size_t>(y) * w + x) * 3];
            int b = x * 255 / w, g = y * 255 / h, r = static_cast<int>(128 + 100 * std::sin((x + y) * 0.02));
            if (x > w / 3 && x < w / 3 + w / 20) b = 255, g = 0, r = 0;
            if (x * h > y * w * 2) r = 255 - r;
            if (x > w * 3 / 4 && y > h * 3 / 4 && ((x / 8 + y / 8) & 1)) b = g = r = 240;
            px[0] = static_cast<std::uint8_t>(b);
            px[1] = static_cast<std::uint8_t>(g);
            px[2] = static_cast<std::uint8_t>(r);
        }
    }
    return p;
}

BITMAPINFO Header(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as the pipeline's pictures are
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    return bi;
}

// A memory DC over a bottom-up 24-bit DIB section.
struct Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint8_t* bits = nullptr;
    Target(int w, int h) {
        BITMAPINFO bi = Header(w, h);
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<std::uint8_t*>(p);
        old = SelectObject(dc, bitmap);
        SetStretchBltMode(dc, HALFTONE);
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

double MeanAbsDiff(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<std::uint64_t>(std::abs(int(a[i]) - int(b[i])));
    return static_cast<double>(sum) / static_cast<double>(n);
}

// Which of our entry points runs: the GDI call, or the pipeline's StretchDib over the same scaler.
enum class Entry { StretchDIBits, StretchDib };

void StretchAgainstSwscale(benchmark::State& state, int sw, int sh, int dw, int dh, int swsFlags,
                           Entry entry = Entry::StretchDIBits) {
    const std::vector<std::uint8_t> src = MakePicture(sw, sh);
    const BITMAPINFO bi = Header(sw, sh);
    Target target(dw, dh);
    std::vector<std::uint8_t> ref(static_cast<std::size_t>(dw) * dh * 3);
    std::vector<std::uint8_t> out(ref.size());
    SwsContext* sws = sws_getContext(sw, sh, AV_PIX_FMT_BGR24, dw, dh, AV_PIX_FMT_BGR24, swsFlags, nullptr,
                                     nullptr, nullptr);
    if (sws == nullptr || target.bits == nullptr || (sw * 3) % 4 != 0 || (dw * 3) % 4 != 0) {
        state.SkipWithError("set-up failed");
        return;
    }
    const std::uint8_t* srcPlanes[1] = {src.data()};
    const int srcStrides[1] = {sw * 3};
    std::uint8_t* dstPlanes[1] = {ref.data()};
    const int dstStrides[1] = {dw * 3};
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (entry == Entry::StretchDib) {
            StretchDib(out.data(), dw, dh, src.data(), sw, sh);
        } else {
            StretchDIBits(target.dc, 0, 0, dw, dh, 0, 0, sw, sh, src.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
        }
        const auto t1 = Clock::now();
        sws_scale(sws, srcPlanes, srcStrides, 0, sh, dstPlanes, dstStrides);
        const auto t2 = Clock::now();
        benchmark::ClobberMemory();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    const std::uint8_t* ours8 = entry == Entry::StretchDib ? out.data() : target.bits;
    state.counters["mad"] = MeanAbsDiff(ours8, ref.data(), ref.size());
    state.counters["ref_ms"] = benchmark::Counter(theirs * 1e3 / static_cast<double>(state.iterations()));
    sws_freeContext(sws);
}

void BM_HalftoneShrink640x480To480x360(benchmark::State& state) {
    StretchAgainstSwscale(state, 640, 480, 480, 360, SWS_AREA);
}
BENCHMARK(BM_HalftoneShrink640x480To480x360)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HalftoneEnlarge480x360To1280x720(benchmark::State& state) {
    StretchAgainstSwscale(state, 480, 360, 1280, 720, SWS_BILINEAR);
}
BENCHMARK(BM_HalftoneEnlarge480x360To1280x720)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StretchDibShrink640x480To480x360(benchmark::State& state) {
    StretchAgainstSwscale(state, 640, 480, 480, 360, SWS_AREA, Entry::StretchDib);
}
BENCHMARK(BM_StretchDibShrink640x480To480x360)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StretchDibEnlarge480x360To1280x720(benchmark::State& state) {
    StretchAgainstSwscale(state, 480, 360, 1280, 720, SWS_BILINEAR, Entry::StretchDib);
}
BENCHMARK(BM_StretchDibEnlarge480x360To1280x720)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PackedSmooth640x480To482x361(benchmark::State& state) {
    const std::vector<std::uint8_t> src = MakePicture(640, 480);
    std::vector<std::uint8_t> dst(482u * 361u * 3u);
    for (auto _ : state) {
        gdi::ScalePackedBgr24(src.data(), 640, 480, dst.data(), 482, 361, gdi::PackedScale::Smooth);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackedSmooth640x480To482x361)->Unit(benchmark::kMicrosecond);

void BM_BitBltCopy32_640x480(benchmark::State& state) {
    HDC screen = CreateDC(L"DISPLAY", nullptr, nullptr, nullptr);
    HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
    HBITMAP ba = CreateCompatibleBitmap(screen, 640, 480), bb = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ oa = SelectObject(a, ba), ob = SelectObject(b, bb);
    for (auto _ : state) {
        BitBlt(a, 0, 0, 640, 480, b, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    SelectObject(a, oa);
    SelectObject(b, ob);
    DeleteObject(ba);
    DeleteObject(bb);
    DeleteDC(a);
    DeleteDC(b);
    DeleteDC(screen);
}
BENCHMARK(BM_BitBltCopy32_640x480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

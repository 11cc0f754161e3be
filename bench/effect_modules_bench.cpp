// Each effect module's per-frame cost at 480x360, the module loaded from the assembled program folder as the
// program loads it, against one memcpy of the frame as the reference (timed alternately in the same loop).
// Each run reports `ratio` (the module's time / memcpy's) and the module's time per frame in microseconds
// (`frame_us`). Targets: 2 ms for snow, fire, mirror, multi-channel and double frame; 6 ms for smoothing and
// for background keying.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/FramePassHooks.h"
#include "platform/base/CString.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/sys/Module.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 480;
constexpr int H = 360;
constexpr std::size_t kBytes = std::size_t(W) * H * 3;

class Module {
public:
    explicit Module(const char* folderAndBase) {
        const std::string path = std::string(VEXA_BIN_DIR) + "/" + folderAndBase + ".so";
        m_handle = LoadLibrary(CString(std::wstring(path.begin(), path.end()).c_str()).GetString());
    }
    ~Module() {
        if (m_handle != nullptr) FreeLibrary(m_handle);
    }
    template <typename F>
    F* Fn(const char* name) {
        return m_handle != nullptr ? reinterpret_cast<F*>(GetProcAddress(m_handle, name)) : nullptr;
    }

private:
    HMODULE m_handle = nullptr;
};

// A camera-like picture: a plain wall with a textured person in the middle.
std::vector<BYTE> TestFrame() {
    std::vector<BYTE> f(kBytes);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            BYTE* p = &f[(std::size_t(y) * W + std::size_t(x)) * 3];
            const bool person = x > W * 3 / 10 && x < W * 7 / 10 && y < H * 8 / 10;
            p[0] = person ? BYTE(120 + (x * 7 + y * 3) % 40) : 200;
            p[1] = person ? BYTE(140 + (x * 3 + y * 5) % 40) : 60;
            p[2] = person ? BYTE(200 + (x + y) % 40) : 20;
        }
    }
    return f;
}

std::wstring BackgroundFile() {
    static const std::string path = [] {
        std::vector<BYTE> f(std::size_t(320) * 240 * 3, 90);
        const std::string file = "/tmp/vexa_effect_modules_bench_bg.bmp";
        (void)image::SaveBmp(file, image::ImageView::Bgr24BottomUp(f.data(), 320, 240), 24);
        return file;
    }();
    return std::wstring(path.begin(), path.end());
}

// Times frameCall on a fresh copy of the test frame each iteration against one memcpy of the frame.
void AgainstMemcpy(benchmark::State& state, const std::function<void(BYTE*)>& frameCall) {
    const std::vector<BYTE> source = TestFrame();
    std::vector<BYTE> work(kBytes), copy(kBytes);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), kBytes);
        const auto t0 = Clock::now();
        frameCall(work.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), source.data(), kBytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(copy.data());
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["frame_us"] = ours * 1e6 / double(state.iterations());
}

void BM_Snow(benchmark::State& state) {
    Module m("Snow/Nivo");
    auto init = m.Fn<void(int, int)>("SnowingInit");
    auto frame = m.Fn<void(unsigned char*)>("SnowingGetFrame");
    if (!init || !frame) return state.SkipWithError("module missing");
    init(W, H);
    AgainstMemcpy(state, [&](BYTE* p) { frame(p); });
}

void BM_Fire(benchmark::State& state) {
    Module m("Fire/Pyrel");
    auto init = m.Fn<int(int, int)>("Initialize");
    auto fire = m.Fn<void(unsigned char*, int)>("Fire");
    if (!init || !fire) return state.SkipWithError("module missing");
    (void)init(W, H);
    AgainstMemcpy(state, [&](BYTE* p) { fire(p, 0); });
}

void BM_Mirror(benchmark::State& state) {
    Module m("Mirror/Vitro");
    auto mirror = m.Fn<void(unsigned char*, int, int)>("MirrorGetFrame");
    if (!mirror) return state.SkipWithError("module missing");
    AgainstMemcpy(state, [&](BYTE* p) { mirror(p, W, H); });
}

void BM_MultiChannel(benchmark::State& state) {
    Module m("MutliChannel/Polkan");
    auto init = m.Fn<int(int, int)>("MultChannel_Initialize");
    auto setBack = m.Fn<int(wchar_t*)>("MultChannel_SetBackImage");
    auto setChannels = m.Fn<void(int)>("MultChannel_SetChannels");
    auto frame = m.Fn<void(unsigned char*)>("MultChannel_GetFrame");
    if (!init || !setBack || !setChannels || !frame) return state.SkipWithError("module missing");
    (void)init(W, H);
    std::wstring bg = BackgroundFile();
    (void)setBack(bg.data());
    setChannels(int(state.range(0)));
    AgainstMemcpy(state, [&](BYTE* p) { frame(p); });
}

void BM_HostDoubleFrame(benchmark::State& state) {
    Module m("HostDoubleframe/Dorvan");
    auto init = m.Fn<int(int, int)>("DoubleFrameInit");
    auto setBk = m.Fn<void(unsigned char*, int, int, int)>("DoubleFrameSetBkFrame");
    auto frame = m.Fn<void(unsigned char*)>("DoubleFrameGetFrame");
    if (!init || !setBk || !frame) return state.SkipWithError("module missing");
    (void)init(W, H);
    std::vector<BYTE> full = TestFrame();
    // As the tick does it: the full picture, then the inset.
    AgainstMemcpy(state, [&](BYTE* p) {
        setBk(full.data(), int(kBytes), W, H);
        frame(p);
    });
}

void BM_Smoothing(benchmark::State& state) {
    Module m("ImageEffects/Graval");
    auto create = m.Fn<IImageEffects*()>("CreateImageEffectsObject");
    auto uninit = m.Fn<void()>("UnInitImageEffectsDll");
    if (!create || !uninit) return state.SkipWithError("module missing");
    IImageEffects* fx = create();
    fx->SetFrameFormat(W, H, 8, 3);
    AgainstMemcpy(state, [&](BYTE* p) { fx->Smooth(p, int(state.range(0))); });
    uninit();
}

// The beauty chain the tick runs with smoothing on: smooth, whiten, sharpen.
void BM_BeautyChain(benchmark::State& state) {
    Module m("ImageEffects/Graval");
    auto create = m.Fn<IImageEffects*()>("CreateImageEffectsObject");
    auto uninit = m.Fn<void()>("UnInitImageEffectsDll");
    if (!create || !uninit) return state.SkipWithError("module missing");
    IImageEffects* fx = create();
    fx->SetFrameFormat(W, H, 8, 3);
    AgainstMemcpy(state, [&](BYTE* p) {
        fx->Smooth(p, 60);
        fx->Whiten(p, p, 30);
        fx->Sharpen(p, p, 2);
    });
    uninit();
}

// Background keying: the x-ray module against a plain wall, the background replacement against a captured
// empty scene.
void BM_KeyingPlain(benchmark::State& state) {
    Module m("XRay/OsselDll");
    auto init = m.Fn<int(int, int)>("XRay_Initialize");
    auto setBack = m.Fn<int(wchar_t*)>("XRay_SetBackImage");
    auto frame = m.Fn<void(unsigned char*)>("XRay_GetFrame");
    if (!init || !setBack || !frame) return state.SkipWithError("module missing");
    (void)init(W, H);
    std::wstring bg = BackgroundFile();
    (void)setBack(bg.data());
    AgainstMemcpy(state, [&](BYTE* p) { frame(p); });
}

void BM_KeyingCaptured(benchmark::State& state) {
    Module m("DigImage/Quibrel");
    auto init = m.Fn<int(int, int)>("DigImageInit");
    auto setCap = m.Fn<void(unsigned char*, int, int)>("DigImageSetCapBG");
    auto setBack = m.Fn<int(wchar_t*)>("DigImageSetBGFileName");
    auto frame = m.Fn<void(unsigned char*)>("DigImageGetFrame");
    if (!init || !setCap || !setBack || !frame) return state.SkipWithError("module missing");
    (void)init(W, H);
    std::vector<BYTE> empty(kBytes);
    for (std::size_t i = 0; i < kBytes; i += 3) empty[i] = 200, empty[i + 1] = 60, empty[i + 2] = 20;
    setCap(empty.data(), W, H);
    std::wstring bg = BackgroundFile();
    (void)setBack(bg.data());
    AgainstMemcpy(state, [&](BYTE* p) { frame(p); });
}

void BM_DoubleImage(benchmark::State& state) {
    Module m("DoubleImage/Twofal");
    auto init = m.Fn<int(int, int)>("DoubleImageInit");
    auto setBack = m.Fn<int(wchar_t*)>("DoubleImageSetBGFileName");
    auto frame = m.Fn<void(unsigned char*)>("DoubleImageGetFrame");
    if (!init || !setBack || !frame) return state.SkipWithError("module missing");
    (void)init(W, H);
    std::wstring bg = BackgroundFile();
    (void)setBack(bg.data());
    AgainstMemcpy(state, [&](BYTE* p) { frame(p); });
}

}  // namespace

BENCHMARK(BM_Snow)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fire)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mirror)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultiChannel)->Arg(3)->Arg(9)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostDoubleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Smoothing)->Arg(30)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeautyChain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyingPlain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyingCaptured)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DoubleImage)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

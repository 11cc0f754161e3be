// The frame tick with the still source at 480 x 360: colour adjustment at brightness 110 and contrast 110
// (and with saturation changed, the HSL path), with three general effects blended (two added, one colour-
// keyed, each animated), or with nothing drawn on the picture (the idle program's tick), delivering to a
// driver's frame mapping and a preview window. The
// control block describes sizes up to 1023 x 1023, so at 1280 x 720 the tick's pixel work is run as the tick
// runs it (registry fetch, colour pass, blends, the driver copy) without the control block. Each figure
// reports "ratio": its time per tick over one memcpy of the output frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "video/DriverHandOff.h"
#include "video/EffectSettingsPublisher.h"
#include "video/FrameOutput.h"
#include "video/FramePasses.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::vector<BYTE> StillPicture(int w, int h) {
    std::vector<BYTE> f(std::size_t(w) * h * 3);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < f.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::size_t pixel = i / 3;
        const int x = int(pixel % std::size_t(w)), y = int(pixel / std::size_t(w));
        f[i] = BYTE(std::clamp(((x + y * (int(i % 3) + 1)) >> 2) % 200 + int(seed >> 28), 0, 255));
    }
    return f;
}

double MemcpySeconds(std::size_t bytes) {
    std::vector<BYTE> src(bytes, 7), dst(bytes);
    std::vector<double> samples;
    for (int round = 0; round < 31; ++round) {
        const int n = 100;
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::ClobberMemory();
        }
        samples.push_back(Seconds(Clock::now() - start) / n);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Three effects of the output size, each an animation of a few frames decoded ahead (as the pool keeps them)
// and handed out in turn: two added, the third colour-keyed on black.
class ThreeEffects : public IGeneralEffectPool {
public:
    static constexpr int kPhases = 8;
    ThreeEffects(int w, int h) {
        const std::size_t length = std::size_t(w) * h * 3;
        for (int index = 0; index < 3; ++index) {
            for (int phase = 0; phase < kPhases; ++phase) {
                BYTE* data = new BYTE[length];
                std::memset(data, 0, length);
                // A band of colour moving down over a black background.
                const int band = (phase * h / kPhases + index * 40) % h;
                for (int y = band; y < std::min(h, band + 30); ++y) {
                    std::memset(data + std::size_t(y) * w * 3, 40 + index * 30, std::size_t(w) * 3);
                }
                BITMAPINFO header{};
                header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                header.bmiHeader.biWidth = w;
                header.bmiHeader.biHeight = h;
                header.bmiHeader.biPlanes = 1;
                header.bmiHeader.biBitCount = 24;
                auto* f = new VideoFrame(true);
                f->SetHeader(header)
                    .SetData(data)
                    .SetDataSize(DWORD(length))
                    .SetUseColorKey(index == 2)
                    .SetColorKey(0);
                m_frames[index][phase] = VideoFrameRef(f);
            }
        }
    }
    int GetCount() override { return 3; }
    int GetFrame(int index, VideoFrameRef& frame, DWORD, BYTE*, int, int, int& copied) override {
        copied = 0;
        frame = m_frames[index][m_next++ / 3 % kPhases];
        return 1;
    }

private:
    VideoFrameRef m_frames[3][kPhases];
    unsigned m_next = 0;
};

LRESULT PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_PREVIEW_FRAME) {
        VideoFrameRef frame = AdoptFrameRef(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void SetColour(int saturation) {
    UserSettings* s = UserSettings::Instance();
    s->SetEnableSetColor(1);
    s->SetCustomColorOn(1);
    s->SetSetColorBright(110);
    s->SetSetColorContrast(110);
    s->SetSetColorSturation(saturation);
}

// saturation 0: no colour adjustment.
void RunTick480(benchmark::State& state, int saturation, bool effects) {
    constexpr int w = 480, h = 360;
    constexpr std::size_t length = std::size_t(w) * h * 3;
    HANDLE control =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
    auto* words = static_cast<std::int32_t*>(MapViewOfFile(control, FILE_MAP_ALL_ACCESS, 0, 0, 16));
    words[1] = PackFrameSize(w, h);
    HANDLE frames =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, length, kFrameMappingName);

    const std::vector<BYTE> still = StillPicture(w, h);
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, w, h);
    (void)slot->PutFrame(w, h, still.data(), int(length));
    (void)CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE);

    CFramePasses passes;
    ThreeEffects pool(w, h);
    if (effects) passes.SetGeneralEffectPool(&pool);
    FrameNeighbours::Install(&passes);
    if (saturation > 0) {
        SetColour(saturation);
    } else {
        UserSettings::Instance()->SetEnableSetColor(0);
    }
    PublishStoredEffectSettings();

    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &PreviewProc;
    windowClass.lpszClassName = L"BenchPreview";
    RegisterClass(&windowClass);
    HWND preview =
        CreateWindowEx(0, L"BenchPreview", L"", 0, 0, 0, w, h, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CFrameOutput* output = CFrameOutput::Instance();
    output->AttachRenderWnd(preview);

    const double reference = MemcpySeconds(length);
    MSG msg{};
    const auto start = Clock::now();
    for (auto _ : state) {
        output->Tick();
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    const double perTick = Seconds(Clock::now() - start) / double(state.iterations());
    state.counters["ratio"] = perTick / reference;
    state.counters["us_per_tick"] = perTick * 1e6;

    CFrameOutput::Release();
    DestroyWindow(preview);
    UnregisterClass(L"BenchPreview", nullptr);
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    CSourceAgentCenter::Release();
    CloseHandle(frames);
    UnmapViewOfFile(words);
    CloseHandle(control);
}

// The still picture as it is: nothing to fetch, copy or write again after the first tick.
void BM_Tick480_Unchanged(benchmark::State& state) {
    RunTick480(state, 0, false);
}
BENCHMARK(BM_Tick480_Unchanged);

void BM_Tick480_BrightContrast(benchmark::State& state) {
    RunTick480(state, 100, false);
}
BENCHMARK(BM_Tick480_BrightContrast);

void BM_Tick480_BrightContrast_ThreeEffects(benchmark::State& state) {
    RunTick480(state, 100, true);
}
BENCHMARK(BM_Tick480_BrightContrast_ThreeEffects);

void BM_Tick480_Saturation_ThreeEffects(benchmark::State& state) {
    RunTick480(state, 120, true);
}
BENCHMARK(BM_Tick480_Saturation_ThreeEffects);

void RunPixelWork1280(benchmark::State& state, int saturation) {
    constexpr int w = 1280, h = 720;
    constexpr std::size_t length = std::size_t(w) * h * 3;
    const std::vector<BYTE> still = StillPicture(w, h);
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, w, h);
    (void)slot->PutFrame(w, h, still.data(), int(length));
    CFramePasses passes;
    ThreeEffects pool(w, h);
    passes.SetGeneralEffectPool(&pool);
    SetColour(saturation);
    std::vector<BYTE> picture(length), driver(length);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = w;
    header.bmiHeader.biHeight = h;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biSizeImage = DWORD(length);

    const double reference = MemcpySeconds(length);
    const auto start = Clock::now();
    for (auto _ : state) {
        (void)CSourceAgentCenter::Instance()->GetFrame(SOURCE_IMAGE, w, h, picture.data(), int(length));
        auto* f = new VideoFrame(false);
        f->SetHeader(header).SetData(picture.data()).SetDataSize(DWORD(length));
        VideoFrameRef tickFrame(f);
        passes.ColorAdjust(header, picture.data());
        passes.GeneralEffects(tickFrame);
        std::memcpy(driver.data(), picture.data(), length);
        benchmark::ClobberMemory();
    }
    const double perTick = Seconds(Clock::now() - start) / double(state.iterations());
    state.counters["ratio"] = perTick / reference;
    state.counters["us_per_tick"] = perTick * 1e6;
    CSourceAgentCenter::Release();
}

void BM_PixelWork1280_BrightContrast_ThreeEffects(benchmark::State& state) {
    RunPixelWork1280(state, 100);
}
BENCHMARK(BM_PixelWork1280_BrightContrast_ThreeEffects);

void BM_PixelWork1280_Saturation_ThreeEffects(benchmark::State& state) {
    RunPixelWork1280(state, 120);
}
BENCHMARK(BM_PixelWork1280_Saturation_ThreeEffects);

}  // namespace

int main(int argc, char** argv) {
    // The named objects get a prefix of their own, so a running program is never disturbed.
    const std::string ns = "tickbench" + std::to_string(getpid()) + "_";
    setenv("VEXA_NS", ns.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

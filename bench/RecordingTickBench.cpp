// A recording tick: the frame tick with the still source at 480 x 360 delivering to a driver's frame mapping
// and a preview window while the program folder's video writer records every frame, with sound, into a
// ".wmv" file. The clock is driven 42 ms per tick, as the program's tick runs, so the writer takes the share
// of pictures it takes in the program (15 of 24); while recording, the ticks are also 42 ms apart in real
// time, so the writer's encoder thread has the time between ticks it has in the program. The figure "ratio"
// is the time per tick over the time of the tick's output step alone (CFrameOutput::FeedRecorder with the
// same recording subscribed), so it shows what the rest of the tick adds to a recording; "ratio_to_plain" is
// the time per recording tick over the time of the same tick before the recording starts, measured in the
// same run, and "cpu_ratio_to_plain" the same with the ticking thread's CPU time (what a loaded machine does
// not inflate). "process_cpu_us_per_tick" counts every thread, the encoder's included. The sound's blocks are
// given between ticks, outside the timed part, as the sound thread gives them.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/UserSettings.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "tests/common/NullSoundParts.h"
#include "video/DriverHandOff.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/Recording.h"
#include "video/SourceAgentCenter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

LRESULT PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_PREVIEW_FRAME) {
        VideoFrameRef frame = AdoptFrameRef(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Pump() {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

constexpr int kTickMs = 42;
constexpr int kRate = 48000;

// The sound module's parts as the recording asks them: the base part runs, and the mix gives 48 kHz stereo
// 16-bit blocks, which the bench hands the recording itself between ticks.
class BenchBase final : public testing_support::NullPartBase {};

// The calling thread's CPU seconds: on a loaded machine the tick's own cost, without the time the thread
// waited for a core.
double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Cost {
    double wall = 0;
    double cpu = 0;
};

// Median wall and thread CPU seconds of one call of step over a few rounds; after each call, untimed,
// between runs and the clock is driven a tick's time.
template <class Step, class Between>
Cost MedianCost(Step&& step, Between&& between) {
    std::vector<double> walls, cpus;
    for (int round = 0; round < 5; ++round) {
        const int n = 12;
        Cost sum;
        for (int i = 0; i < n; ++i) {
            const auto start = Clock::now();
            const double cpuStart = ThreadSeconds();
            step();
            sum.cpu += ThreadSeconds() - cpuStart;
            sum.wall += Seconds(Clock::now() - start);
            between();
            sys::Clock::Advance(kTickMs);
        }
        walls.push_back(sum.wall / n);
        cpus.push_back(sum.cpu / n);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return Cost{walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

void BM_RecordingTick480(benchmark::State& state) {
    constexpr int w = 480, h = 360;
    sys::Clock::SetDriven(1'700'000'000'000, 1000);
    constexpr std::size_t length = std::size_t(w) * h * 3;
    sys::SetExecutablePathOverride(CString(VEXA_BIN_DIR "/VexaVirtualCamera"));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexa-recording-bench";
    std::filesystem::create_directories(folder);

    HANDLE control =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
    auto* words = static_cast<std::int32_t*>(MapViewOfFile(control, FILE_MAP_ALL_ACCESS, 0, 0, 16));
    words[1] = PackFrameSize(w, h);
    HANDLE frames =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, length, kFrameMappingName);
    std::vector<BYTE> still(length);
    for (std::size_t i = 0; i < length; ++i) still[i] = BYTE((i * 7 + i / 1440) & 0xFF);
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, w, h);
    (void)slot->PutFrame(w, h, still.data(), int(length));
    (void)CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE);

    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &PreviewProc;
    windowClass.lpszClassName = L"RecordingBenchPreview";
    RegisterClass(&windowClass);
    HWND preview = CreateWindowEx(0, L"RecordingBenchPreview", L"", 0, 0, 0, w, h, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    CFrameOutput* output = CFrameOutput::Instance();
    output->AttachRenderWnd(preview);

    // The recording as the render panel starts it, with the sound of the bench's mix part.
    BenchBase base;
    testing_support::FixedFormatMixOutput mix(kRate, 2, kRate * kTickMs / 1000 * 4);
    partBase.store(&base);
    partSoftMixOutput.store(&mix);
    UserSettings::Instance()->SetOutPutPath(CString(folder.string().c_str()));
    CRecording recording;
    // A tick's worth of the mix's blocks.
    std::vector<BYTE> sound(std::size_t(kRate) * kTickMs / 1000 * 4);
    for (std::size_t i = 0; i < sound.size(); i += 2) sound[i + 1] = BYTE((i / 2) % 64);
    // Between recording ticks: the sound of a tick, then the rest of the tick's period.
    const auto feedSound = [&] {
        recording.OnSoftMixOutput(0, SOFTMIX_FLAG_SONG, sound.data(), int(sound.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    };
    // The plain tick first: the same tick before the recording starts, paced as the recording's.
    const Cost plain = MedianCost(
        [&] {
            output->Tick();
            Pump();
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs)); });
    if (recording.Start() != CRecording::StartResult::Started) {
        state.SkipWithError("the recording did not start (the program folder's writer or its file)");
        partSoftMixOutput.store(nullptr);
        partBase.store(nullptr);
        return;
    }

    // The reference: the output step alone (the thumbnail is written in the first round).
    const Cost reference = MedianCost([&] { output->FeedRecorder(); }, feedSound);

    // The whole process's CPU time as well: the writer's encoder thread works beside the tick.
    timespec cpuStart{}, cpuEnd{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    double seconds = 0;
    double tickCpu = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = ThreadSeconds();
        output->Tick();
        Pump();
        tickCpu += ThreadSeconds() - cpuStart;
        seconds += Seconds(Clock::now() - start);
        feedSound();
        sys::Clock::Advance(kTickMs);
    }
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    const double cpuSeconds =
        double(cpuEnd.tv_sec - cpuStart.tv_sec) + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
    const double perTick = seconds / double(state.iterations());
    const double cpuPerTick = tickCpu / double(state.iterations());
    state.counters["process_cpu_us_per_tick"] = cpuSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = perTick / reference.wall;
    state.counters["ratio_to_plain"] = perTick / plain.wall;
    state.counters["cpu_ratio_to_plain"] = cpuPerTick / plain.cpu;
    state.counters["us_per_tick"] = perTick * 1e6;
    state.counters["cpu_us_per_tick"] = cpuPerTick * 1e6;
    state.counters["us_recorder"] = reference.wall * 1e6;
    state.counters["us_plain_tick"] = plain.wall * 1e6;
    state.counters["cpu_us_plain_tick"] = plain.cpu * 1e6;

    recording.Stop();
    partSoftMixOutput.store(nullptr);
    partBase.store(nullptr);
    CFrameOutput::Release();
    DestroyWindow(preview);
    UnregisterClass(L"RecordingBenchPreview", nullptr);
    CSourceAgentCenter::Release();
    CloseHandle(frames);
    UnmapViewOfFile(words);
    CloseHandle(control);
    std::filesystem::remove_all(folder);
    sys::Clock::SetReal();
}
// Five seconds of recording.
BENCHMARK(BM_RecordingTick480)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The named objects get a prefix of their own, so a running program is never disturbed.
    const std::string ns = "recordbench" + std::to_string(getpid()) + "_";
    setenv("VEXA_NS", ns.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

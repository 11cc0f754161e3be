// A recording tick: the frame tick with the still source at 480 x 360 delivering to a driver's frame mapping
// and a preview window while the program folder's video writer records every frame into a ".wmv" file. The
// figure "ratio" is the time per tick over the time of the tick's recorder step alone (CFrameOutput::
// FeedRecorder against the same writer), so it shows what the rest of the tick adds to a recording.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/ExePath.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "video/DriverHandOff.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/MyVideoWriterDll.h"
#include "video/PreviewMessages.h"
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

void BM_RecordingTick480(benchmark::State& state) {
    constexpr int w = 480, h = 360;
    constexpr std::size_t length = std::size_t(w) * h * 3;
    sys::SetExecutablePathOverride(CString(VEXA_BIN_DIR "/VexaVirtualCamera"));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexa-recording-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "bench.wmv";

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

    // The writer as the render panel starts it.
    CMyVideoWriterDll* writer = CMyVideoWriterDll::Instance();
    const CMyVideoWriterDll::Exports& exports = writer->GetExports();
    if (exports.initialize == nullptr) {
        state.SkipWithError("the program folder's video writer did not load");
        return;
    }
    (void)exports.setFileName(CString(file.string().c_str()).GetString());
    (void)exports.setInputFormat(w, h);
    (void)exports.setOutputFormat(w, h, 15, 1);
    if (exports.open() < 0) {
        state.SkipWithError("the writer did not open its file");
        return;
    }
    (void)exports.start();
    writer->SetThumbPath(CString((file.string() + ".jpg").c_str()));
    output->SetRecording(1);

    // The reference: the recorder step alone, median of a few rounds (the thumbnail is written in the first).
    std::vector<double> samples;
    for (int round = 0; round < 9; ++round) {
        const int n = 10;
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) output->FeedRecorder();
        samples.push_back(Seconds(Clock::now() - start) / n);
    }
    std::sort(samples.begin(), samples.end());
    const double reference = samples[samples.size() / 2];

    const auto start = Clock::now();
    for (auto _ : state) {
        output->Tick();
        Pump();
    }
    const double perTick = Seconds(Clock::now() - start) / double(state.iterations());
    state.counters["ratio"] = perTick / reference;
    state.counters["us_per_tick"] = perTick * 1e6;
    state.counters["us_recorder"] = reference * 1e6;

    output->SetRecording(0);
    (void)exports.stop();
    (void)exports.close();
    CMyVideoWriterDll::Release();
    CFrameOutput::Release();
    DestroyWindow(preview);
    UnregisterClass(L"RecordingBenchPreview", nullptr);
    CSourceAgentCenter::Release();
    CloseHandle(frames);
    UnmapViewOfFile(words);
    CloseHandle(control);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordingTick480)->Unit(benchmark::kMicrosecond);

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

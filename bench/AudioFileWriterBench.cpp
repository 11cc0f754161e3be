// The sound test's MP3 recording: CAudioFileWriter encoding a 44.1 kHz stereo tone through the program
// folder's lame_enc.so in the blocks the mix delivers. "rt_factor" is the encoding thread's CPU time per
// second of audio (target: at most 0.05, so that the recording never holds up the mix's delivery thread).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "audio/CAudioFileWriter.h"
#include "platform/base/CString.h"
#include "platform/sys/ExePath.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 10;
constexpr DWORD kBlockBytes = 8192;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_EncodeMp3(benchmark::State& state) {
    sys::SetExecutablePathOverride(CString(VEXA_BIN_DIR "/VexaVirtualCamera"));
    std::vector<BYTE> pcm(std::size_t(kRate) * kSeconds * 4);
    for (std::size_t i = 0; i < pcm.size() / 4; ++i) {
        const auto value = std::int16_t(12000 * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / kRate));
        for (int b = 0; b < 4; ++b) pcm[i * 4 + b] = BYTE(value >> (8 * (b & 1)));
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("audio-file-writer-bench-" + std::to_string(getpid()) + ".mp3");
    double cpu = 0;
    double audio = 0;
    for (auto _ : state) {
        CAudioFileWriter writer;
        if (writer.OpenMp3(CString(path.c_str()).GetString()) != 0) {
            state.SkipWithError("lame_enc.so did not start a stream");
            break;
        }
        const double start = ThreadCpuSeconds();
        for (std::size_t offset = 0; offset < pcm.size(); offset += kBlockBytes)
            benchmark::DoNotOptimize(writer.EncodeMp3(
                pcm.data() + offset, DWORD(std::min<std::size_t>(kBlockBytes, pcm.size() - offset))));
        benchmark::DoNotOptimize(writer.CloseMp3());
        cpu += ThreadCpuSeconds() - start;
        audio += kSeconds;
    }
    std::filesystem::remove(path);
    sys::SetExecutablePathOverride(CString());
    if (audio > 0) state.counters["rt_factor"] = cpu / audio;
}
BENCHMARK(BM_EncodeMp3)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

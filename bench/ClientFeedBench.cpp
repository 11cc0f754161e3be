// The render panel's client audio feed: one 12700-byte block of a 44.1 kHz stereo mix handed to the feed's
// write listener, as the sound module's delivery thread hands it, with one client registered that asked for
// audio. The feed collects it, resamples it to 48 kHz, writes the 13824-byte block into the channel's audio
// ring, tells the client and writes the block into the package ring. The reference is the resampler alone on
// the same block, timed alternately in the same loop.
//
// Counters: "us_per_block" is the feed's CPU time per block, "resampler_us" the resampler's alone, and
// "ratio" the feed's over the resampler's: what the collecting, the rings and the messages add to the
// conversion.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "audio/CAudioResampler.h"
#include "audio/CVCCommWnd.h"
#include "audio/ClientAudioFeed.h"
#include "interfaces/SoundParts.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "tests/common/NullSoundParts.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBlocks = 64;
constexpr wchar_t kClientClass[] = L"ClientFeedBenchClient";

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void DrainQueue(HWND client) {
    MSG msg{};
    while (PeekMessage(&msg, client, 0, 0, PM_REMOVE)) {
    }
}

void BM_FeedOneBlock(benchmark::State& state) {
    // Named objects of this run only.
    const std::string ns = "cfb" + std::to_string(::getpid()) + "_";
    ::setenv("VEXA_NS", ns.c_str(), 1);
    // The soft-mix output part's format; the benchmark calls the listener itself.
    testing_support::FixedFormatMixOutput output(kRate, kChannels, 8192);
    partSoftMixOutput.store(&output);
    CClientAudioFeed feed;
    if (!feed.Start(&output)) {
        state.SkipWithError("the feed did not start");
        partSoftMixOutput.store(nullptr);
        return;
    }
    const int inBlock = feed.GetInputBlockBytes();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kClientClass;
    (void)RegisterClass(&wc);
    const HWND client =
        CreateWindowEx(0, kClientClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    (void)feed.Channel().AddClient(client);
    feed.Channel().OnGetAudioDataStart();

    // kBlocks input blocks of a 1 kHz tone.
    std::vector<short> tone(std::size_t(kBlocks) * inBlock / 2);
    for (std::size_t frame = 0; frame < tone.size() / kChannels; ++frame) {
        const auto value = short(12000 * std::sin(2 * std::numbers::pi * 1000.0 * double(frame) / kRate));
        for (int c = 0; c < kChannels; ++c) tone[frame * kChannels + c] = value;
    }
    CAudioResampler resampler;
    resampler.SetBlock(inBlock, kChannels);
    if (!resampler.Open(kRate, kAudioRingRate)) {
        state.SkipWithError("the resampler did not open");
        return;
    }
    std::vector<short> converted(kAudioBlockBytes / 2);
    SoftMixBlockInfo info{};

    double fed = 0, alone = 0;
    std::int64_t blocks = 0;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        for (int b = 0; b < kBlocks; ++b) {
            const auto* block = reinterpret_cast<const BYTE*>(tone.data() + std::size_t(b) * inBlock / 2);
            feed.OnWriteSoftMixData(block, inBlock, reinterpret_cast<const BYTE*>(&info), sizeof info, b);
        }
        fed += ThreadCpuSeconds() - start;
        blocks += kBlocks;
        DrainQueue(client);

        start = ThreadCpuSeconds();
        for (int b = 0; b < kBlocks; ++b) {
            int bytes = kAudioBlockBytes;
            (void)resampler.Process(tone.data() + std::size_t(b) * inBlock / 2, inBlock, converted.data(),
                                    &bytes);
            benchmark::DoNotOptimize(bytes);
        }
        alone += ThreadCpuSeconds() - start;
    }
    feed.Stop();
    partSoftMixOutput.store(nullptr);
    DestroyWindow(client);
    UnregisterClass(kClientClass, nullptr);
    if (blocks == 0) return;
    state.counters["us_per_block"] = fed * 1e6 / double(blocks);
    state.counters["resampler_us"] = alone * 1e6 / double(blocks);
    state.counters["ratio"] = alone > 0 ? fed / alone : 0;
}
BENCHMARK(BM_FeedOneBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

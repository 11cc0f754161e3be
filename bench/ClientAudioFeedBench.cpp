// The client channel's audio feed: a 44.1 kHz stereo 16-bit mix in input blocks of 12700 bytes, each
// converted to 48 kHz by CAudioResampler, collected, and every whole 13824-byte block written into the audio
// mapping's ring with CVCCommWnd::WriteAudioBlock, which posts its offset to one registered client window.
// The reference converts the same blocks with FFmpeg's swresample (default settings) and feeds the same
// collector and ring, timed alternately in the same loop.
//
// Counters: "us_per_block" is our CPU time per 13824-byte output block, "rt_factor" our CPU time per second
// of audio, "swr_rt_factor" the reference's, and "ratio" ours over the reference's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "audio/CAudioResampler.h"
#include "audio/CVCCommWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr int kInputRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * 2;
constexpr int kInputBlock = kInputRate * kAudioBlockBytes / kAudioRingRate;
static_assert(kInputBlock == 12700);
constexpr int kInputBlocks = 139;  // about 10 s of the mix
constexpr double kAudioSeconds = double(kInputBlocks) * kInputBlock / (kInputRate * kFrameBytes);
// A converted input block is 13824 bytes give or take a few frames; twice that is room to spare.
constexpr int kConvertedBytes = 2 * kAudioBlockBytes;

constexpr wchar_t kClientClass[] = L"ClientAudioFeedBenchClient";

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::vector<short> Tone() {
    std::vector<short> samples(std::size_t(kInputBlocks) * kInputBlock / 2);
    for (std::size_t frame = 0; frame < samples.size() / kChannels; ++frame) {
        const auto value =
            short(12000 * std::sin(2 * std::numbers::pi * 1000.0 * double(frame) / kInputRate));
        for (int c = 0; c < kChannels; ++c) samples[frame * kChannels + c] = value;
    }
    return samples;
}

// Converted bytes collected until a whole ring block is there, as the render panel's output collecting ring
// does; every whole block goes to the channel's audio ring.
class RingBlockCollector {
public:
    explicit RingBlockCollector(CVCCommWnd& channel) : m_channel(channel), m_pending(3 * kAudioBlockBytes) {}

    void Add(const BYTE* bytes, int length) {
        std::memcpy(m_pending.data() + m_fill, bytes, std::size_t(length));
        m_fill += length;
        int done = 0;
        for (; m_fill - done >= kAudioBlockBytes; done += kAudioBlockBytes) {
            if (m_channel.WriteAudioBlock(m_pending.data() + done, 5)) ++m_blocks;
        }
        if (done > 0) std::memmove(m_pending.data(), m_pending.data() + done, std::size_t(m_fill - done));
        m_fill -= done;
    }
    void Reset() {
        m_fill = 0;
        m_blocks = 0;
    }
    std::int64_t Blocks() const { return m_blocks; }
    std::int64_t Bytes() const { return m_blocks * kAudioBlockBytes + m_fill; }

private:
    CVCCommWnd& m_channel;
    std::vector<BYTE> m_pending;
    int m_fill = 0;
    std::int64_t m_blocks = 0;
};

// FFmpeg's swresample converting the same 16-bit interleaved stereo blocks, its state kept across blocks.
class SwrConverter {
public:
    SwrConverter() {
        AVChannelLayout layout = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_swr, &layout, AV_SAMPLE_FMT_S16, kAudioRingRate, &layout,
                                AV_SAMPLE_FMT_S16, kInputRate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0)
            swr_free(&m_swr);
    }
    ~SwrConverter() { swr_free(&m_swr); }
    SwrConverter(const SwrConverter&) = delete;
    SwrConverter& operator=(const SwrConverter&) = delete;

    bool Ready() const { return m_swr != nullptr; }
    // Bytes written to output, or 0 on failure.
    int Convert(const short* input, int inputBytes, BYTE* output, int capacity) {
        const auto* in = reinterpret_cast<const std::uint8_t*>(input);
        std::uint8_t* out = output;
        const int frames = swr_convert(m_swr, &out, capacity / kFrameBytes, &in, inputBytes / kFrameBytes);
        return frames > 0 ? frames * kFrameBytes : 0;
    }

private:
    SwrContext* m_swr = nullptr;
};

// A private runtime folder, so that the channel's named mappings never meet those of a running program.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "client-audio-feed-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_old = old;
        if (!m_path.empty()) ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
    }
    ~PrivateRuntimeFolder() {
        if (m_old) {
            ::setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
    bool Ready() const { return !m_path.empty(); }

private:
    std::string m_path;
    std::optional<std::string> m_old;
};

HWND CreateClientWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kClientClass;
    (void)RegisterClass(&wc);
    return CreateWindowEx(0, kClientClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// The client's queue takes one message per block; it is emptied between runs, outside the timing.
void DrainClientQueue(HWND client) {
    MSG msg{};
    while (PeekMessage(&msg, client, 0, 0, PM_REMOVE)) {
    }
}

void BM_ResampleAndRingWrite(benchmark::State& state) {
    PrivateRuntimeFolder runtime;
    CVCCommWnd channel;
    if (!runtime.Ready() || !channel.Init(kInputRate, kChannels, 0, 0, 0)) {
        state.SkipWithError("the client channel did not start");
        return;
    }
    const HWND client = CreateClientWindow();
    if (!client || !channel.AddClient(client)) {
        state.SkipWithError("no client window");
        return;
    }
    CAudioResampler resampler;
    resampler.SetBlock(kInputBlock, kChannels);
    if (!resampler.Open(kInputRate, kAudioRingRate)) {
        state.SkipWithError("the resampler did not open");
        return;
    }
    const std::vector<short> tone = Tone();
    std::vector<short> converted(kConvertedBytes / 2);
    RingBlockCollector collector(channel);

    double ours = 0;
    double theirs = 0;
    std::int64_t ourBlocks = 0;
    std::int64_t ourBytes = 0;
    std::int64_t theirBytes = 0;
    for (auto _ : state) {
        collector.Reset();
        double start = ThreadCpuSeconds();
        for (int b = 0; b < kInputBlocks; ++b) {
            int bytes = kConvertedBytes;
            (void)resampler.Process(tone.data() + std::size_t(b) * kInputBlock / 2, kInputBlock,
                                    converted.data(), &bytes);
            collector.Add(reinterpret_cast<const BYTE*>(converted.data()), bytes);
        }
        ours += ThreadCpuSeconds() - start;
        ourBlocks += collector.Blocks();
        ourBytes += collector.Bytes();
        DrainClientQueue(client);

        // A fresh converter each run, as a new feed would start; its set-up is not timed.
        SwrConverter swr;
        if (!swr.Ready()) {
            state.SkipWithError("swresample did not start");
            break;
        }
        collector.Reset();
        start = ThreadCpuSeconds();
        for (int b = 0; b < kInputBlocks; ++b) {
            const int bytes = swr.Convert(tone.data() + std::size_t(b) * kInputBlock / 2, kInputBlock,
                                          reinterpret_cast<BYTE*>(converted.data()), kConvertedBytes);
            collector.Add(reinterpret_cast<const BYTE*>(converted.data()), bytes);
        }
        theirs += ThreadCpuSeconds() - start;
        theirBytes += collector.Bytes();
        DrainClientQueue(client);
    }
    channel.RemoveClient(client);
    DestroyWindow(client);
    UnregisterClass(kClientClass, nullptr);

    const auto runs = double(state.iterations());
    if (runs == 0) return;
    // Both must have produced the 48 kHz length of the input (swresample holds back its filter's delay), or
    // the figures compare different work.
    const double expected = kAudioSeconds * kAudioRingRate * kFrameBytes;
    if (std::abs(double(ourBytes) / runs - expected) > 64 * kFrameBytes ||
        std::abs(double(theirBytes) / runs - expected) > 64 * kFrameBytes) {
        state.SkipWithError("a converter did not produce the expected length");
        return;
    }
    state.counters["us_per_block"] = ourBlocks > 0 ? ours * 1e6 / double(ourBlocks) : 0;
    state.counters["rt_factor"] = ours / (runs * kAudioSeconds);
    state.counters["swr_rt_factor"] = theirs / (runs * kAudioSeconds);
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["blocks"] = double(ourBlocks) / runs;
}
BENCHMARK(BM_ResampleAndRingWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

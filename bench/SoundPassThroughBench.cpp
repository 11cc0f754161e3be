// A capture-to-playback pass-through on a private sound daemon (the test helper's: a pipe source as the
// microphone, a null sink as the speakers): the capture callback puts what it records into a lock-free ring,
// the playback callback takes it out. Each iteration writes a click into the pipe and waits until it is heard
// on the speakers' monitor. Counters: "latency_ms", from the click reaching the capture callback to its
// arrival on the monitor (the pass-through's own delay plus the monitor's); "reported_ms", the capture and
// playback streams' latencies as the server reports them; "cpu_ratio", this process's CPU time per second of
// audio passed through (the pass-through, the monitor's listener and the helper's pipe feeder; the daemon's
// own time is not counted). The pass-through drops a backlog past one buffer, as a live one must.
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "tests/common/PulseDaemon.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = testing_support::PulseDaemon::kRate;
constexpr std::int16_t kClickLevel = 20000;
constexpr std::int16_t kThreshold = 10000;

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// One writer (the capture callback), one reader (the playback callback).
class Ring {
public:
    void Write(const std::int16_t* samples, int count) {
        std::size_t head = m_head.load(std::memory_order_relaxed);
        const std::size_t tail = m_tail.load(std::memory_order_acquire);
        for (int i = 0; i < count && head - tail < m_buffer.size(); ++i, ++head)
            m_buffer[head % m_buffer.size()] = samples[i];
        m_head.store(head, std::memory_order_release);
    }
    // Takes up to count samples; a backlog past keep samples (the capture started first, or the playback
    // stalled) is dropped, as a live pass-through must, so that the delay stays bounded.
    int Read(std::int16_t* samples, int count, std::size_t keep) {
        std::size_t tail = m_tail.load(std::memory_order_relaxed);
        const std::size_t head = m_head.load(std::memory_order_acquire);
        if (head - tail > keep + static_cast<std::size_t>(count)) tail = head - keep - count;
        int n = 0;
        for (; n < count && tail < head; ++n, ++tail) samples[n] = m_buffer[tail % m_buffer.size()];
        m_tail.store(tail, std::memory_order_release);
        return n;
    }

private:
    std::array<std::int16_t, 1 << 16> m_buffer{};
    std::atomic<std::size_t> m_head{0}, m_tail{0};
};

class PassThrough : public sound::ICaptureCallback, public sound::IPlaybackCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        if (armed.load()) {
            for (int i = 0; i < frames; ++i) {
                if (samples[i] > kThreshold) {
                    captured.store(Clock::now().time_since_epoch().count());
                    armed.store(false);
                    break;
                }
            }
        }
        passed.fetch_add(frames);
        m_ring.Write(samples, frames);
    }
    void OnPlayback(std::int16_t* samples, int frames) override { m_ring.Read(samples, frames, keep); }

    std::atomic<bool> armed{false};
    std::atomic<Clock::rep> captured{0};
    std::atomic<std::int64_t> passed{0};
    std::size_t keep = 0;

private:
    Ring m_ring;
};

// Listens on the speakers' monitor: counts frames and notes when a click arrives.
class Monitor : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        bool click = false;
        for (int i = 0; i < frames && !click; ++i) click = samples[i] > kThreshold;
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames += frames;
        if (click && m_waiting) {
            m_heard = Clock::now();
            m_waiting = false;
        }
        m_changed.notify_all();
    }
    void Arm() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waiting = true;
    }
    // False when nothing came within two seconds.
    bool WaitForClick(Clock::time_point& heard) {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return !m_waiting; })) return false;
        heard = m_heard;
        return true;
    }
    std::int64_t Frames() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    void WaitForFrames(std::int64_t frames) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_frames >= frames; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::int64_t m_frames = 0;
    bool m_waiting = false;
    Clock::time_point m_heard;
};

void BM_CaptureToPlayback(benchmark::State& state) {
    const int bufferMs = static_cast<int>(state.range(0));
    testing_support::PulseDaemon daemon;
    if (!daemon.Start(testing_support::PulseSources{true, {}, false})) {
        state.SkipWithError(daemon.Failure().c_str());
        return;
    }
    sound::SoundSystem system(daemon.Server());
    PassThrough pass;
    pass.keep = static_cast<std::size_t>(kRate) * bufferMs / 1000;
    Monitor monitor;
    const sound::StreamFormat format{kRate, 1, bufferMs};
    auto capture = system.CreateCapture(testing_support::PulseDaemon::kPipeSource, format, &pass);
    auto playback = system.CreatePlayback(testing_support::PulseDaemon::kSink, format, &pass);
    auto listen =
        system.CreateCapture(testing_support::PulseDaemon::kSink + std::string(".monitor"), format, &monitor);
    if (!capture->Start() || !playback->Start() || !listen->Start()) {
        state.SkipWithError("a stream did not start");
        return;
    }
    // The monitor loses the start of a stream: half a second goes by before the first click.
    monitor.WaitForFrames(kRate / 2);

    std::vector<std::int16_t> click(kRate / 100, kClickLevel);
    std::vector<std::int16_t> quiet(kRate / 4, 0);
    double latencyMs = 0, reportedMs = 0;
    int clicks = 0;
    const double cpuStart = ProcessCpuSeconds();
    const std::int64_t passedStart = pass.passed.load();
    for (auto _ : state) {
        monitor.Arm();
        pass.armed = true;
        daemon.PipeWrite(click);
        daemon.PipeWrite(quiet);
        Clock::time_point heard;
        if (!monitor.WaitForClick(heard)) {
            state.SkipWithError("the click was not heard");
            break;
        }
        const Clock::time_point captured{Clock::duration(pass.captured.load())};
        latencyMs += std::chrono::duration<double, std::milli>(heard - captured).count();
        reportedMs += capture->LatencyMs() + playback->LatencyMs();
        ++clicks;
        // The quiet part passes before the next click.
        monitor.WaitForFrames(monitor.Frames() + kRate / 4);
    }
    const double audioSeconds = static_cast<double>(pass.passed.load() - passedStart) / kRate;
    if (clicks > 0) {
        state.counters["latency_ms"] = latencyMs / clicks;
        state.counters["reported_ms"] = reportedMs / clicks;
    }
    if (audioSeconds > 0) state.counters["cpu_ratio"] = (ProcessCpuSeconds() - cpuStart) / audioSeconds;
}
BENCHMARK(BM_CaptureToPlayback)
    ->Arg(20)
    ->Arg(50)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor under the sound module's own thread: a bare client with the mix's buffer sizes (capture in
// fragments of range(0) ms, playback keeping range(1) ms queued, both stereo) whose callbacks only copy
// capture into playback. "audio_thread_rt_factor" is the CPU time of the client library's thread per second
// of audio (read on that thread, so nothing else is counted); "captures_per_s" and "playbacks_per_s" are its
// wake-ups for each stream.
class CountingPassThrough : public sound::ICaptureCallback, public sound::IPlaybackCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        m_ring.Write(samples, frames * 2);
        captures.fetch_add(1);
        Note();
    }
    void OnPlayback(std::int16_t* samples, int frames) override {
        m_ring.Read(samples, frames * 2, keep);
        played.fetch_add(frames);
        playbacks.fetch_add(1);
        Note();
    }

    std::size_t keep = 0;
    std::atomic<std::int64_t> captures{0}, playbacks{0}, played{0};
    // The thread's CPU time as of its last callback, in nanoseconds.
    std::atomic<std::int64_t> threadNs{0};

private:
    void Note() {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        threadNs.store(static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    }
    Ring m_ring;
};

void BM_BareClientAsTheMix(benchmark::State& state) {
    testing_support::PulseDaemon daemon;
    if (!daemon.Start(testing_support::PulseSources{true, {}, false})) {
        state.SkipWithError(daemon.Failure().c_str());
        return;
    }
    sound::SoundSystem system(daemon.Server());
    CountingPassThrough pass;
    pass.keep = static_cast<std::size_t>(kRate) * 2 * state.range(0) / 1000;
    auto capture =
        system.CreateCapture(testing_support::PulseDaemon::kPipeSource,
                             sound::StreamFormat{kRate, 2, static_cast<int>(state.range(0))}, &pass);
    auto playback =
        system.CreatePlayback(testing_support::PulseDaemon::kSink,
                              sound::StreamFormat{kRate, 2, static_cast<int>(state.range(1))}, &pass);
    if (!capture->Start() || !playback->Start()) {
        state.SkipWithError("a stream did not start");
        return;
    }
    daemon.PipeWrite(std::vector<std::int16_t>(30 * kRate, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::int64_t threadStart = pass.threadNs.load(), playedStart = pass.played.load();
    const std::int64_t capturesStart = pass.captures.load(), playbacksStart = pass.playbacks.load();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(1));
    const double audioSeconds = static_cast<double>(pass.played.load() - playedStart) / kRate;
    if (audioSeconds > 0) {
        state.counters["audio_thread_rt_factor"] =
            static_cast<double>(pass.threadNs.load() - threadStart) / 1e9 / audioSeconds;
        state.counters["captures_per_s"] =
            static_cast<double>(pass.captures.load() - capturesStart) / audioSeconds;
        state.counters["playbacks_per_s"] =
            static_cast<double>(pass.playbacks.load() - playbacksStart) / audioSeconds;
    }
}
BENCHMARK(BM_BareClientAsTheMix)
    ->Args({10, 50})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

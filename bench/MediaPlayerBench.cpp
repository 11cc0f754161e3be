// The media player on a 640 x 480 clip of a few seconds that the benchmark writes first with FFmpeg's own
// encoder (H.264 through libx264 when FFmpeg has it, else MPEG-4), in a temporary folder. "Paced" plays it at
// its frame rate on the real clock, as the media source does, and reports "cpu_share": the process's CPU time
// per second of video (the target is under 0.25, a quarter of one core). "Unpaced" decodes it as fast as it
// can and reports "frames_per_cpu_second". "PeakMemory" plays files of flat PNG pictures far larger than the
// camera shows, as the sound module's players open them (pictures handed out within full HD), and reports
// "peak_rss_growth_mb": how far the process's peak resident set rose over the resident set before the open.
// The targets: a file of twenty 16000 x 16000 pictures (768 MB each decoded) is refused for under 16 MB, and
// twenty 8K pictures, the largest the player decodes, play for under 160 MB.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"
#include "tests/common/PictureClip.h"
#include "tests/common/TestClip.h"

namespace {

constexpr int kSeconds = 4;
constexpr int kFps = 25;

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The clip, written once per run and removed at exit.
class Clip {
public:
    Clip() {
        char pattern[] = "/tmp/vexa-media-bench-XXXXXX";
        if (::mkdtemp(pattern)) m_folder = pattern;
        m_path = m_folder + "/clip.mp4";
        testing_support::ClipSpec clipSpec;
        clipSpec.width = 640;
        clipSpec.height = 480;
        clipSpec.fps = kFps;
        clipSpec.frames = kSeconds * kFps;
        clipSpec.gop = 50;
        clipSpec.h264 = true;
        clipSpec.pattern = testing_support::ClipPattern::Moving;
        m_ok = !m_folder.empty() && testing_support::WriteTestClip(m_path, clipSpec, &m_error);
    }
    ~Clip() {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    bool ok() const { return m_ok; }
    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }

private:
    std::string m_folder, m_path, m_error;
    bool m_ok = false;
};

const Clip& TheClip() {
    static Clip clip;
    return clip;
}

class EndWaiter : public media::IMediaEvents {
public:
    void OnVideoFrame(const std::uint8_t* pixels, int length, int, int, double) override {
        benchmark::DoNotOptimize(pixels[length / 2]);
        ++frames;
    }
    void OnStatus(media::PlayerStatus status, int) override {
        if (status != media::PlayerStatus::Ended && status != media::PlayerStatus::Error) return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended = true;
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_ended; });
        m_ended = false;
    }
    long frames = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ended = false;
};

void Play(benchmark::State& state, bool paced) {
    const Clip& clip = TheClip();
    if (!clip.ok()) {
        state.SkipWithError(("cannot write the clip: " + clip.error()).c_str());
        return;
    }
    double cpu = 0, video = 0;
    long frames = 0;
    for (auto _ : state) {
        EndWaiter waiter;
        media::MediaPlayer player;
        player.SetEvents(&waiter);
        media::OpenOptions options;
        options.paced = paced;
        options.play = true;
        const double start = ProcessCpuSeconds();
        if (player.Open(clip.path(), options) != media::OpenResult::Ok) {
            state.SkipWithError(player.LastError().c_str());
            return;
        }
        waiter.Wait();
        cpu += ProcessCpuSeconds() - start;
        video += player.GetLength();
        frames += waiter.frames;
        player.SetEvents(nullptr);
    }
    if (paced) {
        state.counters["cpu_share"] = cpu / video;
    } else {
        state.counters["frames_per_cpu_second"] = frames / cpu;
    }
}

void Paced(benchmark::State& state) {
    Play(state, true);
}
void Unpaced(benchmark::State& state) {
    Play(state, false);
}

long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// Sets the peak resident set back to the present one, so that a case's peak is its own.
void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void PeakMemory(benchmark::State& state, int side, int otherSide) {
    char pattern[] = "/tmp/vexa-media-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    const std::string path = folder + "/pictures.mkv";
    std::string error;
    const std::vector<testing_support::PictureSize> pictures(20, {side, otherSide});
    if (!testing_support::WritePictureClip(path, side, otherSide, pictures, &error)) {
        std::filesystem::remove_all(folder);
        state.SkipWithError(("cannot write the file: " + error).c_str());
        return;
    }
    long growthKb = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const long before = StatusKb("VmRSS:");
        {
            EndWaiter waiter;
            media::MediaPlayer player;
            player.SetEvents(&waiter);
            media::OpenOptions options;
            options.paced = false;
            options.maxWidth = 1920;
            options.maxHeight = 1080;
            if (player.Open(path, options) == media::OpenResult::Ok && player.Play()) waiter.Wait();
            player.SetEvents(nullptr);
        }
        growthKb = std::max(growthKb, StatusKb("VmHWM:") - before);
    }
    state.counters["peak_rss_growth_mb"] = growthKb / 1024.0;
    std::filesystem::remove_all(folder);
}

void PeakMemoryHugePictures(benchmark::State& state) {
    PeakMemory(state, 16000, 16000);
}
void PeakMemory8kPictures(benchmark::State& state) {
    PeakMemory(state, 7680, 4320);
}

BENCHMARK(PeakMemoryHugePictures)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeakMemory8kPictures)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Paced)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Unpaced)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

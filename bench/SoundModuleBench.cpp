// The sound module on its own private daemon (the test helper's: a pipe source as the microphone, a null sink
// at 44.1 kHz as the speakers), loaded from the assembled program folder as the program loads it.
//
// - BM_MixCpu: a song (a 1 kHz tone) plays with software mixing on and the voice fed; "process_rt_factor" is
//   this process's CPU time per second of audio mixed (the module's decoding, mixing and delivery, and the
//   helper's pipe feeder; the daemon's own time is not counted), "audio_thread_rt_factor" that of the sound
//   layer's thread alone (the mix, the voice chain and the client library's own work), and
//   "audio_thread_wakeups_per_s" how often that thread was put on a processor.
// - BM_MixCpuEffects and BM_MixCpuFullChain: the same with the effects on as they start (noise suppression
//   off), and with every stage of the voice chain on.
// - BM_UnderrunsBesideBusyThreads: the same song for 60 s while two threads spin; "underruns" counts the gaps
//   of silence on the speakers' monitor inside the tone.
// - BM_ListenThrough: a click written into the microphone's pipe until it is heard on the monitor, through
//   the module's listen-through ("module_ms") and through the daemon's own loopback module loaded with
//   latency_msec=20 on the same daemon ("loopback_ms"); "ratio" is the first over the second. Both include
//   the pipe's and the monitor's own delay, printed beside them: "pipe_ms" (a click written into the pipe
//   until a capture of its source sees it) and "monitor_ms" (a click handed to a playback stream until the
//   monitor hears it), both with 5 ms buffers.
// - BM_UnderrunsBesideDiskWriter: the song for five minutes while another process writes 200 MB/s to the
//   disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/IPlayerVideoListener.h"
#include "interfaces/ISoundModuleManager.h"
#include "interfaces/IWriteSoftMixDataListener.h"
#include "modules/SoundModule/MixEngine.h"
#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "platform/base/CString.h"
#include "platform/sys/Module.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/TestClip.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PulseDaemon;

constexpr int kRate = PulseDaemon::kRate;
constexpr std::int16_t kClickLevel = 20000;
constexpr std::int16_t kThreshold = 10000;

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// CPU time and wake-ups of this process's threads that carry a name (the sound layer's loop is
// "threaded-ml"): from the scheduler's own count in nanoseconds and the times it put them on a processor
// where the kernel keeps it, else from the clock ticks (and no wake-ups).
struct ThreadUse {
    double seconds = 0;
    double wakeups = 0;
};

ThreadUse NamedThreadUse(const std::string& name) {
    ThreadUse use;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        std::getline(comm, taskName);
        if (taskName != name) continue;
        std::ifstream schedstat(task.path() / "schedstat");
        double runNs = 0, waitNs = 0, slices = 0;
        if (schedstat >> runNs >> waitNs >> slices) {
            use.seconds += runNs / 1e9;
            use.wakeups += slices;
            continue;
        }
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the name in parentheses: utime and stime are the 12th and 13th.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i == 12) utime = std::stod(field);
            if (i == 13) stime = std::stod(field);
        }
        use.seconds += (utime + stime) / static_cast<double>(ticks);
    }
    return use;
}

// A WAV file of a steady stereo tone.
std::string WriteToneWav(const std::filesystem::path& folder, int seconds, double hertz) {
    const std::string path = (folder / "tone.wav").string();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * kRate * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<std::int16_t>(10000 * std::sin(2 * std::numbers::pi * hertz * i / kRate));
    auto le = [](std::ofstream& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    le(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, 2, 2);
    le(out, kRate, 4);
    le(out, kRate * 4, 4);
    le(out, 4, 2);
    le(out, 16, 2);
    out << "data";
    le(out, dataBytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return path;
}

// The module, its manager and a daemon of its own; the daemon starts first, so that the module finds it.
class ModuleOnDaemon {
public:
    bool Start(std::string& failure) {
        if (!m_daemon.Start(testing_support::PulseSources{true, {}, false})) {
            failure = m_daemon.Failure();
            return false;
        }
        const std::string path = std::string(VEXA_BIN_DIR) + "/VexaSoundModule.so";
        m_module = LoadLibrary(CString(path).GetString());
        auto create = m_module ? reinterpret_cast<CreateSoundModuleManagerObjectFunc>(
                                     GetProcAddress(m_module, "CreateSoundModuleManagerObject"))
                               : nullptr;
        manager = create ? create() : nullptr;
        if (!manager || manager->Init() != 0 || manager->InitSoftMixOutput() != 0) {
            failure = "the sound module did not start";
            return false;
        }
        return true;
    }
    ~ModuleOnDaemon() {
        if (manager) manager->Release();
        if (m_module) FreeLibrary(m_module);
        m_daemon.Stop();
    }
    PulseDaemon& Daemon() { return m_daemon; }
    const std::filesystem::path& Folder() const { return m_daemon.Folder(); }

    ISoundModuleManager* manager = nullptr;

private:
    PulseDaemon m_daemon;
    HMODULE m_module = nullptr;
};

class MixedFrames : public IWriteSoftMixDataListener {
public:
    void OnWriteSoftMixData(const BYTE*, int size, const BYTE*, int, int) override {
        frames.fetch_add(size / 4);
    }
    std::atomic<std::int64_t> frames{0};
};

// Listens on the speakers' monitor: counts frames, notes when a click arrives, and counts gaps of silence
// inside a tone once told the tone plays.
class Monitor : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        bool click = false;
        bool sound = false;
        for (int i = 0; i < frames * 2; ++i) {
            const int value = std::abs(static_cast<int>(samples[i]));
            click = click || samples[i] > kThreshold;
            sound = sound || value >= 1000;
            if (m_watchGaps.load()) {
                m_quiet = value < 200 ? m_quiet + 1 : 0;
                // 2 ms of silence inside a 1 kHz tone is a gap.
                if (m_quiet == kRate * 2 / 500) gaps.fetch_add(1);
            }
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames += frames;
        m_sounding = m_sounding || sound;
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
    bool WaitForClick(Clock::time_point& heard) {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return !m_waiting; })) return false;
        heard = m_heard;
        return true;
    }
    void WaitForFrames(std::int64_t frames) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_frames >= frames; });
    }
    // A new stream can be held silent for a while before the server first plays it: gaps are only counted
    // once the tone has been heard.
    bool WaitForSound(std::chrono::milliseconds within = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, within, [&] { return m_sounding; });
    }
    std::int64_t Frames() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    void WatchGaps(bool on) { m_watchGaps.store(on); }
    std::atomic<int> gaps{0};

private:
    std::atomic<bool> m_watchGaps{false};
    int m_quiet = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::int64_t m_frames = 0;
    bool m_waiting = false;
    bool m_sounding = false;
    Clock::time_point m_heard;
};

void BM_MixEngine(benchmark::State& state) {
    PulseDaemon daemon;
    if (!daemon.Start(testing_support::PulseSources{true, {}, false})) {
        state.SkipWithError(daemon.Failure().c_str());
        return;
    }
    soundmodule::MixEngine engine(std::make_unique<sound::SoundSystem>(daemon.Server()));
    engine.SetSoftMixing(true);
    if (!engine.Start()) {
        state.SkipWithError("the mix did not start");
        return;
    }
    daemon.PipeWrite(std::vector<std::int16_t>(20 * kRate, 1000));
    // The players' side: each channel is kept full with a tone (a full ring makes the writer wait).
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        std::vector<std::int16_t> block(441 * 2);
        for (std::size_t i = 0; i < block.size() / 2; ++i)
            block[2 * i] = block[2 * i + 1] =
                static_cast<std::int16_t>(3000 * std::sin(2 * std::numbers::pi * 1000.0 * i / kRate));
        for (int c = 0; c < soundmodule::kChannelCount; ++c)
            engine.Channel(static_cast<soundmodule::ChannelId>(c)).SetPlaying(true);
        while (feeding.load())
            for (int c = 0; c < soundmodule::kChannelCount; ++c)
                engine.Channel(static_cast<soundmodule::ChannelId>(c)).OnAudio(block.data(), 441);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpuStart = engine.MixCpuSeconds();
    const std::int64_t framesStart = engine.MixedFrames();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(1));
    const double audioSeconds = static_cast<double>(engine.MixedFrames() - framesStart) / kRate;
    feeding = false;
    engine.Stop();
    feeder.join();
    if (audioSeconds > 0) state.counters["rt_factor"] = (engine.MixCpuSeconds() - cpuStart) / audioSeconds;
}
BENCHMARK(BM_MixEngine)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// How much of the voice chain runs: none (effects off, no scoring), the effects as they start (the quality
// reverb in its room and the echo, noise suppression off), or every stage with noise suppression on.
enum class Chain { Off, Effects, Full };

// A song playing with software mixing on and the voice fed through the chain as asked.
void MixCpu(benchmark::State& state, Chain chain) {
    ModuleOnDaemon module;
    std::string failure;
    if (!module.Start(failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const std::string song = WriteToneWav(module.Folder(), 30, 1000);
    MixedFrames mixed;
    module.manager->GetIPartSoftMixOutput()->SetWriteListener(&mixed);
    module.manager->GetIPartBaseFunc()->SetMicMode(true);
    if (chain != Chain::Off) {
        IPartAudio* audio = module.manager->GetIPartAudio();
        audio->EnableEffects(true);
        if (audio->SetParameter("LINE_enableNS", chain == Chain::Full ? 1 : 0) != 0 ||
            audio->SetParameter("LINE_enableReverb", 1) != 0 ||
            audio->SetParameter("LINE_reverbType", 1) != 0) {
            state.SkipWithError("the voice chain refused a setting");
            return;
        }
    }
    IPartPlayerBase* player = module.manager->GetIPartPlayerBase();
    if (player->Open(song.c_str(), 1, 0, 0, 0) != 0 || player->Play() != 0) {
        state.SkipWithError("the song did not play");
        return;
    }
    module.Daemon().PipeWrite(std::vector<std::int16_t>(30 * kRate, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpuStart = ProcessCpuSeconds();
    const ThreadUse audioThreadStart = NamedThreadUse("threaded-ml");
    const std::int64_t framesStart = mixed.frames.load();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(1));
    const double audioSeconds = static_cast<double>(mixed.frames.load() - framesStart) / kRate;
    if (audioSeconds > 0) {
        const ThreadUse audioThread = NamedThreadUse("threaded-ml");
        state.counters["audio_thread_rt_factor"] =
            (audioThread.seconds - audioThreadStart.seconds) / audioSeconds;
        state.counters["audio_thread_wakeups_per_s"] =
            (audioThread.wakeups - audioThreadStart.wakeups) / audioSeconds;
        state.counters["process_rt_factor"] = (ProcessCpuSeconds() - cpuStart) / audioSeconds;
    }
    player->Stop();
    module.manager->GetIPartSoftMixOutput()->RemoveWriteListener();
}

void BM_MixCpu(benchmark::State& state) {
    MixCpu(state, Chain::Off);
}
BENCHMARK(BM_MixCpu)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MixCpuEffects(benchmark::State& state) {
    MixCpu(state, Chain::Effects);
}
BENCHMARK(BM_MixCpuEffects)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MixCpuFullChain(benchmark::State& state) {
    MixCpu(state, Chain::Full);
}
BENCHMARK(BM_MixCpuFullChain)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Another process that writes to the disk at a steady rate (bytes a second) into a file of the given folder,
// over and over its first gigabyte, each piece forced out to the disk before the next; it stops when this
// object goes. Written() is what it wrote so far.
class DiskWriter {
public:
    DiskWriter(const std::filesystem::path& folder, std::int64_t bytesPerSecond) {
        m_written = static_cast<std::atomic<std::int64_t>*>(::mmap(nullptr, sizeof(std::atomic<std::int64_t>),
                                                                   PROT_READ | PROT_WRITE,
                                                                   MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (m_written == MAP_FAILED) {
            m_written = nullptr;
            return;
        }
        new (m_written) std::atomic<std::int64_t>(0);
        const std::string path = (folder / "disk-load.bin").string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::unlink(path.c_str());
        // Made before the fork: the child only writes, syncs and sleeps.
        constexpr std::int64_t kPiece = 8 << 20;
        std::vector<char> piece(kPiece);
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 2654435761u >> 13);
        m_child = ::fork();
        if (m_child == 0) {
            constexpr std::int64_t kWrap = std::int64_t{1} << 30;
            const std::int64_t pieceNs = kPiece * 1000000000 / bytesPerSecond;
            timespec next{};
            ::clock_gettime(CLOCK_MONOTONIC, &next);
            for (std::int64_t offset = 0;; offset = (offset + kPiece) % kWrap) {
                if (::pwrite(fd, piece.data(), kPiece, offset) != kPiece || ::fdatasync(fd) != 0) ::_exit(1);
                m_written->fetch_add(kPiece);
                next.tv_nsec += pieceNs % 1000000000;
                next.tv_sec += pieceNs / 1000000000 + next.tv_nsec / 1000000000;
                next.tv_nsec %= 1000000000;
                ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            }
        }
        ::close(fd);
    }
    ~DiskWriter() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_written) ::munmap(m_written, sizeof(std::atomic<std::int64_t>));
    }
    bool Running() const { return m_child > 0 && m_written; }
    std::int64_t Written() const { return m_written ? m_written->load() : 0; }

private:
    pid_t m_child = -1;
    std::atomic<std::int64_t>* m_written = nullptr;
};

// A song (a 1 kHz tone) plays through the module while a load runs beside it; "underruns" counts the gaps of
// silence on the speakers' monitor inside the tone over the given time.
template <typename StartLoad>
void CountUnderruns(benchmark::State& state, int seconds, StartLoad startLoad) {
    ModuleOnDaemon module;
    std::string failure;
    if (!module.Start(failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const std::string song = WriteToneWav(module.Folder(), seconds + 2, 1000);
    sound::SoundSystem system(module.Daemon().Server());
    Monitor monitor;
    auto listen = system.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                       sound::StreamFormat{kRate, 2, 20}, &monitor);
    IPartPlayerBase* player = module.manager->GetIPartPlayerBase();
    if (!listen->Start() || player->Open(song.c_str(), 1, 0, 0, 0) != 0 || player->Play() != 0) {
        state.SkipWithError("the song did not play");
        return;
    }
    // Past the start of the tone on the monitor.
    if (!monitor.WaitForSound()) {
        state.SkipWithError("the tone was never heard");
        return;
    }
    monitor.WaitForFrames(monitor.Frames() + kRate / 2);
    {
        auto load = startLoad(module.Folder(), state);
        monitor.WatchGaps(true);
        for (auto _ : state) monitor.WaitForFrames(monitor.Frames() + std::int64_t{seconds} * kRate);
        monitor.WatchGaps(false);
    }
    player->Stop();
    state.counters["underruns"] = monitor.gaps.load();
}

// Two threads of this process spin beside the song for a minute.
void BM_UnderrunsBesideBusyThreads(benchmark::State& state) {
    CountUnderruns(state, 60, [](const std::filesystem::path&, benchmark::State&) {
        struct Spinners {
            std::atomic<bool> busy{true};
            std::vector<std::thread> threads;
            Spinners() {
                for (int i = 0; i < 2; ++i)
                    threads.emplace_back([this] {
                        volatile std::uint64_t sum = 0;
                        while (busy.load(std::memory_order_relaxed)) sum = sum + 1;
                    });
            }
            ~Spinners() {
                busy = false;
                for (std::thread& thread : threads) thread.join();
            }
        };
        return std::make_unique<Spinners>();
    });
}
BENCHMARK(BM_UnderrunsBesideBusyThreads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Another process writes 200 MB/s to the disk beside the song for five minutes (VEXA_DISK_LOAD_SECONDS sets
// another time), into the folder VEXA_DISK_LOAD_DIR names or the current one (not a memory file system:
// the load is meant for the disk); "disk_mb_s" is what it managed.
void BM_UnderrunsBesideDiskWriter(benchmark::State& state) {
    const char* secondsText = std::getenv("VEXA_DISK_LOAD_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 300;
    const char* folderText = std::getenv("VEXA_DISK_LOAD_DIR");
    const std::filesystem::path folder = folderText ? folderText : std::filesystem::current_path();
    std::int64_t written = 0;
    double elapsed = 0;
    CountUnderruns(state, seconds, [&](const std::filesystem::path&, benchmark::State& s) {
        // Notes what the writer managed and for how long as the load stops.
        struct Load {
            DiskWriter writer;
            Clock::time_point started = Clock::now();
            std::int64_t& written;
            double& elapsed;
            Load(const std::filesystem::path& at, std::int64_t& total, double& seconds)
                : writer(at, 200LL << 20), written(total), elapsed(seconds) {}
            ~Load() {
                written = writer.Written();
                elapsed = std::chrono::duration<double>(Clock::now() - started).count();
            }
        };
        auto load = std::make_unique<Load>(folder, written, elapsed);
        if (!load->writer.Running()) s.SkipWithError("the disk writer did not start");
        return load;
    });
    if (elapsed > 0) state.counters["disk_mb_s"] = static_cast<double>(written) / (1 << 20) / elapsed;
}
BENCHMARK(BM_UnderrunsBesideDiskWriter)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The mean time from writing a click into the pipe until it is heard on the monitor.
double ClickRoundTripMs(PulseDaemon& daemon, Monitor& monitor, int clicks, std::string& failure) {
    std::vector<std::int16_t> click(kRate / 100, kClickLevel);
    std::vector<std::int16_t> quiet(kRate / 4, 0);
    double total = 0;
    for (int i = 0; i < clicks; ++i) {
        while (!daemon.PipeIdle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        monitor.Arm();
        const Clock::time_point written = Clock::now();
        daemon.PipeWrite(click);
        daemon.PipeWrite(quiet);
        Clock::time_point heard;
        if (!monitor.WaitForClick(heard)) {
            failure = "the click was not heard";
            return -1;
        }
        total += std::chrono::duration<double, std::milli>(heard - written).count();
        monitor.WaitForFrames(monitor.Frames() + kRate / 4);
    }
    return total / clicks;
}

// Plays a click on its stream's next request once armed, and notes when it handed the click over.
class ClickPlayer : public sound::IPlaybackCallback {
public:
    void OnPlayback(std::int16_t* samples, int frames) override {
        if (!m_armed.exchange(false)) return;
        const int clickFrames = std::min(frames, kRate / 100);
        for (int i = 0; i < clickFrames * 2; ++i) samples[i] = kClickLevel;
        std::lock_guard<std::mutex> lock(m_lock);
        m_handed = Clock::now();
        m_done = true;
        m_changed.notify_all();
    }
    void Arm() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = false;
        }
        m_armed.store(true);
    }
    bool WaitHanded(Clock::time_point& handed) {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_done; })) return false;
        handed = m_handed;
        return true;
    }

private:
    std::atomic<bool> m_armed{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    Clock::time_point m_handed;
};

// What the measuring path adds on its own, with the 5 ms buffers a pass-through would ask for: "pipe_ms", a
// click written into the microphone's pipe until a capture of its source sees it, and "monitor_ms", a click
// handed to a playback stream on the speakers until the monitor hears it.
bool MeasuringPathMs(sound::SoundSystem& system, PulseDaemon& daemon, Monitor& monitor, double& pipeMs,
                     double& monitorMs, std::string& failure) {
    Monitor pipeWatch;
    auto pipeStream =
        system.CreateCapture(PulseDaemon::kPipeSource, sound::StreamFormat{kRate, 2, 5}, &pipeWatch);
    if (!pipeStream->Start()) {
        failure = "the pipe's capture did not start";
        return false;
    }
    pipeWatch.WaitForFrames(kRate / 2);
    pipeMs = ClickRoundTripMs(daemon, pipeWatch, 5, failure);
    pipeStream->Stop();
    if (pipeMs < 0) return false;
    ClickPlayer clicks;
    auto playStream = system.CreatePlayback(PulseDaemon::kSink, sound::StreamFormat{kRate, 2, 5}, &clicks);
    if (!playStream->Start()) {
        failure = "the click's playback did not start";
        return false;
    }
    monitor.WaitForFrames(monitor.Frames() + kRate / 2);
    double total = 0;
    constexpr int kClicks = 5;
    for (int i = 0; i < kClicks; ++i) {
        monitor.Arm();
        clicks.Arm();
        Clock::time_point handed, heard;
        if (!clicks.WaitHanded(handed) || !monitor.WaitForClick(heard)) {
            failure = "the played click was not heard";
            return false;
        }
        total += std::chrono::duration<double, std::milli>(heard - handed).count();
        monitor.WaitForFrames(monitor.Frames() + kRate / 4);
    }
    playStream->Stop();
    monitorMs = total / kClicks;
    return true;
}

void BM_ListenThrough(benchmark::State& state) {
    ModuleOnDaemon module;
    std::string failure;
    if (!module.Start(failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    sound::SoundSystem system(module.Daemon().Server());
    Monitor monitor;
    auto listen = system.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                       sound::StreamFormat{kRate, 2, 5}, &monitor);
    // The module opens the microphone only while listening through: a reader of the pipe source of its own
    // keeps the pipe drained and the source awake between the rounds, so that both paths start from the
    // same pipe, as they did when the module kept the microphone open.
    Monitor pipeReader;
    auto keepPipe =
        system.CreateCapture(PulseDaemon::kPipeSource, sound::StreamFormat{kRate, 2, 20}, &pipeReader);
    if (!listen->Start() || !keepPipe->Start() || module.manager->GetIPartBaseFunc()->Start(1) != 0) {
        state.SkipWithError("a stream did not start");
        return;
    }
    monitor.WaitForFrames(kRate / 2);
    // One click heard through the module before timing, past any hold of its new playback stream.
    (void)module.manager->GetIPartAudio()->EnableLevelMonitor(true);
    // Clicks written while the stream is held are dropped as a voice backlog, so keep clicking until one is
    // heard.
    bool heard = false;
    for (int i = 0; i < 40 && !heard; ++i) {
        module.Daemon().PipeWrite(std::vector<std::int16_t>(kRate / 100, kClickLevel));
        module.Daemon().PipeWrite(std::vector<std::int16_t>(kRate / 4, 0));
        heard = monitor.WaitForSound(std::chrono::milliseconds(250));
    }
    (void)module.manager->GetIPartAudio()->EnableLevelMonitor(false);
    if (!heard) {
        state.SkipWithError("the module's listen-through never played");
        return;
    }
    monitor.WaitForFrames(monitor.Frames() + kRate / 2);
    double moduleMs = 0, loopbackMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        // The module opens the microphone as listening through starts: both paths are measured half a
        // second after they were switched on.
        (void)module.manager->GetIPartAudio()->EnableLevelMonitor(true);
        monitor.WaitForFrames(monitor.Frames() + kRate / 2);
        const double through = ClickRoundTripMs(module.Daemon(), monitor, 5, failure);
        if (through < 0) failure += " through the module";
        (void)module.manager->GetIPartAudio()->EnableLevelMonitor(false);
        int status = -1;
        std::string index = module.Daemon().Pactl(
            "load-module module-loopback source=pipemic sink=spk latency_msec=20", &status);
        index.erase(index.find_last_not_of(" \n") + 1);
        if (status != 0) {
            state.SkipWithError("the loopback module did not load");
            return;
        }
        monitor.WaitForFrames(monitor.Frames() + kRate / 2);
        const double loopback = ClickRoundTripMs(module.Daemon(), monitor, 5, failure);
        if (loopback < 0) failure += " through the loopback";
        module.Daemon().Pactl("unload-module " + index);
        if (through < 0 || loopback < 0) {
            state.SkipWithError(failure.c_str());
            return;
        }
        moduleMs += through;
        loopbackMs += loopback;
        ++rounds;
    }
    double pipeMs = 0, monitorMs = 0;
    if (!MeasuringPathMs(system, module.Daemon(), monitor, pipeMs, monitorMs, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["pipe_ms"] = pipeMs;
    state.counters["monitor_ms"] = monitorMs;
    if (rounds > 0) {
        state.counters["module_ms"] = moduleMs / rounds;
        state.counters["loopback_ms"] = loopbackMs / rounds;
        state.counters["ratio"] = moduleMs / loopbackMs;
    }
}
BENCHMARK(BM_ListenThrough)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Notes when a marked picture (every tenth of the palette clip) reaches the listener.
class MarkedPictures : public IPlayerVideoListener {
public:
    void OnVideo(int width, int height, const BYTE* pixels, int) override {
        // The centre, below the white top quarter (rows are bottom-up).
        const BYTE* at = pixels + (static_cast<std::size_t>(height) * 3 / 8 * width + width / 2) * 3;
        const int index = testing_support::NearestClipColour(testing_support::Rgb{at[2], at[1], at[0]}, 40);
        const bool marked = index >= 0 && index % 10 == 0;
        std::lock_guard<std::mutex> lock(m_lock);
        if (marked && !m_lastMarked) times.push_back(Clock::now());
        m_lastMarked = marked;
    }
    std::vector<Clock::time_point> Times() {
        std::lock_guard<std::mutex> lock(m_lock);
        return times;
    }

private:
    std::mutex m_lock;
    std::vector<Clock::time_point> times;
    bool m_lastMarked = false;
};

// Notes when a burst starts on the monitor (sound after at least 50 ms of silence).
class Bursts : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        const Clock::time_point now = Clock::now();
        for (int i = 0; i < frames; ++i) {
            const bool loud = std::abs(static_cast<int>(samples[2 * i])) > 3000;
            if (loud && m_quiet >= kRate / 20) {
                // The start of this block's sound, counted back from its arrival.
                const auto back =
                    std::chrono::microseconds(static_cast<std::int64_t>(frames - i) * 1000000 / kRate);
                std::lock_guard<std::mutex> lock(m_lock);
                m_times.push_back(now - back);
            }
            m_quiet = loud ? 0 : m_quiet + 1;
        }
    }
    std::vector<Clock::time_point> Times() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_times;
    }

private:
    int m_quiet = 0;
    std::mutex m_lock;
    std::vector<Clock::time_point> m_times;
};

void BM_PictureToSound(benchmark::State& state) {
    ModuleOnDaemon module;
    std::string failure;
    if (!module.Start(failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    testing_support::ClipSpec clipSpec;
    clipSpec.frames = 600;
    clipSpec.fps = 10;
    clipSpec.tone = 1000;
    clipSpec.burstEvery = 10;
    const std::string clip = (module.Folder() / "marks.mp4").string();
    if (!testing_support::WriteTestClip(clip, clipSpec, &failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    sound::SoundSystem system(module.Daemon().Server());
    Bursts bursts;
    auto listen = system.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                       sound::StreamFormat{kRate, 2, 5}, &bursts);
    MarkedPictures pictures;
    IPartPlayerAdv* player = module.manager->GetIPartPlayerAdv();
    player->SetVideoListener(&pictures);
    if (!listen->Start() || player->OpenMedia(clip.c_str(), 0, 0, 0) != 0 || player->PlayMedia() != 0) {
        state.SkipWithError("the media file did not play");
        return;
    }
    for (auto _ : state) {
        while (player->GetMediaPosition() < player->GetMediaLength() - 0.5)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    player->StopMedia();
    player->SetVideoListener(nullptr);
    const std::vector<Clock::time_point> shown = pictures.Times(), heard = bursts.Times();
    double total = 0, largest = 0;
    int pairs = 0;
    for (const Clock::time_point& picture : shown) {
        // The burst heard nearest to the picture, within half a second.
        double best = 1e9;
        for (const Clock::time_point& sound : heard) {
            const double ms = std::chrono::duration<double, std::milli>(sound - picture).count();
            if (std::abs(ms) < std::abs(best)) best = ms;
        }
        if (std::abs(best) > 500) continue;
        total += std::abs(best);
        largest = std::max(largest, std::abs(best));
        ++pairs;
    }
    state.counters["pairs"] = pairs;
    if (pairs > 0) {
        state.counters["offset_ms"] = total / pairs;
        state.counters["max_offset_ms"] = largest;
    }
}
BENCHMARK(BM_PictureToSound)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A private PulseAudio daemon for one test: its own runtime folder and socket, no system configuration, a
// null sink at 44.1 kHz as the speakers, and the sources the test asks for (a pipe source fed from the test
// as the microphone, sine sources, the sink's monitor remapped as a microphone). Start points this process's
// clients at it (PULSE_SERVER and a cookie inside the folder), so nothing reaches a real device or the user's
// server; Stop ends the daemon and removes the folder. Works as root. Test thread only, except PipeWrite.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct PulseSources {
    // "pipemic": mono 16-bit at 44.1 kHz, fed with PipeWrite; silence between what the test writes.
    bool pipe = false;
    // "sine<hz>" for every frequency listed (whole hertz).
    std::vector<int> sines;
    // "mic": the speakers' monitor remapped as an ordinary (non-monitor) source.
    bool remappedMonitor = false;
};

class PulseDaemon {
public:
    static constexpr int kRate = 44100;
    static constexpr const char* kSink = "spk";
    static constexpr const char* kPipeSource = "pipemic";
    static constexpr const char* kRemappedMonitor = "mic";
    static std::string SineName(int hertz) { return "sine" + std::to_string(hertz); }

    PulseDaemon() = default;
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // Whether the daemon program is on the PATH.
    static bool Installed();
    // Starts the daemon and waits until it answers (at most 20 s); false, with the reason and the daemon's
    // log in Failure(), when it could not. The default source is the pipe, else the remapped monitor, else
    // the first sine.
    [[nodiscard]] bool Start(const PulseSources& sources = {});
    void Stop();

    // "unix:<folder>/pulse/native".
    const std::string& Server() const { return m_server; }
    const std::string& Failure() const { return m_failure; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // Queues mono samples for the pipe source; they follow what was queued before. Any thread.
    void PipeWrite(const std::vector<std::int16_t>& samples);
    // True once everything queued has gone into the pipe.
    bool PipeIdle();
    // Drops what is queued and not yet in the pipe: the microphone falls silent from the next block on.
    void PipeClear();

    // Runs the daemon's own command-line client against it (for example "load-module ..."); its output.
    std::string Pactl(const std::string& arguments, int* status = nullptr) const;

private:
    void Feed();

    pid_t m_pid = -1;
    std::filesystem::path m_folder;
    std::string m_server;
    std::string m_failure;

    int m_pipe = -1;
    std::thread m_feeder;
    std::atomic<bool> m_stopFeeder{false};
    std::mutex m_queueLock;
    std::deque<std::int16_t> m_queue;
};

}  // namespace testing_support

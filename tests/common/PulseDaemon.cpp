#include "tests/common/PulseDaemon.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/common/FindProgram.h"

extern char** environ;

namespace testing_support {
namespace {

bool SocketAnswers(const std::filesystem::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

PulseDaemon::~PulseDaemon() {
    Stop();
}

bool PulseDaemon::Installed() {
    return !FindProgram("pulseaudio").empty();
}

bool PulseDaemon::Start(const PulseSources& sources) {
    const std::string program = FindProgram("pulseaudio");
    if (program.empty()) {
        m_failure = "pulseaudio is not installed";
        return false;
    }
    char pattern[] = "/tmp/vexa-pulse-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_failure = "cannot make the runtime folder";
        return false;
    }
    m_folder = pattern;
    // The daemon wants its runtime folder private; a missing socket folder leaves it running without a
    // socket.
    chmod(m_folder.c_str(), 0700);
    std::filesystem::create_directories(m_folder / "pulse");
    std::filesystem::create_directories(m_folder / "state");
    std::ofstream(m_folder / "client.conf").flush();

    const std::string rate = std::to_string(kRate);
    std::ostringstream script;
    script << ".fail\n"
           << "load-module module-null-sink sink_name=" << kSink << " rate=" << rate
           << " channels=2 sink_properties=device.description=Test_Speakers\n";
    std::string defaultSource;
    if (sources.pipe) {
        script << "load-module module-pipe-source source_name=" << kPipeSource
               << " file=" << (m_folder / "pipemic.fifo").string() << " format=s16le rate=" << rate
               << " channels=1 source_properties=device.description=Pipe_Microphone\n";
        defaultSource = kPipeSource;
    }
    if (sources.remappedMonitor) {
        script << "load-module module-remap-source source_name=" << kRemappedMonitor << " master=" << kSink
               << ".monitor source_properties=device.description=Test_Microphone\n";
        if (defaultSource.empty()) defaultSource = kRemappedMonitor;
    }
    for (int hertz : sources.sines) {
        script << "load-module module-sine-source source_name=" << SineName(hertz) << " rate=" << rate
               << " frequency=" << hertz << "\n";
        if (defaultSource.empty()) defaultSource = SineName(hertz);
    }
    script << "set-default-sink " << kSink << "\n";
    if (!defaultSource.empty()) script << "set-default-source " << defaultSource << "\n";
    // The socket comes last, so a client that gets through finds every device in place.
    script << "load-module module-native-protocol-unix socket=" << (m_folder / "pulse/native").string()
           << " auth-anonymous=1\n";
    std::ofstream(m_folder / "daemon.pa") << script.str();

    const std::string folder = m_folder.string();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        const std::string key = line.substr(0, line.find('='));
        if (key == "DISPLAY" || key == "XDG_RUNTIME_DIR" || key == "XDG_CONFIG_HOME" || key == "HOME" ||
            key.rfind("PULSE_", 0) == 0 || key == "DBUS_SESSION_BUS_ADDRESS")
            continue;
        environment.push_back(line);
    }
    for (const std::string& line :
         {"XDG_RUNTIME_DIR=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
          "PULSE_RUNTIME_PATH=" + folder + "/pulse", "PULSE_STATE_PATH=" + folder + "/state",
          "HOME=" + folder, std::string("DBUS_SESSION_BUS_ADDRESS=disabled:")})
        environment.push_back(line);
    std::vector<std::string> args = {program,
                                     "-n",
                                     "-F",
                                     folder + "/daemon.pa",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--system=false",
                                     "--disallow-exit=yes",
                                     "--realtime=no",
                                     "--high-priority=no",
                                     "--log-target=file:" + folder + "/pulse.log"};
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& line : environment) envp.push_back(line.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        m_failure = "pulseaudio could not be started";
        Stop();
        return false;
    }

    // Ready when the socket takes a connection: watched with inotify, and retried while it is being bound.
    const std::filesystem::path socketPath = m_folder / "pulse/native";
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) inotify_add_watch(watch, (m_folder / "pulse").c_str(), IN_CREATE | IN_MOVED_TO);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    std::string why = "it did not answer in time";
    while (std::chrono::steady_clock::now() < deadline) {
        if (SocketAnswers(socketPath)) {
            ready = true;
            break;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            why = "it exited";
            break;
        }
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
    }
    if (watch >= 0) close(watch);
    if (!ready) {
        m_failure =
            "the private sound daemon failed to start: " + why + "\n" + ReadText(m_folder / "pulse.log");
        Stop();
        return false;
    }
    m_server = "unix:" + socketPath.string();
    setenv("PULSE_SERVER", m_server.c_str(), 1);
    // The client library reads a cookie and a configuration; both stay inside the folder.
    setenv("PULSE_COOKIE", (m_folder / "cookie").c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (m_folder / "client.conf").c_str(), 1);

    if (sources.pipe) {
        // The daemon holds the fifo open for reading and writing, so this open does not wait.
        m_pipe = open((m_folder / "pipemic.fifo").c_str(), O_WRONLY | O_CLOEXEC);
        if (m_pipe < 0) {
            m_failure = "cannot open the pipe source's fifo";
            Stop();
            return false;
        }
        // A small pipe keeps the sound queued ahead of what the test writes short (about 46 ms).
        fcntl(m_pipe, F_SETPIPE_SZ, 4096);
        signal(SIGPIPE, SIG_IGN);
        m_stopFeeder = false;
        m_feeder = std::thread(&PulseDaemon::Feed, this);
    }
    return true;
}

void PulseDaemon::Feed() {
    // The pipe source reads as fast as the fifo fills and delivers nothing while it is empty, so the feeder
    // plays the part of a microphone: 10 ms blocks at the pace of real time, silence where the test has
    // queued nothing.
    constexpr int kBlock = kRate / 100;
    std::vector<std::int16_t> block(kBlock);
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    while (!m_stopFeeder.load()) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            for (std::int16_t& sample : block) {
                if (m_queue.empty()) {
                    sample = 0;
                } else {
                    sample = m_queue.front();
                    m_queue.pop_front();
                }
            }
        }
        const auto* bytes = reinterpret_cast<const char*>(block.data());
        std::size_t left = block.size() * sizeof(std::int16_t);
        while (left > 0) {
            const ssize_t written = write(m_pipe, bytes, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
        due.tv_nsec += 10'000'000;
        if (due.tv_nsec >= 1'000'000'000) {
            due.tv_nsec -= 1'000'000'000;
            ++due.tv_sec;
        }
        // While nothing records, the daemon does not read and the writes wait: the pace starts again from now
        // instead of catching up in a burst.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - due.tv_sec) * 1'000'000'000LL + (now.tv_nsec - due.tv_nsec) > 50'000'000LL)
            due = now;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
    }
}

void PulseDaemon::PipeWrite(const std::vector<std::int16_t>& samples) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.insert(m_queue.end(), samples.begin(), samples.end());
}

bool PulseDaemon::PipeIdle() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.empty();
}

void PulseDaemon::PipeClear() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
}

std::string PulseDaemon::Pactl(const std::string& arguments, int* status) const {
    const std::string command = "pactl --server=" + m_server + " " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int result = pclose(pipe);
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

void PulseDaemon::Stop() {
    m_stopFeeder = true;
    if (m_pid > 0) {
        // Nothing of the daemon's state is worth keeping: it is killed outright and reaped.
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    // The pipe source reads only while something records from it, so the feeder may be blocked in a write:
    // with the daemon gone that write fails and the feeder ends.
    if (m_feeder.joinable()) m_feeder.join();
    if (m_pipe >= 0) close(m_pipe);
    m_pipe = -1;
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
    if (!m_server.empty()) {
        unsetenv("PULSE_SERVER");
        m_server.clear();
    }
}

}  // namespace testing_support

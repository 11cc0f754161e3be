#include "tests/common/SessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/common/FindProgram.h"

extern char** environ;

namespace testing_support {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// Reads what fd gives until a newline or the deadline; the text read.
std::string ReadLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

SessionBus::~SessionBus() {
    Stop();
}

bool SessionBus::Installed() {
    return !FindProgram("dbus-daemon").empty();
}

std::string SessionBus::Configuration(const std::filesystem::path& socket,
                                      const std::vector<std::filesystem::path>& serviceFolders) {
    std::ostringstream text;
    text << "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:path="
         << socket.string()
         << "</listen>\n"
            "  <auth>EXTERNAL</auth>\n";
    for (const std::filesystem::path& folder : serviceFolders)
        text << "  <servicedir>" << folder.string() << "</servicedir>\n";
    text << "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n";
    return text.str();
}

bool SessionBus::Start(const std::filesystem::path& folder) {
    Stop();
    m_failure.clear();
    const std::string program = FindProgram("dbus-daemon");
    if (program.empty()) {
        m_failure = "dbus-daemon is not installed";
        return false;
    }
    const std::filesystem::path socket = folder / "bus";
    const std::filesystem::path config = folder / "bus.conf";
    std::ofstream(config) << Configuration(socket);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_failure = "pipe failed";
        return false;
    }
    // The daemon prints its address on this descriptor once it listens.
    const int childFd = 3;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "bus.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> args = {program, "--config-file=" + config.string(), "--nofork", "--nopidfile",
                                     "--print-address=" + std::to_string(childFd)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_failure = "dbus-daemon could not be started";
        return false;
    }
    m_pid = pid;
    const std::string printed = ReadLine(fds[0], std::chrono::steady_clock::now() + kStartTimeout);
    close(fds[0]);
    if (printed.find('\n') == std::string::npos) {
        Stop();
        m_failure = "dbus-daemon did not report its address";
        return false;
    }
    // The printed address carries a guid; clients only need the path.
    m_address = "unix:path=" + socket.string();
    return true;
}

void SessionBus::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    m_address.clear();
}

ScopedSessionBus::ScopedSessionBus() {
    if (!m_bus.Start(m_folder.path())) return;
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    m_hadAddress = previous != nullptr;
    if (previous) m_previous = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", m_bus.Address().c_str(), 1);
}

ScopedSessionBus::~ScopedSessionBus() {
    if (!m_bus.Running()) return;
    if (m_hadAddress) {
        setenv("DBUS_SESSION_BUS_ADDRESS", m_previous.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    m_bus.Stop();
}

}  // namespace testing_support

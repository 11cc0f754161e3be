/*
 * Spawns a program with posix_spawn, feeds its standard input through a pipe and follows it
 * through its log file and waitpid. Start sets the pid and the log path that the other methods
 * work on. Running is the polling step: it also reaps the child and records its exit code, and the
 * waits, Signal and End go through it. For a child that leads a group, a scan of /proc tells
 * whether members remain, since waitpid covers just our own children.
 */
#include "tests/journeys/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace journeys {

Environment::Environment() {
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Splits at the first '=', so "A=b=c" gives the name A and the value "b=c". An entry
        // without '=' is dropped.
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) m_values[text.substr(0, equals)] = text.substr(equals + 1);
    }
}

std::vector<std::string> Environment::Entries() const {
    std::vector<std::string> entries;
    for (const auto& [name, value] : m_values) entries.push_back(name + "=" + value);
    return entries;
}

ChildProcess::~ChildProcess() {
    CloseInput();
    // A negative pid addresses the whole group. The leader is then reaped, either by Running or by
    // the blocking waitpid below, so that it does not stay behind as a zombie.
    if (m_group && m_pid > 0 && GroupRunning()) kill(-m_pid, SIGKILL);
    if (m_pid > 0 && Running()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const Environment& environment, const std::filesystem::path& folder,
                         const std::filesystem::path& log, bool input) {
    m_log = log;
    m_exitCode.reset();
    CloseInput();
    int pipeEnds[2] = {-1, -1};
    // A program that ended before reading its input must not take the journey with it.
    if (input) signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps the child from inheriting the write end; holding it, the child would
    // never read the end of its own input. The copy made on descriptor 0 below does not carry the
    // flag.
    if (input && pipe2(pipeEnds, O_CLOEXEC) != 0) {
        m_failure = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // Appending keeps what the log already held, and Output returns that as well. Descriptor 2
    // becomes a copy of 1, so both streams go through one open file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The actions run in the order added, before the program is executed: a relative log path is
    // taken from our own folder, a relative program path from the new one.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> args = {program.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv and envp hold pointers into args and entries, so neither vector may change before the
    // spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment.Entries();
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A new session makes the child's group number equal to its pid, which kill(-m_pid) and
    // GroupRunning rely on.
    if (m_group) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (input) {
        // Once our copy of the read end is closed, a write after the child has gone fails instead
        // of filling a pipe nobody reads.
        close(pipeEnds[0]);
        m_input = pipeEnds[1];
    }
    // posix_spawn returns the error number itself, and the pid is not defined after a failure, so
    // -1 marks that there is no child.
    if (spawned != 0) {
        CloseInput();
        m_pid = -1;
        m_failure = std::strerror(spawned);
        return false;
    }
    return true;
}

bool ChildProcess::Send(const std::string& line) {
    if (m_input < 0) return false;
    const std::string text = line + "\n";
    std::size_t done = 0;
    // A pipe may take just part of the text, so the rest is sent in further rounds; a write
    // interrupted by a signal is repeated.
    while (done < text.size()) {
        const ssize_t written = write(m_input, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void ChildProcess::CloseInput() {
    if (m_input >= 0) close(m_input);
    // Resetting to -1 makes a second call harmless: the number may by then belong to another open
    // file.
    m_input = -1;
}

bool ChildProcess::Running() {
    if (m_pid <= 0 || m_exitCode) return false;
    int status = 0;
    const pid_t ended = waitpid(m_pid, &status, WNOHANG);
    if (ended == 0) return true;
    if (ended == m_pid) {
        // An exit with 3 is stored as 3, an end by SIGKILL (9) as 137. Once this is set, waitpid
        // is not called again for the pid.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return false;
}

std::string ChildProcess::Output() const {
    std::ifstream file(m_log, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Output().find(text) != std::string::npos) return true;
        // The process may have written the text between the look above and its end, so the
        // finished log is read once more.
        if (!Running()) return Output().find(text) != std::string::npos;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The log is a plain file: looked at again after a short pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Also empty when no program was started.
    return m_exitCode;
}

void ChildProcess::Signal(int signal) {
    if (m_group && m_pid > 0 && GroupRunning()) {
        kill(-m_pid, signal);
    } else if (m_pid > 0 && Running()) {
        kill(m_pid, signal);
    }
}

void ChildProcess::End(std::chrono::milliseconds limit) {
    const auto ended = [&](std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            // Asked first in each round, so that an ended leader is reaped and its exit code kept
            // even while other members still run.
            const bool running = Running();
            if (!running && !(m_group && GroupRunning())) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Daemons of the group are no children of ours: no wait call tells of their end.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    Signal(SIGTERM);
    if (ended(limit)) return;
    Signal(SIGKILL);
    (void)ended(std::chrono::seconds(10));
}

bool ChildProcess::GroupRunning() const {
    if (m_pid <= 0) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Process folders in /proc have purely numeric names; other entries are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        std::string stat;
        std::getline(file, stat);
        // "pid (command) state ppid pgrp ...": the command may hold spaces and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // Parsing starts after the last ')': "42 (a) b) S 1 40" leaves "S 1 40", so state S,
        // parent 1, group 40.
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        long parent = 0;
        long group = 0;
        if (!(fields >> state >> parent >> group)) continue;
        // Zombies stay listed until their parent reaps them; counting them would keep End waiting
        // for processes that no longer run.
        if (group == m_pid && state != 'Z' && state != 'X') return true;
    }
    return false;
}

}  // namespace journeys

// A program the journeys start as a user's shell would: its own argument vector and environment, standard
// output and error both going to one log file the journey reads while it runs, standard input empty or, when
// asked for, a pipe the journey writes lines into. The process is ended (SIGKILL) if it still runs when the
// object goes. A program that starts daemons of its own (a desktop session) can lead a process group of its
// own: signals then reach the whole group, and the end waits for all of it. Test thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace journeys {

// The environment of a child: this process's own, with some names replaced or removed.
class Environment {
public:
    Environment();
    void Set(const std::string& name, const std::string& value) { m_values[name] = value; }
    void Unset(const std::string& name) { m_values.erase(name); }
    std::vector<std::string> Entries() const;

private:
    std::map<std::string, std::string> m_values;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // From the next Start on, the program leads a new session and process group, and Signal, the end and
    // the destructor reach every process in it, also those that left their parent (daemons).
    void LeadOwnGroup() { m_group = true; }
    // Starts program with arguments in folder; false (with errno's text in Failure()) when it did not start.
    // With input set its standard input is a pipe fed by Send until CloseInput, else it is empty.
    [[nodiscard]] bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const Environment& environment, const std::filesystem::path& folder,
                             const std::filesystem::path& log, bool input = false);
    // Writes the line and its newline to the standard input pipe; false when there is none or it is closed.
    bool Send(const std::string& line);
    // Ends the standard input (the program reads its end).
    void CloseInput();
    pid_t Pid() const { return m_pid; }
    bool Running();
    // Everything the process has written so far.
    std::string Output() const;
    // Waits until the output holds text; false when the process ended first or the limit passed.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
    // Waits for the end; the exit code (128 + signal for a signal), or nothing when the limit passed.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // Sends signal to the process, or to its whole group when it leads one.
    void Signal(int signal);
    // For a group: ends it (SIGTERM, then SIGKILL for what still runs after the limit) and waits until no
    // process of it runs; for a single process the same as SIGTERM and WaitForExit with a SIGKILL after it.
    void End(std::chrono::milliseconds limit);
    const std::string& Failure() const { return m_failure; }

private:
    // Whether a process of the group other than an ended one (a zombie) is still there.
    bool GroupRunning() const;

    pid_t m_pid = -1;
    bool m_group = false;
    int m_input = -1;
    std::optional<int> m_exitCode;
    std::filesystem::path m_log;
    std::string m_failure;
};

}  // namespace journeys

// A stranger at the window sockets (the WindowStranger helper program, tests/ui/WindowStranger.cpp, says what
// each mode does), started in this process's environment (its runtime folder and namespace), with its lines
// read as they come and its standard input held open for as long as the object lives; the process is ended
// and waited for with the object. Test thread only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/BuildPaths.h"

extern char** environ;

namespace testing_support {

class StrangerProcess {
public:
    explicit StrangerProcess(std::vector<std::string> arguments) {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (::pipe2(in, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        arguments.insert(arguments.begin(), BuildFile("WINDOW_STRANGER"));
        std::vector<char*> argv;
        for (std::string& text : arguments) argv.push_back(text.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        m_out = ::fdopen(out[0], "r");
        m_in = in[1];
    }
    ~StrangerProcess() {
        if (m_in >= 0) ::close(m_in);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_out) std::fclose(m_out);
    }
    StrangerProcess(const StrangerProcess&) = delete;
    StrangerProcess& operator=(const StrangerProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // The next line it printed, or "" once its output has ended.
    std::string ReadLine() {
        char line[256];
        if (!m_out || !std::fgets(line, sizeof line, m_out)) return {};
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_in = -1;
};

}  // namespace testing_support

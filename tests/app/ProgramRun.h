// One run of the assembled program as the program tests start it: from a program folder, with arguments, its
// standard output read through a FIFO as it arrives; waiting for a line, for the end (answering what the
// program sends to the test thread's windows meanwhile) or stopping it with a signal. Test thread only.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "tests/common/TestSupport.h"

namespace apptest {

inline constexpr DWORD kProcessTimeoutMs = 60000;
inline constexpr int kOutputTimeoutMs = 60000;

class ProgramRun {
public:
    ProgramRun(const testing_support::AppFolder& app, const testing_support::TempDir& temp,
               const std::string& tag, std::vector<CString> arguments = {}) {
        const std::filesystem::path fifo = temp / ("out-" + tag);
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        m_fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        sys::ProcessStart start;
        start.program = CString(app.exe().string());
        start.arguments = std::move(arguments);
        start.workingFolder = CString(app.bin().string());
        start.stdoutFile = CString(fifo.string());
        m_handle = sys::StartProcess(start, &m_pid);
        EXPECT_NE(m_handle, nullptr);
    }
    ~ProgramRun() {
        if (m_handle) {
            if (WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT) TerminateProcess(m_handle, 1);
            CloseHandle(m_handle);
        }
        if (m_fd >= 0) close(m_fd);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool WaitForOutput(const std::string& marker) { return WaitForOneOf({marker}) == 0; }
    // The index of the first of the markers the output holds, once it holds one; -1 when the output ended
    // (or nothing came within the limit) without any.
    int WaitForOneOf(std::initializer_list<std::string> markers) {
        for (;;) {
            int index = 0;
            for (const std::string& marker : markers) {
                if (m_output.find(marker) != std::string::npos) return index;
                ++index;
            }
            if (!ReadSome()) return -1;
        }
    }
    // Waits for the end while answering what is sent to this thread's windows (a second start calls on
    // them); the exit code, or 0xDEAD when it did not end.
    DWORD WaitForEnd() {
        for (;;) {
            const DWORD woke = MsgWaitForMultipleObjects(1, &m_handle, FALSE, kProcessTimeoutMs, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0) break;
            if (woke != WAIT_OBJECT_0 + 1) return 0xDEAD;
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        }
        DWORD code = 0xDEAD;
        GetExitCodeProcess(m_handle, &code);
        while (ReadSome()) {
        }
        return code;
    }
    DWORD StopWith(int signal) {
        kill(static_cast<pid_t>(m_pid), signal);
        return WaitForEnd();
    }
    const std::string& Output() const { return m_output; }
    DWORD Pid() const { return m_pid; }

private:
    // False at the end of the output (or when nothing came within the limit). The program's end of the FIFO
    // is open from its start, so a hang-up means that it closed its output.
    bool ReadSome() {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, kOutputTimeoutMs) <= 0) return false;
        char buffer[512];
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_fd = -1;
    HANDLE m_handle = nullptr;
    DWORD m_pid = 0;
    std::string m_output;
};

}  // namespace apptest

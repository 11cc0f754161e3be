/*
 * Runs Xvfb as a child process: Start finds the program, launches it through StartReadyDaemon and
 * turns the line it reports into a display name, and Stop, which the destructor calls too, ends
 * the process by the stored pid.
 */
#include "tests/common/XvfbServer.h"

#include <chrono>
#include <vector>

#include "tests/common/FindProgram.h"
#include "tests/common/ReadyDaemon.h"

namespace testing_support {

XvfbServer::~XvfbServer() {
    Stop();
}

bool XvfbServer::Installed() {
    return !FindProgram("Xvfb").empty();
}

bool XvfbServer::Start(const std::string& screen) {
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        m_failure = "Xvfb is not installed";
        return false;
    }
    // The server writes its display number once it listens.
    ReadyDaemon daemon = StartReadyDaemon({program, "-displayfd", std::to_string(kReadyDescriptor), "-screen",
                                           "0", screen, "-nolisten", "tcp", "-noreset"},
                                          {}, std::chrono::seconds(30));
    // Stored before the checks below, so that the Stop after a missing display line has the
    // process to end.
    m_pid = daemon.pid;
    if (daemon.pid <= 0) {
        m_failure = "Xvfb could not be started";
        return false;
    }
    if (daemon.line.empty()) {
        m_failure = "Xvfb did not report its display";
        Stop();
        return false;
    }
    m_display = ":" + daemon.line;
    return true;
}

void XvfbServer::Stop() {
    StopDaemon(m_pid);
}

}  // namespace testing_support

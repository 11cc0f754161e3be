// A private X server for tests that need a display: Xvfb started on a display number it picks itself
// (-displayfd), without TCP, and stopped when the object goes. Test thread only.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Whether an Xvfb program is on the PATH.
    static bool Installed();
    // Starts the server with one screen (for example "1024x768x24") and waits until it takes connections;
    // false, with the reason in Failure(), when it could not be started or did not answer in time.
    [[nodiscard]] bool Start(const std::string& screen = "1024x768x24");
    // ":N" once started.
    const std::string& Display() const { return m_display; }
    const std::string& Failure() const { return m_failure; }
    void Stop();

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_failure;
};

}  // namespace testing_support

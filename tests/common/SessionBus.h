// A private session bus for a test and the programs it starts: dbus-daemon with a minimal configuration (its
// own socket, EXTERNAL authentication, everything allowed) as a direct child of the test process. Without
// service folders nothing is started behind the test's back: a desktop's session bus would start services
// on a client's first call (the accessibility bus among them) that outlive the test. A program given its
// address never looks for a bus of its own, so none is launched through the X server either. Stop (or the
// destructor) ends the daemon. Test thread only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

namespace testing_support {

class SessionBus {
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Whether dbus-daemon is on the PATH.
    static bool Installed();
    // The configuration of such a bus listening on socket; services are started only from serviceFolders.
    static std::string Configuration(const std::filesystem::path& socket,
                                     const std::vector<std::filesystem::path>& serviceFolders = {});

    // Starts the bus with its socket, configuration and log in folder (which must exist) and waits until it
    // listens; false, with the reason in Failure(), when it could not be started or did not answer in time.
    [[nodiscard]] bool Start(const std::filesystem::path& folder);
    // The bus address ("unix:path=..."), for DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }
    const std::string& Failure() const { return m_failure; }
    bool Running() const { return m_pid > 0; }
    void Stop();

private:
    pid_t m_pid = -1;
    std::string m_address;
    std::string m_failure;
};

// A private session bus in a temporary folder of its own, named by DBUS_SESSION_BUS_ADDRESS in this process
// while the object lives, for tests whose programs (the web view's helper, the program under test) inherit
// this process's environment; the previous value comes back at the end. Test thread only.
class ScopedSessionBus {
public:
    ScopedSessionBus();
    ~ScopedSessionBus();
    ScopedSessionBus(const ScopedSessionBus&) = delete;
    ScopedSessionBus& operator=(const ScopedSessionBus&) = delete;

    // False, with the reason in Failure(), when the bus did not start (the variable is then unchanged).
    bool Ready() const { return m_bus.Running(); }
    const std::string& Failure() const { return m_bus.Failure(); }

private:
    TempDir m_folder;
    SessionBus m_bus;
    bool m_hadAddress = false;
    std::string m_previous;
};

}  // namespace testing_support

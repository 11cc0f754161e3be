/*
 * Keeps at most one dbus-daemon child per object: Start writes a configuration into the caller's
 * folder, launches the daemon and builds the address from the socket path, and Stop ends it and
 * clears that address. The process id is the state both work on, and Running reads it.
 * ScopedSessionBus wraps the pair in an environment change, starting the bus before it touches the
 * variable and putting the old value back before it stops the bus.
 */
#include "tests/common/SessionBus.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/common/FindProgram.h"
#include "tests/common/ReadyDaemon.h"

namespace testing_support {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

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
    // Starting again replaces the process id, so an earlier daemon has to end first or nothing
    // would be left to end it by.
    Stop();
    m_failure.clear();
    const std::string program = FindProgram("dbus-daemon");
    if (program.empty()) {
        m_failure = "dbus-daemon is not installed";
        return false;
    }
    const std::filesystem::path socket = folder / "bus";
    const std::filesystem::path config = folder / "bus.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(config) << Configuration(socket);
    // The daemon prints its address once it listens.
    ReadyDaemon daemon =
        StartReadyDaemon({program, "--config-file=" + config.string(), "--nofork", "--nopidfile",
                          "--print-address=" + std::to_string(kReadyDescriptor)},
                         folder / "bus.log", kStartTimeout);
    m_pid = daemon.pid;
    if (daemon.pid <= 0) {
        m_failure = "dbus-daemon could not be started";
        return false;
    }
    // The process exists but gave no address line, so it is ended here rather than left running
    // after a failed Start.
    if (daemon.line.empty()) {
        Stop();
        m_failure = "dbus-daemon did not report its address";
        return false;
    }
    // The printed address carries a guid; clients only need the path.
    m_address = "unix:path=" + socket.string();
    return true;
}

void SessionBus::Stop() {
    StopDaemon(m_pid);
    m_address.clear();
}

ScopedSessionBus::ScopedSessionBus() {
    if (!m_bus.Start(m_folder.path())) return;
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Keeps an unset variable apart from one set to an empty string; the destructor unsets the
    // first and restores the second.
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

// A private Secret Service for one test: its own session bus (SessionBus: nothing is started behind the
// test's back) and gnome-keyring-daemon's secrets component on it, unlocked with a password line given on its
// standard input. Both are direct children of the test process, with their own home, data and runtime folders
// under a temporary folder; Stop (or the destructor) ends both and removes the folder. Test thread only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/common/SessionBus.h"

namespace testing_support {

class SecretServiceServer {
public:
    SecretServiceServer() = default;
    ~SecretServiceServer();
    SecretServiceServer(const SecretServiceServer&) = delete;
    SecretServiceServer& operator=(const SecretServiceServer&) = delete;

    // Whether dbus-daemon and gnome-keyring-daemon are on the PATH.
    static bool Installed();
    // Starts the bus and the keyring and waits until the keyring owns its name on the bus; false, with the
    // reason in Failure(), when either could not be started or did not answer in time.
    [[nodiscard]] bool Start();
    // The bus address ("unix:path=..."), for DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return m_address; }
    const std::string& Failure() const { return m_failure; }
    void Stop();

private:
    bool StartBus();
    bool StartKeyring();
    bool WaitForService();

    std::filesystem::path m_root;
    SessionBus m_bus;
    pid_t m_keyring = -1;
    std::string m_address;
    std::string m_failure;
};

}  // namespace testing_support

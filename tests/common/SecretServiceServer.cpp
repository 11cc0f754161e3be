#include "tests/common/SecretServiceServer.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/common/FindProgram.h"
#include "tests/common/ReadyDaemon.h"

extern char** environ;

namespace testing_support {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
// The keyring creates its "login" collection only from a non-empty password.
constexpr char kPasswordLine[] = "vexa-test-keyring\n";

// The environment of this process with the given variables replaced and DISPLAY removed, so that nothing
// tries a graphical prompt.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = key == "DISPLAY" || key == "WAYLAND_DISPLAY";
        for (const auto& [name, value] : set) replaced = replaced || key == name;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

pid_t Spawn(const std::vector<std::string>& args, std::vector<std::string> env,
            posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

}  // namespace

SecretServiceServer::~SecretServiceServer() {
    Stop();
}

bool SecretServiceServer::Installed() {
    return !FindProgram("dbus-daemon").empty() && !FindProgram("gnome-keyring-daemon").empty();
}

bool SecretServiceServer::Start() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-secrets-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        m_failure = "cannot create a temporary folder";
        return false;
    }
    m_root = pattern;
    for (const char* folder : {"home", "data", "run"}) {
        std::filesystem::create_directories(m_root / folder);
        chmod((m_root / folder).c_str(), 0700);
    }
    if (!StartBus() || !StartKeyring() || !WaitForService()) {
        const std::string failure = m_failure;
        Stop();
        m_failure = failure;
        return false;
    }
    return true;
}

bool SecretServiceServer::StartBus() {
    if (!m_bus.Start(m_root)) {
        m_failure = m_bus.Failure();
        return false;
    }
    m_address = m_bus.Address();
    return true;
}

bool SecretServiceServer::StartKeyring() {
    const std::string program = FindProgram("gnome-keyring-daemon");
    if (program.empty()) {
        m_failure = "gnome-keyring-daemon is not installed";
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_failure = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    const std::string log = (m_root / "keyring.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    m_keyring = Spawn({program, "--foreground", "--components=secrets", "--unlock"},
                      ChildEnvironment({{"HOME", (m_root / "home").string()},
                                        {"XDG_DATA_HOME", (m_root / "data").string()},
                                        {"XDG_RUNTIME_DIR", (m_root / "run").string()},
                                        {"DBUS_SESSION_BUS_ADDRESS", m_address}}),
                      &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (m_keyring <= 0) {
        close(fds[1]);
        m_failure = "gnome-keyring-daemon could not be started";
        return false;
    }
    // The daemon reads the password and takes its bus name only once its input has ended.
    const ssize_t written = write(fds[1], kPasswordLine, sizeof kPasswordLine - 1);
    close(fds[1]);
    if (written != static_cast<ssize_t>(sizeof kPasswordLine - 1)) {
        m_failure = "the keyring's password could not be written";
        return false;
    }
    return true;
}

bool SecretServiceServer::WaitForService() {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr) {
        m_failure = std::string("cannot connect to the private bus: ") + error->message;
        g_error_free(error);
        return false;
    }
    bool owned = false;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!owned && std::chrono::steady_clock::now() < deadline) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
            2000, nullptr, nullptr);
        if (reply != nullptr) {
            gboolean value = FALSE;
            g_variant_get(reply, "(b)", &value);
            owned = value != FALSE;
            g_variant_unref(reply);
        }
        int status = 0;
        if (!owned && waitpid(m_keyring, &status, WNOHANG) == m_keyring) {
            m_keyring = -1;
            m_failure = "gnome-keyring-daemon ended before it answered";
            break;
        }
        // A readiness poll of a starting daemon, not a test's timing.
        if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    if (!owned && m_failure.empty()) m_failure = "the Secret Service did not answer in time";
    return owned;
}

void SecretServiceServer::Stop() {
    // The keyring first: it leaves the bus tidily while the bus is still there.
    StopDaemon(m_keyring);
    m_bus.Stop();
    if (!m_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        m_root.clear();
    }
    m_address.clear();
}

}  // namespace testing_support

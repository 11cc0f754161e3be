#include "platform/sys/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/KernelObject.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/OsHandles.h"
#include "platform/sys/Thread.h"

extern char** environ;

using sys::detail::KernelObject;
using sys::detail::ObjectKind;
using sys::detail::UniqueFd;
using sys::detail::WaitHub;

namespace {

// Through syscall(): the C library's own wrappers are declared without C linkage in some versions of its
// header.
int OpenPidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
int KillByPidfd(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

class ProcessObject;

// The children this process started, by pid: OpenProcess on a child reaches the same object (the one that can
// reap it), and children whose handles were all closed while they ran are reaped later, so none is left a
// zombie.
struct ChildTable {
    std::mutex mutex;
    std::map<pid_t, std::weak_ptr<ProcessObject>> live;
    std::vector<pid_t> orphans;
};

ChildTable& Children() {
    static ChildTable* table = new ChildTable;
    return *table;
}

// Reaps the orphaned children that have ended by now.
void ReapOrphans() {
    ChildTable& table = Children();
    std::lock_guard lock(table.mutex);
    std::erase_if(table.orphans, [](pid_t pid) {
        const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
        return result == pid || (result < 0 && errno == ECHILD);
    });
}

// The exit code of a process that ended by a signal: 128 + the signal number, as shells report it, unless the
// signal was this process's TerminateProcess, whose code is then the one given.
DWORD ExitCodeFromStatus(int status, std::optional<DWORD> terminateCode) {
    if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGKILL && terminateCode) return *terminateCode;
        return 128 + static_cast<DWORD>(WTERMSIG(status));
    }
    return 0;
}

class ProcessObject final : public KernelObject {
public:
    ProcessObject(pid_t pid, UniqueFd pidfd, bool isChild)
        : KernelObject(ObjectKind::Process), m_pid(pid), m_pidfd(std::move(pidfd)), m_isChild(isChild) {}

    ~ProcessObject() override {
        if (!m_isChild) return;
        ChildTable& table = Children();
        std::lock_guard lock(table.mutex);
        table.live.erase(m_pid);
        if (!m_ended) table.orphans.push_back(m_pid);
    }

    // Another process ends it: waits look again every few ms.
    bool IsWaitable() const override { return true; }
    bool IsExternal() const override { return true; }
    bool IsReady(DWORD) override { return HasEnded(); }
    bool TryTake(DWORD, bool*) override { return HasEnded(); }

    // The following run with the hub's lock held; reaping happens only there, so the pid of a child stays its
    // own while the lock is held.

    // Whether the process has ended; reaps a child and records its exit code.
    bool HasEnded() {
        if (m_ended) return true;
        if (m_isChild) {
            int status = 0;
            const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
            if (result == 0) return false;
            // ECHILD: someone else in this process reaped it, and its exit code went with them.
            m_exitCode =
                result == m_pid ? ExitCodeFromStatus(status, m_terminateCode) : m_terminateCode.value_or(0);
        } else {
            // Not ours to reap: the pidfd turns readable when it ends; only the code given to
            // TerminateProcess is known then.
            pollfd entry{m_pidfd.Get(), POLLIN, 0};
            if (::poll(&entry, 1, 0) <= 0) return false;
            m_exitCode = m_terminateCode.value_or(0);
        }
        m_ended = true;
        return true;
    }

    DWORD ExitCode() { return HasEnded() ? m_exitCode : STILL_ACTIVE; }

    bool Terminate(DWORD exitCode) {
        if (HasEnded()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        const int result = m_pidfd.IsValid() ? KillByPidfd(m_pidfd.Get(), SIGKILL) : ::kill(m_pid, SIGKILL);
        if (result != 0) {
            SetLastErrorFromErrno(errno);
            return false;
        }
        if (!m_terminateCode) m_terminateCode = exitCode;
        return true;
    }

private:
    const pid_t m_pid;
    const UniqueFd m_pidfd;
    const bool m_isChild;
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
    std::optional<DWORD> m_terminateCode;
};

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
};

class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&m_attributes); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
};

std::string CurrentFolder() {
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size())) return {};
    folder.resize(folder.find('\0'));
    return folder;
}

// The file name of a process's executable: from its exe link, or where that is not readable (another user's
// process) from the first word of its command line. Empty for kernel threads.
std::string ProcessFileName(const std::string& procFolder) {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink((procFolder + "/exe").c_str(), path.data(), path.size());
    if (length > 0) {
        path.resize(static_cast<std::size_t>(length));
        constexpr std::string_view kDeleted = " (deleted)";
        if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    } else {
        std::ifstream cmdline(procFolder + "/cmdline", std::ios::binary);
        path.clear();
        std::getline(cmdline, path, '\0');
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace sys {

HANDLE StartProcess(const ProcessStart& start, DWORD* processId) {
    ReapOrphans();
    std::string program = start.program.ToUtf8();
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string workingFolder = start.workingFolder.ToUtf8();
    // A relative program path names a file in the caller's folder, not in the child's working folder.
    if (!workingFolder.empty() && program.front() != '/') program = CurrentFolder() + "/" + program;

    std::vector<std::string> arguments{program};
    for (const CString& argument : start.arguments) arguments.push_back(argument.ToUtf8());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The files are opened before the child changes folder, so that a relative path means the same as here.
    SpawnActions actions;
    if (start.hidden) {
        ::posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const std::string stdoutFile = start.stdoutFile.ToUtf8();
    if (!stdoutFile.empty()) {
        ::posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, stdoutFile.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!workingFolder.empty()) ::posix_spawn_file_actions_addchdir_np(actions.Get(), workingFolder.c_str());
    // The child starts with default signal handling and nothing blocked, whatever this process has set.
    SpawnAttributes attributes;
    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(attributes.Get(), &signals);
    ::sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(attributes.Get(), &signals);
    ::posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int err =
        ::posix_spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), argv.data(), environ);
    if (err != 0) {
        SetLastErrorFromErrno(err);
        return nullptr;
    }
    auto object = std::make_shared<ProcessObject>(pid, UniqueFd(OpenPidfd(pid)), true);
    {
        ChildTable& table = Children();
        std::lock_guard lock(table.mutex);
        table.live[pid] = object;
    }
    if (processId) *processId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return detail::InsertHandle(std::move(object));
}

std::vector<DWORD> FindProcessesByName(const CString& name) {
    std::vector<DWORD> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        if (pid == 0 || *end != '\0') continue;
        const std::string fileName = ProcessFileName(std::string("/proc/") + entry->d_name);
        if (!fileName.empty() && text::EqualsNoCase(text::Utf8ToWide(fileName), name.view())) {
            found.push_back(static_cast<DWORD>(pid));
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace sys

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    auto object = sys::detail::ObjectFromHandle<ProcessObject>(process, ObjectKind::Process);
    if (!object) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = WaitHub::Lock();
    *exitCode = object->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    auto object = sys::detail::ObjectFromHandle<ProcessObject>(process, ObjectKind::Process);
    if (!object) return FALSE;
    bool terminated = false;
    {
        auto lock = WaitHub::Lock();
        terminated = object->Terminate(exitCode);
    }
    return terminated ? TRUE : FALSE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    const auto pid = static_cast<pid_t>(processId);
    if (pid <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        ChildTable& table = Children();
        std::lock_guard lock(table.mutex);
        auto it = table.live.find(pid);
        if (it != table.live.end()) {
            if (std::shared_ptr<ProcessObject> child = it->second.lock()) {
                return sys::detail::InsertHandle(std::move(child));
            }
        }
    }
    UniqueFd pidfd(OpenPidfd(pid));
    if (!pidfd.IsValid()) {
        SetLastError(errno == ESRCH ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The pidfd pins the process; the owner is read after it, and the process must still run then for the
    // owner read to be its own and not a successor's under a reused pid.
    struct stat info {};
    pollfd entry{pidfd.Get(), POLLIN, 0};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0 || ::poll(&entry, 1, 0) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (info.st_uid != ::geteuid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return sys::detail::InsertHandle(std::make_shared<ProcessObject>(pid, std::move(pidfd), false));
}

BOOL SetProcessWorkingSetSize(HANDLE, std::size_t, std::size_t) {
    ::malloc_trim(0);
    return TRUE;
}

void ExitProcess(UINT exitCode) {
    // No destructor or exit handler of the program runs; but, as when Windows closes a dead process's
    // handles, named objects that only this process held go.
    sys::detail::RemoveHeldObjectsForExit();
    ::_exit(static_cast<int>(exitCode));
}

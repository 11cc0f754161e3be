#include "tests/common/EndedTestFolders.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// The process id that a test process's folder names ("vexa-test-<pid>-<n>" or "vexa-config-<pid>"), or 0.
pid_t FolderOwner(std::string_view name) {
    std::string_view rest;
    // What follows the id: '-' and a count in a temporary folder's name, nothing in a configuration folder's.
    char after = 0;
    if (name.starts_with("vexa-test-")) {
        rest = name.substr(10);
        after = '-';
    } else if (name.starts_with("vexa-config-")) {
        rest = name.substr(12);
    } else {
        return 0;
    }
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || pid <= 0) return 0;
    const std::string_view tail(end, rest.data() + rest.size() - end);
    return (after == 0 ? tail.empty() : tail.size() > 1 && tail[0] == after) ? pid : 0;
}

// The process id whose namespace a shared-memory name is in ("vt<pid>_<name>"), or 0.
pid_t SharedNameOwner(std::string_view name) {
    if (!name.starts_with("vt")) return 0;
    const std::string_view rest = name.substr(2);
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || pid <= 0) return 0;
    return end != rest.data() + rest.size() && *end == '_' && end + 1 != rest.data() + rest.size() ? pid : 0;
}

// Removes the entries of folder whose owner (by owner) has ended, or is this process's id.
template <typename Owner>
void RemoveEntriesOfEndedProcesses(const fs::path& folder, Owner owner) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = owner(it->path().filename().native());
        if (pid == 0) continue;
        if (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
    }
}

}  // namespace

void RemoveFoldersOfEndedTestProcesses(const fs::path& temp) {
    RemoveEntriesOfEndedProcesses(temp, FolderOwner);
}

void RemoveSharedNamesOfEndedTestProcesses(const fs::path& shm) {
    RemoveEntriesOfEndedProcesses(shm, SharedNameOwner);
}

}  // namespace testing_support

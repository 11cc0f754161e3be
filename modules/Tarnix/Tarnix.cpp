// Stand-in for the process killer the program loads from its folder: KillProcess ends this user's processes
// of a name. A name made on Windows ("QProtect.exe") is matched without its ".exe" and without case against
// the file name of each process's executable. Only processes of the caller's user and of the caller's
// namespace (the VEXA_NS variable, unset counting as empty) are touched, so that parallel runs never end each
// other's helpers, and the caller itself is always spared: the program asks for its own name at start-up to
// end stale copies of itself, never itself. A copy of the caller's own program is ended only when it is
// proven stale: it started well before the caller (a start in progress, such as one that lost the race for
// the instance and is handing its song over, is young) and it does not answer on its window socket. Processes
// are asked to stop with SIGTERM; nobody waits for them. Any thread.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"
#include "platform/ui/RemoteWindows.h"

namespace {

// A copy of the caller's program that started less than this before the caller may still be starting.
constexpr long long kStartingSeconds = 60;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The name as the process list holds it: ".exe" dropped, lower case.
std::string WantedName(const char* name) {
    std::string wanted = Lower(name);
    constexpr char kExe[] = ".exe";
    if (wanted.size() > 4 && wanted.compare(wanted.size() - 4, 4, kExe) == 0)
        wanted.resize(wanted.size() - 4);
    return wanted;
}

// The file name of the process's executable, lower case; empty when it cannot be read.
std::string ExecutableName(const std::string& procFolder) {
    char target[4096];
    const ssize_t length = readlink((procFolder + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    std::string path(target, static_cast<std::size_t>(length));
    constexpr char kDeleted[] = " (deleted)";
    if (path.size() > sizeof kDeleted - 1 &&
        path.compare(path.size() - (sizeof kDeleted - 1), sizeof kDeleted - 1, kDeleted) == 0) {
        path.resize(path.size() - (sizeof kDeleted - 1));
    }
    const std::size_t slash = path.rfind('/');
    return Lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The process's VEXA_NS ("" when unset); false when its environment cannot be read.
bool NamespaceOf(const std::string& procFolder, std::string* ns) {
    std::ifstream in(procFolder + "/environ", std::ios::binary);
    if (!in) return false;
    const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ns->clear();
    constexpr char kKey[] = "VEXA_NS=";
    std::size_t start = 0;
    while (start < environment.size()) {
        std::size_t end = environment.find('\0', start);
        if (end == std::string::npos) end = environment.size();
        if (environment.compare(start, sizeof kKey - 1, kKey) == 0) {
            *ns = environment.substr(start + sizeof kKey - 1, end - start - (sizeof kKey - 1));
            break;
        }
        start = end + 1;
    }
    return true;
}

// When the process started, in clock ticks since the system's start; -1 when it cannot be read.
long long StartTicks(const std::string& procFolder) {
    std::ifstream in(procFolder + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold anything; the fields after it are numbers, the start time the 20th.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    const char* field = stat.c_str() + close + 1;
    for (int i = 0; i < 19; ++i) {
        field = std::strchr(field + 1, ' ');
        if (field == nullptr) return -1;
    }
    char* end = nullptr;
    const long long ticks = std::strtoll(field + 1, &end, 10);
    return end != field + 1 ? ticks : -1;
}

// Whether another copy of the caller's program (callerStart: the caller's start time) is stale: it started
// kStartingSeconds or more before the caller, and nothing answers on its window socket.
bool IsStaleCopy(const std::string& procFolder, long pid, long long callerStart) {
    const long long started = StartTicks(procFolder);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (started < 0 || callerStart < 0 || ticksPerSecond <= 0) return false;
    if (callerStart - started < kStartingSeconds * ticksPerSecond) return false;
    return !ui::ProcessAnswers(static_cast<DWORD>(pid));
}

}  // namespace

VEXA_MODULE_EXPORT int KillProcess(const char* name) {
    if (name == nullptr || *name == '\0') return 0;
    const std::string wanted = WantedName(name);
    const char* ownNs = std::getenv("VEXA_NS");
    const std::string myNs = ownNs ? ownNs : "";
    const pid_t self = getpid();
    const uid_t user = geteuid();
    const bool ownProgram = ExecutableName("/proc/self") == wanted;
    const long long selfStart = ownProgram ? StartTicks("/proc/self") : -1;
    int ended = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return 0;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || static_cast<pid_t>(pid) == self) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        struct stat st {};
        if (stat(folder.c_str(), &st) != 0 || st.st_uid != user) continue;
        if (ExecutableName(folder) != wanted) continue;
        std::string ns;
        if (!NamespaceOf(folder, &ns) || ns != myNs) continue;
        if (ownProgram && !IsStaleCopy(folder, pid, selfStart)) continue;
        if (kill(static_cast<pid_t>(pid), SIGTERM) == 0) ++ended;
    }
    closedir(proc);
    return ended;
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/ProcessKillerExports.def"

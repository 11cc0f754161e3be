// Stands in for the updater that the program starts when the service announces a newer version, or when the
// user asks for an update from the menu. There is no installer here (the program comes as a package), so it
// downloads and runs nothing: it checks that its one argument reads "<installed version>|<address>|<reason>"
// with a decimal version, an http(s) address and a known reason, records the three parts as one line of
// "<its folder>/Log/ModuleManager.log" and ends. Usage: VexaModuleManager "<version>|<address>|<reason>"
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

namespace {

std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string exePath(path, static_cast<std::size_t>(length));
    const std::size_t slash = exePath.rfind('/');
    return slash == std::string::npos ? std::string(".") : exePath.substr(0, slash);
}

bool IsDecimal(const std::string& text) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsWebAddress(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

bool IsKnownReason(const std::string& text) {
    return text == "OnlineUpdateOrBugUpdateOrChangeUpdate" || text == "ActiveUpdate";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: VexaModuleManager \"<version>|<address>|<reason>\"\n");
        return 2;
    }
    const std::string argument = argv[1];
    const std::size_t first = argument.find('|');
    const std::size_t last = argument.rfind('|');
    if (first == std::string::npos || last == first) {
        std::fprintf(stderr, "VexaModuleManager: the argument is not \"<version>|<address>|<reason>\"\n");
        return 2;
    }
    const std::string version = argument.substr(0, first);
    const std::string address = argument.substr(first + 1, last - first - 1);
    const std::string reason = argument.substr(last + 1);
    if (!IsDecimal(version) || !IsWebAddress(address) || !IsKnownReason(reason)) {
        std::fprintf(stderr, "VexaModuleManager: refused \"%s\"\n", argument.c_str());
        return 2;
    }
    const std::string logFolder = OwnFolder() + "/Log";
    if (::mkdir(logFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(logFolder.c_str());
        return 1;
    }
    const std::string logPath = logFolder + "/ModuleManager.log";
    std::FILE* log = std::fopen(logPath.c_str(), "a");
    if (log == nullptr) {
        std::perror(logPath.c_str());
        return 1;
    }
    std::fprintf(log, "version=%s address=%s reason=%s (nothing is installed: updates come as packages)\n",
                 version.c_str(), address.c_str(), reason.c_str());
    const bool written = std::fclose(log) == 0;
    return written ? 0 : 1;
}

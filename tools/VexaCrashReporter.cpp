// Stands in for the crash reporter that the program starts after it wrote a crash report: it records the
// report's path and the version text it was given as one line of "<its folder>/Log/CrashReporter.log" and
// ends. Usage: VexaCrashReporter <report path> <version text>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: VexaCrashReporter <report path> <version text>\n");
        return 2;
    }
    const std::string logFolder = OwnFolder() + "/Log";
    if (::mkdir(logFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(logFolder.c_str());
        return 1;
    }
    const std::string logPath = logFolder + "/CrashReporter.log";
    std::FILE* log = std::fopen(logPath.c_str(), "a");
    if (log == nullptr) {
        std::perror(logPath.c_str());
        return 1;
    }
    std::fprintf(log, "report=%s version=%s\n", argv[1], argv[2]);
    const bool written = std::fclose(log) == 0;
    return written ? 0 : 1;
}

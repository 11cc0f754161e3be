/*
 * Appends lines to a log kept beside the running executable: the folder comes from the process's
 * own /proc link, so the working directory does not matter, and Log is made on demand.
 */
#include "tools/OwnLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

std::string OwnFolder() {
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string exePath(path, static_cast<std::size_t>(length));
    const std::size_t slash = exePath.rfind('/');
    return slash == std::string::npos ? std::string(".") : exePath.substr(0, slash);
}

}  // namespace

int AppendToOwnLog(const char* fileName, const std::string& line) {
    const std::string logFolder = OwnFolder() + "/Log";
    // A Log folder that already exists counts as success.
    if (::mkdir(logFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(logFolder.c_str());
        return 1;
    }
    const std::string logPath = logFolder + "/" + fileName;
    std::FILE* log = std::fopen(logPath.c_str(), "a");
    if (log == nullptr) {
        std::perror(logPath.c_str());
        return 1;
    }
    std::fprintf(log, "%s\n", line.c_str());
    // Buffered text may reach the disk only at fclose, so its result decides success.
    const bool written = std::fclose(log) == 0;
    return written ? 0 : 1;
}

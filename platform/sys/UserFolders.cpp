#include "platform/sys/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace sys {

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return "/";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string GetHomeFolder() {
    return WithoutTrailingSlash(HomeFolder());
}

std::string GetAppDataFolder() {
    // The desktop's rule: a relative value is invalid and is ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return WithoutTrailingSlash(data);
    std::string home = WithoutTrailingSlash(HomeFolder());
    if (home == "/") home.clear();
    return home + "/.local/share";
}

std::string GetUserFontFolder() {
    return GetAppDataFolder() + "/fonts";
}

}  // namespace sys

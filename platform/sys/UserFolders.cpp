#include "platform/sys/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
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

// A value of user-dirs.dirs or of the environment as a folder: "$HOME" at its start stands for the home
// folder; a value that is neither that nor absolute is empty.
std::string ExpandFolderValue(std::string_view value, const std::string& home) {
    constexpr std::string_view kHome = "$HOME";
    std::string folder;
    if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        folder = home + std::string(value.substr(kHome.size()));
    } else if (value.starts_with('/')) {
        folder = std::string(value);
    } else {
        return {};
    }
    folder = WithoutTrailingSlash(folder);
    return folder.empty() ? "/" : folder;
}

// The value of name in the shell-style file ("NAME=\"value\"" lines, "#" comments); empty when the file or
// the line is missing.
std::string ReadUserDirsValue(const std::string& file, std::string_view name) {
    std::ifstream in(file);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (!rest.starts_with(name) || rest.size() <= name.size() || rest[name.size()] != '=') continue;
        rest.remove_prefix(name.size() + 1);
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
            rest.remove_suffix(1);
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
            rest = rest.substr(1, rest.size() - 2);
        // The last assignment wins, as when the shell reads the file.
        found = std::string(rest);
    }
    return found;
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

std::string GetUserMediaFolder(UserMediaFolder kind) {
    const char* name = "XDG_PICTURES_DIR";
    const char* fallback = "/Pictures";
    if (kind == UserMediaFolder::Videos) {
        name = "XDG_VIDEOS_DIR";
        fallback = "/Videos";
    } else if (kind == UserMediaFolder::Music) {
        name = "XDG_MUSIC_DIR";
        fallback = "/Music";
    }
    std::string home = WithoutTrailingSlash(HomeFolder());
    if (home == "/") home.clear();

    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        config = WithoutTrailingSlash(xdg);
    else
        config = home + "/.config";
    std::string folder = ExpandFolderValue(ReadUserDirsValue(config + "/user-dirs.dirs", name), home);
    if (folder.empty()) {
        if (const char* value = std::getenv(name); value != nullptr) folder = ExpandFolderValue(value, home);
    }
    if (folder.empty()) folder = home + fallback;
    return folder;
}

}  // namespace sys

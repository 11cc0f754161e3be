// The application-data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share. The pictures,
// videos and music folders: the desktop's user-dirs.dirs, then the environment, then ~/Pictures and the like.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/UserFolders.h"
#include "tests/common/TestSupport.h"

namespace {

// Sets or removes an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, since the pointer from getenv may not
    // survive setenv or unsetenv. The name is kept as a bare pointer, so it must outlive this
    // object; the tests pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty means the variable was unset, which differs from one set to an empty string: the first
    // is removed again, the second is restored as "".
    std::optional<std::string> m_old;
};

TEST(UserFoldersTest, AppDataFollowsXdgDataHomeAndFallsBackToTheHome) {
    struct Case {
        const char* name;
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"set", "/tmp/vexa-data", "/tmp/vexa-data"},
        {"trailing slash", "/tmp/vexa-data/", "/tmp/vexa-data"},
        {"unset", std::nullopt, "/home/someone/.local/share"},
        {"empty", "", "/home/someone/.local/share"},
        {"relative, which the desktop's rule ignores", "data", "/home/someone/.local/share"},
    };
    const ScopedEnv home("HOME", "/home/someone");
    for (const Case& c : cases) {
        // Built anew in each round and destroyed at its end, so no case sees the value of the one
        // before.
        const ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(sys::GetAppDataFolder(), c.expected) << c.name;
        EXPECT_EQ(sys::GetUserFontFolder(), c.expected + "/fonts") << c.name;
    }
    const ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    // This guard saves "/home/someone" and, being destroyed first, puts that back before `home`
    // restores the value from outside the test. The slash at the end must not give
    // "/home/someone//.local/share".
    const ScopedEnv slashHome("HOME", "/home/someone/");
    EXPECT_EQ(sys::GetAppDataFolder(), "/home/someone/.local/share");
}

TEST(UserFoldersTest, WithoutHomeThePasswordDatabaseNamesTheHome) {
    const ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    const ScopedEnv home("HOME", std::nullopt);
    const std::string folder = sys::GetAppDataFolder();
    // "/.local/share" has 13 characters. In a shorter string the `size() - 13` below would wrap
    // round to a huge position and substr would throw, so the test stops here instead.
    ASSERT_GE(folder.size(), std::string("/.local/share").size());
    EXPECT_EQ(folder.substr(folder.size() - 13), "/.local/share");
    EXPECT_EQ(folder.front(), '/');
}

TEST(UserFoldersTest, MediaFoldersFollowTheDesktopsUserDirsThenTheEnvironmentThenTheHome) {
    using sys::UserMediaFolder;
    testing_support::TempDir config;
    struct Case {
        const char* name;
        // Written out as the whole file when present, so one string may hold several lines.
        std::optional<std::string> file;         // user-dirs.dirs; nullopt: none
        std::optional<std::string> environment;  // XDG_PICTURES_DIR
        std::string pictures, videos, music;
    };
    // The values hold a literal $HOME, which the lookup has to expand, in the environment as well
    // as in the file. In the second case the file's "$HOME/Bilder" beats "/elsewhere" from the
    // environment, and "/data/Videos/" loses its last slash. In the fourth, "$HOMEMusic" has no
    // slash after the variable's name, so it is not taken as a path under the home and music falls
    // back to "/home/someone/Music".
    const std::vector<Case> cases = {
        {"no file, nothing in the environment", std::nullopt, std::nullopt, "/home/someone/Pictures",
         "/home/someone/Videos", "/home/someone/Music"},
        {"the desktop's file, as xdg-user-dirs writes it",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"/data/Videos/\"\nXDG_MUSIC_DIR=\"$HOME/"
         "Musik\"\n",
         "/elsewhere", "/home/someone/Bilder", "/data/Videos", "/home/someone/Musik"},
        {"a kind the file leaves out falls to the environment, then to the home",
         "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "$HOME/Fotos", "/home/someone/Fotos", "/home/someone/Videos",
         "/home/someone/Musik"},
        {"relative values, a commented line and a longer name are ignored",
         "#XDG_PICTURES_DIR=\"/commented\"\nXDG_PICTURES_DIR_OLD=\"/old\"\nXDG_VIDEOS_DIR=\"Videos\"\n"
         "XDG_MUSIC_DIR=\"$HOMEMusic\"\n",
         "Fotos", "/home/someone/Pictures", "/home/someone/Videos", "/home/someone/Music"},
        {"the last line of a name wins", "XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"\n",
         std::nullopt, "/second", "/home/someone/Videos", "/home/someone/Music"},
    };
    const ScopedEnv home("HOME", "/home/someone");
    // Points the lookup at the temporary folder, so the user's own user-dirs.dirs cannot affect
    // the results.
    const ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    // Videos and music are unset for all cases, so only the file or the home can supply them; the
    // environment step is tried through pictures alone.
    const ScopedEnv videos("XDG_VIDEOS_DIR", std::nullopt);
    const ScopedEnv music("XDG_MUSIC_DIR", std::nullopt);
    for (const Case& c : cases) {
        // Drops the file left by the previous case; removing one that does not exist is no error.
        std::filesystem::remove(config / "user-dirs.dirs");
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the lookups read it.
        if (c.file) std::ofstream(config / "user-dirs.dirs") << *c.file;
        const ScopedEnv pictures("XDG_PICTURES_DIR", c.environment);
        EXPECT_EQ(sys::GetUserMediaFolder(UserMediaFolder::Pictures), c.pictures) << c.name;
        EXPECT_EQ(sys::GetUserMediaFolder(UserMediaFolder::Videos), c.videos) << c.name;
        EXPECT_EQ(sys::GetUserMediaFolder(UserMediaFolder::Music), c.music) << c.name;
    }
}

}  // namespace

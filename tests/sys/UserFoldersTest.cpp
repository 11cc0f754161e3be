// The application-data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/UserFolders.h"

namespace {

// Sets or removes an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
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
        const ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(sys::GetAppDataFolder(), c.expected) << c.name;
        EXPECT_EQ(sys::GetUserFontFolder(), c.expected + "/fonts") << c.name;
    }
    const ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    const ScopedEnv slashHome("HOME", "/home/someone/");
    EXPECT_EQ(sys::GetAppDataFolder(), "/home/someone/.local/share");
}

TEST(UserFoldersTest, WithoutHomeThePasswordDatabaseNamesTheHome) {
    const ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    const ScopedEnv home("HOME", std::nullopt);
    const std::string folder = sys::GetAppDataFolder();
    ASSERT_GE(folder.size(), std::string("/.local/share").size());
    EXPECT_EQ(folder.substr(folder.size() - 13), "/.local/share");
    EXPECT_EQ(folder.front(), '/');
}

}  // namespace

// The main of every test program. Each test process gets its own prefix for named shared objects (so tests
// run in parallel never meet), a private configuration folder for the per-user registry and the user's media
// folders, and UTC as its time zone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/EndedTestFolders.h"

namespace {

class ConfigFolderCleanup : public ::testing::Environment {
public:
    explicit ConfigFolderCleanup(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

private:
    std::filesystem::path m_folder;
};

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!std::getenv("VEXA_NS_KEEP")) {
        const std::string ns = "vt" + std::to_string(getpid()) + "_";
        setenv("VEXA_NS", ns.c_str(), 1);
    }
    setenv("TZ", "UTC", 1);
    tzset();
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    testing_support::RemoveFoldersOfEndedTestProcesses(temp);
    testing_support::RemoveSharedNamesOfEndedTestProcesses("/dev/shm");
    const std::filesystem::path config = temp / ("vexa-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The user's pictures, videos and music folders, where photos, recordings and lyrics go by default, lie
    // in the same private folder: no test writes into the home of the user who runs it.
    std::ofstream(config / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << (config / "Pictures").string() << "\"\n"
        << "XDG_VIDEOS_DIR=\"" << (config / "Videos").string() << "\"\n"
        << "XDG_MUSIC_DIR=\"" << (config / "Music").string() << "\"\n";

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ConfigFolderCleanup(config));
    return RUN_ALL_TESTS();
}

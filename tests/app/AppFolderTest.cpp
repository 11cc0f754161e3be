// The tests' program folder holds what the build assembled and nothing a run of the program left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/TestSupport.h"

namespace {
namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

TEST(AppFolder, CopiesWhatTheBuildListsAndNothingARunLeftBehind) {
    TempDir temp;
    const fs::path built = temp / "built";
    WriteFileBytes(built / "bin/VexaVirtualCamera", "program");
    WriteFileBytes(built / "bin/Fire/Pyrel.so", "module");
    WriteFileBytes(built / "SkinFile/GeneralRes/skin.ini", "[Skin]");
    fs::create_directories(built / "Users/DeFault");
    // What a run of the program leaves in the folder.
    WriteFileBytes(built / "bin/Log/VexaVirtualCamera_20261214.log", "a run's log");
    WriteFileBytes(built / "bin/Log/VexaVirtualCamera--ZAQOVI6.2.0.2-_1.dmp", "a crash report");
    WriteFileBytes(built / "bin/VexaVirtualCamera.ini", "[Run]");
    WriteFileBytes(built / "Users/DeFault/VexaVirtualCamera.ini", "[User]");

    const std::string b = built.string();
    WriteFileBytes(temp / "list.txt", b + "/bin/VexaVirtualCamera\n" + b + "/bin/Fire/Pyrel.so\ntree " + b +
                                          "/SkinFile\nfolder " + b + "/Users/DeFault\n" + b +
                                          "/bin/NotBuiltYet.so\n");
    AppFolder app(built, temp / "list.txt");

    EXPECT_EQ(ReadFileBytes(app.exe()), "program");
    EXPECT_EQ(ReadFileBytes(app.bin() / "Fire/Pyrel.so"), "module");
    EXPECT_EQ(ReadFileBytes(app.root() / "SkinFile/GeneralRes/skin.ini"), "[Skin]");
    EXPECT_TRUE(fs::is_directory(app.root() / "Users/DeFault"));
    for (const char* leftover : {"bin/Log", "bin/VexaVirtualCamera.ini",
                                 "Users/DeFault/VexaVirtualCamera.ini", "bin/NotBuiltYet.so"}) {
        EXPECT_FALSE(fs::exists(app.root() / leftover)) << leftover;
    }
}

TEST(AppFolder, TheBuildsListNamesTheProgramItsModulesAndItsPlatformLibraries) {
    AppFolder app;
    for (const char* file : {"bin/VexaVirtualCamera", "bin/libvexa_system.so", "bin/libvexa_graphics.so",
                             "bin/libvexa_window.so", "bin/SourceImage/Quarn.so", "bin/Fire/Pyrel.so",
                             "bin/still.jpg", "SkinFile/GeneralRes/skin.ini"}) {
        EXPECT_TRUE(fs::exists(app.root() / file)) << file;
    }
    EXPECT_FALSE(fs::exists(app.bin() / "Log"));
}

}  // namespace

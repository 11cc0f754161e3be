// The tests' program folder holds what the build assembled and nothing a run of the program left behind; the
// build's own files are never changed through it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/Picture.h"
#include "platform/sys/Files.h"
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
    WriteFileBytes(built / "bin/Log/VexaVirtualCamera--ZAQOVI6.2.0.1-_1.dmp", "a crash report");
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

// Every picture an effect page, an effect module or the panels load by a fixed name is in the folder and
// decodes; the mask page's folder offers masks.
TEST(AppFolder, EveryPictureThePagesNameIsThere) {
    AppFolder app;
    std::vector<std::string> pictures = {
        // The thumbnail of an effect whose own picture cannot be shown (effect pages, thumbnail loader).
        "bin/flash.bmp",
        // The multi-channel page's mask and the host double frame's (spelled as the wrapper spells it).
        "bin/MutliChannel/mask.jpg",
        "bin/HostDoubleFrame/mask.jpg",
        // The media source's waiting picture.
        "waitvideo/蓝色乐章.jpg",
        // The effect lists' and pages' own pictures in the skin.
        "SkinFile/GeneralRes/moreXRay.bmp",
        "SkinFile/GeneralRes/more.bmp",
        "SkinFile/GeneralRes/DefultURLThumb.bmp",
        "SkinFile/GeneralRes/Deling.bmp",
        "SkinFile/GeneralRes/DefultLocalThumb.bmp",
        "SkinFile/GeneralRes/DefultNOSHOWThumb.bmp",
        "SkinFile/GeneralRes/Downloadfial.bmp",
        "SkinFile/MainDlgRes/moresound.bmp",
        "SkinFile/MainDlgRes/SceneLine.bmp",
        "SkinFile/MainDlgRes/SceneVolume.bmp",
        "SkinFile/RightDlgRes/RightMenuCount.bmp",
    };
    for (int i = 0; i < 15; ++i) pictures.push_back("bin/SetColor/c" + std::to_string(i) + ".bmp");
    for (const std::string& name : pictures) {
        // Paths are UTF-8 text here, whatever the test's locale.
        const std::string exact = app.root().string() + "/" + name;
        const CString found = sys::ResolvePathNoCase(CString(text::Utf8ToWide(exact).c_str()));
        image::Picture picture;
        EXPECT_TRUE(image::Load(found.ToUtf8(), picture).ok()) << name << " is missing or not a picture";
    }
    std::vector<fs::path> masks;
    const fs::path faces = app.bin() / "MagicFace/MaskEffect/face";
    if (fs::is_directory(faces))
        for (const auto& entry : fs::directory_iterator(faces))
            if (entry.path().extension() == ".efc" && entry.file_size() > 0) masks.push_back(entry.path());
    EXPECT_GE(masks.size(), 2u) << "the mask page shows the face folder";
}

// An ELF image (what the build links and the program maps) is linked; everything else, and whatever only
// looks like the start of an image, is the test's own copy.
TEST(AppFolder, LinksOnlyTheProgramsImagesAndCopiesEverythingElse) {
    TempDir temp;
    const fs::path built = temp / "built";
    const std::string elf = std::string("\x7f") + "ELF";
    const struct {
        const char* file;
        std::string bytes;
        bool linked;
    } cases[] = {
        {"bin/VexaVirtualCamera", elf + "program", true},
        {"bin/Fire/Pyrel.so", elf + "module", true},
        {"SkinFile/GeneralRes/Tool.so", elf + "in a copied tree", true},
        {"bin/still.jpg", "a picture", false},
        {"bin/Short.so", std::string("\x7f") + "EL", false},
        {"SkinFile/GeneralRes/skin.ini", "[Skin]", false},
    };
    std::string list;
    for (const auto& c : cases) {
        WriteFileBytes(built / c.file, c.bytes);
        if (!std::string_view(c.file).starts_with("SkinFile/")) list += (built / c.file).string() + "\n";
    }
    list += "tree " + (built / "SkinFile").string() + "\n";
    WriteFileBytes(temp / "list.txt", list);
    AppFolder app(built, temp / "list.txt");

    for (const auto& c : cases) {
        EXPECT_EQ(ReadFileBytes(app.root() / c.file), c.bytes) << c.file;
        EXPECT_EQ(fs::equivalent(app.root() / c.file, built / c.file), c.linked) << c.file;
    }
}

// A test that writes into a linked file or changes its mode reaches the build's own file: the folder says so
// when it goes. Putting a new file in its place (remove, then write) leaves the build's file as it was.
TEST(AppFolder, AChangeThroughALinkFailsTheTestAndAReplacementLeavesTheBuildAlone) {
    const std::string program = std::string("\x7f") + "ELF program";
    const struct {
        const char* name;
        void (*change)(const fs::path& file);
        bool reported;
    } cases[] = {
        {"written", [](const fs::path& file) { WriteFileBytes(file, "changed"); }, true},
        {"appended",
         [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "more"; }, true},
        {"mode changed",
         [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_exec); },
         true},
        {"replaced",
         [](const fs::path& file) {
             fs::remove(file);
             WriteFileBytes(file, "#!/bin/sh\n");
             fs::permissions(file, fs::perms::owner_all);
         },
         false},
        {"removed", [](const fs::path& file) { fs::remove(file); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path built = temp / "built" / "bin" / "VexaVirtualCamera";
        WriteFileBytes(built, program);
        fs::permissions(built, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
        // An old time stamp, as a built file has: a write now always moves it.
        fs::last_write_time(built, fs::last_write_time(built) - std::chrono::hours(1));
        WriteFileBytes(temp / "list.txt", built.string() + "\n");
        if (c.reported) {
            EXPECT_NONFATAL_FAILURE(
                {
                    AppFolder app(temp / "built", temp / "list.txt");
                    c.change(app.exe());
                },
                "through its link");
        } else {
            AppFolder app(temp / "built", temp / "list.txt");
            c.change(app.exe());
        }
        if (!c.reported) {
            EXPECT_EQ(ReadFileBytes(built), program);
            EXPECT_EQ(fs::status(built).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
        }
    }
}

}  // namespace

#include "core/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Files.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

CString Wide(const fs::path& path) {
    return CString(path.string().c_str());
}

std::int64_t UtcMs(int hour, int minute, int second, int millisecond) {
    SYSTEMTIME t;
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 17;
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(millisecond);
    return sys::SystemTimeToUnixMs(t);
}

std::vector<std::string> Narrow(const std::vector<CString>& list) {
    std::vector<std::string> out;
    for (const CString& s : list) out.push_back(s.ToUtf8());
    return out;
}

class PathsTest : public ::testing::Test {
protected:
    void TearDown() override {
        UserSettings::Release();
        CLogger::Release();
        sys::Clock::SetReal();
    }

    // The day file of 2024-05-17, where the Error lines of these tests land.
    std::string LogText() const { return ReadFileBytes(m_app.bin() / "Log" / "ZAQOVI20240517.log"); }

    AppFolder m_app;
    TempDir m_temp;
};

TEST_F(PathsTest, ExecutableFolderAndName) {
    const std::string exe = m_app.exe().string();
    EXPECT_EQ(GetModuleDir().ToUtf8(), m_app.bin().string());
    EXPECT_EQ(CString(GetModulePath()).ToUtf8(), m_app.bin().string());
    EXPECT_EQ(CString(GetModuleFileNamePart(0)), CString(L"/VexaVirtualCamera"));
    EXPECT_EQ(CString(GetModuleFileNamePart(1)).ToUtf8(), exe);
    EXPECT_EQ(GetRootPath().ToUtf8(), m_app.root().string() + "/");
    EXPECT_EQ(GetSkinFolder().ToUtf8(), m_app.root().string() + "/SkinFile");
}

TEST_F(PathsTest, RootIsCutBeforeTheLastBinFolderKeepingCase) {
    const struct {
        const wchar_t* exe;
        const wchar_t* root;
    } cases[] = {
        {L"/Opt/App/bin/x", L"/Opt/App/"},
        {L"/bin/app/bin/x", L"/bin/app/"},
        {L"/Opt/App/BIN/x", L"/Opt/App/"},
        {L"/opt/cabin/bin/x", L"/opt/cabin/"},
        {L"/opt/cabin/x", L""},
        {L"/opt/app/x", L""},
    };
    for (const auto& c : cases) {
        sys::SetExecutablePathOverride(c.exe);
        EXPECT_EQ(GetRootPath(), CString(c.root)) << CString(c.exe).ToUtf8();
    }
    sys::SetExecutablePathOverride(L"/Opt/App/bin/x");
    EXPECT_EQ(GetSkinFolder(), CString(L"/Opt/App/SkinFile"));
    sys::SetExecutablePathOverride(L"/opt/app/x");
    EXPECT_EQ(GetModuleFileNamePart(0), CString(L"/x"));
}

TEST_F(PathsTest, ParentFolder) {
    const struct {
        const wchar_t* path;
        const wchar_t* parent;
    } cases[] = {{L"/a/b/c", L"/a/b"}, {L"/a/b/", L"/a/b"}, {L"/a", L"/"},
                 {L"/", L""},          {L"name", L""},      {L"", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetParentFolder(c.path), CString(c.parent)) << CString(c.path).ToUtf8();
}

TEST_F(PathsTest, CreateFolderTreeMakesEveryMissingLevel) {
    const fs::path deep = m_temp / "one" / "two" / "three";
    EXPECT_EQ(CreateFolderTree(Wide(deep)), 1);
    EXPECT_TRUE(fs::is_directory(deep));

    WriteFileBytes(deep / "keep.txt", "kept");
    EXPECT_EQ(CreateFolderTree(Wide(deep)), 1);
    EXPECT_EQ(CreateFolderTree(Wide(deep) + L"/"), 1);
    EXPECT_EQ(ReadFileBytes(deep / "keep.txt"), "kept");

    const fs::path withSlash = m_temp / "four" / "five";
    EXPECT_EQ(CreateFolderTree(Wide(withSlash) + L"/"), 1);
    EXPECT_TRUE(fs::is_directory(withSlash));
}

TEST_F(PathsTest, CreateFolderTreeFailureIsLoggedAsError) {
    sys::Clock::SetDriven(UtcMs(9, 0, 0, 0));
    WriteFileBytes(m_temp / "blocker", "a file, not a folder");
    const struct {
        const char* name;
        CString path;
    } cases[] = {
        {"file in the way", Wide(m_temp / "blocker")},
        {"file in the way of a parent", Wide(m_temp / "blocker" / "child")},
        {"relative without parent", CString(L"nowhere")},
        {"empty", CString()},
    };
    for (const auto& c : cases) EXPECT_EQ(CreateFolderTree(c.path), 0) << c.name;

    const std::string log = LogText();
    EXPECT_NE(log.find("[Error]|Create folder error<" + (m_temp / "blocker").string() + ">"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Error]|Create folder error<nowhere>"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(m_temp / "blocker" / "child"));
}

TEST_F(PathsTest, RecordNamePacksMinuteSecondAndMillisecond) {
    sys::Clock::SetDriven(UtcMs(10, 7, 5, 250));
    const CString folder = Wide(m_temp.path());
    // 7 × 16,777,216 + 5 × 65,536 + 250
    EXPECT_EQ(MakeRecordFileName(folder), folder + L"/Vexa_117768442.wmv");
    EXPECT_EQ(MakeSoftMixFileName(folder), folder + L"/SoftMixWave117768442.mp3");

    // Without a folder argument the output folder of the settings is used.
    UserSettings::Instance()->SetOutPutPath(folder + L"/out");
    EXPECT_EQ(MakeRecordFileName(), folder + L"/out/Vexa_117768442.wmv");
}

TEST_F(PathsTest, ExistingNamesAreNeverHandedOut) {
    sys::Clock::SetDriven(UtcMs(10, 7, 5, 250));
    const fs::path folder = m_temp.path();
    // The five names tried 100 ms apart all exist: the number of the fifth counts on.
    for (int i = 0; i < 5; ++i)
        WriteFileBytes(folder / ("Vexa_" + std::to_string(117768442 + 100 * i) + ".wmv"), "");
    WriteFileBytes(folder / "Vexa_117768843.wmv", "");
    EXPECT_EQ(MakeRecordFileName(Wide(folder)), Wide(folder) + L"/Vexa_117768844.wmv");
    EXPECT_EQ(sys::Clock::UnixNowMs(), UtcMs(10, 7, 5, 650)) << "four waits of 100 ms between the five names";

    // Nothing free at all: an empty name and an Error line, never an existing file.
    sys::Clock::SetDriven(UtcMs(9, 0, 0, 0));
    const fs::path full = m_temp / "full";
    fs::create_directories(full);
    for (int i = 0; i < 5; ++i) WriteFileBytes(full / ("SoftMixWave" + std::to_string(100 * i) + ".mp3"), "");
    for (int i = 401; i <= 1400; ++i) WriteFileBytes(full / ("SoftMixWave" + std::to_string(i) + ".mp3"), "");
    EXPECT_EQ(MakeSoftMixFileName(Wide(full)), CString());
    EXPECT_NE(LogText().find("[Error]|No free file name"), std::string::npos) << LogText();
}

TEST_F(PathsTest, FindFilesRecursiveSearchesOneLevelOfSubFolders) {
    const fs::path root = m_temp / "media";
    for (const char* name : {"a.jpg", "b.BMP", "c.txt", "sub/d.jpg", "sub/deeper/e.jpg", "other/f.bmp"}) {
        WriteFileBytes(root / name, "");
    }
    const std::string r = root.string();

    std::vector<CString> found;
    FindFilesRecursive(Wide(root), L"*.jpg;*.bmp", true, found);
    std::vector<std::string> names = Narrow(found);
    // Every pattern in turn over every folder; within a folder the order is the file system's.
    ASSERT_EQ(names.size(), 4u);
    std::vector<std::string> jpgs(names.begin(), names.begin() + 2);
    std::vector<std::string> bmps(names.begin() + 2, names.end());
    std::sort(jpgs.begin(), jpgs.end());
    std::sort(bmps.begin(), bmps.end());
    EXPECT_EQ(jpgs, (std::vector<std::string>{r + "/a.jpg", r + "/sub/d.jpg"}));
    EXPECT_EQ(bmps, (std::vector<std::string>{r + "/b.BMP", r + "/other/f.bmp"}));

    found.clear();
    FindFilesRecursive(Wide(root) + L"/", L"*.jpg", false, found);
    EXPECT_EQ(Narrow(found), (std::vector<std::string>{r + "/a.jpg"}));
}

TEST_F(PathsTest, DeleteFolderTreeRemovesLinksWithoutFollowingThem) {
    const fs::path tree = m_temp / "tree";
    const fs::path outside = m_temp / "outside";
    WriteFileBytes(tree / "a.txt", "a");
    WriteFileBytes(tree / "sub" / "deeper" / "b.txt", "b");
    WriteFileBytes(outside / "precious.txt", "keep me");
    fs::create_directory_symlink(outside, tree / "sub" / "link");

    EXPECT_EQ(DeleteFolderTree(Wide(tree)), 1);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(ReadFileBytes(outside / "precious.txt"), "keep me");
    EXPECT_EQ(DeleteFolderTree(Wide(tree)), 1) << "a folder already gone";
}

TEST_F(PathsTest, DeleteToRecycleBinMovesIntoTheTrashWithItsRecord) {
    sys::Clock::SetDriven(UtcMs(9, 30, 15, 0));
    const fs::path dataHome = m_temp / "data";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const fs::path first = m_temp / "songs" / "my song.mp3";
    const fs::path second = m_temp / "other" / "my song.mp3";
    WriteFileBytes(first, "first");
    WriteFileBytes(second, "second");

    EXPECT_EQ(DeleteToRecycleBin(nullptr, Wide(first)), TRUE);
    EXPECT_EQ(DeleteToRecycleBin(nullptr, Wide(second)), TRUE);
    const fs::path trash = dataHome / "Trash";
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(ReadFileBytes(trash / "files" / "my song.mp3"), "first");
    EXPECT_EQ(ReadFileBytes(trash / "files" / "my song.2.mp3"), "second");
    EXPECT_EQ(ReadFileBytes(trash / "info" / "my song.mp3.trashinfo"),
              "[Trash Info]\nPath=" + (m_temp / "songs").string() +
                  "/my%20song.mp3\nDeletionDate=2024-05-17T09:30:15\n");
    EXPECT_EQ(fs::status(trash).permissions() & fs::perms::all, fs::perms::owner_all);

    EXPECT_EQ(DeleteToRecycleBin(nullptr, Wide(first)), FALSE) << "nothing left to move";
    unsetenv("XDG_DATA_HOME");
}

TEST_F(PathsTest, SmallFileHelpers) {
    const fs::path a = m_temp / "a";
    const fs::path b = m_temp / "b";
    WriteFileBytes(a / "x.ini", "new");
    WriteFileBytes(b / "x.ini", "old");
    fs::permissions(b / "x.ini", fs::perms::owner_read);
    fs::create_directories(a / "sub1");
    fs::create_directories(a / "sub2");

    EXPECT_EQ(CopyFileBetweenFolders(L"x.ini", Wide(b), Wide(a)), TRUE);
    EXPECT_EQ(ReadFileBytes(b / "x.ini"), "new");
    EXPECT_EQ(CopyFileBetweenFolders(L"../a/x.ini", Wide(b), Wide(a)), FALSE);

    std::vector<CString> folders;
    ListSubFolders(Wide(a), folders);
    std::vector<std::string> names = Narrow(folders);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sub1", "sub2"}));

    fs::permissions(b / "x.ini", fs::perms::owner_read);
    ForceDeleteFile(Wide(b / "x.ini"));
    EXPECT_FALSE(fs::exists(b / "x.ini"));
    EXPECT_EQ(ReturnFalse(nullptr), 0);
}

}  // namespace

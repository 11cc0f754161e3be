// The steps after a download: the pack checked against its configuration, unpacked only inside its own folder
// of the program folder, its version compared, its codecs "registered" and its font installed, with the
// self-check log written on the way.
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/InterfaceFont.h"
#include "platform/gdi/FontResolver.h"
#include "selfcheck/PackInstall.h"
#include "tests/selfcheck/RenamedFont.h"
#include "tests/selfcheck/SelfCheckTestSupport.h"

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace selfchecktest {
namespace {

// Builds real 7z packs in the data folder and runs the unpack step on them. Results are read from
// three places: the messages the dialog received, the log text and the files found on disk.
class PackInstallTest : public RepairTest {
protected:
    // Writes the decoder pack of the entries and points the task's size and digest at it.
    AutoCheckTask& PackOf(const std::vector<PackEntry>& entries, int kind = PACK_DECODER) {
        // The size and digest are taken from the file just written, so the pack passes
        // verification by default. A test that wants a mismatch must change the task or the file
        // after this call. The write is checked with EXPECT because ASSERT macros cannot be used
        // in a function that returns a value.
        fs::create_directories(m_data / "ZAQOVI");
        EXPECT_TRUE(Write7z(PackPath(kind), entries));
        AutoCheckTask& task = Task(kind);
        task.fileSize = static_cast<std::uint32_t>(fs::file_size(PackPath(kind)));
        task.md5 = Md5Of(PackPath(kind));
        return task;
    }
    // What lies in the temporary folder besides the pack folder, the program folder and its log.
    std::vector<std::string> Written() const {
        // The rfind calls with position 0 are prefix tests. Anything under the program folder
        // other than the log is reported, so a file left inside Codec shows up as well as one that
        // landed elsewhere.
        std::vector<std::string> out;
        for (const std::string& rel : TreeOf(m_dir.path())) {
            if (rel.rfind("data", 0) != 0 && rel.rfind("app/bin/Log", 0) != 0 && rel != "app" &&
                rel != "app/bin")
                out.push_back(rel);
        }
        return out;
    }
    void Unpack(AutoCheckTask& task, const UnpackLimits& limits = {}) {
        RunPumping([&] { RunUnpackStep(task, m_run, limits); });
    }
};

// Calls ExtractPack directly, without the size and digest check that the whole unpack step makes
// first.
TEST_F(PackInstallTest, AnEntryDeepInTheCodecFolderMakesItsFolders) {
    AutoCheckTask& task = PackOf({{"Codec/a/b.dll", "codec bytes"}});
    ASSERT_TRUE(ExtractPack(task, m_run));
    EXPECT_EQ(ReadFileBytes(m_bin / "Codec" / "a" / "b.dll"), "codec bytes");
    // The expected mode is 0644: the owner may write, everyone may read and no execute bit is set.
    EXPECT_EQ(
        fs::status(m_bin / "Codec" / "a" / "b.dll").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(TreeOf(m_bin), (std::vector<std::string>{"Codec", "Codec/a", "Codec/a/b.dll"}))
        << "no temporary name is left";
}

// The digest is right in every case, so the refusal comes from the entries themselves. One bad
// entry refuses the whole pack.
TEST_F(PackInstallTest, UnsafePacksAreRefusedWithNothingWrittenOutside) {
    struct Case {
        const char* name;
        std::vector<PackEntry> entries;
        UnpackLimits limits;
    };
    const std::string big(5000, 'x');
    // Two cases put an acceptable Codec/ok.dll before the bad entry, and it must not remain on
    // disk either. The limits are total bytes, then entries: three entries exceed 2, and 5000
    // bytes exceed 4096.
    const Case cases[] = {
        {"parent", {{"Codec/ok.dll", "x"}, {"../x", "x"}}, {}},
        {"absolute", {{"/x", "x"}}, {}},
        {"drive letter", {{"C:\\x", "x"}}, {}},
        {"climbing back out", {{"Codec/../../x", "x"}}, {}},
        {"another folder", {{"Codec/ok.dll", "x"}, {"Other/x", "x"}}, {}},
        {"beside the folder", {{"x.dll", "x"}}, {}},
        {"symbolic link", {{"Codec/link", "/etc/passwd", PackEntry::Link}}, {}},
        {"too many entries", {{"Codec/1", "x"}, {"Codec/2", "x"}, {"Codec/3", "x"}}, {1 << 20, 2}},
        {"too many bytes", {{"Codec/big", big}}, {4096, 100}},
    };
    for (const Case& c : cases) {
        m_dialog.received.clear();
        // Gives each case an empty program folder. The Log folder must be made again, because
        // without it log entries are dropped and the check for the logged line would fail.
        fs::remove_all(m_dir.path() / "app");
        fs::create_directories(m_bin / "Log");
        AutoCheckTask& task = PackOf(c.entries);
        Unpack(task, c.limits);
        EXPECT_EQ(Steps(), std::vector<UINT>{WM_USER_PACK_ABORT}) << c.name;
        EXPECT_EQ(Written(), std::vector<std::string>{}) << c.name;
        EXPECT_NE(Log().find("]:解压失败\n"), std::string::npos) << c.name;
    }
}

TEST_F(PackInstallTest, ADamagedPackIsLoggedAndEndsTheRepair) {
    // The pack is cut in half after its size and digest were recorded. ExtractPack is called
    // directly because the full step would stop at verification and report that failure instead.
    AutoCheckTask& task = PackOf({{"Codec/a.dll", Pattern(4000)}});
    std::string bytes = ReadFileBytes(PackPath());
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(PackPath(), bytes);
    ASSERT_FALSE(ExtractPack(task, m_run));
    // ExtractPack ran outside RunPumping here, so its posted message is still waiting and has to
    // be dispatched before Steps() can show it.
    online_test::DispatchWaiting();
    // Skips the first log line and the first 13 characters of the second. The rest must match
    // exactly, so nothing may be logged after the failure.
    EXPECT_EQ(Log().substr(Log().find('\n') + 1).substr(13), "]:解压失败\n");
    EXPECT_EQ(Log()[0], '[');
    EXPECT_EQ(Steps(), std::vector<UINT>{WM_USER_PACK_ABORT});
    EXPECT_TRUE(TreeOf(m_bin).empty());
}

TEST_F(PackInstallTest, APackUnlikeItsConfigurationIsDeletedWithItsSideFile) {
    struct Case {
        const char* name;
        bool wrongSize;
        const char* md5;  // null: the right one
    };
    // An empty digest counts as a mismatch, not as leave to skip the check. The size case keeps
    // the right digest and is off by a single byte.
    const Case cases[] = {
        {"wrong digest", false, "00000000000000000000000000000000"},
        {"no digest", false, ""},
        {"wrong size", true, nullptr},
    };
    for (const Case& c : cases) {
        m_dialog.received.clear();
        AutoCheckTask& task = PackOf({{"Codec/a.dll", "x"}});
        // An empty side file is enough, since the test only asks whether it is deleted along with
        // the pack.
        WriteFileBytes(PackPath().string() + ".cfg", "");
        if (c.md5) task.md5 = c.md5;
        if (c.wrongSize) task.fileSize += 1;
        Unpack(task);
        EXPECT_EQ(Failures(), std::vector<LPARAM>{PACK_FAIL_VERIFY}) << c.name;
        EXPECT_FALSE(fs::exists(PackPath())) << c.name;
        EXPECT_FALSE(fs::exists(PackPath().string() + ".cfg")) << c.name;
        EXPECT_TRUE(TreeOf(m_bin).empty()) << c.name << ": unpacked anyway";
    }
}

TEST_F(PackInstallTest, CodecListsCountEveryListedFile) {
    // SourcePath is relative to the program folder and its backslash works as a folder separator.
    // A section without Num, like [FFDshow], adds nothing to the total.
    const std::string list =
        "[Codec]\r\nNum=2\r\nSourcePath=Codec\\lib\r\nSource1=a.dll\r\nSource2=b.dll\r\n"
        "[DC-BASS]\r\nNum=0\r\n[FFDshow]\r\n[Real]\r\nNum=0\r\n";
    AutoCheckTask& task =
        PackOf({{"Codec/CodecReg.ini", list}, {"Codec/lib/a.dll", "a"}, {"Codec/lib/b.dll", "b"}});
    Unpack(task);
    // The total is 2, so the files report 1/2 and 2/2. Registration must follow the same order as
    // the announcements.
    EXPECT_EQ(m_percents, (std::vector<int>{50, 100}));
    EXPECT_EQ(m_announced, (std::vector<std::string>{(m_bin / "Codec/lib/a.dll").string(),
                                                     (m_bin / "Codec/lib/b.dll").string()}));
    EXPECT_EQ(m_registered, m_announced);
    EXPECT_EQ(Log(), "");
}

// Entries that cannot be used are logged and skipped, and the repair goes on. Only files that are
// registered report a percentage.
TEST_F(PackInstallTest, CodecListsWithMissingOrOutsideFiles) {
    fs::create_directories(m_dir.path() / "outside");
    WriteFileBytes(m_dir.path() / "outside" / "evil.dll", "e");
    struct Case {
        const char* name;
        std::string list;
        std::vector<int> percents;
        std::string logged;
    };
    // A skipped file still counts towards progress: with Num=2 and the first file gone, the second
    // reports 100 and no 50 appears. From app/bin, "../.." leads to the temporary folder, where
    // outside/evil.dll does exist, so it is refused for its place and not for being absent.
    const Case cases[] = {
        {"total 0", "[Codec]\r\nNum=0\r\n", {}, ""},
        {"missing file",
         "[Codec]\r\nNum=2\r\nSourcePath=Codec\r\nSource1=gone.dll\r\nSource2=here.dll\r\n",
         {100},
         "]:文件不存在： " + (m_bin / "Codec/gone.dll").string() + "\n"},
        {"folder outside",
         "[Wmv]\r\nNum=1\r\nSourcePath=../..\r\nSource1=outside/evil.dll\r\n",
         {},
         "evil.dll"},
        {"link outside", "[Real]\r\nNum=1\r\nSourcePath=Codec\r\nSource1=link.dll\r\n", {}, "link.dll"},
        {"folder listed", "[Real]\r\nNum=1\r\nSourcePath=.\r\nSource1=Codec\r\n", {}, "Codec"},
    };
    for (const Case& c : cases) {
        m_percents.clear();
        m_registered.clear();
        m_dialog.received.clear();
        fs::remove_all(m_bin);
        fs::create_directories(m_bin / "Log");
        AutoCheckTask& task = PackOf({{"Codec/CodecReg.ini", c.list}, {"Codec/here.dll", "h"}});
        fs::create_directories(m_bin / "Codec");
        // The link is placed in the program folder beforehand, since a link inside the pack would
        // refuse the whole pack. Removing the program folder for the next case deletes the link,
        // not its target.
        fs::create_symlink(m_dir.path() / "outside" / "evil.dll", m_bin / "Codec" / "link.dll");
        Unpack(task);
        EXPECT_EQ(m_percents, c.percents) << c.name;
        EXPECT_EQ(m_registered.size(), c.percents.size()) << c.name;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << c.name << ": " << Log();
        EXPECT_TRUE(m_dialog.Of(WM_USER_PACK_ABORT).empty()) << c.name;
    }
}

// Unlike a missing codec file, a missing list ends the repair, and the log names the full path
// that was looked for.
TEST_F(PackInstallTest, AMissingCodecListEndsTheRepair) {
    AutoCheckTask& task = PackOf({{"Codec/a.dll", "a"}});
    Unpack(task);
    EXPECT_EQ(Steps(), std::vector<UINT>{WM_USER_PACK_ABORT});
    EXPECT_NE(Log().find("]:strCodecRegPath == " + (m_bin / "Codec/CodecReg.ini").string() + " 错误\n"),
              std::string::npos)
        << Log();
}

TEST_F(PackInstallTest, AnOlderUnpackedVersionFetchesThePackOnceMore) {
    struct Case {
        const char* name;
        const char* configVer;
        const char* verIni;  // null: none in the pack
        bool outdated;
    };
    // Versions compare as decimal numbers, so 6.10 is 6.1 and lies below 6.2. Without a ver.ini
    // nothing counts as outdated, even against version 9. The section name matches in any case, as
    // "[codec]" shows.
    const Case cases[] = {
        {"6.2 against 6.10 reads as newer", "6.2", "[Codec]\r\nver=6.10\r\n", true},
        {"equal", "6.2", "[Codec]\r\nver=6.2\r\n", false},
        {"unpacked newer", "6.2", "[codec]\r\nver=7\r\n", false},
        {"no ver.ini", "9", nullptr, false},
    };
    for (const Case& c : cases) {
        m_dialog.received.clear();
        std::vector<PackEntry> entries = {{"Codec/CodecReg.ini", "[Codec]\r\nNum=0\r\n"}};
        if (c.verIni) entries.push_back({"Codec/ver.ini", c.verIni});
        AutoCheckTask& task = PackOf(entries);
        // Cleared for each case, because a task already marked as refetched ends in an abort when
        // its pack is outdated.
        task.refetched = false;
        task.ver = CString(c.configVer);
        Unpack(task);
        EXPECT_EQ(m_dialog.Of(WM_USER_PACK_OUTDATED).size(), c.outdated ? 1u : 0u) << c.name;
        // An outdated pack has to be deleted: the download takes a pack without a side file for
        // complete and would not fetch it again.
        EXPECT_EQ(fs::exists(PackPath()), !c.outdated) << c.name;
        // Unpacking leaves this file in the program folder, and the case without a ver.ini would
        // otherwise read the version from the case before.
        fs::remove(m_bin / "Codec" / "ver.ini");
    }

    // The pack fetched again is still older: the repair ends instead of fetching it without end.
    m_dialog.received.clear();
    // These packs have no codec list, yet the first run reports them as outdated, so the version
    // is compared before the list is needed.
    AutoCheckTask& task = PackOf({{"Codec/ver.ini", "[Codec]\r\nver=6.10\r\n"}});
    task.refetched = false;
    task.ver = L"6.2";
    Unpack(task);
    // Writes the pack again because the first run deleted it. The refetched flag is deliberately
    // not reset here, and that turns the second result into an abort.
    PackOf({{"Codec/ver.ini", "[Codec]\r\nver=6.10\r\n"}});
    Unpack(task);
    EXPECT_EQ(Steps(), (std::vector<UINT>{WM_USER_PACK_OUTDATED, WM_USER_PACK_ABORT}));
    EXPECT_NE(Log().find("still older"), std::string::npos);
}

TEST_F(PackInstallTest, TheFontPackInstallsItsFontForTheUser) {
    fs::create_directories(m_dir.path() / "font");
    const fs::path font = MakeFontWithFamily(m_dir.path() / "font", u"华文楷体", "f.ttf");
    // The program's own fonts folder is spelt differently from the pack's.
    fs::create_directories(m_bin / "xFont");
    // A decoy: where names are case-sensitive, xFont and XFont are two folders, and the font has
    // to come from the one the pack unpacked.
    WriteFileBytes(m_bin / "xFont" / "simsun.ttc", "another font");
    AutoCheckTask& task = PackOf(
        {{"XFont/ver.ini", "[XFont]\r\nver=1\r\n"}, {"XFont/华文楷体.ttf", ReadFileBytes(font)}}, PACK_FONT);
    // Equal to the version in the pack's ver.ini, so the pack is not reported as outdated.
    task.ver = L"1";
    Unpack(task);
    ASSERT_EQ(Steps(), std::vector<UINT>{WM_USER_FONT_PACK_READY});
    // Unpacking only announces that the font pack is ready. The font becomes available through the
    // separate InstallXFont call, which also copies it to the user's fonts folder with its bytes
    // unchanged.
    ASSERT_FALSE(IsFontFamilyInstalled(L"华文楷体"));
    std::wstring family;
    ASSERT_TRUE(InstallXFont(m_run.programFolder, &family));
    EXPECT_EQ(family, L"华文楷体");
    EXPECT_TRUE(IsFontFamilyInstalled(L"华文楷体"));
    EXPECT_EQ(ReadFileBytes(m_data / "fonts" / "华文楷体.ttf"), ReadFileBytes(font));
}

// Nothing has been unpacked, so the font file is missing and the call fails, naming that file in
// the log. The family argument is optional and left out here.
TEST_F(PackInstallTest, AFontPackWithoutAFontIsLogged) {
    EXPECT_FALSE(InstallXFont(m_run.programFolder));
    EXPECT_NE(Log().find("华文楷体.ttf"), std::string::npos);
    // With the folder gone the call must still return false, and it must not create the folder
    // just to write its entry.
    fs::remove_all(m_bin / "Log");
    EXPECT_FALSE(InstallXFont(m_run.programFolder)) << "without a log folder the entry is dropped";
    EXPECT_FALSE(fs::exists(m_bin / "Log"));
}

}  // namespace
}  // namespace selfchecktest

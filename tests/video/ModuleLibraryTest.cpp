// The module table the wrappers share, over the broken modules built for the wrapper tests: exports resolve
// in the table's order and the missing ones are named in that order; an export resolved at a later step is
// left alone by the table's resolve and cleared with the rest; closing clears every slot and frees the
// module; a module that cannot be loaded leaves every slot null with the loader's error; reopening the loaded
// module never unloads it in between. A module's export list gives one pointer per export and a table of them
// in the list's order; resolving a table whole fills every slot or none.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ModuleExports.h"
#include "platform/base/LastError.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Module.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "video/ModuleLibrary.h"
#include "video/MyVideoWriterDll.h"

namespace {

namespace fs = std::filesystem;

bool IsMapped(const fs::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

std::vector<std::string> Names(const std::vector<const char*>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

int NotAnExport() {
    return 7;
}

class ModuleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_bin);
        sys::SetExecutablePathOverride(CString((m_bin / "VexaVirtualCamera").string().c_str()));
    }
    void TearDown() override { sys::SetExecutablePathOverride(CString()); }

    // The broken module built for caseName, copied into the program folder as folder/base.so.
    fs::path PlaceFake(const std::string& caseName, const std::string& folder, const std::string& base) {
        const fs::path target = m_bin / folder / (base + ".so");
        fs::create_directories(target.parent_path());
        fs::copy_file(
            fs::path(testing_support::BuildFile("FAKE_MODULE_DIR")) / caseName / folder / (base + ".so"),
            target);
        return target;
    }

    testing_support::TempDir m_dir;
    fs::path m_bin = m_dir / "bin";
};

TEST_F(ModuleLibraryTest, ResolvesInTableOrderNamesTheMissingAndClearsEverySlotOnClose) {
    const fs::path writer = PlaceFake("writer_no_resume", "Record", "ScrivoDll");
    using ActionFn = int (*)();
    ActionFn open = nullptr, resume = nullptr, start = nullptr, absent = nullptr, stop = nullptr;
    CModuleLibrary library;
    library.AddExport(open, "VideoWriterOpen");
    library.AddExport(resume, "VideoWriterResume");
    library.AddExport(start, "VideoWriterStart");
    library.AddExport(absent, "NoSuchExport");

    ASSERT_TRUE(library.Open(L"Record\\ScrivoDll.dll"));
    EXPECT_EQ(Names(library.ResolveExports()),
              (std::vector<std::string>{"VideoWriterResume", "NoSuchExport"}));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(resume, nullptr);
    EXPECT_EQ(absent, nullptr);

    library.ResolveLater(stop, "VideoWriterStop");
    ASSERT_NE(stop, nullptr);
    stop = nullptr;
    EXPECT_EQ(library.ResolveExports().size(), 2u);
    EXPECT_EQ(stop, nullptr) << "an export resolved later is left to its own step";
    library.ResolveLater(stop, "VideoWriterStop");
    ASSERT_NE(stop, nullptr);

    library.Close();
    EXPECT_EQ(open, nullptr);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(stop, nullptr) << "the later export is in the table too";
    EXPECT_FALSE(library.IsOpen());
    EXPECT_FALSE(IsMapped(writer));
}

TEST_F(ModuleLibraryTest, AModuleThatCannotBeLoadedLeavesEverySlotNullAndTheLoadersError) {
    const fs::path writer = PlaceFake("writer_no_resume", "Record", "ScrivoDll");
    using ActionFn = int (*)();
    ActionFn open = nullptr;
    ActionFn stale = &NotAnExport;
    CModuleLibrary library;
    library.AddExport(open, "VideoWriterOpen");
    library.AddExport(stale, "VideoWriterStart");

    EXPECT_FALSE(library.Open(L"Record\\Missing.dll"));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(library.Handle(), nullptr);
    EXPECT_EQ(library.ResolveExports().size(), 2u) << "nothing resolves without a module";

    // A failed open in place of a loaded module gives that module back.
    ASSERT_TRUE(library.Open(L"Record\\ScrivoDll.dll"));
    EXPECT_TRUE(library.ResolveExports().empty());
    ASSERT_TRUE(IsMapped(writer));
    EXPECT_FALSE(library.Open(L"Record\\Missing.dll"));
    EXPECT_EQ(open, nullptr);
    EXPECT_FALSE(IsMapped(writer));
}

TEST_F(ModuleLibraryTest, ReopeningTheLoadedModuleKeepsItsState) {
    const fs::path lantern = PlaceFake("lantern_recorder", "SourceLantern", "Brisel");
    void (*send)(const wchar_t*) = nullptr;
    const wchar_t* (*sent)() = nullptr;
    CModuleLibrary library;
    library.AddExport(send, "SendCurrentUserName");
    library.AddExport(sent, "FakeSentUserFolder");
    ASSERT_TRUE(library.Open(L"SourceLantern\\Brisel.dll"));
    ASSERT_TRUE(library.ResolveExports().empty());
    send(L"Users\\Kept");

    // Unloaded in between, the module would come back with its state reset.
    ASSERT_TRUE(library.Open(L"SourceLantern\\Brisel.dll"));
    ASSERT_TRUE(library.ResolveExports().empty());
    EXPECT_STREQ(sent(), L"Users\\Kept");
    library.Close();
    EXPECT_FALSE(IsMapped(lantern));
}

TEST_F(ModuleLibraryTest, AnExportListGivesOnePointerPerNameAndATableInItsOrder) {
    VideoWriterExports exports;
    const ModuleExportTable table = exports.Table();
    ASSERT_EQ(table.size() * sizeof(void*), sizeof(VideoWriterExports)) << "a row for every pointer";
    EXPECT_STREQ(table.front().name, "VideoWriterInitialize");
    EXPECT_STREQ(table.back().name, "VideoWriterPutAudioData");
    // Each row fills its own member, the one named as its export.
    EXPECT_EQ(table.front().slot, static_cast<void*>(&exports.VideoWriterInitialize));
    EXPECT_EQ(table.back().slot, static_cast<void*>(&exports.VideoWriterPutAudioData));
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_EQ(static_cast<char*>(table[i].slot), static_cast<char*>(table[i - 1].slot) + sizeof(void*));

    // The table resolves in the list's order; Close clears what it filled.
    const fs::path writer = PlaceFake("writer_no_resume", "Record", "ScrivoDll");
    CModuleLibrary library;
    library.AddTable(table);
    ASSERT_TRUE(library.Open(L"Record\\ScrivoDll.dll"));
    EXPECT_EQ(Names(library.ResolveExports()), (std::vector<std::string>{"VideoWriterResume"}));
    ASSERT_NE(exports.VideoWriterOpen, nullptr);
    EXPECT_EQ(exports.VideoWriterOpen(), 0);
    EXPECT_EQ(exports.VideoWriterResume, nullptr);
    library.Close();
    EXPECT_EQ(exports.VideoWriterOpen, nullptr);
    EXPECT_FALSE(IsMapped(writer));
}

TEST_F(ModuleLibraryTest, ResolvingATableWholeFillsEverySlotOrNone) {
    const fs::path writer = PlaceFake("writer_no_resume", "Record", "ScrivoDll");
    HMODULE module = LoadLibrary(writer.wstring().c_str());
    ASSERT_NE(module, nullptr);
    using ActionFn = int (*)();
    struct Case {
        const char* name;
        bool withModule;
        std::vector<const char*> names;
        bool complete;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases = {
        {"every export there", true, {"VideoWriterOpen", "VideoWriterStart", "VideoWriterStop"}, true, {}},
        {"one missing in the middle",
         true,
         {"VideoWriterOpen", "VideoWriterResume", "VideoWriterStop"},
         false,
         {"VideoWriterResume"}},
        {"the last one missing",
         true,
         {"VideoWriterOpen", "VideoWriterStart", "NoSuchExport"},
         false,
         {"NoSuchExport"}},
        {"no module",
         false,
         {"VideoWriterOpen", "VideoWriterStart"},
         false,
         {"VideoWriterOpen", "VideoWriterStart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slots that held something before: a failed resolve must not leave a stale one either.
        std::vector<ActionFn> slots(c.names.size(), &NotAnExport);
        ModuleExportTable table;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            table.push_back(ModuleExport::Of(slots[i], c.names[i]));
        std::vector<const char*> missing;
        EXPECT_EQ(ResolveModuleExports(c.withModule ? module : nullptr, table, &missing), c.complete);
        EXPECT_EQ(Names(missing), c.missing);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (c.complete) {
                EXPECT_NE(slots[i], nullptr) << c.names[i];
                EXPECT_NE(slots[i], &NotAnExport) << c.names[i];
            } else {
                EXPECT_EQ(slots[i], nullptr)
                    << c.names[i] << ": every slot is cleared when one export is missing";
            }
        }
    }
    // Each on its own: the missing one is null, the others are filled.
    ActionFn open = nullptr, resume = &NotAnExport;
    EXPECT_EQ(Names(ResolveEachExport(module, {ModuleExport::Of(open, "VideoWriterOpen"),
                                               ModuleExport::Of(resume, "VideoWriterResume")})),
              (std::vector<std::string>{"VideoWriterResume"}));
    EXPECT_NE(open, nullptr);
    EXPECT_EQ(resume, nullptr);
    EXPECT_TRUE(IsMapped(writer)) << "the library is the caller's to free";
    (void)FreeLibrary(module);
}

}  // namespace

/*
 * Exercises the registry calls against text files, checking both what the API returns and what
 * ends up on disk. The fixture points XDG_CONFIG_HOME at a temporary folder, so the current user's
 * store starts out missing and UserStore() finds it there. Tests write through a Key or a raw
 * HKEY, then read back with Query or QueryText, or compare the file's bytes directly. Several
 * tests replace the file between two calls, so the order of read, outside rewrite and next write
 * is what they are about. Others cover two processes writing together, a store that cannot be
 * written and one with damaged lines.
 */
#include "platform/sys/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/PlatformLog.h"
#include "platform/sys/ExePath.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Every test gets a current-user store of its own, also when the tests run in one process.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null, hence the check.
        m_saved = saved ? saved : "";
        setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1); }

private:
    // A new fixture object is built for each test, and its members outlive TearDown, so the folder
    // still exists while the variable is being put back.
    TempDir m_config;
    std::string m_saved;
};

// Asks for the path on each call instead of keeping it, so it follows the environment variable as
// the running test has set it.
fs::path UserStore() {
    return fs::path(sys::RegistryStorePath(HKEY_CURRENT_USER).ToUtf8());
}

// A key of the current user's store, opened or created for the test and closed at the end.
class Key {
public:
    // A constructor cannot return the status, so it is kept for the test to check with status().
    // The handle starts as null, and the destructor closes it only if the call filled it in.
    explicit Key(const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
        DWORD disposition = 0;
        m_status =
            RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &m_key, &disposition);
    }
    ~Key() {
        if (m_key) RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_key; }
    LSTATUS status() const { return m_status; }

private:
    HKEY m_key = nullptr;
    LSTATUS m_status = ERROR_SUCCESS;
};

// The byte count includes the terminating null: with a four-byte wchar_t, a text of 12 characters
// is stored as 13 * 4 = 52 bytes.
LSTATUS SetText(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    return RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The value's type and bytes, read the way callers read: ask for the size, then fetch.
LSTATUS Query(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& bytes) {
    // The size goes both ways: the first call has no buffer and sets it to the bytes needed, the
    // second takes it as the room available. On a failed first call the caller's vector keeps its
    // old content.
    DWORD size = 0;
    const LSTATUS status = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    bytes.assign(size, 0);
    return RegQueryValueEx(key, name, nullptr, &type, bytes.data(), &size);
}

// Folds failure into the text "<missing>", so a test can compare in one step. A value too short
// for one character counts as missing too. The text ends at the first null, so it suits only
// values stored with their terminator, as SetText does.
std::wstring QueryText(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (Query(key, name, type, bytes) != ERROR_SUCCESS || bytes.size() < sizeof(wchar_t)) return L"<missing>";
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()));
}

TEST_F(Registry, EveryValueTypeRoundTripsThroughTheStore) {
    Key key(L"software\\ZAQOVI");
    ASSERT_EQ(key.status(), ERROR_SUCCESS);
    // Holds the characters the file format itself uses (line break, quote, equals sign, backslash,
    // closing bracket), besides a tab, non-ASCII letters and a percent sequence that must not be
    // decoded.
    const std::wstring awkward = L"line one\nline \"two\" = with\tequals\\ and \u4e2d\u6587 and a ] and %41";
    const DWORD number = 0xDEADBEEF;
    const std::vector<BYTE> blob = {0x00, 0x01, 0xFF, '\n', '=', '"'};
    auto textBytes = [](const std::wstring& t) {
        std::vector<BYTE> b((t.size() + 1) * sizeof(wchar_t));
        std::memcpy(b.data(), t.c_str(), b.size());
        return b;
    };
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    // "Empty" and "NoBytes" differ: the first still stores a terminator, the second has no bytes
    // at all. The unnamed value and the name with quotes and a line break check that names are
    // escaped as well as data.
    const Case cases[] = {
        {L"Text", REG_SZ, textBytes(awkward)},
        {L"MyPhotoPath", REG_EXPAND_SZ, textBytes(L"%HOME%/Photos")},  // stored as given, never expanded
        {L"Empty", REG_SZ, textBytes(L"")},
        {L"Number", REG_DWORD,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(&number),
                           reinterpret_cast<const BYTE*>(&number) + 4)},
        {L"Blob", REG_BINARY, blob},
        {L"NoBytes", REG_BINARY, {}},
        {L"Multi", 7, {'a', 0, 0, 0, 0, 0, 0, 0}},
        {L"", REG_SZ, textBytes(L"the default value")},
        {L"name \"with\" = and\nbreak", REG_DWORD, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(
            RegSetValueEx(key.get(), c.name, 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
            ERROR_SUCCESS);
    }
    // Read back through a fresh handle, after the parsed copy is thrown away by a rewrite of the file.
    const std::string file = ReadFileBytes(UserStore());
    // The text as first written stays in the variable for the checks at the end; the file only
    // gains an empty line, which the reader has to accept.
    WriteFileBytes(UserStore(), file + "\n");
    HKEY again = nullptr;
    // Opened with other case and a forward slash than it was created with, so the lookup has to
    // treat both spellings as one key.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"SOFTWARE/zaqovi", 0, KEY_READ, &again), ERROR_SUCCESS);
    for (const Case& c : cases) {
        DWORD type = 0;
        std::vector<BYTE> bytes;
        ASSERT_EQ(Query(again, c.name, type, bytes), ERROR_SUCCESS) << CString(c.name).ToUtf8();
        EXPECT_EQ(type, c.type) << CString(c.name).ToUtf8();
        EXPECT_EQ(bytes, c.bytes) << CString(c.name).ToUtf8();
    }
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    // The store stays readable text: one line per value, nothing raw.
    EXPECT_NE(file.find("[software\\ZAQOVI]\n"), std::string::npos);
    // A number is written by value, as eight lower-case hex digits, although its bytes in memory
    // run EF BE AD DE. Binary data below is written in byte order instead.
    EXPECT_NE(file.find("\"Number\"=dword:deadbeef\n"), std::string::npos);
    // The terminator is part of the value's bytes but does not show in the text; the round trip
    // above proves that reading adds it again.
    EXPECT_NE(file.find("\"MyPhotoPath\"=expand_sz:\"%HOME%/Photos\"\n"), std::string::npos);
    EXPECT_NE(file.find("\"Blob\"=hex:00,01,ff,0a,3d,22\n"), std::string::npos);
}

TEST_F(Registry, BufferSizesFollowTheSystemRules) {
    Key key(L"Software\\ZAQOVI");
    ASSERT_EQ(SetText(key.get(), L"SongListPath", L"/music/Users"), ERROR_SUCCESS);
    // The text has 12 characters and one terminator, so 52 bytes where wchar_t has four.
    const DWORD needed = (12 + 1) * sizeof(wchar_t);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(key.get(), L"songlistpath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(type, REG_SZ);

    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    // The previous call left 52 in size, so it must be set again to the 16 bytes this buffer
    // really has.
    size = sizeof small;
    EXPECT_EQ(
        RegQueryValueEx(key.get(), L"SongListPath", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    // Even the failing call reports the full size, which lets a caller allocate and try again.
    EXPECT_EQ(size, needed);

    // Exactly 13 characters: a buffer that just fits, terminator included, must be accepted.
    wchar_t exact[13];
    size = sizeof exact;
    EXPECT_EQ(
        RegQueryValueEx(key.get(), L"SongListPath", nullptr, &type, reinterpret_cast<BYTE*>(exact), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(exact, L"/music/Users");

    EXPECT_EQ(RegQueryValueEx(key.get(), L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // With a buffer but no size the call cannot know how much room there is, so it refuses.
    EXPECT_EQ(
        RegQueryValueEx(key.get(), L"SongListPath", nullptr, &type, reinterpret_cast<BYTE*>(exact), nullptr),
        ERROR_INVALID_PARAMETER);
    // A REG_DWORD has four bytes; three are refused when written, not when read later.
    const BYTE three[3] = {1, 2, 3};
    EXPECT_EQ(RegSetValueEx(key.get(), L"Short", 0, REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, KeysAreCreatedOpenedAndDeletedAsOnTheSystem) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\ZAQOVI", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    // Neither level exists yet, so this one call has to create the parent along with "Camera".
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\ZAQOVI\\Camera", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_EQ(SetDword(key, L"Index", 3), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The variable still holds the old value after the close. Nothing is opened in between, so
    // that value cannot belong to a newer handle.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(key, L"Index", 4), ERROR_INVALID_HANDLE);

    // Parents exist now; names compare without case and "/" separates as well as "\".
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"software/zaqovi", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &parent, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    HKEY child = nullptr;
    // The path is relative to the parent's handle, not to the root of the store.
    ASSERT_EQ(RegOpenKeyEx(parent, L"CAMERA", 0, KEY_READ, &child), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueEx(child, L"index", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);
    // A handle opened for reading may not write, and one opened for writing only may not read.
    EXPECT_EQ(SetDword(child, L"Index", 5), ERROR_ACCESS_DENIED);
    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(parent, L"Camera", 0, KEY_WRITE, &writeOnly), ERROR_SUCCESS);
    // Asking for the size alone already counts as reading.
    EXPECT_EQ(RegQueryValueEx(writeOnly, L"Index", nullptr, &type, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(writeOnly, L"INDEX"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(writeOnly, L"Index"), ERROR_FILE_NOT_FOUND);

    // Deletion does not go down into sub keys, so the child has to be removed first, as the next
    // lines do.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, L"Software\\ZAQOVI"), ERROR_ACCESS_DENIED);  // has a sub key
    EXPECT_EQ(RegDeleteKey(parent, L"camera"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(parent, L"camera"), ERROR_FILE_NOT_FOUND);
    // The child handle was open while its key was deleted. It stays a known handle but reports
    // ERROR_KEY_DELETED, unlike a closed one, which gives ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegQueryValueEx(child, L"Index", nullptr, &type, nullptr, &size), ERROR_KEY_DELETED);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\ZAQOVI\\Camera", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, L"Software\\ZAQOVI"), ERROR_SUCCESS);
    // Handles to deleted keys still have to be closed.
    for (HKEY h : {parent, child, writeOnly}) RegCloseKey(h);
}

TEST_F(Registry, ReadsWhatOtherWritersPutInTheFile) {
    Key key(L"Software\\ZAQOVI");
    ASSERT_EQ(SetText(key.get(), L"Ours", L"1"), ERROR_SUCCESS);
    // This read comes before the outside rewrite, so that the store has already been read once
    // when the file changes underneath the open handle.
    EXPECT_EQ(QueryText(key.get(), L"Ours"), L"1");
    // Another process rewrites the store behind our back.
    WriteFileBytes(UserStore(),
                   "; written elsewhere\n[Software\\ZAQOVI]\n\"Ours\"=sz:\"2\"\n\"Theirs\"=sz:\"a\\nb\"\n"
                   "this line is not understood\n");
    EXPECT_EQ(QueryText(key.get(), L"Ours"), L"2");
    // In the file the line break is a backslash and the letter n, and reading turns it into one
    // character. The line that is not understood does not hide the values around it.
    EXPECT_EQ(QueryText(key.get(), L"Theirs"), L"a\nb");
    // Our next write keeps their value: it starts from the file, not from an old parsed copy.
    ASSERT_EQ(SetText(key.get(), L"Later", L"3"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key.get(), L"Theirs"), L"a\nb");
    EXPECT_NE(ReadFileBytes(UserStore()).find("\"Theirs\"=sz:\"a\\nb\""), std::string::npos);
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    Key key(L"Software\\ZAQOVI");
    ASSERT_EQ(key.status(), ERROR_SUCCESS);
    constexpr int kValues = 30;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Different prefixes keep the names apart, so a missing value can only mean that one process
    // wrote over the other's work.
    const wchar_t* prefix = child == 0 ? L"child" : L"parent";
    bool allWritten = true;
    for (int i = 0; i < kValues; ++i) {
        // The &= goes on after a failure, so the remaining values are still attempted.
        allWritten &= SetDword(key.get(), (prefix + std::to_wstring(i)).c_str(), static_cast<DWORD>(i)) ==
                      ERROR_SUCCESS;
    }
    // The child reports through its exit code, because its test results would not reach the
    // parent. _exit skips destructors and exit handlers, which would otherwise remove the
    // temporary folder the parent is still using.
    if (child == 0) _exit(allWritten ? 0 : 1);
    EXPECT_TRUE(allWritten);
    int status = 0;
    // Waiting first makes sure that the child's last write is done before the 60 values are read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const wchar_t* who : {L"child", L"parent"}) {
        for (int i = 0; i < kValues; ++i) {
            DWORD value = 0, size = sizeof value;
            EXPECT_EQ(RegQueryValueEx(key.get(), (who + std::to_wstring(i)).c_str(), nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&value), &size),
                      ERROR_SUCCESS)
                << CString(who).ToUtf8() << i;
            EXPECT_EQ(value, static_cast<DWORD>(i));
        }
    }
}

TEST_F(Registry, StoresLiveWhereTheyShould) {
    AppFolder app;
    EXPECT_EQ(sys::RegistryStorePath(HKEY_CURRENT_USER).ToUtf8(),
              std::string(std::getenv("XDG_CONFIG_HOME")) + "/VexaVirtualCamera/registry.ini");
    EXPECT_EQ(fs::path(sys::RegistryStorePath(HKEY_LOCAL_MACHINE).ToUtf8()),
              app.root() / "registry-hklm.ini");
    EXPECT_EQ(fs::path(sys::RegistryStorePath(HKEY_CLASSES_ROOT).ToUtf8()), app.root() / "registry-hkcr.ini");

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, L"Software\\ZAQOVI", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, L"MainRun", L"/opt/x/bin/app"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Reads the file itself, to prove that the write went to the path reported above and not just
    // to some store the API can find again.
    EXPECT_NE(ReadFileBytes(app.root() / "registry-hklm.ini").find("\"MainRun\"=sz:\"/opt/x/bin/app\""),
              std::string::npos);

    // An executable outside a "bin" folder keeps its stores beside it.
    TempDir other;
    // Nothing is created at this path; only its parent folder matters for where the stores go.
    sys::SetExecutablePathOverride(CString((other.path() / "tool").string()));
    EXPECT_EQ(fs::path(sys::RegistryStorePath(HKEY_LOCAL_MACHINE).ToUtf8()),
              other.path() / "registry-hklm.ini");
    sys::SetExecutablePathOverride(CString());
}

TEST_F(Registry, AStoreThatCannotBeWrittenRefusesWrites) {
    TempDir dir;
    // A regular file stands where a folder is needed, so creating anything below it fails even for
    // a user whom permissions would not stop.
    WriteFileBytes(dir / "file", "not a folder");
    setenv("XDG_CONFIG_HOME", (dir / "file" / "config").c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\ZAQOVI", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    // Reading such a store looks like reading an empty one: the key is not found, and no access
    // error is given.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\ZAQOVI", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // Values can be set directly on the predefined root, without opening a key first.
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, L"RootValue", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Error lines the platform writes while a test runs.
class PlatformLogCapture {
public:
    // The sink captures nothing and reaches the list through the static Lines(). Clearing the list
    // first keeps lines of an earlier capture out of the count.
    PlatformLogCapture() {
        Lines().clear();
        m_previous = platform_log::SetSink([](platform_log::Level level, const char* line) {
            if (level == platform_log::Level::Error) Lines().emplace_back(line);
        });
    }
    // Puts the previous sink back. The list is shared, so two captures alive together would mix
    // their lines.
    ~PlatformLogCapture() { platform_log::SetSink(m_previous); }
    PlatformLogCapture(const PlatformLogCapture&) = delete;
    PlatformLogCapture& operator=(const PlatformLogCapture&) = delete;
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    platform_log::Sink m_previous = nullptr;
};

// A store damaged by hand or by a crash of another program is not thrown away by the next write: the file is
// kept under a new name beside the new one, an Error names both, and every value that could be read survives.
TEST_F(Registry, AStoreWithUnreadableLinesIsKeptAsideBeforeItIsRewritten) {
    // Two lines cannot be read: the number "zz" and the raw bytes. The good lines before and after
    // them must survive, including the key that follows the garbage.
    const std::string damaged =
        "[Software\\ZAQOVI]\n"
        "\"Name\"=sz:\"Jos\xC3\xA9\"\n"
        "\"Width\"=dword:00000280\n"
        "\"Broken\"=dword:zz\n"
        "\x01\x02\xFF garbage from a crash\n"
        "[Software\\Other]\n"
        "\"Kept\"=hex:01,02\n";
    WriteFileBytes(UserStore(), damaged);
    PlatformLogCapture log;
    {
        Key key(L"Software\\ZAQOVI");
        ASSERT_EQ(key.status(), ERROR_SUCCESS);
        EXPECT_EQ(QueryText(key.get(), L"Name"), L"Jos\u00e9");
        ASSERT_EQ(SetDword(key.get(), L"Height", 480), ERROR_SUCCESS);
    }
    const fs::path aside = UserStore().string() + ".unreadable";
    ASSERT_TRUE(fs::exists(aside));
    // The kept file matches byte for byte, so the unreadable lines are still there to be recovered
    // by hand.
    EXPECT_EQ(ReadFileBytes(aside), damaged);
    // One message for the whole file, although two lines in it are bad.
    ASSERT_EQ(PlatformLogCapture::Lines().size(), 1u);
    const std::string& line = PlatformLogCapture::Lines().front();
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
    // The store's path is the beginning of the other file's path, so a plain search would match
    // that one. The added space makes sure that the store is named on its own.
    EXPECT_NE(line.find(UserStore().string() + " "), std::string::npos) << line;

    Key key(L"Software\\ZAQOVI", KEY_READ);
    EXPECT_EQ(QueryText(key.get(), L"Name"), L"Jos\u00e9");
    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_EQ(Query(key.get(), L"Width", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    // 0x280 is 640, stored with the low byte first: 80 02 00 00.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0x80, 0x02, 0, 0}));
    EXPECT_EQ(Query(key.get(), L"Broken", type, bytes), ERROR_FILE_NOT_FOUND);
    Key other(L"Software\\Other", KEY_READ);
    ASSERT_EQ(Query(other.get(), L"Kept", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2}));

    // The new store reads cleanly: later writes keep nothing more aside, and a second damage gets a name of
    // its own.
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, L"RootValue", 1), ERROR_SUCCESS);
    EXPECT_EQ(PlatformLogCapture::Lines().size(), 1u);
    EXPECT_FALSE(fs::exists(UserStore().string() + ".unreadable.2"));
    WriteFileBytes(UserStore(), damaged);
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, L"RootValue", 2), ERROR_SUCCESS);
    EXPECT_EQ(ReadFileBytes(UserStore().string() + ".unreadable.2"), damaged);
    // The second damage must not overwrite the copy kept from the first.
    EXPECT_EQ(ReadFileBytes(aside), damaged);
}

}  // namespace

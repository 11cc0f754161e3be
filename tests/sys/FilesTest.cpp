/*
 * Checks pattern matching, case-blind path resolution, directory search, and the folder, copy and
 * move calls. The tests that touch the disk build a small tree in a TempDir, hand its paths over
 * as CString through PathOf, and then compare both the result and what is left on disk. Where an
 * error code is checked, it is read directly after the failing call, before another call can
 * replace it. Within a test the steps build on each other, so a file made, moved or deleted early
 * decides what later lines expect.
 */
#include "platform/sys/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

CString PathOf(const fs::path& p) {
    return CString(p.string());
}

TEST(Files, PatternsMatchAsTheSystemsDo) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    };
    // A star may stand for nothing, so ZAQOVI*.log finds zaqovi.log, but the pattern has to cover
    // the whole name: a leading x or a trailing .old rules it out. In a*b*c the second star takes
    // "YYbZ" from aXXbYYbZc, while aXXbYYbZ has no c left for the end.
    const Case cases[] = {
        {L"*.*", L"anything.txt", true},
        {L"*.*", L"no_dot", true},
        {L"*.*", L".", true},
        {L"*", L"no_dot", true},
        {L"ZAQOVI*.log", L"zaqovi20240517.LOG", true},
        {L"ZAQOVI*.log", L"zaqovi.log", true},
        {L"ZAQOVI*.log", L"zaqovi.log.old", false},
        {L"ZAQOVI*.log", L"xzaqovi.log", false},
        {L"*.jpg", L"photo.JPG", true},
        {L"*.jpg", L"photo.jpeg", false},
        {L"?.txt", L"a.txt", true},
        {L"?.txt", L"ab.txt", false},
        {L"a*b*c", L"aXXbYYbZc", true},
        {L"a*b*c", L"aXXbYYbZ", false},
        {L"readme.*", L"README", true},  // a final ".*" also finds the name without extension
        {L"readme.*", L"readme.md", true},
        {L"\u6b4c*.lrc", L"\u6b4c\u66f2.LRC", true},
        {L"", L"a", false},
        {L"exact.TXT", L"Exact.txt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::MatchPatternNoCase(c.pattern, c.name), c.matches)
            << CString(c.pattern).ToUtf8() << " vs " << CString(c.name).ToUtf8();
    }
}

TEST(Files, ResolvesMissingElementsWithoutCase) {
    TempDir dir;
    WriteFileBytes(dir / "SkinFile" / "Main" / "Button.BMP", "b");
    fs::create_directories(dir / "Twin" / "AB");
    // Needs a file system that tells case apart; elsewhere this call would find AB and make no
    // second folder.
    fs::create_directories(dir / "Twin" / "ab");
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string root = dir.path().string();
    // Only the spelling of names may change: the trailing slash and the . and .. elements come
    // back as given. One missing element leaves the whole path alone, even skinfile, which has a
    // match on disk. For Ab both AB and ab fit, and AB wins because B sorts before b in bytes.
    const Case cases[] = {
        {root + "/skinfile/MAIN/button.bmp", root + "/SkinFile/Main/Button.BMP"},
        {root + "/SkinFile/Main/Button.BMP", root + "/SkinFile/Main/Button.BMP"},  // exact: unchanged
        {root + "/skinfile/main/", root + "/SkinFile/Main/"},
        {root + "/skinfile/missing/button.bmp", root + "/skinfile/missing/button.bmp"},  // unresolvable
        {root + "/Twin/Ab", root + "/Twin/AB"},  // several spellings: the first in byte order
        {root + "/SkinFile/./main/../Main/button.bmp", root + "/SkinFile/./Main/../Main/Button.BMP"},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::ResolvePathNoCase(PathOf(c.in)).ToUtf8(), c.out) << c.in;
}

TEST(Files, FileFindWalksSortedMatches) {
    TempDir dir;
    for (const char* name : {"ZAQOVI20240517.LOG", "zaqovi1.log", "other.txt", "ReadMe"}) {
        WriteFileBytes(dir / name, "12345");
    }
    fs::create_directory(dir / "Sub");
    // Done after the write loop, so that just this one entry should report itself read-only below.
    ASSERT_TRUE(SetFileAttributes(PathOf(dir / "other.txt"), FILE_ATTRIBUTE_READONLY));

    CFileFind find;
    BOOL more = find.FindFile(PathOf(dir / "*.*"));
    ASSERT_TRUE(more);
    std::vector<std::string> names;
    // FindFile only starts the search. FindNextFile makes a match current and tells whether
    // another one follows, so the fields are read even when it has just returned FALSE; testing
    // the result first would lose the last name.
    while (more) {
        more = find.FindNextFile();
        names.push_back(find.GetFileName().ToUtf8());
        const std::string name = names.back();
        EXPECT_EQ(find.IsDots() != FALSE, name == "." || name == "..") << name;
        EXPECT_EQ(find.IsDirectory() != FALSE, name == "Sub" || name == "." || name == "..") << name;
        EXPECT_EQ(find.IsReadOnly() != FALSE, name == "other.txt") << name;
        // Each file was written with the five bytes 12345, and folders report a length of 0.
        EXPECT_EQ(find.GetLength(), find.IsDirectory() ? 0u : 5u) << name;
        EXPECT_EQ(find.GetFilePath(), PathOf(dir / name));
    }
    // The last match's data stay readable after FindNextFile said there is no more.
    EXPECT_EQ(find.GetFileTitle(), L"ZAQOVI20240517");
    // The order ignores case: by bytes ReadMe would come before other.txt. The two log names agree
    // up to the digit, where 1 sorts before 2.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "other.txt", "ReadMe", "Sub", "zaqovi1.log",
                                               "ZAQOVI20240517.LOG"}));
    EXPECT_EQ(find.GetRoot(), PathOf(dir.path()));

    // The same object starts a second search here, and nothing from the first may show up in its
    // names.
    ASSERT_TRUE(find.FindFile(PathOf(dir / "ZAQOVI*.log")));
    names.clear();
    do {
        more = find.FindNextFile();
        names.push_back(find.GetFileName().ToUtf8());
    } while (more);
    EXPECT_EQ(names, (std::vector<std::string>{"zaqovi1.log", "ZAQOVI20240517.LOG"}));
    // The search is used up, so a further call has to return FALSE again.
    EXPECT_FALSE(find.FindNextFile());

    // A folder that exists but holds no match gives a different error from a folder that is
    // missing. After either failure there is no search for FindNextFile to continue.
    EXPECT_FALSE(find.FindFile(PathOf(dir / "*.xyz")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(find.FindFile(PathOf(dir / "missing" / "*.*")));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(find.FindNextFile());
}

TEST(Files, FolderFunctionsGiveTheSystemsErrors) {
    TempDir dir;
    const CString folder = PathOf(dir / "made");
    EXPECT_TRUE(CreateDirectory(folder, nullptr));
    EXPECT_TRUE(PathIsDirectory(folder));
    EXPECT_EQ(GetFileAttributes(folder), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectory(folder, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory(PathOf(dir / "no" / "parent"), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The file makes the folder non-empty, so RemoveDirectory must refuse until the file is
    // deleted below.
    WriteFileBytes(dir / "made" / "f", "x");
    EXPECT_FALSE(RemoveDirectory(folder));
    EXPECT_EQ(GetLastError(), 145u);  // not empty
    // DeleteFile does not take folders, and reports that as denied access, not as a missing file.
    EXPECT_FALSE(DeleteFile(folder));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFile(PathOf(dir / "made" / "f")));
    EXPECT_FALSE(DeleteFile(PathOf(dir / "made" / "f")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectory(folder));
    EXPECT_EQ(GetFileAttributes(folder), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(_waccess(folder, 0), -1);
}

TEST(Files, CopyAndMoveNeverOverwriteByAccident) {
    TempDir dir;
    const CString a = PathOf(dir / "a.txt"), b = PathOf(dir / "b.txt"), c = PathOf(dir / "c.txt");
    WriteFileBytes(dir / "a.txt", "alpha");
    WriteFileBytes(dir / "b.txt", "beta");
    // Set after the content is written, since it takes the write permission away. The unusual mode
    // of read and execute lets the copy below show that permissions travel with the bytes.
    fs::permissions(dir / "a.txt", fs::perms::owner_read | fs::perms::owner_exec);

    // TRUE as the last argument asks CopyFile to fail when the target exists. MoveFile has no such
    // switch and refuses an existing target below with another code, ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CopyFile(a, b, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadFileBytes(dir / "b.txt"), "beta");
    EXPECT_FALSE(CopyFile(a, a, FALSE));  // onto itself: refused, not truncated
    EXPECT_EQ(ReadFileBytes(dir / "a.txt"), "alpha");

    EXPECT_TRUE(CopyFile(a, c, TRUE));
    EXPECT_EQ(ReadFileBytes(dir / "c.txt"), "alpha");
    EXPECT_EQ(fs::status(dir / "c.txt").permissions(), fs::perms::owner_read | fs::perms::owner_exec);
    // The attribute follows from the copied mode, which has no write permission; setting
    // FILE_ATTRIBUTE_NORMAL clears it again.
    EXPECT_EQ(GetFileAttributes(c), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetFileAttributes(c, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(c), FILE_ATTRIBUTE_NORMAL);

    EXPECT_FALSE(MoveFile(c, b));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFileBytes(dir / "b.txt"), "beta");
    EXPECT_TRUE(MoveFile(c, PathOf(dir / "d.txt")));
    EXPECT_FALSE(PathFileExists(c));
    EXPECT_EQ(ReadFileBytes(dir / "d.txt"), "alpha");
    EXPECT_FALSE(CopyFile(PathOf(dir / "none"), c, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(_waccess(PathOf(dir / "d.txt"), 0), 0);
}

}  // namespace

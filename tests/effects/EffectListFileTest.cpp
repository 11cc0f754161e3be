// The effect list files: the exact bytes of the header and of counted UTF-16 strings, round trips of every
// field with text beyond the basic plane, the 300-entry limit both ways, files that are left alone (header
// only, foreign, other version), truncated files read up to the last whole entry, and a failed save that
// keeps the old file.
#include "effects/EffectListFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Collects the bytes as unsigned, lowest byte first in the file, and converts to signed only at
// the end, so that no shift runs into a sign bit. FB FF FF FF would give -5.
std::int32_t I32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[offset + std::size_t(i)]);
    return std::int32_t(v);
}

CString Wide(const std::filesystem::path& path) {
    return CString(path.string());
}

// The number goes into the path and into the value, so a test can tell by GetValue which entry it
// got. The entry's size grows with the digits: 80 bytes for 0 to 9, 82 up to 99 and 84 up to 999.
void AddNumbered(EffectListFile& list, int n) {
    CString path;
    path.Format(L"/effects/%d.gif", n);
    list.AddEntry(path, L"", L"", L"", L"", n, 0, 0, L"");
}

TEST(EffectListFileTest, EmptyListIsHeaderAndCount) {
    TempDir dir;
    EffectListFile list;
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    const std::string bytes = ReadFileBytes(dir / "l.dat");
    // Eight bytes of magic and three 32-bit numbers. The number at 8 is the version that Load
    // compares, and the one at 16 is the count of entries.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01Vexaktv", 8));
    EXPECT_EQ(I32At(bytes, 8), 0);
    EXPECT_EQ(I32At(bytes, 12), 0);
    EXPECT_EQ(I32At(bytes, 16), 0);
}

TEST(EffectListFileTest, StringsAreCountedWithTheirTerminator) {
    TempDir dir;
    EffectListFile list;
    // The numbers are passed as value, value 2 and category but stored in the reverse order, so
    // three different ones are used to make a swap visible.
    list.AddEntry(L"a", L"", L"", L"", L"", 7, 8, 3, L"");
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    const std::string b = ReadFileBytes(dir / "l.dat");
    // Path: count 2 ('a', 0); Text1, Title, ThumbPath, Text4: count 1; Text5: count 0; Text6: count 1.
    std::size_t at = 20;
    EXPECT_EQ(I32At(b, at), 2);
    // Each UTF-16 unit is stored low byte first. The explicit length of 4 is needed because the
    // string constructor would otherwise stop at the first zero byte.
    EXPECT_EQ(b.substr(at + 4, 4), std::string("a\0\0\0", 4));
    at += 8;
    // Every string is a 4-byte count followed by two bytes per unit. An empty text still counts
    // its terminator and takes 6 bytes, while Text5 has a count of 0 and takes only 4.
    for (int expected : {1, 1, 1, 1, 0, 1}) {
        EXPECT_EQ(I32At(b, at), expected) << "string at byte " << at;
        at += 4 + 2 * std::size_t(expected);
    }
    EXPECT_EQ(I32At(b, at), 3) << "category";
    EXPECT_EQ(I32At(b, at + 4), 8) << "value 2";
    EXPECT_EQ(I32At(b, at + 8), 7) << "value";
    EXPECT_EQ(b.size(), at + 12);
}

TEST(EffectListFileTest, RoundTripKeepsEveryFieldAndUtf16Text) {
    TempDir dir;
    EffectListFile list;
    list.AddEntry(L"/效果/🎉 party.gif", L"http://x/1", L"Fête 🎈", L"/thumbs/t.jpg", L"http://x/t", -5, 9, 104,
                  L"extra");
    list.AddEntry(L"/b.png", L"", L"B", L"", L"", 0, 0, 6, L"");
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);

    EffectListFile read;
    ASSERT_EQ(read.Load(Wide(dir / "l.dat")), 1);
    const std::vector<EffectListEntry> entries = read.GetList();
    ASSERT_EQ(entries.size(), 2u);
    const EffectListEntry& e = entries[0];
    EXPECT_EQ(e.GetFilePath(), CString(L"/效果/🎉 party.gif"));
    EXPECT_EQ(e.FilePathUnits().GetCount(), 17)
        << "15 characters, the emoji in two UTF-16 units, and the terminator";
    EXPECT_EQ(e.GetText1(), CString(L"http://x/1"));
    EXPECT_EQ(e.GetTitle(), CString(L"Fête 🎈"));
    EXPECT_EQ(e.GetThumbPath(), CString(L"/thumbs/t.jpg"));
    EXPECT_EQ(e.GetText4(), CString(L"http://x/t"));
    // AddEntry has no argument for this field. It must come back with no units at all, not with
    // the lone terminator of an empty text.
    EXPECT_EQ(e.Text5Units().GetCount(), 0);
    EXPECT_EQ(e.GetText6(), CString(L"extra"));
    EXPECT_EQ(e.GetValue(), -5);
    EXPECT_EQ(e.GetValue2(), 9);
    EXPECT_EQ(e.GetCategory(), 104);
    EXPECT_EQ(entries[1].GetTitle(), CString(L"B"));
    EXPECT_EQ(entries[1].GetCategory(), 6);
}

TEST(EffectListFileTest, AListHoldsItsFirst300Entries) {
    TempDir dir;
    EffectListFile list;
    // The last call, with number 300, has to be ignored: a full list keeps what it has and does
    // not push out its oldest entry.
    for (int i = 0; i < 301; ++i) AddNumbered(list, i);
    EXPECT_EQ(list.GetCount(), 300);
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    EXPECT_EQ(I32At(ReadFileBytes(dir / "l.dat"), 16), 300);

    // A file that claims and holds 500 entries loads the first 300.
    std::string bytes = ReadFileBytes(dir / "l.dat");
    const std::string body = bytes.substr(20);
    // An average, as the entries are 80 to 84 bytes long: 24980 / 300 gives 83. Taken 200 times
    // that is 16600 bytes, just enough for the first 200 entries with their 16580.
    const std::size_t entrySize = body.size() / 300;
    bytes += body.substr(0, entrySize * 200);
    for (int i = 0; i < 4; ++i) bytes[16 + std::size_t(i)] = char(std::uint32_t(500) >> (8 * i));
    WriteFileBytes(dir / "big.dat", bytes);
    EffectListFile read;
    ASSERT_EQ(read.Load(Wide(dir / "big.dat")), 1);
    ASSERT_EQ(read.GetCount(), 300);
    EXPECT_EQ(read.GetList()[299].GetValue(), 299);
}

TEST(EffectListFileTest, FilesThatAreNotListsLeaveTheListAsItWas) {
    TempDir dir;
    EffectListFile list;
    AddNumbered(list, 1);
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    const std::string good = ReadFileBytes(dir / "l.dat");
    std::string otherVersion = good;
    // Changes the lowest byte of the version from 0 to 1 and leaves the magic and the entries
    // valid.
    otherVersion[8] = 1;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The 16-byte case ends right before the count of entries.
    const Case cases[] = {{"header only", good.substr(0, 16)},
                          {"another magic", "\x02" + good.substr(1)},
                          {"another version", otherVersion}};
    for (const Case& c : cases) {
        WriteFileBytes(dir / "x.dat", c.bytes);
        EffectListFile target;
        // The target holds an entry before the load, so a Load that clears the list before it has
        // checked the header would be caught.
        AddNumbered(target, 42);
        // The result is 1 although nothing was loaded, and only the file that does not exist gives
        // 0. A caller cannot tell from the result whether the file was a list.
        EXPECT_EQ(target.Load(Wide(dir / "x.dat")), 1) << c.name;
        ASSERT_EQ(target.GetCount(), 1) << c.name;
        EXPECT_EQ(target.GetList()[0].GetValue(), 42) << c.name;
    }
    EffectListFile missing;
    EXPECT_EQ(missing.Load(Wide(dir / "none.dat")), 0);
}

TEST(EffectListFileTest, TruncatedFileKeepsTheEntriesReadWhole) {
    TempDir dir;
    EffectListFile list;
    for (int i = 0; i < 3; ++i) AddNumbered(list, i);
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    const std::string good = ReadFileBytes(dir / "l.dat");
    // The numbers 0 to 2 have one digit each, so the three entries are equally long and the
    // division is exact: 240 / 3 = 80.
    const std::size_t entrySize = (good.size() - 20) / 3;
    struct Case {
        std::size_t length;
        int entries;
    };
    // With 80 bytes an entry, the cuts fall at 20, 23, 99, 100, 185, 259 and 260. One missing byte
    // is enough to lose the entry it belongs to, but not the ones before it.
    const Case cases[] = {{20, 0},
                          {20 + 3, 0},
                          {20 + entrySize - 1, 0},
                          {20 + entrySize, 1},
                          {20 + 2 * entrySize + 5, 2},
                          {good.size() - 1, 2},
                          {good.size(), 3}};
    for (const Case& c : cases) {
        WriteFileBytes(dir / "t.dat", good.substr(0, c.length));
        EffectListFile read;
        ASSERT_EQ(read.Load(Wide(dir / "t.dat")), 1) << c.length;
        EXPECT_EQ(read.GetCount(), c.entries) << "file cut at " << c.length;
    }
    // A string count larger than the rest of the file is not believed.
    std::string crafted = good;
    // Overwrites the count of the first path, which directly follows the 20 bytes of the header.
    // As no entry is complete before it, the list stays empty, and Load still returns 1.
    for (int i = 0; i < 4; ++i) crafted[20 + std::size_t(i)] = char(0x7FFFFFFF >> (8 * i));
    WriteFileBytes(dir / "c.dat", crafted);
    EffectListFile read;
    ASSERT_EQ(read.Load(Wide(dir / "c.dat")), 1);
    EXPECT_EQ(read.GetCount(), 0);
}

TEST(EffectListFileTest, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    EffectListFile list;
    AddNumbered(list, 1);
    ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    const std::string before = ReadFileBytes(dir / "l.dat");
    // The temporary file cannot be made: a folder holds its name.
    std::filesystem::create_directory(dir / "l.dat.tmp");
    // Makes the list differ from the saved file, so that even a partial overwrite would show in
    // the comparison.
    for (int i = 2; i < 50; ++i) AddNumbered(list, i);
    EXPECT_EQ(list.Save(Wide(dir / "l.dat")), 0);
    EXPECT_EQ(ReadFileBytes(dir / "l.dat"), before);
}

TEST(EffectListFileTest, SharedListIsSafeBetweenTwoThreads) {
    // The thumbnail worker fills the shared list while a picker saves and reads it.
    TempDir dir;
    // The test takes no lock of its own, so AddEntry, Clear, GetList and Save have to guard the
    // list themselves.
    EffectListFile list;
    std::thread filler([&] {
        for (int i = 0; i < 400; ++i) {
            // Clears at 0, 97, 194, 291 and 388, so the list never holds more than 97 entries and
            // additions are not cut off by the limit of 300.
            if (i % 97 == 0) list.Clear();
            AddNumbered(list, i);
        }
    });
    for (int i = 0; i < 60; ++i) {
        for (const EffectListEntry& entry : list.GetList())
            ASSERT_EQ(entry.GetFilePath().Left(9), CString(L"/effects/"));
        ASSERT_EQ(list.Save(Wide(dir / "l.dat")), 1);
    }
    // The thread works on the list by reference and must have ended before the list is destroyed.
    filler.join();
    EffectListFile read;
    ASSERT_EQ(read.Load(Wide(dir / "l.dat")), 1);
    // The last save may have caught the list at any point of the filling, so only an upper bound
    // can be checked, not an exact count.
    EXPECT_LE(read.GetCount(), 300);
}

}  // namespace

// The song-list file, byte by byte: files of every version built here load their fields and the defaults of
// the older layouts; a save equals a hand-built version-5 file, keeping the header bytes of the file loaded
// before; the size, magic and version checks; string counts of every kind; a file cut short keeps only its
// whole records; a failed save keeps the old file; and the list's limit of 10000 songs.
#include "lyrics/KtvLstFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/base/TextConv.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A text written as n = 0 with no units, as a field that was never set is stored.
const std::u16string kNeverSet = u"<never set>";

void PutI32(std::string& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) out += char(std::uint32_t(value) >> (8 * i));
}

// A text with its terminator (n = length + 1), or n = 0 for kNeverSet.
void PutS(std::string& out, const std::u16string& text) {
    if (text == kNeverSet) {
        PutI32(out, 0);
        return;
    }
    PutI32(out, std::int32_t(text.size() + 1));
    for (char16_t unit : text + u'\0') out += {char(unit & 0xFF), char(unit >> 8)};
}

// Bytes 8-15 and 20-31 are kept from file to file; these stand for another copy's.
const std::string kKeptLow = "\x11\x22\x33\x44\x55\x66\x77\x88";
const std::string kKeptHigh = "ABCDEFGHIJKL";

std::string Header(std::int32_t version, const std::string& low = std::string(8, '\0'),
                   const std::string& high = std::string(12, '\0')) {
    std::string out("\0Vexaktv", 8);
    out += low;
    PutI32(out, version);
    return out + high;
}

struct Song {
    std::u16string name, singer, media, lyric, tag, extra, list, localPath, spare;
    std::int32_t id, flag, state, quality;
};

// A record in the layout of the version.
std::string Record(int version, const Song& s) {
    std::string out;
    for (const std::u16string* t : {&s.name, &s.singer, &s.media, &s.lyric}) PutS(out, *t);
    if (version >= 2) PutS(out, s.tag);
    if (version >= 3) PutS(out, s.extra);
    if (version >= 4) PutS(out, s.list);
    if (version >= 1) {
        PutI32(out, s.id);
        PutI32(out, s.flag);
    }
    if (version >= 4) {
        PutI32(out, s.state);
        PutI32(out, s.quality);
    }
    if (version >= 5) {
        PutS(out, s.localPath);
        PutS(out, s.spare);
    }
    return out;
}

std::string ListFile(int version, const std::vector<Song>& songs) {
    std::string out = Header(version);
    PutI32(out, std::int32_t(songs.size()));
    for (const Song& s : songs) out += Record(version, s);
    return out;
}

const Song kFirst = {u"月亮代表我的心",
                     u"Singer 🎤",
                     u"http://songs/1.mp4",
                     u"http://lyrics/1.yxlrc",
                     u"#VexaMTV",
                     u"extra",
                     u"Favourites",
                     u"/lyrics/1.lrc",
                     u"spare",
                     7,
                     8,
                     9,
                     10};
const Song kSecond = {kNeverSet, u"", u"/music/two.mp3", kNeverSet, u"#roziVUV", u"", u"", u"", u"", -3, 1,
                      2,         3};

// What a song of that version loads as: the fields the layout lacks are never set, version 0 gets id 1.
Song AsLoaded(int version, Song s) {
    if (version < 5) s.localPath = s.spare = kNeverSet;
    if (version < 4) {
        s.list = kNeverSet;
        s.state = s.quality = 0;
    }
    if (version < 3) s.extra = kNeverSet;
    if (version < 2) s.tag = kNeverSet;
    if (version < 1) {
        s.id = 1;
        s.flag = 0;
    }
    return s;
}

std::u16string Units(const LstString& s) {
    if (s.GetCount() == 0) return kNeverSet;
    return std::u16string(s.GetAt(0), std::size_t(s.GetCount() - 1));
}

void ExpectSong(const KtvLstEntry& e, const Song& s) {
    EXPECT_TRUE(Units(e.m_name) == s.name);
    EXPECT_TRUE(Units(e.m_singer) == s.singer);
    EXPECT_TRUE(Units(e.m_media) == s.media);
    EXPECT_TRUE(Units(e.m_lyric) == s.lyric);
    EXPECT_TRUE(Units(e.m_tag) == s.tag);
    EXPECT_TRUE(Units(e.m_extra) == s.extra);
    EXPECT_TRUE(Units(e.m_list) == s.list);
    EXPECT_TRUE(Units(e.m_localPath) == s.localPath);
    EXPECT_TRUE(Units(e.m_spare) == s.spare);
    EXPECT_EQ(e.m_id, s.id);
    EXPECT_EQ(e.m_flag, s.flag);
    EXPECT_EQ(e.m_state, s.state);
    EXPECT_EQ(e.m_quality, s.quality);
}

CString Path(const std::filesystem::path& p) {
    return CString(p.string());
}

class KtvLstFileTest : public testing::Test {
protected:
    void SetUp() override { CLogger::Instance()->SetSinks(LOG_SINK_CONSOLE); }
    void TearDown() override { CLogger::Release(); }

    // Writes the bytes as a list file and loads it into m_list, which holds one song before.
    int Load(const std::string& bytes, const char* name = "list.dat") {
        WriteFileBytes(m_dir / name, bytes);
        m_list.Clear();
        m_list.AddEntry(L"before", L"", L"", L"", 42, 0, L"", L"", L"", 0, 0, L"", L"");
        return m_list.Load(Path(m_dir / name));
    }

    // The same, returning what the load logged.
    std::string LoadLogged(const std::string& bytes, int expectedResult) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(Load(bytes), expectedResult);
        return testing::internal::GetCapturedStdout();
    }

    void ExpectListUntouched() {
        ASSERT_EQ(m_list.GetCount(), 1);
        EXPECT_EQ(m_list.GetEntries()[0].m_id, 42);
    }

    TempDir m_dir;
    CKtvLstFile m_list;
};

TEST_F(KtvLstFileTest, EveryVersionLoadsItsFieldsAndTheDefaultsOfItsLayout) {
    for (int version = 0; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        ASSERT_EQ(Load(ListFile(version, {kFirst, kSecond})), 1);
        ASSERT_EQ(m_list.GetCount(), 2);
        ExpectSong(m_list.GetEntries()[0], AsLoaded(version, kFirst));
        ExpectSong(m_list.GetEntries()[1], AsLoaded(version, kSecond));
    }
}

TEST_F(KtvLstFileTest, SaveWritesVersion5ByteForByte) {
    // Songs added here store every text with its terminator, an empty one as a lone zero.
    CKtvLstFile list;
    for (const Song* s : {&kFirst, &kSecond}) {
        auto text = [](const std::u16string& units) {
            return units == kNeverSet ? CString() : CString(text::Utf16ToWide(units).c_str());
        };
        list.AddEntry(text(s->name), text(s->singer), text(s->media), text(s->lyric), s->id, s->flag,
                      text(s->tag), text(s->extra), text(s->list), s->state, s->quality, text(s->localPath),
                      text(s->spare));
    }
    ASSERT_EQ(list.Save(Path(m_dir / "new.dat")), 1);
    Song second = kSecond;
    second.name = second.lyric = u"";
    EXPECT_EQ(ReadFileBytes(m_dir / "new.dat"), ListFile(5, {kFirst, second}));

    // A list loaded from an older version is written as version 5 with the loaded header's kept bytes; the
    // fields its layout lacked stay never set.
    std::string old = Header(2, kKeptLow, kKeptHigh);
    PutI32(old, 2);
    old += Record(2, kFirst) + Record(2, kSecond);
    ASSERT_EQ(Load(old), 1);
    ASSERT_EQ(m_list.Save(Path(m_dir / "list.dat")), 1);
    std::string expected = Header(5, kKeptLow, kKeptHigh);
    PutI32(expected, 2);
    expected += Record(5, AsLoaded(2, kFirst)) + Record(5, AsLoaded(2, kSecond));
    EXPECT_EQ(ReadFileBytes(m_dir / "list.dat"), expected);
}

TEST_F(KtvLstFileTest, EmptyListIsA36ByteFile) {
    CKtvLstFile list;
    ASSERT_EQ(list.Save(Path(m_dir / "empty.dat")), 1);
    const std::string bytes = ReadFileBytes(m_dir / "empty.dat");
    EXPECT_EQ(bytes, ListFile(5, {}));
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(Load(bytes), 1);
    EXPECT_EQ(m_list.GetCount(), 0);
}

TEST_F(KtvLstFileTest, FileSizeMustLieBetweenTheHeaderAnd10MiB) {
    const std::string one = ListFile(5, {kFirst});
    struct Case {
        std::size_t size;
        int result;
        int songs;  // -1: the list as it was
    };
    const Case cases[] = {
        {32, 0, -1},
        {33, 1, 0},  // no whole record count: an empty list
        {10485759, 1, 1},
        {10485760, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes = one.substr(0, std::min(c.size, one.size()));
        bytes.resize(c.size, '\0');
        EXPECT_EQ(Load(bytes), c.result);
        if (c.songs < 0) {
            ExpectListUntouched();
        } else {
            EXPECT_EQ(m_list.GetCount(), c.songs);
        }
    }
    EXPECT_EQ(m_list.Load(Path(m_dir / "missing.dat")), 0);
}

TEST_F(KtvLstFileTest, ForeignMagicAndUnknownVersionsAreRefused) {
    const std::string good = ListFile(5, {kFirst});
    auto with = [&](std::size_t at, const std::string& bytes) {
        return good.substr(0, at) + bytes + good.substr(at + bytes.size());
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"the effect lists' magic", with(0, "\x01")},
        {"magic in another case", with(1, "VEXAKTV")},
        {"version 6", with(16, std::string("\x06\0\0\0", 4))},
        {"version -1", with(16, "\xFF\xFF\xFF\xFF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.bytes), 0);
        ExpectListUntouched();
    }
    // A refused file leaves the header as it was too.
    ASSERT_EQ(Load(ListFile(1, {kFirst})), 1);
    std::string refused = Header(7, kKeptLow, kKeptHigh);
    PutI32(refused, 0);
    WriteFileBytes(m_dir / "refused.dat", refused);
    EXPECT_EQ(m_list.Load(Path(m_dir / "refused.dat")), 0);
    ASSERT_EQ(m_list.Save(Path(m_dir / "saved.dat")), 1);
    EXPECT_EQ(ReadFileBytes(m_dir / "saved.dat").substr(0, 32), Header(5));
}

TEST_F(KtvLstFileTest, StringCountsOfEveryKind) {
    // The second record's name field, followed by nothing else when it cannot be read.
    struct Case {
        const char* what;
        std::string name;
        std::string rest;  // the rest of the record
        int songs;
        int nameCount;  // the second song's stored count
    };
    std::string lonelyZero, beyond;
    PutI32(lonelyZero, 1);
    lonelyZero += std::string(2, '\0');
    PutI32(beyond, 5);
    beyond += std::string(8, 'x');  // four units of five
    auto count = [](std::int32_t n) {
        std::string out;
        PutI32(out, n);
        return out;
    };
    const std::string rest = Record(5, kSecond).substr(4);
    const Case cases[] = {
        {"n = 0", count(0), rest, 2, 0},
        {"n = 1 with a lone zero", lonelyZero, rest, 2, 1},
        {"negative n", count(-1), rest, 1, 0},
        {"n far beyond the data", count(0x7FFFFFFF), rest, 1, 0},
        {"n one unit beyond the data", beyond, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = Header(5);
        PutI32(bytes, 2);
        bytes += Record(5, kFirst) + c.name + c.rest;
        ASSERT_EQ(Load(bytes), 1);
        ASSERT_EQ(m_list.GetCount(), c.songs);
        if (c.songs == 2) {
            EXPECT_EQ(m_list.GetEntries()[1].m_name.GetCount(), c.nameCount);
            EXPECT_EQ(m_list.GetEntries()[1].m_name.ToCString(), CString());
            EXPECT_EQ(m_list.GetEntries()[1].m_id, kSecond.id);
        }
    }
}

TEST_F(KtvLstFileTest, FileCutShortKeepsOnlyItsWholeRecords) {
    std::vector<Song> five(5, kFirst);
    for (int i = 0; i < 5; ++i) five[std::size_t(i)].id = i;
    const std::string whole = ListFile(5, five);
    const std::size_t record = Record(5, kFirst).size();
    struct Case {
        const char* what;
        std::size_t size;
        int songs;
        bool warned;
    };
    const Case cases[] = {
        {"cut inside record 3", 36 + 2 * record + record / 2, 2, true},
        {"cut after record 3", 36 + 3 * record, 3, true},
        {"cut one byte short", whole.size() - 1, 4, true},
        {"whole", whole.size(), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = LoadLogged(whole.substr(0, c.size), 1);
        ASSERT_EQ(m_list.GetCount(), c.songs);
        EXPECT_EQ(m_list.GetEntries().back().m_id, c.songs - 1);
        EXPECT_EQ(m_list.IsDamaged(), c.warned);
        const std::string warning = "[Error]|Song list <" + (m_dir / "list.dat").string() +
                                    "> states 5 songs but holds " + std::to_string(c.songs) + " whole ones";
        EXPECT_EQ(log.find(warning) != std::string::npos, c.warned) << log;
    }
    // The songs that were not there never reach the next save.
    ASSERT_EQ(Load(whole.substr(0, 36 + 2 * record + 5)), 1);
    ASSERT_EQ(m_list.Save(Path(m_dir / "saved.dat")), 1);
    EXPECT_EQ(ReadFileBytes(m_dir / "saved.dat"), ListFile(5, {five[0], five[1]}));
}

TEST_F(KtvLstFileTest, FailedSaveKeepsTheOldFile) {
    ASSERT_EQ(Load(ListFile(5, {kFirst})), 1);
    const std::string before = ReadFileBytes(m_dir / "list.dat");
    // The temporary file cannot be made: a folder holds its name.
    std::filesystem::create_directory(m_dir / "list.dat.tmp");
    m_list.AddEntry(L"more", L"", L"", L"", 1, 0, L"", L"", L"", 0, 0, L"", L"");
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_list.Save(Path(m_dir / "list.dat")), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[Error]|Song list <" + (m_dir / "list.dat").string() + "> could not be saved"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFileBytes(m_dir / "list.dat"), before);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "list.dat.tmp"));
}

TEST_F(KtvLstFileTest, AListItsOwnLoaderWouldRefuseIsNeverWritten) {
    ASSERT_EQ(Load(ListFile(5, {kFirst})), 1);
    const std::string before = ReadFileBytes(m_dir / "list.dat");
    // One song whose name takes the file to a given size: 36 bytes before the record, 70 of the record
    // besides the name's two bytes per character.
    auto withNameFor = [&](std::uint64_t fileSize) {
        m_list.Clear();
        const CString name(std::wstring(std::size_t((fileSize - 106) / 2), L'n').c_str());
        m_list.AddEntry(name, L"", L"", L"", 1, 0, L"", L"", L"", 0, 0, L"", L"");
    };
    struct Case {
        const char* what;
        std::uint64_t size;
        int saved;
    };
    const Case cases[] = {
        {"the largest file the loader takes", CKtvLstFile::kMaxFileSize - 2, 1},
        {"a file of 10 MiB", CKtvLstFile::kMaxFileSize, 0},
        {"a peer's song of 6 Mi characters", 12583018, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(m_dir / "list.dat", before);
        withNameFor(c.size);
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_list.Save(Path(m_dir / "list.dat")), c.saved);
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.saved == 0) {
            EXPECT_EQ(ReadFileBytes(m_dir / "list.dat"), before);
            EXPECT_NE(log.find("[Error]|Song list <" + (m_dir / "list.dat").string() +
                               "> is not saved: its 1 "
                               "songs take " +
                               std::to_string(c.size) + " bytes"),
                      std::string::npos)
                << log;
            EXPECT_FALSE(std::filesystem::exists(m_dir / "list.dat.tmp"));
        } else {
            EXPECT_EQ(std::filesystem::file_size(m_dir / "list.dat"), c.size);
            CKtvLstFile check;
            ASSERT_EQ(check.Load(Path(m_dir / "list.dat")), 1);
            EXPECT_EQ(check.GetCount(), 1);
        }
    }
}

TEST_F(KtvLstFileTest, ListHoldsOneSongMoreThanASaveWrites) {
    CKtvLstFile list;
    auto add = [&](int id) { list.AddEntry(L"s", L"", L"", L"", id, 0, L"", L"", L"", 0, 0, L"", L""); };
    for (int id = 0; id < 10001; ++id) add(id);
    ASSERT_EQ(list.GetCount(), 10001);
    // The 10002nd song takes the place of the 10001st.
    add(-1);
    ASSERT_EQ(list.GetCount(), 10001);
    EXPECT_EQ(list.GetEntries()[9999].m_id, 9999);
    EXPECT_EQ(list.GetEntries()[10000].m_id, -1);

    ASSERT_EQ(list.Save(Path(m_dir / "full.dat")), 1);
    std::string bytes = ReadFileBytes(m_dir / "full.dat");
    EXPECT_EQ(bytes.substr(32, 4), std::string("\x10\x27\0\0", 4)) << "10000 records";
    ASSERT_EQ(Load(bytes), 1);
    ASSERT_EQ(m_list.GetCount(), 10000);
    EXPECT_EQ(m_list.GetEntries().back().m_id, 9999);

    // A file that states more songs than the limit loads the first 10000 of those it holds.
    bytes.replace(32, 4, std::string("\x20\x4E\0\0", 4));  // 20000
    bytes += Record(5, kFirst);
    // It is not taken whole, and says so.
    const std::string log = LoadLogged(bytes, 1);
    ASSERT_EQ(m_list.GetCount(), 10000);
    EXPECT_EQ(m_list.GetEntries().back().m_id, 9999);
    EXPECT_TRUE(m_list.IsDamaged());
    EXPECT_NE(log.find("[Error]|Song list <" + (m_dir / "list.dat").string() +
                       "> states 20000 songs; 10000 are kept"),
              std::string::npos)
        << log;
    // A whole file is not damaged.
    ASSERT_EQ(Load(ReadFileBytes(m_dir / "full.dat")), 1);
    EXPECT_FALSE(m_list.IsDamaged());
}

TEST(LstStringTest, MovedFromStringIsEmpty) {
    LstString a;
    a.AssignText(L"song");
    LstString b(std::move(a));
    EXPECT_EQ(b.ToCString(), CString(L"song"));
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetAt(0), nullptr);
    a = std::move(b);
    EXPECT_EQ(a.GetCount(), 5);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.StoredSize(), 4u);
}

}  // namespace

// How songs enter the my-songs page: tagged library texts, local files with the lyric found for them, the
// audio files a drop takes and the duplicate test across playlists.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongAdding.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongStore.h"
#include "platform/base/TextConv.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Covers the routes into the song list: parsing a tagged text into a record, accepting a path by
// its extension, and building a record for a local file. The local record depends on the lyric
// search, so the search order is tested on real files in a temporary folder before the record is.
// Both kinds of record then go into one store, where the duplicate search returns the key of the
// matching song or -1. The lyric folder comes from the shared user settings, which the fixture
// points into its temporary folder.
std::string Utf8(const CString& text) {
    return text::WideToUtf8(text.view());
}

CString Text(const fs::path& path) {
    return CString(text::Utf8ToWide(path.string()).c_str());
}

TEST(SongAddingTest, TaggedTexts) {
    // The vocal words come from the string table, so the cases hold the same words the parser
    // looks for. The first gives left vocal 1, the second track mode 2 and the third track mode 3;
    // another word, such as x, leaves both at 0.
    const CString left = LoadResString(898);
    const CString middle = LoadResString(899);
    const CString english = LoadResString(900);
    struct Case {
        const char* what;
        CString text;
        bool parsed;
        // Taken from the last field, so "d1;extra;5" gives 5. Leading digits count, as in "6hd",
        // while no digits or a value past an int gives 0.
        int quality;
        // Expected in the record's extra. It is the field after the vocal word and is kept for the
        // exact tag #roziVUV; the same tag in capitals still parses but loses it.
        const wchar_t* digest;
        int leftVocal;
        int tracks;
    };
    // Ends with a separator, so a case goes on with the vocal word. The slash in the singer and
    // the two folders in the media address serve the singer and spare checks below.
    const CString base = L"http://h/dir/sub/f.mkv;http://h/l/f.ksc;Name;A/B;";
    const Case cases[] = {
        {"five parts", L"#VexaMTV;http://h/f.mkv;http://h/l.ksc;Name;Singer", false, 0, L"", 0, 0},
        {"six parts: the last is the vocal word", L"#VexaMTV;" + base + left, true, 0, L"", 1, 0},
        {"seven parts, library tag: no digest", L"#VexaMTV;" + base + middle + L";abc;2", true, 2, L"", 0, 2},
        {"seven parts, scoring tag", L"#roziVUV;" + base + english + L";abc;3", true, 3, L"abc", 0, 3},
        {"eight parts", L"#roziVUV;" + base + L"x;d1;extra;5", true, 5, L"d1", 0, 0},
        {"scoring tag in another case", L"#ROZIVUV;" + base + L"x;d1;5", true, 5, L"", 0, 0},
        {"quality with a tail", L"#VexaMTV;" + base + L"x;;6hd", true, 6, L"", 0, 0},
        {"quality without digits", L"#VexaMTV;" + base + L"x;;hd", true, 0, L"", 0, 0},
        {"quality past an int", L"#VexaMTV;" + base + L"x;;99999999999999999999", true, 0, L"", 0, 0},
        {"largest quality", L"#VexaMTV;" + base + L"x;;2147483647", true, 2147483647, L"", 0, 0},
    };
    for (const Case& c : cases) {
        const auto song = ParseTaggedSong(c.text, L"List");
        ASSERT_EQ(song.has_value(), c.parsed) << c.what;
        // A rejected text yields no record, and reading through the empty optional would be
        // undefined.
        if (!song) continue;
        EXPECT_EQ(song->quality, c.quality) << c.what;
        EXPECT_EQ(song->extra, CString(c.digest)) << c.what;
        EXPECT_EQ(song->leftVocal, c.leftVocal) << c.what;
        EXPECT_EQ(song->flag, c.tracks) << c.what;
        EXPECT_EQ(song->name, CString(L"Name")) << c.what;
        // The slash becomes the full-width U+FF0F. The literal is split because B is a hexadecimal
        // digit and would otherwise be read as part of the escape.
        EXPECT_EQ(song->singer, CString(L"A\xFF0F"
                                        L"B"))
            << c.what;
        EXPECT_EQ(song->media, CString(L"http://h/dir/sub/f.mkv")) << c.what;
        // The last folder and the file name of the media address.
        EXPECT_EQ(song->spare, CString(L"sub/f.mkv")) << c.what;
        EXPECT_EQ(song->list, CString(L"List")) << c.what;
        EXPECT_EQ(song->state, SONG_STATE_WAITING) << c.what;
    }
}

TEST(SongAddingTest, AcceptedAudioFiles) {
    // Letter case does not matter, and with several dots the last one starts the extension.
    for (const wchar_t* path : {L"/a/b.mp3", L"/a/b.FLAC", L"/a/b.c.Wav", L"/a/b.st4", L"/a/b.sta"}) {
        EXPECT_TRUE(IsAcceptedAudioFile(path)) << Utf8(path);
    }
    // The extension has to belong to the last path component and match whole: a name without a
    // dot, a folder called a.mp3 and the longer mp3x are refused.
    for (const wchar_t* path : {L"/a/b.mp4", L"/a/mp3", L"/a.mp3/b", L"/a/b.mp3x", L""}) {
        EXPECT_FALSE(IsAcceptedAudioFile(path)) << Utf8(path);
    }
}

class LocalSongTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Media());
        fs::create_directories(Lyrics());
        // The settings object is shared by the whole process, so each test points it at its own
        // folder again.
        UserSettings::Instance()->SetDownloadLyricPath(Text(Lyrics()));
    }
    fs::path Media() const { return m_temp.path() / "media*?"; }
    fs::path Lyrics() const { return m_temp.path() / "lyrics"; }
    void Touch(const fs::path& path) { testing_support::WriteFileBytes(path, "x"); }

    testing_support::TempDir m_temp;
};

TEST_F(LocalSongTest, LyricFileOrder) {
    // Each step adds the file the search should now prefer; the names hold '*' and '?', which must not match
    // as a pattern.
    const CString media = Text(Media() / "song.mp3");
    // The lyric path without its extension; the search appends the extensions itself.
    const CString base = Text(Lyrics() / "song");
    Touch(Media() / "song.mp3");
    Touch(Media() / "songX.ksc");  // a pattern search for "song?ksc" would find this one
    EXPECT_EQ(FindLyricFile(media, base), base + L".ksc") << "none: the lyric folder's ksc";
    // Listed from least to most preferred. Earlier files stay in place, so each new one must win
    // over those before it. Read backwards, the ksc beside the song comes first, then the lyric
    // folder's ksc, rar, yxlrc and lrc, then the yxlrc and lrc beside the song.
    const std::pair<fs::path, CString> order[] = {
        {Media() / "song.lrc", Text(Media() / "song.lrc")},
        {Media() / "song.yxlrc", Text(Media() / "song.yxlrc")},
        {Lyrics() / "song.lrc", base + L".lrc"},
        {Lyrics() / "song.yxlrc", base + L".yxlrc"},
        {Lyrics() / "song.rar", base + L".rar"},
        {Lyrics() / "song.ksc", base + L".ksc"},
        {Media() / "song.ksc", Text(Media() / "song.ksc")},
    };
    for (const auto& [file, want] : order) {
        Touch(file);
        EXPECT_EQ(FindLyricFile(media, base), want) << file;
    }
}

TEST_F(LocalSongTest, LocalSongRecordAndDuplicates) {
    Touch(Media() / "tune.mp3");
    fs::create_directories(m_temp.path() / "other");
    Touch(m_temp.path() / "other" / "TUNE.mp3");
    const SongInfo song = MakeLocalSong(Text(Media() / "tune.mp3"), L"List");
    EXPECT_EQ(song.name, CString(L"tune.mp3"));
    EXPECT_EQ(song.singer, LoadResString(864));
    EXPECT_EQ(song.state, SONG_STATE_LOCAL);
    EXPECT_EQ(song.flag, SONG_TRACKS_LOCAL);
    EXPECT_EQ(song.tag, CString(kSongTagLocal));
    // No lyric file exists, so the record gets the fallback path in the lyric folder, with mp3
    // replaced by ksc.
    EXPECT_EQ(song.lyric, Text(Lyrics() / "tune.ksc"));

    CSongStore store;
    const int key = store.AddSong(std::make_unique<SongInfo>(song));
    // A same-named file of another folder, into another playlist, is the same song.
    EXPECT_EQ(FindDuplicateSong(store, MakeLocalSong(Text(m_temp.path() / "other" / "TUNE.mp3"), L"Other")),
              key);

    auto library = ParseTaggedSong(L"#VexaMTV;http://h/a/f.mkv;http://h/l.ksc;Song;Singer;x;2", L"List");
    ASSERT_TRUE(library);
    // The store already holds the local song, which does not match; -1 means that no duplicate was
    // found.
    EXPECT_EQ(FindDuplicateSong(store, *library), -1);
    const int libraryKey = store.AddSong(std::make_unique<SongInfo>(*library));
    // Address, playlist and letter case differ from the stored song; name, singer and quality
    // agree, which is enough for a match.
    auto again = ParseTaggedSong(L"#VexaMTV;http://h/b/g.mkv;http://h/l.ksc;SONG;singer;x;2", L"Elsewhere");
    EXPECT_EQ(FindDuplicateSong(store, *again), libraryKey) << "the same song in another playlist";
    auto otherQuality = ParseTaggedSong(L"#VexaMTV;http://h/b/g.mkv;http://h/l.ksc;Song;Singer;x;3", L"List");
    EXPECT_EQ(FindDuplicateSong(store, *otherQuality), -1) << "another quality is another song";
}

}  // namespace

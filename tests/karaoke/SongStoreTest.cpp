// The song record and the song store of the my-songs page: the record's round trip through the list file,
// the same-song test, the file names of songs, both list files on a first and a later run, and the playlist
// commands against a recording host whose message boxes answer by themselves.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongAdding.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongStore.h"
#include "karaoke/SongStoreHost.h"
#include "lyrics/KtvLstFile.h"
#include "lyrics/LyricFileName.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A CString of the default name, because the store returns its playlist names as CString and
// expected rows are built as std::vector<CString>.
const CString kDefault(kDefaultPlaylist);

// Turns wide text into bytes that can be compared with file contents and streamed into failure
// messages.
std::string Utf8(const CString& text) {
    return text::WideToUtf8(text.view());
}

std::vector<std::string> Utf8(const std::vector<CString>& texts) {
    std::vector<std::string> out;
    for (const CString& text : texts) out.push_back(Utf8(text));
    return out;
}

// Reads the whole file as raw bytes, so line ends, encodings and untouched files can be compared
// byte for byte.
std::string ReadBytes(const fs::path& path) {
    return testing_support::ReadFileBytes(path);
}

// Builds a finished library download in the given playlist. Quality 2 puts a mark word into the
// song's file name, so tests that want the plain name set quality 0 first. Songs made with the
// same name share their addresses too and differ at most in list and state.
SongInfo LibrarySong(const wchar_t* name, const wchar_t* list, int state = SONG_STATE_READY) {
    SongInfo song = MakeBlankSong();
    song.name = name;
    song.singer = L"Singer";
    song.media = L"http://media.example/a/b/song.mkv";
    song.lyric = L"http://media.example/a/b/song.lrc";
    song.flag = SONG_TRACKS_DEFAULT;
    song.tag = kSongTagLibrary;
    song.list = list;
    song.state = state;
    song.quality = 2;
    return song;
}

// Stands in for the page behind the store. Questions return at once with the preset answer, and
// the other calls are counted or kept in order, so a test can check both that the store called its
// host and that it did not. Captions of questions and of messages go into one shared vector, so an
// index into captions counts both kinds.
class RecordingHost : public ISongStoreHost {
public:
    int AskYesNo(const CString& text, const CString& caption) override {
        asked.push_back(text);
        captions.push_back(caption);
        return answer;
    }
    void ShowPlaylist(const CString& name) override { shown.push_back(name); }
    void ClearSongList() override { ++cleared; }
    // Left empty: no test here depends on how often the store reports a changed set of rows.
    void PlaylistsChanged() override {}
    bool IsSongPlaying() override { return playing; }
    void PlayNextSong() override { ++playNext; }
    void ShowMessage(const CString& text, const CString& caption, UINT type) override {
        messages.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
    }
    // Reports success and finishes nothing, so a started download stays in the store's count until
    // the test itself calls DownloadEnded.
    bool StartSongDownload(int key) override {
        started.push_back(key);
        return true;
    }
    void AddPendingDownload() override { ++pending; }
    void EnablePlayerButtons(int count, bool local) override { enabled.emplace_back(count, local); }

    // 7 is the answer No and 6 is Yes. With No as the default, a question a test did not expect
    // deletes nothing.
    int answer = 7;
    bool playing = false;
    std::vector<CString> asked;
    std::vector<CString> captions;
    std::vector<CString> shown;
    int cleared = 0;
    int playNext = 0;
    std::vector<CString> messages;
    std::vector<UINT> types;
    std::vector<int> started;
    int pending = 0;
    std::vector<std::pair<int, bool>> enabled;
};

// A program folder <temp>/app/bin with the settings loaded from it, the download folders in the temporary
// folder and the trash there too; the default user.
class SongStoreTest : public ::testing::Test {
protected:
    // The executable path is overridden before the settings are loaded, because the user folder is
    // found from it. Logging out before Load selects the default user whose folder UserFolder()
    // names. The list-file singleton outlives a test, so it is cleared here to keep an earlier
    // test's entries out of this one.
    void SetUp() override {
        fs::create_directories(Bin());
        sys::SetExecutablePathOverride(CString((Bin() / "VexaVirtualCamera").c_str()));
        // Copied into a string before setenv, since the pointer getenv returns may not survive a
        // change of the variable. The null test is needed because a std::string must not be built
        // from a null pointer.
        m_oldXdg = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", (m_temp.path() / "xdg").c_str(), 1);
        UserSettings* settings = UserSettings::Instance();
        settings->SetLoggedIn(0);
        settings->Load();
        fs::create_directories(m_temp.path() / "songs");
        fs::create_directories(m_temp.path() / "lyrics");
        settings->SetDownloadSongPath(CString((m_temp.path() / "songs").c_str()));
        settings->SetDownloadLyricPath(CString((m_temp.path() / "lyrics").c_str()));
        CKtvLstFile::Instance()->Clear();
    }
    void TearDown() override {
        // The settings, the environment and the path override belong to the whole process, so each
        // is put back for the tests that follow. An empty m_oldXdg stands for a variable that was
        // not set.
        UserSettings::Instance()->SetLoggedIn(0);
        if (m_oldXdg.empty()) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        }
        sys::SetExecutablePathOverride(CString());
    }

    fs::path Root() const { return m_temp.path() / "app"; }
    fs::path Bin() const { return Root() / "bin"; }
    // The folder of the logged-out user. Its spelling must match exactly on a file system that
    // tells case apart. A logged-in user gets a sibling folder under Users, such as Users/alice.
    fs::path UserFolder() const { return Root() / "Users" / "DeFault"; }
    fs::path SongFolder() const { return m_temp.path() / "songs"; }

    // A song-list file at path holding the songs.
    static void WriteSongList(const fs::path& path, std::vector<SongInfo> songs) {
        // The user folder need not exist before the store's first save, so a test that prepares a
        // list makes the folder here.
        fs::create_directories(path.parent_path());
        // Uses the same singleton the store works with. Clearing it before keeps stray entries out
        // of the file, and clearing it after makes the store get its songs from disk and not from
        // what is left in memory.
        CKtvLstFile* file = CKtvLstFile::Instance();
        file->Clear();
        // The songs are taken by value because AddSongEntry may change the record it is given: a
        // downloading song becomes an interrupted one.
        for (SongInfo& song : songs) AddSongEntry(*file, song);
        // A failed ASSERT leaves this helper only, not the calling test, which then runs on
        // without its list and fails further down.
        ASSERT_EQ(file->Save(CString(path.c_str())), 1);
        file->Clear();
    }

    testing_support::TempDir m_temp;
    std::string m_oldXdg;
};

// --- The record ---

TEST_F(SongStoreTest, RecordRoundTripKeepsEveryFieldAndSavesDownloadingAsInterrupted) {
    // Every field gets a value different from that of a blank song, so a field that is not written
    // or not read back shows up as a difference.
    SongInfo song = MakeBlankSong();
    song.name = L"Name";
    song.singer = L"Sing\xFF0Fer";
    song.media = L"http://m.example/folder/file.mp4";
    song.lyric = L"http://m.example/folder/file.ksc";
    song.leftVocal = 1;
    song.flag = 3;
    song.tag = kSongTagLibrary;
    song.extra = L"0123abcd";
    song.list = L"Mine";
    song.state = SONG_STATE_DOWNLOADING;
    song.quality = 5;
    song.localPath = L"/some/linked.lrc";
    song.spare = L"folder/file.mp4";
    song.playCount = 4;

    CKtvLstFile file;
    AddSongEntry(file, song);
    EXPECT_EQ(song.state, SONG_STATE_INTERRUPTED) << "the record in memory follows what was written";
    const CString path((m_temp.path() / "list.dat").c_str());
    ASSERT_EQ(file.Save(path), 1);

    // A second file object, so that what is compared came from the disk and not from entries still
    // held by the first.
    CKtvLstFile back;
    ASSERT_EQ(back.Load(path), 1);
    ASSERT_EQ(back.GetCount(), 1);
    SongInfo loaded = SongFromEntry(back.GetEntries()[0]);
    EXPECT_EQ(loaded.playCount, 0) << "the play count is never saved";
    loaded.playCount = song.playCount;
    // Holds although the song was downloading when it was added, because AddSongEntry set the
    // state in song to interrupted as well. Had only the file entry changed, the two states would
    // differ here.
    EXPECT_TRUE(IsSameSong(&loaded, &song));
    // IsSameSong ignores case, so the exact texts are checked as well.
    EXPECT_EQ(loaded.singer, song.singer);
    EXPECT_EQ(loaded.extra, song.extra);
    EXPECT_EQ(loaded.localPath, song.localPath);
    EXPECT_EQ(loaded.spare, song.spare);
}

// A list's texts are UTF-16 units, and the file keeps any of them: lone surrogates come back from a load
// and a save as the units they were, never as U+FFFD.
TEST_F(SongStoreTest, LoneSurrogatesInAListSurviveALoadAndASave) {
    // U+1F3B5 is the unit pair D83C DFB5. In the last text it follows a lone D800: that unit is
    // followed by another high surrogate, so it stays alone while the real pair after it must stay
    // whole.
    const std::u16string pair = u"\U0001F3B5";
    const std::u16string texts[] = {
        std::u16string(u"a") + char16_t(0xD800) + u"b",
        std::u16string(1, char16_t(0xDC00)) + u"x",
        u"x" + std::u16string(1, char16_t(0xDBFF)),
        std::u16string(1, char16_t(0xDC00)) + std::u16string(1, char16_t(0xD800)) + pair,
    };
    const fs::path list = UserFolder() / "HistoryKtvLst.dat";
    fs::create_directories(UserFolder());
    // The entries are filled unit by unit instead of through AddSongEntry, so the starting file
    // holds exactly these units whatever the conversion from a song record does.
    KtvLstEntryArray body;
    body.SetSize(int(std::size(texts)));
    for (int i = 0; i < int(std::size(texts)); ++i) {
        // A field of the list file carries its terminating zero as a unit of its own. The text a,
        // D800, b is therefore stored as four units, which is why the check at the end expects the
        // size plus one.
        std::u16string units = texts[i] + u'\0';
        body.GetAt(i)->m_name.Assign(units.data(), int(units.size()));
        body.GetAt(i)->m_singer.Assign(units.data(), int(units.size()));
        body.GetAt(i)->m_quality = 2;
    }
    CKtvLstFile* file = CKtvLstFile::Instance();
    file->FromV5Array(std::move(body));
    ASSERT_EQ(file->Save(CString(list.c_str())), 1);
    file->Clear();

    CSongStore store;
    store.InitMySongs();
    ASSERT_EQ(store.GetSongs().size(), std::size(texts));
    // Name 0 is a, D800, b, so index 1 is the lone high surrogate. In memory it has to be kept as
    // one character with that unit's value, or the save below could not write it back.
    EXPECT_EQ(store.GetSong(0)->name[1], wchar_t(0xD800));
    ASSERT_TRUE(store.SaveSongLists());
    CKtvLstFile check;
    ASSERT_EQ(check.Load(CString(list.c_str())), 1);
    ASSERT_EQ(check.GetCount(), int(std::size(texts)));
    for (int i = 0; i < int(std::size(texts)); ++i) {
        for (const LstString* field : {&check.GetEntries()[i].m_name, &check.GetEntries()[i].m_singer}) {
            ASSERT_EQ(field->GetCount(), int(texts[i].size()) + 1) << i;
            EXPECT_EQ(std::u16string(field->GetAt(0), texts[i].size()), texts[i]) << i;
        }
    }
}

// What a loaded record becomes. Under the exact scoring tag, waiting turns into ready and the
// quality into the scoring one. A download that was running counts as interrupted. A song without
// a playlist goes into the one passed in and becomes local in state and quality. The failed song
// in the last row passes through unchanged.
TEST(SongRecordTest, LoadedRecordRules) {
    struct Case {
        const wchar_t* tag;
        const wchar_t* list;
        int state;
        int quality;
        const wchar_t* wantList;
        int wantState;
        int wantQuality;
    };
    const Case cases[] = {
        {L"#roziVUV", L"L", SONG_STATE_WAITING, 1, L"L", SONG_STATE_READY, SONG_QUALITY_SCORING},
        {L"#ROZIVUV", L"L", SONG_STATE_WAITING, 1, L"L", SONG_STATE_WAITING, 1},  // the tag's case counts
        {L"#VexaMTV", L"L", SONG_STATE_DOWNLOADING, 2, L"L", SONG_STATE_INTERRUPTED, 2},
        {L"VexaMTV", L"", SONG_STATE_READY, 6, L"Current", SONG_STATE_LOCAL, SONG_QUALITY_LOCAL},
        {L"#VexaMTV", L"L", SONG_STATE_FAILED, 6, L"L", SONG_STATE_FAILED, 6},
    };
    for (const Case& c : cases) {
        SongInfo song = MakeBlankSong();
        song.tag = c.tag;
        song.list = c.list;
        song.state = c.state;
        song.quality = c.quality;
        // The second argument is the playlist given to a song whose own list name is empty. Rows
        // with the list name L must keep it.
        ApplyLoadedSongRules(song, L"Current");
        EXPECT_EQ(song.list, CString(c.wantList)) << Utf8(c.tag) << " " << c.state;
        EXPECT_EQ(song.state, c.wantState) << Utf8(c.tag) << " " << c.state;
        EXPECT_EQ(song.quality, c.wantQuality) << Utf8(c.tag) << " " << c.state;
    }
}

// A null on either side, or on both, means not the same, so callers may pass the result of a
// lookup that found nothing.
TEST(SongRecordTest, IsSameSongComparesTextsWithoutCaseAndIgnoresPlayCount) {
    const SongInfo base = LibrarySong(L"Song", L"List");
    EXPECT_FALSE(IsSameSong(nullptr, &base));
    EXPECT_FALSE(IsSameSong(&base, nullptr));
    EXPECT_FALSE(IsSameSong(nullptr, nullptr));
    EXPECT_TRUE(IsSameSong(&base, &base));

    struct Change {
        const char* what;
        void (*apply)(SongInfo&);
        bool same;
    };
    // Each row changes one field of a copy of base, so a failure points at that field. The first
    // four changes must not matter and the others must. Lambdas without captures convert to the
    // plain function pointer in Change.
    const Change changes[] = {
        {"name case", [](SongInfo& s) { s.name = L"SONG"; }, true},
        {"media case", [](SongInfo& s) { s.media.MakeUpper(); }, true},
        {"list case", [](SongInfo& s) { s.list = L"list"; }, true},
        {"play count", [](SongInfo& s) { s.playCount = 9; }, true},
        {"name", [](SongInfo& s) { s.name = L"Song2"; }, false},
        {"singer", [](SongInfo& s) { s.singer = L"Other"; }, false},
        {"digest", [](SongInfo& s) { s.extra = L"ab"; }, false},
        {"linked lyric", [](SongInfo& s) { s.localPath = L"x.lrc"; }, false},
        {"media key", [](SongInfo& s) { s.spare = L"a/b"; }, false},
        {"left vocal", [](SongInfo& s) { s.leftVocal = 1; }, false},
        {"tracks", [](SongInfo& s) { s.flag = 2; }, false},
        {"state", [](SongInfo& s) { s.state = SONG_STATE_FAILED; }, false},
        {"quality", [](SongInfo& s) { s.quality = 3; }, false},
    };
    for (const Change& change : changes) {
        SongInfo other = base;
        change.apply(other);
        // Asked in both directions, since the answer must not depend on which record comes first.
        EXPECT_EQ(IsSameSong(&base, &other), change.same) << change.what;
        EXPECT_EQ(IsSameSong(&other, &base), change.same) << change.what;
    }
}

TEST(SongRecordTest, BlankAndCloneCopies) {
    const SongInfo blank = MakeBlankSong();
    EXPECT_EQ(blank.flag, SONG_TRACKS_LOCAL);
    EXPECT_TRUE(blank.name.IsEmpty());
    EXPECT_EQ(blank.state + blank.quality + blank.leftVocal + blank.playCount, 0);
    SongInfo song = LibrarySong(L"A", L"B");
    song.playCount = 3;
    const auto copy = CloneSong(song);
    EXPECT_TRUE(IsSameSong(copy.get(), &song));
    // Checked by itself because IsSameSong does not look at the play count and would accept a
    // clone that lost it.
    EXPECT_EQ(copy->playCount, 3);
}

// --- File names ---

TEST_F(SongStoreTest, DownloadFileNameRule) {
    struct Case {
        const wchar_t* name;
        const wchar_t* singer;
        const wchar_t* media;
        int quality;
        std::wstring file;  // directly in the song folder
    };
    // The mark words are taken from the string table, so the expected names follow the program's
    // own texts instead of repeating them here.
    const std::wstring hd = LoadResString(868).GetString();
    const std::wstring scoring = LoadResString(937).GetString();
    const std::wstring super = LoadResString(730).GetString();
    // A name is built as name, underscore, singer, the mark word in brackets if the quality has
    // one, then the extension from the address. With quality 2 and f.mkv, N and S give N_S, then
    // the word of string 868 in brackets, then .mkv. For f.mp4?k=1.2/x the part from the question
    // mark on is left out of the search, or its dot and slash would spoil the extension.
    const std::vector<Case> cases = {
        {L"N", L"S", L"http://h/a/f.mkv", 0, L"N_S.mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 1, L"N_S.mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 2, L"N_S(" + hd + L").mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 3, L"N_S(" + scoring + L").mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 4, L"N_S.mkv"},  // accompaniment: a mark but no word
        {L"N", L"S", L"http://h/a/f.mkv", 5, L"N_S(" + super + L").mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 6, L"N_S(" + super + L").mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 7, L"N_S.mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 8, L"N_S.mkv"},
        {L"N", L"S", L"http://h/a/f.mkv", 9, L"N_S.mkv"},
        // An address without '.' gets the song's own extension, not the address as one.
        {L"N", L"S", L"http://h/a/stream", 0, std::wstring(L"N_S.") + kSongDefaultExtension},
        {L"N", L"S", L"http://h/a/f.mp4?k=1.2/x", 0, L"N_S.mp4"},
        // Separators in name and singer stay inside the one file name.
        {L"A/B", L"C/D", L"http://h/f.mp4", 0,
         L"A\xFF0F"
         L"B_C\xFF0F"
         L"D.mp4"},
        // A part that is only dots is written in full-width dots rather than allowed to name a folder.
        {L"../x", L"..", L"http://h/f.mp4", 0, L"..\xFF0Fx_\xFF0E\xFF0E.mp4"},
        {L"..\\..\\x", L"S", L"http://h/f.mp4", 0, L"..\xFF3C..\xFF3Cx_S.mp4"},
    };
    for (const Case& c : cases) {
        CString out;
        // The result tells whether the finished file is there, and none has been written. The path
        // is filled in all the same, because a download needs to know where to write.
        EXPECT_FALSE(MakeDownloadFilePath(kSongTagLibrary, c.name, c.singer, c.media, 0, c.quality, &out));
        const fs::path path(out.ToUtf8());
        // The parent has to be the song folder itself: a separator or a dot name that got through
        // from name or singer would move the file into another folder.
        EXPECT_EQ(path.parent_path(), SongFolder()) << Utf8(c.name) << " " << c.quality;
        EXPECT_EQ(path.filename().string(), text::WideToUtf8(c.file)) << Utf8(c.name) << " " << c.quality;
    }
}

TEST_F(SongStoreTest, SongFileIsCompleteOnlyWithoutItsSideFile) {
    SongInfo song = LibrarySong(L"N", L"L");
    song.quality = 0;
    CString path;
    // Returns false as nothing is on disk yet, but fills path, which the next lines use to create
    // the file at the place the store looks.
    EXPECT_FALSE(GetSongFilePath(&song, &path));
    testing_support::WriteFileBytes(fs::path(path.ToUtf8()), "data");
    EXPECT_TRUE(GetSongFilePath(&song, nullptr));
    testing_support::WriteFileBytes(fs::path((path + L".cfg").ToUtf8()), "4");
    EXPECT_FALSE(GetSongFilePath(&song, nullptr)) << "a download with its side file is unfinished";
    EXPECT_FALSE(GetSongFilePath(nullptr, &path));

    // A local song's path is its media text as it stands, not a name built from title and singer.
    // The star in the file name shows that no character of it is replaced.
    SongInfo local = MakeBlankSong();
    local.state = SONG_STATE_LOCAL;
    local.media = CString((m_temp.path() / "local*.mp3").c_str());
    EXPECT_FALSE(GetSongFilePath(&local, &path));
    EXPECT_EQ(path, local.media);
    testing_support::WriteFileBytes(fs::path(local.media.ToUtf8()), "x");
    EXPECT_TRUE(GetSongFilePath(&local, nullptr));
}

TEST_F(SongStoreTest, LyricFileNameMatchesTheLyricManagersRule) {
    SongInfo song = LibrarySong(L"A/B", L"S");
    song.quality = 3;
    song.lyric = L"http://h/lyric";  // no extension: the lyric kind's own
    const fs::path path(MakeSongLyricFilePath(song).ToUtf8());
    EXPECT_EQ(path.parent_path(), m_temp.path() / "lyrics");
    // The literal is split after FF0F because a hex escape runs on over every hex digit that
    // follows: joined to the next piece, the B of B_Singer would be read as part of the character.
    EXPECT_EQ(path.filename().string(), text::WideToUtf8(std::wstring(L"A\xFF0F"
                                                                      L"B_Singer(") +
                                                         LoadResString(937).GetString() + L").rar"));
}

// --- Files of the store ---

TEST_F(SongStoreTest, FirstRunShowsTheDefaultPlaylistAndWritesBothFilesAtTheFirstSave) {
    // Loading leaves no trace on disk. The default playlist exists only in memory until
    // SaveSongLists, which creates the song list even for no songs and writes the names file along
    // with it.
    RecordingHost host;
    CSongStore store(&host);
    store.InitMySongs();
    ASSERT_EQ(store.GetPlaylists(), std::vector<CString>{kDefault});
    EXPECT_TRUE(store.GetSongs().empty());
    EXPECT_EQ(store.GetCurrentPlaylist(), kDefault);
    EXPECT_FALSE(fs::exists(UserFolder() / "HistoryKtvLst.dat"));
    EXPECT_FALSE(fs::exists(UserFolder() / "KtvClass.dat"));

    ASSERT_TRUE(store.SaveSongLists());
    EXPECT_TRUE(fs::exists(UserFolder() / "HistoryKtvLst.dat"));
    EXPECT_EQ(ReadBytes(UserFolder() / "KtvClass.dat"), Utf8(kDefault) + "\r\n");
}

TEST_F(SongStoreTest, PlaylistNamesAreNotWrittenBeforeThePageIsReady) {
    CSongStore store;
    // LoadSongLists alone does not make the page ready, so the save of the names has to do nothing
    // here. After InitMySongs the same call writes the file, as the next test shows.
    store.LoadSongLists();
    store.SavePlaylistNames();
    EXPECT_FALSE(fs::exists(UserFolder() / "KtvClass.dat"));
}

TEST_F(SongStoreTest, NamesFileLinesInUtf8AndGbk) {
    // The first line is replaced by the default name; empty lines make empty rows; a line that is not UTF-8
    // is GBK ("经典" as GBK bytes); bare LF ends a line too.
    fs::create_directories(UserFolder());
    // Six lines, six rows: the first gives way to the default name, the third is empty, the fourth
    // is read as GBK, and Tail counts as a row although no line end follows it.
    testing_support::WriteFileBytes(
        UserFolder() / "KtvClass.dat",
        "Something else\r\n\xE6\xB5\x81\xE8\xA1\x8C\r\n\r\n\xBE\xAD\xB5\xE4\r\nLast\nTail");
    CSongStore store;
    store.InitMySongs();
    const std::vector<CString> want = {kDefault, L"\x6D41\x884C", L"", L"\x7ECF\x5178", L"Last", L"Tail"};
    EXPECT_EQ(store.GetPlaylists(), want);

    // Written back as UTF-8 with CR LF.
    store.SavePlaylistNames();
    // The GBK row comes out as the UTF-8 bytes of the same two characters, the empty row is kept
    // so that the rows below it stay in place, and the last line now ends in CR LF too.
    EXPECT_EQ(
        ReadBytes(UserFolder() / "KtvClass.dat"),
        Utf8(kDefault) + "\r\n\xE6\xB5\x81\xE8\xA1\x8C\r\n\r\n\xE7\xBB\x8F\xE5\x85\xB8\r\nLast\r\nTail\r\n");
}

// Five songs give four rows: the second song names no playlist and goes to the default one, and
// the fourth repeats Rock, which already has its row.
TEST_F(SongStoreTest, WithoutNamesFileRowsComeFromTheSongsInFirstOccurrenceOrder) {
    WriteSongList(UserFolder() / "HistoryKtvLst.dat",
                  {LibrarySong(L"1", L"Rock"), LibrarySong(L"2", L""), LibrarySong(L"3", L"rock"),
                   LibrarySong(L"4", L"Rock"), LibrarySong(L"5", L"Jazz")});
    CSongStore store;
    store.InitMySongs();
    // The default playlist stays row 0 even when a song of another comes first; names that differ in case
    // make rows of their own here.
    const std::vector<CString> want = {kDefault, L"Rock", L"rock", L"Jazz"};
    // Compared as UTF-8 strings, where Rock and rock differ byte for byte.
    EXPECT_EQ(Utf8(store.GetPlaylists()), Utf8(want));
    ASSERT_EQ(store.GetSongs().size(), 5u);
    // Loading hands out the keys 0 to 4 in file order, so the next free key equals the number of
    // songs.
    EXPECT_EQ(store.GetNextKey(), 5);
    EXPECT_EQ(store.GetSong(1)->list, kDefault);
    EXPECT_EQ(store.GetSong(1)->state, SONG_STATE_LOCAL);
    EXPECT_EQ(store.GetSong(4)->name, CString(L"5")) << "store order is file order";
}

TEST_F(SongStoreTest, SongListNameIsFoundWithoutCaseAndKept) {
    // A list an older version left under a lower-case name is read and written back under that name.
    const fs::path lower = UserFolder() / "historyktvlst.dat";
    WriteSongList(lower, {LibrarySong(L"Old", L"L")});
    CSongStore store;
    store.InitMySongs();
    ASSERT_EQ(store.GetSongs().size(), 1u);
    ASSERT_TRUE(store.SaveSongLists());
    // Tells something only on a file system that keeps names differing in case apart; there it
    // proves that the save did not create a second list beside the old one.
    EXPECT_FALSE(fs::exists(UserFolder() / "HistoryKtvLst.dat"));
    CKtvLstFile check;
    ASSERT_EQ(check.Load(CString(lower.c_str())), 1);
    EXPECT_EQ(check.GetCount(), 1);
}

TEST_F(SongStoreTest, ADamagedSongListIsKeptAsideAndTheUserIsTold) {
    const fs::path list = UserFolder() / "HistoryKtvLst.dat";
    WriteSongList(list, {LibrarySong(L"A", L"L"), LibrarySong(L"B", L"L"), LibrarySong(L"C", L"L")});
    const std::string whole = ReadBytes(list);
    // Three bytes less cut into the third record. The two records before it are whole, which is
    // why two songs are expected below.
    const std::string damaged = whole.substr(0, whole.size() - 3);
    {
        // The inner block closes the stream, so the shortened file is completely on disk before
        // the store reads it.
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    RecordingHost host;
    CSongStore store(&host);
    store.InitMySongs();
    EXPECT_EQ(store.GetSongs().size(), 2u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].ToUtf8().find(list.string() + ".damaged"), std::string::npos)
        << host.messages[0].ToUtf8();
    EXPECT_EQ(ReadBytes(fs::path(list.string() + ".damaged")), damaged);
    // The next save writes what was read; the damaged file stays beside it.
    ASSERT_TRUE(store.SaveSongLists());
    EXPECT_EQ(ReadBytes(fs::path(list.string() + ".damaged")), damaged);

    // A whole list loads without a word.
    RecordingHost quiet;
    CSongStore again(&quiet);
    again.InitMySongs();
    EXPECT_EQ(again.GetSongs().size(), 2u);
    EXPECT_TRUE(quiet.messages.empty());
}

// A list that does not load at all is kept aside like a damaged one: the user is told where, and the song
// a peer adds next is saved without the kept copy ever being written over.
TEST_F(SongStoreTest, AListThatDoesNotLoadIsKeptAsideAndNothingIsSavedOverIt) {
    const fs::path list = UserFolder() / "HistoryKtvLst.dat";
    WriteSongList(list, {LibrarySong(L"A", L"L")});
    const std::string good = ReadBytes(list);
    std::string tooLarge = good;
    // 12,600,000 bytes are more than 10 MiB, which is 10,485,760. The start of the file stays
    // valid, so its size is the reason for the refusal.
    tooLarge.resize(12600000, 'x');
    std::string foreign = good;
    foreign[1] = 'W';
    std::string version6 = good;
    version6[16] = 6;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"over 10 MiB", tooLarge},
        {"another magic", foreign},
        {"an unknown version", version6},
        {"the header alone", good.substr(0, 32)},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty user folder; otherwise the copy of the case before would
        // already hold the first name and this one would be kept under a numbered name.
        fs::remove_all(UserFolder());
        fs::create_directories(UserFolder());
        testing_support::WriteFileBytes(list, c.bytes);
        RecordingHost host;
        CSongStore store(&host);
        // The store has not been initialised, so this one call has to read the list, keep the
        // unreadable file aside, add the song and save. The single message checked below is the
        // one about the kept copy; adding the song shows none.
        EXPECT_EQ(store.AddToMySongs(L"#VexaMTV;http://h/d/n.mkv;http://h/d/n.ksc;New;Singer;x;2", 0),
                  CSongStore::AddResult::Added);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].ToUtf8().find(list.string() + ".damaged"), std::string::npos)
            << host.messages[0].ToUtf8();
        EXPECT_EQ(ReadBytes(fs::path(list.string() + ".damaged")), c.bytes);
        CKtvLstFile check;
        ASSERT_EQ(check.Load(CString(list.c_str())), 1);
        // Only the new song: nothing of the unreadable list is carried over into the file written
        // in its place.
        EXPECT_EQ(check.GetCount(), 1);
        // A second damaged list of a later start is kept under a name of its own.
        testing_support::WriteFileBytes(list, c.bytes);
        RecordingHost later;
        CSongStore again(&later);
        again.InitMySongs();
        EXPECT_TRUE(again.GetSongs().empty());
        EXPECT_EQ(ReadBytes(fs::path(list.string() + ".damaged.2")), c.bytes);
        EXPECT_EQ(ReadBytes(fs::path(list.string() + ".damaged")), c.bytes);
    }

    // A list that can be neither read nor kept aside (every name for a copy is taken) is never written over.
    fs::remove_all(UserFolder());
    fs::create_directories(UserFolder());
    testing_support::WriteFileBytes(list, foreign);
    // Takes the plain name and the numbers 2 to 999, the names the store tries in turn, so no
    // place is left for a copy.
    testing_support::WriteFileBytes(fs::path(list.string() + ".damaged"), "");
    for (int n = 2; n < 1000; ++n)
        testing_support::WriteFileBytes(fs::path(list.string() + ".damaged." + std::to_string(n)), "");
    RecordingHost host;
    CSongStore store(&host);
    store.InitMySongs();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].ToUtf8().find(list.string()), std::string::npos) << host.messages[0].ToUtf8();
    // The song can still be added in memory; it is the save that refuses. The unreadable file
    // would be the only copy of the user's list, so it must keep its bytes.
    store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"New", kDefaultPlaylist)));
    EXPECT_FALSE(store.SaveSongLists());
    EXPECT_EQ(ReadBytes(list), foreign);
}

// A list the loader would refuse is never saved: the old file stays, and the user is told once.
TEST_F(SongStoreTest, AListTooLargeToLoadIsNotSavedAndTheUserIsToldOnce) {
    const fs::path list = UserFolder() / "HistoryKtvLst.dat";
    WriteSongList(list, {LibrarySong(L"A", L"L")});
    const std::string before = ReadBytes(list);
    RecordingHost host;
    CSongStore store(&host);
    store.InitMySongs();
    // Songs the list already held (a list of another copy of the program) count as much as new ones.
    for (int n = 0; n < 3; ++n) {
        // The list stores texts as UTF-16, two bytes a unit, so one name takes 4,000,000 bytes.
        // Two would still fit below 10 MiB, but three make 12,000,000. AddSong takes such names
        // without a bound, so the save is the step that has to notice the total.
        SongInfo song = LibrarySong(L"", kDefaultPlaylist);
        song.name = CString(std::wstring(2000000, wchar_t(L'a' + n)).c_str());
        store.AddSong(std::make_unique<SongInfo>(song));
    }
    EXPECT_FALSE(store.SaveSongLists());
    // The second save fails like the first, but the host must still hold one message: a program
    // that saves after each change would otherwise show its box over and over.
    EXPECT_FALSE(store.SaveSongLists());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].ToUtf8().find(list.string()), std::string::npos) << host.messages[0].ToUtf8();
    EXPECT_EQ(ReadBytes(list), before);
}

// Without a list in the user folder the store reads the one beside the executable, but it saves to
// the user folder. The file there ends up with both the old song and the new one, while the old
// file keeps its bytes.
TEST_F(SongStoreTest, OldListBesideTheExecutableIsTheFallbackAndStaysUntouched) {
    WriteSongList(Bin() / "HistoryKtvLst.dat", {LibrarySong(L"Old", L"L")});
    const std::string before = ReadBytes(Bin() / "HistoryKtvLst.dat");
    CSongStore store;
    store.InitMySongs();
    ASSERT_EQ(store.GetSongs().size(), 1u);
    store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"New", L"L")));
    ASSERT_TRUE(store.SaveSongLists());
    EXPECT_EQ(ReadBytes(Bin() / "HistoryKtvLst.dat"), before);
    CKtvLstFile check;
    ASSERT_EQ(check.Load(CString((UserFolder() / "HistoryKtvLst.dat").c_str())), 1);
    EXPECT_EQ(check.GetCount(), 2);
}

TEST_F(SongStoreTest, ChangeOfUserReadsTheNewUsersFilesAndLeavesTheOldOnes) {
    CSongStore store;
    store.InitMySongs();
    store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"Mine", kDefaultPlaylist)));
    ASSERT_TRUE(store.SaveSongLists());
    const std::string before = ReadBytes(UserFolder() / "HistoryKtvLst.dat");

    UserSettings::Instance()->SetUserName(L"alice");
    UserSettings::Instance()->SetLoggedIn(1);
    // The settings name the new user before the store is reset and read again, because the paths
    // of the lists follow the settings. ResetForUser drops the songs and the current song, and the
    // keys start again from 0.
    store.ResetForUser();
    EXPECT_EQ(store.GetCurrentSong(), nullptr);
    store.InitMySongs();
    EXPECT_TRUE(store.GetSongs().empty());
    EXPECT_EQ(store.GetNextKey(), 0);
    ASSERT_TRUE(store.SaveSongLists());
    EXPECT_TRUE(fs::exists(Root() / "Users" / "alice" / "KtvClass.dat"));
    // The first user's list was saved before the change, so any difference in its bytes would mean
    // that the new user's save went to the wrong folder.
    EXPECT_EQ(ReadBytes(UserFolder() / "HistoryKtvLst.dat"), before);
}

TEST_F(SongStoreTest, WithoutLoadedSettingsNothingIsWritten) {
    // Settings that were never read name no list; the store must not fall back to a file at the root.
    UserSettings::Release();
    CSongStore store;
    store.InitMySongs();
    store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"A", kDefaultPlaylist)));
    // The path comes from the settings and not from the store. An empty path means that there is
    // no list, and the save must then fail while the song stays in memory.
    EXPECT_TRUE(CSongStore::SongListPath().IsEmpty());
    EXPECT_FALSE(store.SaveSongLists());
    EXPECT_EQ(store.GetSongs().size(), 1u);
}

// --- Songs and the current song ---

TEST_F(SongStoreTest, CurrentSongFollowsItsRecordAndIsClearedWhenItGoes) {
    CSongStore store;
    const int a = store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"A", L"L")));
    const int b = store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"B", L"L")));
    // Traced with the keys 0 for A and 1 for B: after the exchange, A lies under key 1 and the
    // current key moves from 0 to 1 with it. Removing key 0 therefore takes B away and leaves the
    // current song, and removing key 1 clears it.
    store.SetCurrentSong(a);
    ASSERT_TRUE(store.ExchangeSongs(a, b));
    ASSERT_NE(store.GetCurrentSong(), nullptr);
    EXPECT_EQ(store.GetCurrentSong()->name, CString(L"A"));
    EXPECT_EQ(store.GetCurrentSongKey(), b);
    EXPECT_TRUE(store.RemoveSong(a));
    EXPECT_EQ(store.GetCurrentSongKey(), b) << "another song's removal keeps the current one";
    EXPECT_TRUE(store.RemoveSong(b));
    EXPECT_EQ(store.GetCurrentSong(), nullptr);
    EXPECT_FALSE(store.RemoveSong(b));
    store.SetCurrentSong(12);
    EXPECT_EQ(store.GetCurrentSongKey(), -1) << "an unknown key is no current song";
    // Both earlier songs are gone, yet the new key is 2. A key kept by a running download or by
    // the page can then never name a different song.
    EXPECT_EQ(store.AddSong(std::make_unique<SongInfo>(LibrarySong(L"C", L"L"))), 2) << "keys are not reused";
}

// --- Playlists ---

class PlaylistTest : public SongStoreTest {
protected:
    // The store is a member and thus exists before SetUp runs. Its lists may be read only after
    // the base SetUp has pointed the settings at the temporary folder.
    void SetUp() override {
        SongStoreTest::SetUp();
        m_store.InitMySongs();
    }
    // Returns the key of the new song, which the tests pass on to SetCurrentSong and GetSong.
    int Add(const wchar_t* name, const wchar_t* list) {
        return m_store.AddSong(std::make_unique<SongInfo>(LibrarySong(name, list)));
    }
    // The name NewPlaylist gives to its playlist number n: the default name with the number
    // directly behind it.
    static CString Numbered(int n) {
        CString name;
        name.Format(L"%s%d", kDefaultPlaylist, n);
        return name;
    }

    // Declared before the store, which holds a pointer to it, so the host is built first and
    // destroyed last.
    RecordingHost m_host;
    CSongStore m_store{&m_host};
};

TEST_F(PlaylistTest, NewPlaylistTakesTheSmallestFreeNumber) {
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.RenamePlaylist(2, L"Middle"));  // frees number 2
    ASSERT_TRUE(m_store.NewPlaylist());
    // The number is reused but the row is not: the new playlist takes the free number 2 and is
    // appended as row 4, where it becomes the selected one.
    const std::vector<CString> want = {kDefault, Numbered(1), L"Middle", Numbered(3), Numbered(2)};
    EXPECT_EQ(m_store.GetPlaylists(), want);
    EXPECT_EQ(m_store.GetCurrentPlaylist(), Numbered(2));
    EXPECT_EQ(m_store.GetSelectedPlaylist(), 4);
    EXPECT_GE(m_host.cleared, 4) << "a new playlist starts with an empty song list";
    EXPECT_EQ(ReadBytes(UserFolder() / "KtvClass.dat").substr(0, Utf8(kDefault).size()), Utf8(kDefault));
}

TEST_F(PlaylistTest, TheFiftyFirstPlaylistIsNotMade) {
    // The default playlist is the first of the 50, so 49 more can be made.
    for (int i = 1; i < kMaxPlaylists; ++i) ASSERT_TRUE(m_store.NewPlaylist()) << i;
    ASSERT_EQ(m_store.GetPlaylists().size(), 50u);
    const CString current = m_store.GetCurrentPlaylist();
    EXPECT_FALSE(m_store.NewPlaylist());
    EXPECT_EQ(m_store.GetPlaylists().size(), 50u);
    // A refused call must leave the shown playlist as it was, not only the number of rows.
    EXPECT_EQ(m_store.GetCurrentPlaylist(), current);
    // The menu leaves out the playlist that is shown, so 50 rows give 49 items.
    EXPECT_EQ(m_store.MoveToMenuItems().size(), 49u);
}

TEST_F(PlaylistTest, DeletingAnEmptyPlaylistAsksNothing) {
    ASSERT_TRUE(m_store.NewPlaylist());
    m_store.DeletePlaylist(1);
    EXPECT_TRUE(m_host.asked.empty());
    EXPECT_EQ(m_store.GetPlaylists(), std::vector<CString>{kDefault});
    EXPECT_EQ(m_store.GetCurrentPlaylist(), kDefault) << "the row that takes its place is shown";
    m_store.DeletePlaylist(0);
    EXPECT_EQ(m_store.GetPlaylists(), std::vector<CString>{kDefault}) << "the default playlist stays";
}

TEST_F(PlaylistTest, DeletingAPlaylistWithSongsAsksAndNoKeepsEverything) {
    ASSERT_TRUE(m_store.NewPlaylist());
    const CString name = Numbered(1);
    Add(L"A", L"keep");
    // Only this song belongs to the playlist being deleted, and one is enough for the question.
    // The song before it names another list.
    const int mine = Add(L"B", name.GetString());
    m_store.SetCurrentSong(mine);
    m_host.answer = 7;
    m_store.DeletePlaylist(1);
    ASSERT_EQ(m_host.asked.size(), 1u);
    EXPECT_EQ(m_host.asked[0], LoadResString(1015));
    EXPECT_EQ(m_host.captions[0], LoadResString(637));
    EXPECT_EQ(m_store.GetPlaylists().size(), 2u);
    EXPECT_EQ(m_store.GetSongs().size(), 2u);
    // The question has to come before any change: on No the rows, the songs and the current song
    // are all as before.
    EXPECT_EQ(m_store.GetCurrentSongKey(), mine);
}

TEST_F(PlaylistTest, DeletingAPlaylistWithSongsOnYesFreesThemAndClearsTheCurrentSong) {
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.RenamePlaylist(1, L"Mix"));
    const int other = Add(L"A", kDefaultPlaylist);
    const int mine = Add(L"B", L"MIX");  // belongs to it without regard to case
    m_store.SelectPlaylist(1);
    m_store.SetCurrentSong(mine);
    // Making a playlist also clears the song list, so the calls up to here are set aside and just
    // the one caused by the deletion is measured.
    const int clearedBefore = m_host.cleared;
    m_host.answer = 6;
    m_store.DeletePlaylist(1);
    EXPECT_EQ(m_store.GetCurrentSong(), nullptr) << "a freed record is no current song";
    EXPECT_EQ(m_store.GetSong(mine), nullptr);
    EXPECT_NE(m_store.GetSong(other), nullptr);
    EXPECT_EQ(m_host.cleared, clearedBefore + 1) << "the shown playlist was deleted";
    const std::vector<CString> want = {kDefault, Numbered(2)};
    EXPECT_EQ(m_store.GetPlaylists(), want);
    // The rows were default, Mix and number 2. With row 1 gone, number 2 moves up into its place,
    // and the selection stays at row 1.
    EXPECT_EQ(m_store.GetSelectedPlaylist(), 1);
    EXPECT_EQ(m_store.GetCurrentPlaylist(), Numbered(2));
    // Saved: a fresh store reads one song.
    CSongStore again;
    again.InitMySongs();
    // The deletion saved by itself, as nothing here calls SaveSongLists. The song left over is A
    // from the default playlist.
    EXPECT_EQ(again.GetSongs().size(), 1u);
}

TEST_F(PlaylistTest, DeletingTheLastRowSelectsTheDefault) {
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.NewPlaylist());
    m_store.DeletePlaylist(2);
    // Rows 0 and 1 remain, and no row moves up into place 2. The selection then goes to row 0, not
    // to the neighbour at row 1.
    EXPECT_EQ(m_store.GetSelectedPlaylist(), 0);
    EXPECT_EQ(m_store.GetCurrentPlaylist(), kDefault);
}

TEST_F(PlaylistTest, RenamingRefusesExistingAndBlankNames) {
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.NewPlaylist());
    const int song = Add(L"A", Numbered(2).GetString());
    const std::vector<CString> before = m_store.GetPlaylists();
    CString existing = Numbered(1);
    existing.MakeUpper();
    // The names refused are one that another row already has, only spaces, nothing, and the
    // default name. Each attempt must leave the rows untouched, so the comparison stands inside
    // the loop.
    for (const CString& refused : {existing, CString(L"   "), CString(L""), CString(kDefaultPlaylist)}) {
        EXPECT_FALSE(m_store.RenamePlaylist(2, refused)) << Utf8(refused);
        EXPECT_EQ(m_store.GetPlaylists(), before) << Utf8(refused);
    }
    EXPECT_FALSE(m_store.RenamePlaylist(0, L"Zero")) << "the default playlist keeps its name";
    EXPECT_EQ(m_store.GetSong(song)->list, Numbered(2));

    // The spaces at both ends go first and the rest is cut to eight characters, so the name
    // becomes A long p. Songs refer to their playlist by its name, so their list field has to
    // change together with the row, or they would belong to no playlist.
    ASSERT_TRUE(m_store.RenamePlaylist(2, L"  A long playlist name "));
    EXPECT_EQ(m_store.GetPlaylists()[2], CString(L"A long p"));
    EXPECT_EQ(m_store.GetSong(song)->list, CString(L"A long p"));
    EXPECT_EQ(m_store.GetCurrentPlaylist(), CString(L"A long p"));
    // The fresh store reads both files, so the new name was saved in the names file and in the
    // song's own record.
    CSongStore again;
    again.InitMySongs();
    EXPECT_EQ(again.GetPlaylists()[2], CString(L"A long p"));
    EXPECT_EQ(again.GetSong(0)->list, CString(L"A long p"));
}

TEST_F(PlaylistTest, PlayingAPlaylist) {
    ASSERT_TRUE(m_store.NewPlaylist());
    const int first = Add(L"First", Numbered(1).GetString());
    Add(L"Second", Numbered(1).GetString());
    const int playing = Add(L"Now", kDefaultPlaylist);
    m_store.SetCurrentSong(playing);
    m_host.playing = true;

    // Making the playlist above may already have shown it. The record is emptied so that the check
    // below sees only what PlayPlaylist does.
    m_host.shown.clear();
    m_store.PlayPlaylist(0);
    EXPECT_EQ(m_host.playNext, 0) << "the playing playlist is left alone";
    EXPECT_TRUE(m_host.shown.empty());
    EXPECT_EQ(m_store.GetCurrentSongKey(), playing);

    // Another playlist is shown first, then the current song is cleared, and playing starts
    // through the host's PlayNextSong. With no current song, the next one is the head of the list.
    m_store.PlayPlaylist(1);
    EXPECT_EQ(m_host.playNext, 1);
    ASSERT_FALSE(m_host.shown.empty());
    EXPECT_EQ(m_host.shown.back(), Numbered(1));
    EXPECT_EQ(m_store.GetCurrentSong(), nullptr) << "the next song is the first of the list";
    EXPECT_EQ(m_store.SongsOf(m_store.GetCurrentPlaylist()).front(), first);

    ASSERT_TRUE(m_store.NewPlaylist());
    m_store.PlayPlaylist(2);
    EXPECT_EQ(m_host.playNext, 1) << "an empty playlist is shown, nothing plays";
    EXPECT_EQ(m_host.shown.back(), Numbered(2));
}

TEST_F(PlaylistTest, MoveToMenuListsEveryOtherPlaylist) {
    ASSERT_TRUE(m_store.NewPlaylist());
    ASSERT_TRUE(m_store.NewPlaylist());
    m_store.SelectPlaylist(1);
    // An item's number is its row plus one, so the default playlist in row 0 has 1 and row 2 has
    // 3. Row 1 is selected and left out, and its number 2 is skipped rather than given to the next
    // row.
    const std::vector<std::pair<int, CString>> want = {{1, kDefault}, {3, Numbered(2)}};
    EXPECT_EQ(m_store.MoveToMenuItems(), want);
}

// --- Adding songs ---

CString Tagged(int n, const wchar_t* tag = L"#VexaMTV") {
    // The text form of a library song: tag, media address, lyric address, name, singer and further
    // fields, separated by semicolons. Each n gives other addresses and another name, so different
    // numbers are different songs and the same number is a duplicate.
    CString text;
    text.Format(L"%s;http://h/d/s%d.mkv;http://h/d/s%d.ksc;Song %d;Singer;x;2", tag, n, n, n);
    return text;
}

TEST_F(PlaylistTest, LibrarySongsAreSavedCountedAndStartedThreeAtATime) {
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(m_store.AddToMySongs(Tagged(n), 0), CSongStore::AddResult::Added) << n;
    }
    EXPECT_EQ(m_host.pending, 10);
    // Ten songs are added but three downloads at most run at once, so the keys 0 to 2 are started
    // and the other seven wait.
    EXPECT_EQ(m_host.started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_store.GetDownloadCount(), 3);
    ASSERT_EQ(m_host.enabled.size(), 1u) << "only the first row turns the player buttons on";
    EXPECT_EQ(m_host.enabled[0], std::make_pair(1, false));
    m_store.DownloadEnded();
    EXPECT_EQ(m_store.AddToMySongs(Tagged(10), 0), CSongStore::AddResult::Added);
    // The ended download leaves two running, so the song added next is started at once. The seven
    // that were waiting before it have not taken the free place.
    EXPECT_EQ(m_host.started.back(), 10);

    // The list file holds them, waiting.
    CKtvLstFile check;
    ASSERT_EQ(check.Load(CString((UserFolder() / "HistoryKtvLst.dat").c_str())), 1);
    ASSERT_EQ(check.GetCount(), 11);
    // The download of song 0 has been asked for, but the saved list still shows it as waiting.
    EXPECT_EQ(check.GetEntries()[0].m_state, SONG_STATE_WAITING);

    // The same song again, into another playlist, is refused with its message.
    ASSERT_TRUE(m_store.NewPlaylist());
    // A different playlist is selected by now, so the search for duplicates has to cover the whole
    // store and not just the shown list.
    EXPECT_EQ(m_store.AddToMySongs(Tagged(4), 0), CSongStore::AddResult::Duplicate);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.captions.back(), LoadResString(638));
    EXPECT_EQ(m_host.types.back(), 64u);
    EXPECT_EQ(m_store.GetSongs().size(), 11u);
    // A text with too few fields is dropped without a box; the count of messages checked below is
    // still one.
    EXPECT_EQ(m_store.AddToMySongs(L"#VexaMTV;a;b;c;d", 0), CSongStore::AddResult::Ignored);

    // Another program that hands the same song over again and again is refused each time without a box; a
    // new song from it is added as any other.
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ(m_store.AddToMySongs(Tagged(4), kSongHandedOver), CSongStore::AddResult::Duplicate) << copy;
    EXPECT_EQ(m_host.messages.size(), 1u) << "only the user's own duplicate had its box";
    EXPECT_EQ(m_store.AddToMySongs(Tagged(11), kSongHandedOver), CSongStore::AddResult::Added);
    EXPECT_EQ(m_store.GetSongs().size(), 12u);
}

// A peer's or a page's song with a text past its bound never reaches the list (a 6 Mi name once made a
// list its loader refused).
TEST_F(PlaylistTest, SongTextsPastTheirBoundsAreRefusedWhereTheyEnter) {
    const std::wstring name(kMaxSongTextLength, L'n');
    // The 15 characters taken off are the 11 of the address start and the 4 of the extension, so
    // the whole address is exactly as long as allowed.
    const std::wstring address = L"http://h/d/" + std::wstring(kMaxSongAddressLength - 15, L'a') + L".mkv";
    ASSERT_EQ(address.size(), std::size_t(kMaxSongAddressLength));
    struct Case {
        const char* what;
        std::wstring text;
        CSongStore::AddResult result;
    };
    // The name and the media address are each tried at the bound, which is accepted, and one
    // character past it, which is refused. The rows use addresses of their own, so none can be
    // turned away as a duplicate of an earlier one.
    const Case cases[] = {
        {"a name at its bound", L"#VexaMTV;http://h/d/1.mkv;http://h/d/1.ksc;" + name + L";S;x;2",
         CSongStore::AddResult::Added},
        {"a name past it", L"#VexaMTV;http://h/d/2.mkv;http://h/d/2.ksc;" + name + L"n;S;x;2",
         CSongStore::AddResult::Ignored},
        {"a peer's name of 6 Mi characters",
         L"#VexaMTV;http://h/d/3.mkv;http://h/d/3.ksc;" + std::wstring(6 << 20, L'n') + L";S;x;2",
         CSongStore::AddResult::Ignored},
        {"a singer past its bound", L"#VexaMTV;http://h/d/4.mkv;http://h/d/4.ksc;N;" + name + L"s;x;2",
         CSongStore::AddResult::Ignored},
        {"an address at its bound", L"#VexaMTV;" + address + L";http://h/d/5.ksc;N5;S;x;2",
         CSongStore::AddResult::Added},
        {"an address past it", L"#VexaMTV;" + address + L"4;http://h/d/6.ksc;N6;S;x;2",
         CSongStore::AddResult::Ignored},
        {"a lyric address past its bound", L"#VexaMTV;http://h/d/7.mkv;" + address + L"4;N7;S;x;2",
         CSongStore::AddResult::Ignored},
        {"a digest past its bound", L"#roziVUV;http://h/d/8.mkv;http://h/d/8.ksc;N8;S;x;" + name + L"d;3",
         CSongStore::AddResult::Ignored},
    };
    std::size_t added = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(m_store.AddToMySongs(CString(c.text.c_str()), 0), c.result) << c.what;
        if (c.result == CSongStore::AddResult::Added) ++added;
        // Checked after each row, so a refused song that still slipped into the store is caught at
        // its own case.
        EXPECT_EQ(m_store.GetSongs().size(), added) << c.what;
    }
    CKtvLstFile check;
    // The saved list loads again and holds just the accepted songs, even after the texts that were
    // too long.
    ASSERT_EQ(check.Load(CString((UserFolder() / "HistoryKtvLst.dat").c_str())), 1);
    EXPECT_EQ(check.GetCount(), int(added));
}

TEST_F(SongStoreTest, ALibrarySongBeforeThePageIsShownKeepsTheSavedLists) {
    WriteSongList(UserFolder() / "HistoryKtvLst.dat", {LibrarySong(L"Old", L"Rock")});
    fs::create_directories(UserFolder());
    testing_support::WriteFileBytes(UserFolder() / "KtvClass.dat", "x\r\nRock\r\n");
    CSongStore store;
    // The call has to read the saved lists before it adds and saves. If it started from an empty
    // store, the save would replace the file and the song Old would be lost.
    EXPECT_EQ(store.AddToMySongs(Tagged(1), 0), CSongStore::AddResult::Added);
    CKtvLstFile check;
    ASSERT_EQ(check.Load(CString((UserFolder() / "HistoryKtvLst.dat").c_str())), 1);
    EXPECT_EQ(check.GetCount(), 2);
    store.InitMySongs();
    // The first line of the names file, x, stands for the default playlist, so x and Rock make two
    // rows.
    EXPECT_EQ(store.GetPlaylists().size(), 2u);
    EXPECT_EQ(store.GetSongs().size(), 2u) << "the lists are read once";
}

TEST_F(PlaylistTest, ChoosingThreeFilesWith199SongsAddsOneAndSavesNothingThen) {
    for (int n = 0; n < 199; ++n) {
        SongInfo song = LibrarySong(L"S", kDefaultPlaylist);
        song.name.Format(L"S%d", n);
        Add(song.name.GetString(), kDefaultPlaylist);
    }
    // Saved now to have known bytes to compare with: any save made by AddLocalFiles would add the
    // new song and change them.
    ASSERT_TRUE(m_store.SaveSongLists());
    const std::string saved = ReadBytes(UserFolder() / "HistoryKtvLst.dat");
    std::vector<CString> chosen;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        // All three files really exist, so it is the limit of 200 songs that turns two of them
        // away and not a missing file.
        testing_support::WriteFileBytes(m_temp.path() / name, "x");
        chosen.emplace_back((m_temp.path() / name).c_str());
    }
    EXPECT_EQ(m_store.AddLocalFiles(chosen), 1);
    EXPECT_EQ(m_store.SongsOf(kDefault).size(), 200u);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], LoadResString(996));
    EXPECT_EQ(ReadBytes(UserFolder() / "HistoryKtvLst.dat"), saved);
}

// Another program that goes on handing songs over to a full playlist gets its box at most once a minute,
// the rest only logged; the user's own song gets the box every time.
TEST_F(PlaylistTest, AFullPlaylistShowsAnotherProgramsSongsItsBoxAtMostOnceAMinute) {
    for (int n = 0; n < kMaxSongsPerPlaylist; ++n) {
        CString name;
        name.Format(L"S%d", n);
        Add(name.GetString(), kDefaultPlaylist);
    }
    // From here the clock moves only by Advance, so the minute can be tested to the millisecond
    // without waiting.
    sys::Clock::SetDriven(0);
    struct Step {
        std::uint64_t afterMs;
        int kind;
        std::size_t boxes;  // shown so far
    };
    // The first box comes at 0 ms. The songs at 500, 59,500 and 59,999 ms stay silent, and the one
    // at 60,000 ms is a full minute later and shows the second box. The user's own song at 60,100
    // ms has its box regardless, and the handed-over one at 60,200 ms is again within the minute.
    const Step steps[] = {
        {0, kSongHandedOver, 1},   {500, kSongHandedOver, 1}, {59000, kSongHandedOver, 1},
        {499, kSongHandedOver, 1}, {1, kSongHandedOver, 2},   {100, 0, 3},
        {100, kSongHandedOver, 3},
    };
    std::uint64_t at = 0;
    for (const Step& step : steps) {
        sys::Clock::Advance(step.afterMs);
        at += step.afterMs;
        EXPECT_EQ(m_store.AddToMySongs(Tagged(1000), step.kind), CSongStore::AddResult::Full) << at;
        EXPECT_EQ(m_host.messages.size(), step.boxes) << "at " << at << " ms, kind " << step.kind;
    }
    // The driven clock belongs to the whole process and has to be given back. The loop uses EXPECT
    // and not ASSERT, so a failed step cannot skip this line.
    sys::Clock::SetReal();
    for (const CString& message : m_host.messages) EXPECT_EQ(message, LoadResString(996));
    EXPECT_EQ(m_store.SongsOf(kDefault).size(), std::size_t(kMaxSongsPerPlaylist));
}

TEST_F(PlaylistTest, DroppedFiles) {
    // Two nested folders with names of 200 and 100 characters: each stays below the usual limit of
    // 255 for one name, while the whole path grows past 260.
    const fs::path folder = m_temp.path() / std::string(300, 'd').substr(0, 200) / std::string(100, 'e');
    fs::create_directories(folder);
    std::vector<CString> dropped;
    // Two of the four can be added. The upper-case extension of one.MP3 must be accepted, the text
    // file is no song, and missing.mp3 is never created.
    for (const char* name : {"one.MP3", "two.flac", "notes.txt", "missing.mp3"}) {
        if (std::string(name) != "missing.mp3") testing_support::WriteFileBytes(folder / name, "x");
        dropped.emplace_back((folder / name).c_str());
    }
    ASSERT_GT(dropped[0].GetLength(), 260) << "long paths are taken whole";
    struct Case {
        bool onList;
        bool myMusic;
        int added;
    };
    // A drop counts only when it lands on the list and the my-music page is shown. With either
    // flag false nothing may be added, and the same files are taken in the last round.
    for (const Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 2}}) {
        EXPECT_EQ(m_store.AddDroppedFiles(dropped, c.onList, c.myMusic), c.added) << c.onList << c.myMusic;
    }
    EXPECT_EQ(m_store.GetSongs().size(), 2u);
    EXPECT_EQ(m_store.GetSong(0)->media, dropped[0]);
    // Two songs were added but the buttons were turned on once, when the first row appeared, and
    // this time for a local song.
    EXPECT_EQ(m_host.enabled, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_FALSE(fs::exists(UserFolder() / "HistoryKtvLst.dat")) << "a drop saves nothing";
}

}  // namespace

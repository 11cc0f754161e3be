// The download queue of the my-songs page against a downloader that only records: three downloads at a
// time, the next start when one ends, the resume when the page starts, the pending badge, and the
// preparation of a song for playing in each of its cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringTable.h"
#include "karaoke/SongAdding.h"
#include "lyrics/LyricFileName.h"
#include "tests/karaoke/QueueTestSupport.h"

namespace {

using namespace queue_test;

CString Tagged(int n) {
    CString text;
    text.Format(L"#VexaMTV;http://h/d/s%d.mkv;http://h/d/s%d.ksc;Song %d;Singer;x;2", n, n, n);
    return text;
}

CString Media(int n) {
    CString media;
    media.Format(L"http://h/d/s%d.mkv", n);
    return media;
}

// The recording downloader moves a started song to downloading, as the real one does.
class QueueTest : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        m_host.onStart = [this](int key) {
            SongInfo* song = m_store.GetSong(key);
            if (song != nullptr && song->state == SONG_STATE_WAITING) song->state = SONG_STATE_DOWNLOADING;
        };
    }
    // What the downloads' end handlers do with the slot: give it back and start the next waiting song.
    void EndDownload(int key, int state) {
        m_store.GetSong(key)->state = state;
        m_store.DownloadEnded();
        m_queue.StartNextQueuedDownload();
    }
};

TEST_F(QueueTest, TenLibrarySongsStartThreeAndTheNextOnlyWhenOneEnds) {
    for (int n = 0; n < 10; ++n) {
        ASSERT_EQ(m_store.AddToMySongs(Tagged(n), 0), CSongStore::AddResult::Added) << n;
    }
    EXPECT_EQ(m_host.started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_host.lyricRequests.size(), 3u) << "each start asks for the song's lyric";
    EXPECT_EQ(m_host.badge, 10);
    EXPECT_EQ(m_queue.CountPendingSongs(), 10);
    EXPECT_EQ(m_store.GetDownloadCount(), 3);
    EXPECT_EQ(m_queue.FirstWaitingSong(), 3);

    // No slot is free: nothing starts.
    m_queue.StartNextQueuedDownload();
    EXPECT_EQ(m_host.started.size(), 3u);

    EndDownload(1, SONG_STATE_READY);
    EXPECT_EQ(m_host.started, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(m_store.GetDownloadCount(), 3);
    EndDownload(0, SONG_STATE_FAILED);
    EXPECT_EQ(m_host.started.back(), 4) << "a failure frees its slot as well";
    EXPECT_EQ(StateOf(5), SONG_STATE_WAITING);
}

TEST_F(QueueTest, NextStartWithNothingWaitingLeavesTheCountAlone) {
    const int key = Add(LibrarySong(L"Only", Media(1), SONG_STATE_READY));
    m_queue.StartNextQueuedDownload();
    EXPECT_TRUE(m_host.started.empty());
    EXPECT_EQ(m_store.GetDownloadCount(), 0);
    EXPECT_EQ(m_queue.FirstWaitingSong(), -1);
    EXPECT_EQ(StateOf(key), SONG_STATE_READY);
}

TEST_F(QueueTest, ResumeReadiesCompleteFilesAndRequeuesTheRest) {
    // Keys in order: an interrupted download whose file is whole, one whose file is partial, a local song,
    // a failed one, an unused one and two more interrupted ones.
    const int whole = Add(LibrarySong(L"Whole", Media(0), SONG_STATE_INTERRUPTED));
    const int partial = Add(LibrarySong(L"Partial", Media(1), SONG_STATE_INTERRUPTED));
    SongInfo local = LibrarySong(L"Local", Text(SongFolder() / "gone.mp3"), SONG_STATE_LOCAL, 0);
    const int localKey = Add(local);
    const int failed = Add(LibrarySong(L"Failed", Media(3), SONG_STATE_FAILED));
    const int unused = Add(LibrarySong(L"Unused", Media(4), SONG_STATE_UNUSED));
    const int late1 = Add(LibrarySong(L"Late1", Media(5), SONG_STATE_INTERRUPTED));
    const int late2 = Add(LibrarySong(L"Late2", Media(6), SONG_STATE_READY));  // its file has gone
    testing_support::WriteFileBytes(FileOf(whole), "song");
    testing_support::WriteFileBytes(FileOf(partial), "so");
    testing_support::WriteFileBytes(FileOf(partial).string() + ".cfg", std::string("\x02\0\0\0", 4));
    m_host.badge = 99;

    m_queue.ResumePendingDownloads();

    EXPECT_EQ(StateOf(whole), SONG_STATE_READY);
    EXPECT_EQ(StateOf(localKey), SONG_STATE_LOCAL);
    EXPECT_EQ(m_host.badge, 5) << "the badge starts again from 0 and counts every requeued song";
    EXPECT_EQ(m_host.started, (std::vector<int>{partial, failed, unused}));
    EXPECT_EQ(StateOf(late1), SONG_STATE_WAITING);
    EXPECT_EQ(StateOf(late2), SONG_STATE_WAITING);
    EXPECT_EQ(m_store.GetDownloadCount(), 3);
}

TEST_F(QueueTest, PlaylistLookupsIgnoreCaseAndRefuseIndexesOutOfRange) {
    SongInfo a = LibrarySong(L"A", Media(0));
    a.list = L"Party";
    SongInfo b = LibrarySong(L"B", Media(1));
    SongInfo c = LibrarySong(L"C", Media(2));
    c.list = L"PARTY";
    Add(a);
    Add(b);
    const int keyC = Add(c);
    EXPECT_EQ(m_queue.CountPlaylistSongs(L"party"), 2);
    EXPECT_EQ(m_queue.GetPlaylistSongKey(L"party", 1), keyC);
    EXPECT_EQ(m_queue.GetPlaylistSong(L"party", 1), m_store.GetSong(keyC));
    EXPECT_EQ(m_queue.GetPlaylistSong(L"party", 2), nullptr);
    EXPECT_EQ(m_queue.GetPlaylistSong(L"party", -1), nullptr);
    EXPECT_EQ(m_queue.GetPlaylistSong(L"nobody", 0), nullptr);
}

// --- Play preparation ---

enum class File { None, Whole, Partial, AtMedia };

struct PrepareCase {
    const char* what;
    int quality;
    int state;
    File file;
    int running;  // downloads already running
    bool result;
    bool refused;  // string 967 and the playing row -2
    bool started;
    int stateAfter;
    std::vector<std::string> currentRow;  // texts of the current row's status column
};

class PrepareTest : public QueueTest, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(PrepareTest, Case) {
    const PrepareCase& c = GetParam();
    SongInfo song = LibrarySong(L"Song", L"http://h/d/song.mkv", c.state, c.quality);
    if (c.quality == SONG_QUALITY_LOCAL) {
        song.media = Text(m_temp.path() / "moved" / "local.mp3");
        song.singer = L"Local";
        song.tag = kSongTagLocal;
    }
    const int key = Add(song);
    switch (c.file) {
        case File::None:
            break;
        case File::Whole:
            testing_support::WriteFileBytes(FileOf(key), "song");
            break;
        case File::Partial:
            testing_support::WriteFileBytes(FileOf(key), "so");
            testing_support::WriteFileBytes(FileOf(key).string() + ".cfg", std::string("\x02\0\0\0", 4));
            break;
        case File::AtMedia:
            fs::create_directories(m_temp.path() / "moved");
            testing_support::WriteFileBytes(m_temp.path() / "moved" / "local.mp3", "song");
            break;
    }
    for (int i = 0; i < c.running; ++i) m_store.DownloadStarted();
    m_rows.playingRow = 4;

    SongPlayItem out;
    EXPECT_EQ(m_queue.PrepareSongForPlay(key, out), c.result);
    if (c.refused) {
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0], LoadResString(967));
        EXPECT_EQ(m_host.captions[0], LoadResString(637));
        EXPECT_EQ(m_host.types[0], 64u);
        EXPECT_EQ(m_rows.playingRow, -2);
    } else {
        EXPECT_TRUE(m_host.messages.empty());
        EXPECT_EQ(m_rows.playingRow, 4);
    }
    EXPECT_EQ(m_host.started, c.started ? std::vector<int>{key} : std::vector<int>{});
    EXPECT_EQ(StateOf(key), c.stateAfter);
    std::vector<std::string> currentRow;
    for (const CString& text : m_rows.currentRow) currentRow.push_back(Utf8(text));
    EXPECT_EQ(currentRow, c.currentRow);
    EXPECT_EQ(m_queue.GetCurrentName(), L"Song");
}

const PrepareCase kPrepareCases[] = {
    {"local file present", 0, SONG_STATE_LOCAL, File::AtMedia, 0, true, false, false, SONG_STATE_LOCAL, {}},
    {"local file moved away", 0, SONG_STATE_LOCAL, File::None, 0, false, true, false, SONG_STATE_LOCAL, {}},
    {"downloaded", 2, SONG_STATE_READY, File::Whole, 0, true, false, false, SONG_STATE_READY, {}},
    {"being downloaded",
     2,
     SONG_STATE_DOWNLOADING,
     File::Partial,
     0,
     true,
     false,
     false,
     SONG_STATE_DOWNLOADING,
     {}},
    {"interrupted, the side file is there",
     1,
     SONG_STATE_WAITING,
     File::Partial,
     0,
     true,
     false,
     false,
     SONG_STATE_WAITING,
     {}},
    {"waiting, no file",
     1,
     SONG_STATE_WAITING,
     File::None,
     0,
     false,
     true,
     true,
     SONG_STATE_DOWNLOADING,
     {"正在加载", "开始加载"}},
    {"waiting, no file, three running",
     1,
     SONG_STATE_WAITING,
     File::None,
     3,
     false,
     true,
     false,
     SONG_STATE_WAITING,
     {"正在加载"}},
    {"ready but its file has gone",
     2,
     SONG_STATE_READY,
     File::None,
     0,
     false,
     true,
     true,
     SONG_STATE_DOWNLOADING,
     {"正在加载", "开始加载"}},
    {"failed", 2, SONG_STATE_FAILED, File::None, 0, true, false, true, SONG_STATE_DOWNLOADING, {"开始加载"}},
    {"failed, three running",
     2,
     SONG_STATE_FAILED,
     File::None,
     3,
     true,
     false,
     false,
     SONG_STATE_WAITING,
     {}},
    {"quality 9", 9, SONG_STATE_READY, File::None, 0, false, true, false, SONG_STATE_READY, {"正在加载"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrepareTest, ::testing::ValuesIn(kPrepareCases),
                         [](const ::testing::TestParamInfo<PrepareCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != 0; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST_F(QueueTest, PlayItemNamesTheFilesTheDownloadWrites) {
    const CString songs = Text(SongFolder());
    const CString lyrics = Text(LyricFolder());
    struct Case {
        int quality;
        const wchar_t* lyric;      // null: a lyric already saved in the lyric folder
        const wchar_t* lyricName;  // the name the lyric is fetched under
        const wchar_t* file;       // without the song folder; empty: none
    };
    // 高清 and 评分 are the words of qualities 2 and 3; "/" in a name stays inside the file's name.
    const Case cases[] = {
        {2, L"http://h/l.ksc", L"A／B_S／T(高清)", L"A／B_S／T(高清).mkv"},
        {3, L"http://h/l.ksc", L"A／B_S／T(评分)", L"A／B_S／T(评分).mkv"},
        {1, L"http://h/l.ksc", L"A／B_S／T", L"A／B_S／T.mkv"},
        {1, nullptr, L"", L"A／B_S／T.mkv"},
        {9, L"http://h/l.ksc", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        SongInfo song = LibrarySong(L"A/B", L"http://h/a/b.mkv", SONG_STATE_DOWNLOADING, c.quality);
        song.singer = L"S/T";
        song.tag = kSongTagScoring;
        song.leftVocal = 1;
        song.flag = 3;
        song.lyric = c.lyric != nullptr ? CString(c.lyric) : lyrics + L"/saved.ksc";
        const int key = Add(song);
        SongPlayItem out;
        m_queue.PrepareSongForPlay(key, out);
        const bool named = c.quality != 9;
        EXPECT_EQ(Utf8(out.media), named ? "http://h/a/b.mkv" : "");
        EXPECT_EQ(Utf8(out.lyric), named ? Utf8(song.lyric) : "");
        EXPECT_EQ(Utf8(out.lyricName), Utf8(c.lyricName));
        const CString file = CString(c.file).IsEmpty() ? CString() : songs + L"/" + c.file;
        EXPECT_EQ(Utf8(out.songFile), Utf8(file));
        const CString base =
            CString(c.file).IsEmpty() ? CString() : CString(c.file).Left(CString(c.file).ReverseFind(L'.'));
        EXPECT_EQ(Utf8(out.baseName), Utf8(base)) << "the pitch file goes by the song file's name";
        EXPECT_EQ(out.leftVocal, 1);
        EXPECT_EQ(out.trackMode, 3);
        EXPECT_EQ(out.tag, kSongTagScoring);
        EXPECT_TRUE(m_queue.IsScoringSong());
        EXPECT_EQ(m_queue.GetCurrentSinger(), L"S/T");
    }
}

// Each kind of song as the play request and the lyric manager receive it: locations carried whole, so a
// ',' in a local path or a song's name stays where it is.
TEST_F(QueueTest, PlayItemForEachKindOfSong) {
    const fs::path commaFolder = m_temp.path() / "Live, 1999";
    fs::create_directories(commaFolder);
    const CString lyrics = Text(LyricFolder());
    struct Case {
        const char* what;
        SongInfo song;
        std::string songFile;  // written before the preparation
        std::string media;
        std::string lyric;
        std::string lyricName;
        int trackMode;
    };
    SongInfo local = MakeLocalSong(Text(m_temp.path() / "solo.mp3"), L"Default");
    SongInfo comma = MakeLocalSong(Text(commaFolder / "Hello, World.mp3"), L"Default");
    SongInfo named = LibrarySong(L"Hello, World", L"http://h/a/b.mkv", SONG_STATE_READY, 1);
    named.singer = L"S";
    named.lyric = L"http://h/l.ksc";
    SongInfo bare = LibrarySong(L"Quiet", L"http://h/q.mkv", SONG_STATE_READY, 1);
    bare.singer = L"S";
    bare.lyric.Empty();
    const std::string localLyric = Utf8(lyrics) + "/solo.ksc";
    const std::string commaLyric = Utf8(lyrics) + "/Hello, World.ksc";
    const Case cases[] = {
        {"local file", local, (m_temp.path() / "solo.mp3").string(), (m_temp.path() / "solo.mp3").string(),
         localLyric, "", SONG_TRACKS_LOCAL},
        {"local file whose path holds ','", comma, (commaFolder / "Hello, World.mp3").string(),
         (commaFolder / "Hello, World.mp3").string(), commaLyric, "", SONG_TRACKS_LOCAL},
        {"downloaded song whose name holds ','", named, (SongFolder() / "Hello, World_S.mkv").string(),
         "http://h/a/b.mkv", "http://h/l.ksc", "Hello, World_S", SONG_TRACKS_DEFAULT},
        {"downloaded song without a lyric", bare, (SongFolder() / "Quiet_S.mkv").string(), "http://h/q.mkv",
         "", "Quiet_S", SONG_TRACKS_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFileBytes(c.songFile, "song");
        const int key = Add(c.song);
        SongPlayItem out;
        ASSERT_TRUE(m_queue.PrepareSongForPlay(key, out));
        EXPECT_EQ(Utf8(out.media), c.media);
        EXPECT_EQ(Utf8(out.songFile), c.songFile);
        EXPECT_EQ(Utf8(out.baseName), fs::path(c.songFile).stem().string());
        EXPECT_EQ(Utf8(out.lyric), c.lyric);
        EXPECT_EQ(Utf8(out.lyricName), c.lyricName);
        EXPECT_EQ(out.trackMode, c.trackMode);
        EXPECT_EQ(out.tag, c.song.tag);
    }
}

TEST_F(QueueTest, AFailedSongIsQueuedAgainByItsMediaText) {
    SongInfo song = LibrarySong(L"Failed", Media(7), SONG_STATE_FAILED);
    song.list = L"Elsewhere";  // not the shown playlist: its row's status is set, the current row's is not
    const int key = Add(song);
    SongPlayItem out;
    EXPECT_TRUE(m_queue.PrepareSongForPlay(key, out));
    ASSERT_EQ(m_rows.statuses.size(), 1u);
    EXPECT_EQ(m_rows.statuses[0].media, Media(7));
    EXPECT_EQ(Utf8(m_rows.statuses[0].text), "准备下载");
    EXPECT_EQ(m_rows.statuses[0].state, SONG_STATE_WAITING);
    EXPECT_TRUE(m_rows.currentRow.empty());
    EXPECT_EQ(m_host.started, std::vector<int>{key});
    EXPECT_FALSE(m_queue.IsScoringSong());
}

TEST_F(QueueTest, UnknownKeyPreparesNothing) {
    SongPlayItem out;
    EXPECT_FALSE(m_queue.PrepareSongForPlay(42, out));
    EXPECT_TRUE(m_host.messages.empty());
}

}  // namespace

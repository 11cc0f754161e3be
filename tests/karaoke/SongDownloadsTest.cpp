// The song downloads of the my-songs page against the local double of the online service: three threads
// and a fourth song waiting, a file that exists already, a resumed file, a failed address, the digest check
// of scoring songs, the progress texts, the stop event, and the lyric attached to the playing song. The
// download messages go to a window on the test thread that hands them to the downloads, as the panel does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "karaoke/SongDownloads.h"
#include "online/KtvDownloadSong.h"
#include "online/Md5Helpers.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "tests/common/FakeService.h"
#include "tests/common/MessageRecorder.h"
#include "tests/karaoke/QueueTestSupport.h"
#include "tests/online/OnlineTestSupport.h"

namespace {

using namespace queue_test;
using testing_support::FakeService;

// Drives real download threads from the test thread, which also serves the window. A song put into
// the store is started through the queue, whose recording host passes the key to the downloads;
// the thread fetches from the local service and posts messages, and dispatching them updates the
// store, the rows, the badge and the saved lists. A download's end therefore takes effect while
// messages are pumped, so a test can look at a running download without racing its end. Gates hold
// replies back where a download must still be running, and teardown lets the threads return before
// it takes the message route away.
std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    // The letters repeat every 26 bytes, so data written at a wrong offset shows unless the shift
    // is a multiple of 26. Byte 30000, for example, is w, since 30000 % 26 is 22.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

std::string Md5Of(const std::string& bytes) {
    // Room for 32 hexadecimal digits and the terminating zero.
    char digest[33] = {};
    // No length is passed, so the text ends at its first zero byte; Pattern produces none.
    MD5String(bytes.c_str(), digest);
    return digest;
}

class DownloadsTest : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        m_neighbours.songFolder = Text(SongFolder());
        m_neighbours.panel = m_owner.hwnd;
        // The panel's window as far as the downloads go: their messages reach HandleMessage.
        m_owner.answer = [this](UINT message, WPARAM wParam) -> LRESULT {
            LRESULT result = 0;
            // The callback is not given lParam, so it is read from the recorder's last entry. This
            // relies on the recorder storing a message before it asks for the answer.
            const LPARAM lParam = m_owner.received.back().lParam;
            // A message that the downloads do not handle is answered with 0.
            return m_downloads.HandleMessage(message, wParam, lParam, &result) ? result : 0;
        };
        // Closes the circle: the queue asks its host to start a song, and the host hands the key
        // to the downloads.
        m_host.onStart = [this](int key) { m_downloads.StartSongDownload(key); };
    }
    void TearDown() override {
        // Every thread has posted its end; wait until each has returned and dropped its task.
        m_downloads.WaitForThreadsToReturn();
        // End messages still in the queue are dispatched while the answer callback is set, so they
        // still reach the downloads. After that the callback, which captures this fixture, can be
        // cleared.
        online_test::DispatchWaiting();
        m_owner.answer = nullptr;
        ui::DestroyThreadMessageQueue();
        QueueFixture::TearDown();
    }

    // Dispatches the test thread's messages until done() holds; false when nothing arrives for long.
    static bool PumpUntil(const std::function<bool()>& done) {
        while (!done()) {
            // With no handles in the list, WAIT_OBJECT_0 means that a message has arrived. The 30
            // seconds bound a single wait, not the whole loop.
            const DWORD woke = MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_ALLINPUT);
            if (woke != WAIT_OBJECT_0) return false;
            online_test::DispatchWaiting();
        }
        return true;
    }
    // Both counts are needed: a file that exists already leaves a task without a thread, and a
    // task lasts until its final message is handled.
    bool PumpUntilIdle() {
        return PumpUntil(
            [this] { return m_downloads.GetTaskCount() == 0 && m_downloads.GetThreadCount() == 0; });
    }

    CString SongUrl(const std::string& path) const {
        return CString(text::Utf8ToWide(m_service.Url(path)).c_str());
    }

    // Returns the store's key. The service address becomes the song's media text, which is also
    // what TextsOf looks a row up by.
    int AddSong(const std::string& path, const wchar_t* name, int state = SONG_STATE_WAITING) {
        return Add(LibrarySong(name, SongUrl(path), state));
    }

    FakeService m_service;
    testing_support::Recorder m_owner;
    online_test::TestNeighbours m_neighbours;
    // Declared last because its initializer reads m_owner.hwnd. Members are destroyed in reverse
    // order, so the downloads also go before the window and the service.
    CSongDownloads m_downloads{m_store, m_queue, m_owner.hwnd};
};

TEST_F(DownloadsTest, ThreeRunAFourthWaitsAndEachEndStartsTheNext) {
    auto gate = m_service.MakeGate();
    const std::string body = Pattern(50000);
    std::vector<int> keys;
    for (int n = 0; n < 4; ++n) {
        const std::string path = "/song" + std::to_string(n) + ".mkv";
        // One gate holds all four replies, so the first three downloads stay in progress while
        // they are counted.
        m_service.On(path, FakeService::Reply::Ok(body).HoldUntil(gate));
        CString name;
        name.Format(L"Song%d", n);
        keys.push_back(AddSong(path, name));
    }
    // Each finished song lowers the badge by one, so four songs bring it to 0 at the end.
    m_host.badge = 4;
    m_queue.ResumePendingDownloads();
    ASSERT_TRUE(gate->WaitForArrivals(3));
    EXPECT_EQ(m_downloads.GetThreadCount(), 3);
    EXPECT_EQ(StateOf(keys[0]), SONG_STATE_DOWNLOADING);
    EXPECT_EQ(StateOf(keys[3]), SONG_STATE_WAITING);
    EXPECT_EQ(m_service.Requests().size(), 3u);
    ASSERT_EQ(m_rows.rowStates.size(), 3u) << "a started song's row takes its state";
    EXPECT_EQ(m_rows.rowStates[0], std::make_pair(CString(L"Song0"), SONG_STATE_DOWNLOADING));

    gate->Open();
    // Handling an end frees a slot and starts the waiting song, so it is the pumping that brings
    // the fourth download on.
    ASSERT_TRUE(PumpUntilIdle());
    for (const int key : keys) {
        EXPECT_EQ(StateOf(key), SONG_STATE_READY) << key;
        EXPECT_EQ(testing_support::ReadFileBytes(FileOf(key)), body);
        // The side file with the byte count goes once the song is complete.
        EXPECT_FALSE(fs::exists(FileOf(key).string() + ".cfg"));
    }
    EXPECT_EQ(m_service.Requests().size(), 4u);
    EXPECT_EQ(m_host.badge, 0);
    EXPECT_EQ(m_store.GetDownloadCount(), 0);
    // When a song is ready, its row shows the singer in place of the progress.
    EXPECT_EQ(m_rows.TextsOf(SongUrl("/song3.mkv")).back(), "Singer");

    // Nothing waits any more: the lists were saved with every song ready.
    CKtvLstFile check;
    // A fresh list object reads the file from disk, so the saved states are tested and not those
    // in memory. Load returns 1 on success.
    ASSERT_EQ(check.Load(CSongStore::SongListPath()), 1);
    ASSERT_EQ(check.GetCount(), 4);
    for (const KtvLstEntry& entry : check.GetEntries()) EXPECT_EQ(entry.m_state, SONG_STATE_READY);
}

TEST_F(DownloadsTest, ACopiedLibraryTextIsSavedWaitingThenDownloaded) {
    const std::string body = Pattern(30000);
    m_service.On("/copied.mkv", FakeService::Reply::Ok(body));
    const CString text = L"#VexaMTV;" + SongUrl("/copied.mkv") + L";http://h/l/copied.ksc;Copied;Singer;x;2";
    // The store counts the slot and asks its own host for the download, which goes on through the
    // queue to the downloads. The badge is raised through that host as well.
    ASSERT_EQ(m_store.AddToMySongs(text, 0), CSongStore::AddResult::Added);
    EXPECT_EQ(m_host.badge, 1);
    EXPECT_EQ(m_host.lyricRequests, std::vector<CString>{L"Copied"});
    EXPECT_EQ(m_store.GetDownloadCount(), 1);
    {
        // Nothing has been pumped yet, so the end of the download cannot have rewritten the file,
        // however quickly the service answered.
        CKtvLstFile saved;
        ASSERT_EQ(saved.Load(CSongStore::SongListPath()), 1);
        ASSERT_EQ(saved.GetCount(), 1);
        EXPECT_EQ(saved.GetEntries()[0].m_state, SONG_STATE_WAITING) << "saved before its download started";
    }
    ASSERT_TRUE(PumpUntilIdle());
    const int key = m_store.GetSongs().begin()->first;
    EXPECT_EQ(StateOf(key), SONG_STATE_READY);
    EXPECT_EQ(testing_support::ReadFileBytes(FileOf(key)), body);
    EXPECT_EQ(m_host.badge, 0);
    CKtvLstFile saved;
    ASSERT_EQ(saved.Load(CSongStore::SongListPath()), 1);
    EXPECT_EQ(saved.GetEntries()[0].m_state, SONG_STATE_READY);
}

TEST_F(DownloadsTest, ASongDeletedWhileItDownloadsIsLeftAloneByItsEnd) {
    auto gate = m_service.MakeGate();
    m_service.On("/gone.mkv", FakeService::Reply::Ok(Pattern(30000)).HoldUntil(gate));
    m_service.On("/next.mkv", FakeService::Reply::Ok("next"));
    const int gone = AddSong("/gone.mkv", L"Gone");
    m_queue.StartDownload(gone);
    // The deletion has to fall in the middle of the exchange, so the test waits until the request
    // has arrived.
    ASSERT_TRUE(gate->WaitForArrivals(1));
    // The list's deletion without files: the record goes and its slot is given back.
    m_store.RemoveSong(gone);
    m_store.DownloadEnded();
    const int next = AddSong("/next.mkv", L"Next");
    m_queue.StartDownload(next);
    gate->Open();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(m_store.GetSong(gone), nullptr);
    EXPECT_EQ(StateOf(next), SONG_STATE_READY);
    // The first start makes the count 1, the deletion 0, the second start 1 and its end 0. The end
    // of the deleted song must not give its slot back a second time.
    EXPECT_EQ(m_store.GetDownloadCount(), 0);
    // Progress texts are allowed for this address. Calling rfind with position 0 tests whether a
    // text starts with the progress word.
    for (const std::string& shown : m_rows.TextsOf(SongUrl("/gone.mkv"))) {
        EXPECT_EQ(shown.rfind("已缓冲", 0), 0u) << "no row is marked ready or failed for it: " << shown;
    }
}

TEST_F(DownloadsTest, AnExistingFileFinishesAtOnceWithoutAThread) {
    const int key = AddSong("/there.mkv", L"There");
    // Put in place before the start, which finds the file at the song's path and asks the service
    // for nothing.
    testing_support::WriteFileBytes(FileOf(key), "whole song");
    m_host.badge = 1;
    m_queue.StartDownload(key);
    EXPECT_EQ(m_downloads.GetThreadCount(), 0);
    EXPECT_EQ(m_downloads.GetTaskCount(), 1) << "the finish is posted, not handled inside the start";
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(StateOf(key), SONG_STATE_READY);
    EXPECT_EQ(m_host.badge, 0);
    EXPECT_EQ(m_store.GetDownloadCount(), 0);
    EXPECT_TRUE(m_service.Requests().empty());
    // The single message is the finish: no progress is reported for a file that was already there.
    EXPECT_EQ(m_owner.Messages(), std::vector<UINT>{WM_USER_SONG_DL_DONE});
}

TEST_F(DownloadsTest, AnInterruptedFileIsResumedFromItsSideFile) {
    const std::string body = Pattern(70000);
    m_service.On("/resume.mkv", FakeService::Reply::Ok(body));
    const int key = AddSong("/resume.mkv", L"Resume", SONG_STATE_INTERRUPTED);
    testing_support::WriteFileBytes(FileOf(key), body.substr(0, 30000));
    // Lowest byte first: 0x30 + 0x75 * 256 = 48 + 29952 = 30000, the length of the partial file.
    const unsigned char count[4] = {0x30, 0x75, 0, 0};  // 30000
    testing_support::WriteFileBytes(FileOf(key).string() + ".cfg",
                                    std::string(reinterpret_cast<const char*>(count), 4));
    // Resumption takes interrupted songs as well as waiting ones.
    m_queue.ResumePendingDownloads();
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(m_service.Requests().size(), 1u);
    // Bytes 0 to 29999 are on disk, so the request asks for the rest from offset 30000 on.
    EXPECT_EQ(m_service.Requests()[0].Header("Range"), "bytes=30000-");
    // Equality with the full pattern shows that the rest was joined on at the right place.
    EXPECT_EQ(testing_support::ReadFileBytes(FileOf(key)), body);
    EXPECT_EQ(StateOf(key), SONG_STATE_READY);
    const std::vector<std::string> texts = m_rows.TextsOf(SongUrl("/resume.mkv"));
    // Guards the indexing of the last two texts below.
    ASSERT_GE(texts.size(), 2u);
    // The first piece already counts the 30000 bytes that were there (43 % of the song).
    const std::string prefix = "已缓冲";
    ASSERT_EQ(texts.front().rfind(prefix, 0), 0u) << texts.front();
    // 30000 of 70000 is 42.8 %, and the first piece received lifts it to at least 43. Counting the
    // new bytes alone would begin from 0. The conversion stops at the percent sign.
    EXPECT_GT(std::stoi(texts.front().substr(prefix.size())), 42) << texts.front();
    EXPECT_EQ(texts[texts.size() - 2], "已缓冲100%");
    EXPECT_EQ(texts.back(), "Singer");
}

TEST_F(DownloadsTest, AFailedAddressMarksTheSongAndStartsTheNext) {
    m_service.On("/missing.mkv", FakeService::Reply::Status(404));
    m_service.On("/next.mkv", FakeService::Reply::Ok("next song"));
    const int missing = AddSong("/missing.mkv", L"Missing");
    // Together with the download started below, the three slots are full, so the next song has to
    // wait until the failed one gives its slot back.
    for (int i = 0; i < 2; ++i) m_store.DownloadStarted();  // two slots taken elsewhere
    const int next = AddSong("/next.mkv", L"Next");
    m_host.badge = 2;
    m_queue.StartDownload(missing);
    EXPECT_EQ(StateOf(next), SONG_STATE_WAITING);
    // The end of the failed download starts the next song, so that song's state is awaited first;
    // the idle wait then covers the return of the threads.
    ASSERT_TRUE(PumpUntil([&] { return StateOf(next) == SONG_STATE_READY; }));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(StateOf(missing), SONG_STATE_FAILED);
    EXPECT_EQ(m_rows.TextsOf(SongUrl("/missing.mkv")).back(), Utf8(LoadResString(821)));
    EXPECT_EQ(m_host.badge, 1) << "a failed song still counts as pending";
    // The lyric request does not depend on how the song's download ends, so the failed song is
    // listed too.
    EXPECT_EQ(m_host.lyricRequests, (std::vector<CString>{L"Missing", L"Next"}));
}

TEST_F(DownloadsTest, AddressesOtherThanHttpAreRefusedWithoutAThread) {
    for (const wchar_t* media : {L"file:///etc/passwd", L"ftp://h/x.mkv", L"javascript:x"}) {
        const int key = Add(LibrarySong(L"Odd", media));
        m_queue.StartDownload(key);
        EXPECT_EQ(m_downloads.GetThreadCount(), 0) << Utf8(media);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(StateOf(key), SONG_STATE_FAILED) << Utf8(media);
        // The refused song has returned its slot, so the next address starts from a count of 0.
        EXPECT_EQ(m_store.GetDownloadCount(), 0);
        m_store.RemoveSong(key);
    }
}

TEST_F(DownloadsTest, ScoringSongsAreCheckedAgainstTheirDigest) {
    const std::string body = Pattern(40000);
    struct Case {
        const char* what;
        std::string digest;
        int state;
        // Whether the file stays on disk. A damaged one has to go, because a start takes an
        // existing file for a finished song.
        bool kept;
    };
    // The digest's letters are compared without regard to case.
    std::string upper = Md5Of(body);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"matching digest", Md5Of(body), SONG_STATE_READY, true},
        {"digest in capitals", upper, SONG_STATE_READY, true},
        {"damaged file", Md5Of(body + "x"), SONG_STATE_FAILED, false},
        {"no digest", "", SONG_STATE_READY, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "/score" + std::to_string(n++) + ".mkv";
        m_service.On(path, FakeService::Reply::Ok(body));
        // Takes the name out of the path: /score0.mkv gives score0.
        SongInfo song = LibrarySong(CString(text::Utf8ToWide(path.substr(1, 6)).c_str()), SongUrl(path));
        // The helper builds a library song, so the scoring tag, the quality and the digest are set
        // afterwards.
        song.tag = kSongTagScoring;
        song.quality = SONG_QUALITY_SCORING;
        song.extra = CString(text::Utf8ToWide(c.digest).c_str());
        const int key = Add(song);
        m_queue.StartDownload(key);
        ASSERT_TRUE(PumpUntilIdle()) << c.what;
        EXPECT_EQ(StateOf(key), c.state) << c.what;
        EXPECT_EQ(fs::exists(FileOf(key)), c.kept) << c.what;
        if (!c.kept) {
            EXPECT_EQ(m_rows.TextsOf(SongUrl(path)).back(), Utf8(LoadResString(821))) << c.what;
        }
    }
}

TEST_F(DownloadsTest, ProgressTextsAndTheirGuards) {
    const int key = AddSong("/p.mkv", L"Progress");
    testing_support::WriteFileBytes(FileOf(key), "x");  // finishes without a thread; the task waits posted
    m_queue.StartDownload(key);
    ASSERT_EQ(m_downloads.GetTaskCount(), 1);
    MSG msg{};
    // Takes the finish message out of the queue by hand. The task stays held as long as that
    // message is not handled, and its wParam identifies the task in the direct calls below.
    ASSERT_TRUE(PeekMessage(&msg, m_owner.hwnd, WM_USER_SONG_DL_DONE, WM_USER_SONG_DL_DONE, PM_REMOVE));
    const WPARAM task = msg.wParam;
    struct Case {
        LPARAM progress;
        const char* text;
    };
    // Values up to 100 are percentages; larger ones are byte counts shown in units of 1000. So 101
    // gives 0KB and 150000 gives 150KB, where units of 1024 would give 146.
    const Case cases[] = {{0, "已缓冲0%"}, {100, "已缓冲100%"}, {101, "已缓冲0KB"}, {150000, "已缓冲150KB"}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_downloads.OnProgress(task, c.progress), 0);
        EXPECT_EQ(m_rows.TextsOf(SongUrl("/p.mkv")).back(), c.text);
    }
    const std::size_t shown = m_rows.statuses.size();
    EXPECT_EQ(m_downloads.OnProgress(task + 1, 50), 1) << "a task the panel does not hold is never read";
    EXPECT_EQ(m_downloads.OnProgress(0, 50), 1);
    // While the list is busy the message is still accepted, hence the 0, but no row text is
    // written.
    m_rows.busy = true;
    EXPECT_EQ(m_downloads.OnProgress(task, 50), 0);
    EXPECT_EQ(m_rows.statuses.size(), shown);
    m_rows.busy = false;

    // The final message frees the task once; a repeat is refused.
    EXPECT_EQ(m_downloads.OnDone(task, 0), 0);
    EXPECT_EQ(m_downloads.GetTaskCount(), 0);
    EXPECT_EQ(m_downloads.OnDone(task, 0), 1);
    // The failure message is refused as well once the task has ended as done.
    EXPECT_EQ(m_downloads.OnFailed(task, 0), 1);
}

TEST_F(DownloadsTest, TheStopEventEndsTheThreadAndItsTaskGoes) {
    auto gate = m_service.MakeGate();
    // The first 30000 bytes are sent and the rest waits for the gate, so the thread is in the
    // middle of the song when it is told to stop.
    m_service.On("/held.mkv", FakeService::Reply::Ok(Pattern(100000)).HoldAfter(30000, gate));
    const int key = AddSong("/held.mkv", L"Held");
    m_queue.StartDownload(key);
    // A progress text on the row shows that data has been received.
    ASSERT_TRUE(PumpUntil([&] { return !m_rows.TextsOf(SongUrl("/held.mkv")).empty(); }));
    // Set before the gate opens, so the stop is already there when the remaining bytes begin to
    // arrive.
    SetEvent(m_neighbours.stop);
    gate->Open();
    ASSERT_TRUE(PumpUntilIdle());
    // A stopped download gives its slot back just as a finished one does.
    EXPECT_EQ(m_store.GetDownloadCount(), 0);
    EXPECT_EQ(StateOf(key), SONG_STATE_DOWNLOADING) << "the account switch reloads the lists after a stop";
    ResetEvent(m_neighbours.stop);
}

// A character counts as one unit or two, and the three dots are not part of the eight. ABCDEFG is
// 7 units and a Chinese character would make 9, so the cut falls before it; four Chinese
// characters are exactly 8 and stay whole.
TEST(CutSingerForRowTest, CutsBeforeTheCharacterThatPassesEightUnits) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L""},
        {L"ABCDEFGH", L"ABCDEFGH"},
        {L"ABCDEFGHI", L"ABCDEFGH..."},
        {L"周杰伦王菲", L"周杰伦王..."},
        {L"周杰伦王", L"周杰伦王"},
        {L"ABCDEFG周", L"ABCDEFG..."},
        {L"Aé周", L"Aé周"},  // é is above U+00A0: two units
    };
    for (const auto& [singer, shown] : cases)
        EXPECT_EQ(Utf8(CutSingerForRow(singer)), Utf8(shown)) << Utf8(singer);
}

// --- Lyrics found for the playing song ---

TEST_F(DownloadsTest, LyricMessagesUpdateThePlayingSongOnly) {
    const int key = Add(LibrarySong(L"Playing", L"http://h/p.mkv", SONG_STATE_READY));
    // Points at the stored record itself, so the changes made by the lyric messages can be read
    // through it.
    SongInfo* song = m_store.GetSong(key);
    song->lyric = L"old.ksc";
    struct Case {
        bool relink;
        LPARAM keep;
        const wchar_t* lyric;
        // Expected localPath, which holds the mark of a failed lookup or the lyric used before a
        // relink.
        const wchar_t* linked;
    };
    const Case cases[] = {
        {false, 1, L"new.ksc", L""},        // found: the lyric itself
        {false, 0, L"old.ksc", L"Second"},  // the lookup failed: its mark
        {true, 1, L"new.ksc", L"old.ksc"},  // relinked, keeping the old lyric
        {true, 0, L"new.ksc", L""},         // relinked, forgetting the linked one
    };
    for (const Case& c : cases) {
        // The cases share one record, so both fields are put back before each of them.
        song->lyric = L"old.ksc";
        song->localPath.Empty();
        m_store.SetCurrentSong(key);
        m_rows.playingRow = 0;
        // Second is sent in one case, the failed lookup; the others bring a new lyric location.
        const CString text = c.keep == 0 && !c.relink ? CString(L"Second") : CString(L"new.ksc");
        if (c.relink) {
            // The handler takes over the allocated text and frees it, so nothing is deleted here.
            m_downloads.OnLyricRelink(new CString(text), c.keep);
        } else {
            m_downloads.OnLyricFound(new CString(text), c.keep);
        }
        EXPECT_EQ(song->lyric, c.lyric);
        EXPECT_EQ(song->localPath, c.linked);
        ASSERT_FALSE(m_rows.playingCopies.empty());
        EXPECT_EQ(m_rows.playingCopies.back().lyric, c.lyric);
    }

    // No playing row, or no current song: the text is freed and nothing changes.
    const std::size_t copies = m_rows.playingCopies.size();
    song->lyric = L"old.ksc";
    // Here a current song is set but the list has no playing row; the next step turns this round,
    // with a row but no current song.
    m_rows.playingRow = -2;
    m_downloads.OnLyricFound(new CString(L"new.ksc"), 1);
    m_rows.playingRow = 0;
    m_store.SetCurrentSong(-1);
    m_downloads.OnLyricRelink(new CString(L"new.ksc"), 1);
    // With a null text there is nothing to store or to free.
    m_downloads.OnLyricFound(nullptr, 1);
    EXPECT_EQ(song->lyric, L"old.ksc");
    EXPECT_EQ(m_rows.playingCopies.size(), copies);

    // A location past the bound of a song's address is not kept with the song, which is saved.
    m_store.SetCurrentSong(key);
    // One character more than the limit allows.
    const CString overlong(std::wstring(kMaxSongAddressLength + 1, L'l').c_str());
    m_downloads.OnLyricFound(new CString(overlong), 1);
    m_downloads.OnLyricRelink(new CString(overlong), 1);
    EXPECT_EQ(song->lyric, L"old.ksc");
    EXPECT_EQ(m_rows.playingCopies.size(), copies);
}

}  // namespace

// Songs added before the page first shows start at once; a save while one runs marks its record
// interrupted. The page's resumption must not start it a second time into the same file.
TEST_F(DownloadsTest, TheFirstShowingLeavesARunningDownloadThatASaveMarkedInterrupted) {
    auto gate = m_service.MakeGate();
    const std::string body = Pattern(50000);
    m_service.On("/running.mkv", FakeService::Reply::Ok(body).HoldUntil(gate));
    // The queue asks its host whether a song is running, and here the downloads answer. Without
    // this callback the recording host says no, and the record's interrupted state would be all
    // the queue has to go by.
    m_host.downloading = [this](const CString& media) { return m_downloads.IsDownloading(media); };
    const int key = AddSong("/running.mkv", L"Running");
    m_queue.StartDownload(key);
    ASSERT_TRUE(gate->WaitForArrivals(1));
    (void)m_store.SaveSongLists();
    // Establishes the state under test: the record says interrupted although its thread is still
    // held at the gate.
    ASSERT_EQ(StateOf(key), SONG_STATE_INTERRUPTED);

    m_queue.ResumePendingDownloads();
    EXPECT_EQ(m_host.started, std::vector<int>{key}) << "started once";
    EXPECT_EQ(m_downloads.GetThreadCount(), 1);
    // A second start would have counted another slot.
    EXPECT_EQ(m_store.GetDownloadCount(), 1);
    // The resumption puts the running song's state back without starting it.
    EXPECT_EQ(StateOf(key), SONG_STATE_DOWNLOADING);
    gate->Open();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(StateOf(key), SONG_STATE_READY);
    EXPECT_EQ(fs::file_size(FileOf(key)), body.size());
}

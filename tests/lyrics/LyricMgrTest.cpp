// The lyric manager's commands on its own thread against the local service double and the driven clock: a
// download deciphered and parsed, HTML and empty replies, a reply held past the wait, the file names of song
// lyrics (hostile ones included), the online lookup and the lyric search it opens, and star-MTV songs. The
// test thread owns the panel, tab bar and owner windows and reads what reached them.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "interfaces/TabBarMessages.h"
#include "lyrics/LyricFileName.h"
#include "lyrics/LyricNeighbours.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/FakeService.h"
#include "tests/common/NullLyricNeighbours.h"
#include "tests/lyrics/LyricTestSupport.h"

using lyric_test::LyricFixture;
using lyric_test::Utf8;
using testing_support::FakeService;
namespace fs = std::filesystem;

namespace {

// One message that reached any of the three test windows, with its payload already taken over.
// Text is filled only for a found lyric and search only for an opened search; the unique_ptr makes
// the struct move-only.
struct Received {
    UINT message;
    std::wstring text;  // a CString payload
    LPARAM lParam;
    std::unique_ptr<LyricSearchRequest> search;
};
// Global because a window procedure gets no fixture pointer. It is filled on the test thread while
// Pump dispatches, in order of arrival, and tests index into it by that order.
std::vector<Received> g_received;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_LYRIC_FOUND) {
        // Adopting the payload takes over its ownership from the message. The adopted string lives
        // until the end of this statement, long enough for its text to be copied into the wstring.
        g_received.push_back({message, ui::AdoptPayload<CString>(wParam)->GetString(), lParam, nullptr});
        return 0;
    }
    if (message == tabbar::WM_USER_OPEN_LYRIC_SEARCH) {
        // Here the request itself is kept, so a test can read its fields until g_received is
        // cleared.
        g_received.push_back({message, L"", lParam, ui::AdoptPayload<LyricSearchRequest>(wParam)});
        return 0;
    }
    if (message == WM_USER_LYRIC_DOWNLOAD_FAILED) {
        g_received.push_back({message, L"", lParam, nullptr});
        return 0;
    }
    // Everything else gets the default handling, so g_received holds nothing but the three
    // messages above.
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Stands in for the rest of the program. A test sets the plain fields before posting a command;
// the vectors record what the manager's thread asked for. The tests read the vectors without the
// lock, so they do it after Finish or while the manager is known to be blocked in a wait.
struct Neighbours : testing_support::NullLyricNeighbours {
    HWND panel = nullptr;
    HWND tabBar = nullptr;
    bool hasSong = true;
    // The lyric reported for the current song. Empty makes a lookup count as the first attempt;
    // the marker "Second" makes it a later one, which changes what an empty reply leads to.
    CString associated;
    int starMtv = 0;
    CString reply;
    // Kept apart from reply, because an empty reply from a host that answered and no answer at all
    // must lead to different results.
    bool answered = true;
    std::mutex mutex;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> lookups;

    HWND GetSongSessionWnd() override { return panel; }
    HWND GetTabBarWnd() override { return tabBar; }
    bool GetCurrentSong(CString& lyric, CString& media) override {
        lyric = associated;
        media = L"";
        return hasSong;
    }
    int IsStarMtvPlaying() override { return starMtv; }
    CString PostLyricLookup(const CString& title, const CString& singer, const CString& fileName,
                            bool& hostAnswered) override {
        std::lock_guard<std::mutex> lock(mutex);
        lookups.push_back(std::wstring(title) + L"|" + singer.GetString() + L"|" + fileName.GetString());
        hostAnswered = answered;
        return reply;
    }
    void ShowMessageBox(HWND, const CString& text, const CString& caption) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Caption and text are joined with '|', the form FailedDownloadsLeaveNoFile compares
        // against.
        boxes.push_back(std::wstring(caption) + L"|" + text.GetString());
    }
};

// A plain script with one add call, so a successful parse gives exactly one line, with the text
// "ab". Tests encipher it before serving or writing it.
const std::string kScript = "karaoke.add('0:01', '0:02', 'ab', '1');\r\n";

}  // namespace

// Runs the real manager thread against doubles. Because the test thread creates the windows,
// whatever the manager posts to them waits in the test thread's queue until Pump runs; a test
// therefore posts, calls Finish, and only then checks.
class LyricMgrTest : public LyricFixture {
protected:
    void SetUp() override {
        // Switched before the manager's thread exists, so its waits are measured on the driven
        // clock from the start and a test can step through them by hand.
        sys::Clock::SetDriven(1700000000000);
        LyricFixture::SetUp();
        g_received.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = L"LyricRecorder";
        RegisterClass(&wc);
        // The loop fills the handles in place through pointers, one in the fixture and two in the
        // neighbours. A failed ASSERT here makes gtest skip the test body, while TearDown still
        // runs.
        for (HWND* window : {&m_owner, &m_neighbours.panel, &m_neighbours.tabBar}) {
            *window = CreateWindowEx(0, L"LyricRecorder", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
            ASSERT_NE(*window, nullptr);
        }
        // Installed after its window handles are set and before the thread starts, so the first
        // command already finds complete neighbours.
        LyricNeighbours::Install(&m_neighbours);
        ASSERT_NE(m_mgr->Create(THREAD_NO_WATCHDOG), 0);
    }
    void TearDown() override {
        // The manager stops first, so that no command calls the neighbours or posts to the windows
        // while they are being taken away.
        m_mgr->Stop();
        LyricNeighbours::Install(nullptr);
        for (HWND window : {m_owner, m_neighbours.panel, m_neighbours.tabBar}) DestroyWindow(window);
        Pump();
        // Cleared after the last pump, since pumping can still add entries. This also frees the
        // search requests held there, and the next test starts with none.
        g_received.clear();
        ui::DestroyThreadMessageQueue();
        LyricFixture::TearDown();
        // Goes back last, the reverse of SetUp, so everything that started on the driven clock
        // also ends on it.
        sys::Clock::SetReal();
    }

    // Waits until the commands posted so far have run, then delivers what they posted.
    void Finish() {
        // Acts as a barrier: the command is sent, not posted, and joins the tail of the queue, so
        // the call returns only after the commands ahead of it have run.
        ASSERT_EQ(m_mgr->SendCommand(99, 0, nullptr, CMD_FLAG_TAIL), 0);
        // Has to follow the barrier. Pumped earlier, the queue might not yet hold what the
        // commands were going to post.
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    int Count(UINT message) const {
        int n = 0;
        for (const Received& r : g_received) n += r.message == message ? 1 : 0;
        return n;
    }
    // Lists all regular files under the temporary folder except those directly in "bin", where the
    // fixture puts the key file. Leftover temporary downloads count too, so an empty result means
    // that nothing at all was left behind.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::recursive_directory_iterator(m_temp.path())) {
            if (entry.is_regular_file() && entry.path().parent_path().filename() != "bin")
                out.push_back(entry.path());
        }
        return out;
    }
    std::wstring Url(const std::string& path) const { return CString(m_service.Url(path)).GetString(); }
    // A library song's lyric to fetch and save under its name (command 0).
    int PostFetch(const std::wstring& url, const CString& name, int trackMode = 0) {
        SongPlayItem song;
        song.lyric = url.c_str();
        song.lyricName = name;
        song.trackMode = trackMode;
        // The result tells only whether the command was accepted: 0 when queued, -1 once the
        // manager has stopped. How the download went shows later, in the messages, boxes and
        // files.
        return m_mgr->PostSongCommand(LYRIC_CMD_LOAD_SONG_LYRIC, song, m_owner);
    }
    // A lyric file, with the media file to look one up with when it is not there (command 3).
    int PostLocal(const fs::path& lyric, const fs::path& media = {}) {
        SongPlayItem song;
        song.lyric = CString(lyric.c_str());
        // The default empty path gives an empty media string, which is how a test asks for a lyric
        // with no media file to look up.
        song.media = CString(media.c_str());
        return m_mgr->PostSongCommand(LYRIC_CMD_PROCESS_LOAD_LYRIC, song, m_owner);
    }

    FakeService m_service;
    Neighbours m_neighbours;
    HWND m_owner = nullptr;
};

TEST_F(LyricMgrTest, SongLyricDownloadedDecipheredAndParsed) {
    m_service.On("/lyrics/a.ksc", FakeService::Reply::Ok(Encipher(kScript)));
    ASSERT_EQ(PostFetch(Url("/lyrics/a.ksc"), L"Song A"), 0);
    Finish();
    const fs::path saved = LyricFolder() / "Song A.ksc";
    ASSERT_TRUE(fs::exists(saved));
    // The file on disk keeps the enciphered bytes as served; deciphering happens only on the way
    // to the parsed lines.
    EXPECT_EQ(testing_support::ReadFileBytes(saved), Encipher(kScript));
    ASSERT_EQ(m_mgr->GetLines().size(), 1u);
    EXPECT_EQ(std::wstring(m_mgr->GetLines()[0].text), L"ab");
    EXPECT_GT(m_mgr->GetLines()[0].width, 0);
    EXPECT_EQ(m_mgr->GetOwner(), m_owner);
    EXPECT_TRUE(m_neighbours.boxes.empty());

    // The next time the file is there: no request, the same lines.
    m_mgr->ClearLyric();
    ASSERT_EQ(PostFetch(Url("/lyrics/a.ksc"), L"Song A"), 0);
    Finish();
    // Still one request after two fetches, so the second set of lines came from the saved file.
    // ClearLyric before it rules out lines left from the first.
    EXPECT_EQ(m_service.RequestCount(), 1u);
    EXPECT_EQ(m_mgr->GetLines().size(), 1u);
}

// Only a local file's name is cut at its last '.': library songs by a singer whose name holds "本地" keep
// their whole names, so that two of them never share (and show) one lyric.
TEST_F(LyricMgrTest, OnlyALocalFilesNameLosesItsExtension) {
    // The marker word comes from the string table, so the names below contain exactly the text the
    // program uses.
    const std::wstring local = LoadResString(864).GetString();
    struct Case {
        const char* what;
        std::wstring name;
        int trackMode;
        std::wstring saved;
    };
    // Cut at the last '.', "Mr.Big_..." and "Mr.Cool_..." would both become "Mr" and share Mr.ksc.
    // Only the third case, with track mode 1, is cut: "Song.mp3_..." becomes "Song".
    const Case cases[] = {
        {"a library song", L"Mr.Big_" + local + L"\u6b4c\u624b(\u9ad8\u6e05)", 0,
         L"Mr.Big_" + local + L"\u6b4c\u624b(\u9ad8\u6e05).ksc"},
        {"another of the same singer", L"Mr.Cool_" + local + L"\u6b4c\u624b(\u9ad8\u6e05)", 2,
         L"Mr.Cool_" + local + L"\u6b4c\u624b(\u9ad8\u6e05).ksc"},
        {"a local file", L"Song.mp3_" + local, 1, L"Song.ksc"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "/lyrics/" + std::to_string(++n) + ".ksc";
        m_service.On(path, FakeService::Reply::Ok(Encipher(kScript)));
        ASSERT_EQ(PostFetch(Url(path), c.name.c_str(), c.trackMode), 0) << c.what;
        Finish();
        EXPECT_TRUE(fs::exists(LyricFolder() / text::WideToUtf8(c.saved))) << c.what;
    }
    // Guards against sharing from the other side: a song whose file name was already taken would
    // find that file and send no request, leaving the count below three.
    EXPECT_EQ(m_service.RequestCount(), 3u) << "each song fetched its own lyric";
}

// An unworded library song whose lyric already lies in the lyric download folder goes out without a name to
// save it under: the file is read where it lies, not reported as a download that failed. A file outside the
// folder is not read.
TEST_F(LyricMgrTest, ASavedLyricWithoutANameIsReadWhereItLies) {
    // A second temporary folder, so the refused file exists and has the same name and content as
    // the accepted one; only its place differs.
    testing_support::TempDir elsewhere;
    const struct {
        const char* name;
        fs::path file;
        bool read;
    } cases[] = {{"in the lyric folder", LyricFolder() / "Saved_Singer.ksc", true},
                 {"outside it", elsewhere / "Saved_Singer.ksc", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so messages and lines from the previous one must go before
        // the counts below mean anything.
        g_received.clear();
        m_mgr->ClearLyric();
        fs::create_directories(c.file.parent_path());
        testing_support::WriteFileBytes(c.file, Encipher(kScript));
        // A file path goes in where a download address normally stands, with an empty name to save
        // under.
        ASSERT_EQ(PostFetch(c.file.wstring(), L""), 0);
        Finish();
        EXPECT_EQ(Count(WM_USER_LYRIC_DOWNLOAD_FAILED), c.read ? 0 : 1);
        EXPECT_EQ(m_mgr->GetLines().size(), c.read ? 1u : 0u);
        EXPECT_TRUE(m_neighbours.boxes.empty());
    }
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(LyricMgrTest, FailedDownloadsLeaveNoFile) {
    m_service.On("/html.ksc", FakeService::Reply::Ok("<HTML><body>error</body></HTML>"));
    m_service.On("/empty.ksc", FakeService::Reply::Ok(""));
    m_service.On("/missing.ksc", FakeService::Reply::Status(404));
    const struct {
        const char* path;
        // Boxes expected. Only the HTML reply is shown to the user; the other failures are
        // reported by message alone.
        int boxes;
    } cases[] = {{"/html.ksc", 1}, {"/empty.ksc", 0}, {"/missing.ksc", 0}, {"ftp-not-fetched", 0}};
    for (const auto& c : cases) {
        g_received.clear();
        m_neighbours.boxes.clear();
        // The last case's text does not begin with '/', which selects the ftp address instead of
        // one on the local service.
        const std::wstring url = std::string(c.path).front() == '/' ? Url(c.path) : L"ftp://127.0.0.1/x.ksc";
        ASSERT_EQ(PostFetch(url, L"Name"), 0);
        Finish();
        EXPECT_EQ(Count(WM_USER_LYRIC_DOWNLOAD_FAILED), 1) << c.path;
        ASSERT_EQ(int(m_neighbours.boxes.size()), c.boxes) << c.path;
        if (c.boxes) {
            EXPECT_EQ(m_neighbours.boxes[0], std::wstring(LoadResString(865)) + L"|" +
                                                 LoadResString(866).GetString() + url + L",Name")
                << c.path;
        }
        // A leftover file would do lasting harm: a lyric that is already there is not fetched
        // again, so a bad reply would be taken for the song's lyric from then on.
        EXPECT_TRUE(Files().empty()) << c.path;
    }
    // Four cases but three requests: the ftp address fails without reaching the service.
    EXPECT_EQ(m_service.RequestCount(), 3u);
}

TEST_F(LyricMgrTest, ReplyHeldPastTheWaitTimesOut) {
    auto gate = m_service.MakeGate();
    m_service.On("/slow.ksc", FakeService::Reply::Ok(Encipher(kScript)).HoldUntil(gate));
    // A leftover from an earlier download under the temporary name. The check for no files at the
    // end therefore also shows that it was removed.
    testing_support::WriteFileBytes(LyricFolder() / "Slow.ksc.tmp", "stale");
    ASSERT_EQ(PostFetch(Url("/slow.ksc"), L"Slow"), 0);
    ASSERT_TRUE(gate->WaitForArrivals(1));
    // The request has arrived, but the clock may move only once the manager is blocked in its
    // wait. Advanced sooner, the time could pass before the wait begins and the limit would fall
    // later than expected.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 10000));
    sys::Clock::Advance(kLyricDownloadWaitMs - 1);
    // Waiting for the block again shows that the manager has looked at the new time and gone back
    // to waiting, so the missing box below is not just a matter of timing.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 10000));
    EXPECT_TRUE(m_neighbours.boxes.empty()) << "one millisecond before the limit";
    sys::Clock::Advance(1);
    Finish();
    // Opened only after the command has ended, so the reply cannot arrive in time and win; it also
    // lets the service finish the held request.
    gate->Open();
    ASSERT_EQ(m_neighbours.boxes.size(), 1u);
    EXPECT_NE(m_neighbours.boxes[0].find(LoadResString(863).GetString()), std::wstring::npos);
    EXPECT_EQ(Count(WM_USER_LYRIC_DOWNLOAD_FAILED), 1);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(m_mgr->GetLines().empty());
}

TEST_F(LyricMgrTest, SongLyricFileNames) {
    // Not a real enciphered lyric: this test looks only at where the bytes are saved, not at what
    // they parse to.
    m_service.On("/x/song.KSC", FakeService::Reply::Ok("cipher"));
    m_service.On("/x/noext", FakeService::Reply::Ok("cipher"));
    // Names are built as name_singer, quality text, then the address's extension in its own case,
    // or .rar if it has none. Quality 1 adds no text. Slashes and backslashes become their
    // full-width forms, control characters are dropped, and a singer of ".." becomes two
    // full-width dots.
    const struct {
        const wchar_t* name;
        const wchar_t* singer;
        int quality;
        const char* url;
        std::wstring file;
    } cases[] = {
        {L"A/B", L"C", 3, "/x/song.KSC",
         L"A\xFF0F"
         L"B_C(\x8BC4\x5206).KSC"},
        {L"N", L"S", 2, "/x/song.KSC", L"N_S(\x9AD8\x6E05).KSC"},
        {L"N", L"S", 6, "/x/song.KSC", L"N_S(\x8D85\x6E05).KSC"},
        {L"N", L"S", 1, "/x/noext", L"N_S.rar"},
        {L"../x", L"..", 1, "/x/song.KSC", L"..\xFF0Fx_\xFF0E\xFF0E.KSC"},
        {L"a\\b", L"\x01\x1Fz", 1, "/x/song.KSC",
         L"a\xFF3C"
         L"b_z.KSC"},
    };
    for (const auto& c : cases) {
        SongInfo song;
        song.name = c.name;
        song.singer = c.singer;
        song.quality = c.quality;
        song.lyric = Url(c.url);
        ASSERT_EQ(m_mgr->PostDownloadSongLyric(song, m_owner), 0);
        Finish();
        const fs::path expected = LyricFolder() / Utf8(c.file);
        EXPECT_TRUE(fs::exists(expected)) << Utf8(c.file);
        EXPECT_EQ(testing_support::ReadFileBytes(expected), "cipher") << Utf8(c.file);
    }
    // Had the '/' in "../x" been kept, that file would lie one folder up; each file must sit
    // directly in the lyric folder.
    for (const fs::path& file : Files()) EXPECT_EQ(file.parent_path(), LyricFolder()) << file;
    EXPECT_EQ(Files().size(), std::size(cases));
    // A file that is there already is not fetched again.
    const std::size_t requests = m_service.RequestCount();
    // The same name, singer and quality as the second case, so it leads to a file that exists by
    // now.
    SongInfo again;
    again.name = L"N";
    again.singer = L"S";
    again.quality = 2;
    again.lyric = Url("/x/song.KSC");
    ASSERT_EQ(m_mgr->PostDownloadSongLyric(again, m_owner), 0);
    Finish();
    EXPECT_EQ(m_service.RequestCount(), requests);
}

// A lookup host that does not answer opens the search saying so, not as a search that found nothing.
TEST_F(LyricMgrTest, AnUnansweredLookupOpensTheSearchAsTheServerOutOfReach) {
    m_neighbours.reply = L"";
    m_neighbours.answered = false;
    // Neither the lyric nor its folder is created; the missing file is what makes the manager turn
    // to the online lookup.
    const fs::path lyric = m_temp.path() / "songs" / "Song.lrc";
    const fs::path media = m_temp.path() / "songs" / "Artist_Title.mp3";
    ASSERT_EQ(PostLocal(lyric, media), 0);
    Finish();
    ASSERT_EQ(Count(tabbar::WM_USER_OPEN_LYRIC_SEARCH), 1);
    // Index 1, because the found-lyric message comes first, as the next test checks in full.
    const LyricSearchRequest& search = *g_received[1].search;
    // The reply is empty whether the host found nothing or never answered, so this flag alone
    // tells the two apart.
    EXPECT_TRUE(search.lookupFailed);
    EXPECT_EQ(std::wstring(search.reply), L"");
}

TEST_F(LyricMgrTest, LookupWithoutTagsOpensTheSearch) {
    // The reply does name an address, yet on a first attempt it is handed to the search window and
    // not fetched, as the request count of 0 below confirms.
    m_neighbours.reply = L"LrcPath=" + CString(Url("/never.lrc")) + L";";
    const fs::path lyric = m_temp.path() / "songs" / "Song.lrc";
    // The media file name without its quality text and what follows its last '_'.
    const fs::path media = m_temp.path() / "songs" / "Artist_Title(\xE9\xAB\x98\xE6\xB8\x85).mp3";
    ASSERT_EQ(PostLocal(lyric, media), 0);
    Finish();
    ASSERT_EQ(Count(WM_USER_LYRIC_FOUND), 1);
    ASSERT_EQ(Count(tabbar::WM_USER_OPEN_LYRIC_SEARCH), 1);
    // With lParam 0 the text is the marker "Second", not a lyric path. A lyric really found comes
    // with its path and lParam 1, as further down.
    EXPECT_EQ(g_received[0].text, L"Second");
    EXPECT_EQ(g_received[0].lParam, 0);
    const LyricSearchRequest& search = *g_received[1].search;
    // The media name loses its bracketed quality text, leaving "Artist_Title", and then "_Title",
    // leaving "Artist". With no tags to read, that also serves as the title and the singer stays
    // empty.
    EXPECT_EQ(std::wstring(search.fileName), L"Artist");
    EXPECT_EQ(std::wstring(search.title), L"Artist");
    EXPECT_EQ(std::wstring(search.singer), L"");
    EXPECT_EQ(std::wstring(search.reply), std::wstring(m_neighbours.reply));
    EXPECT_FALSE(search.lookupFailed);
    EXPECT_EQ(m_service.RequestCount(), 0u);

    // Not a first attempt: an empty reply stops quietly; a reply's lyric is downloaded and parsed.
    g_received.clear();
    // Plays the owner's part: the marker received above is now reported as the song's lyric, so
    // the next lookup is no longer the first.
    m_neighbours.associated = L"Second";
    m_neighbours.reply = L"";
    ASSERT_EQ(PostLocal(lyric, media), 0);
    Finish();
    EXPECT_TRUE(g_received.empty());

    m_service.On("/found.lrc", FakeService::Reply::Ok("[00:01]la\n[00:02]di\n"));
    // The leading blank and the ",alt;" after the address must both be left out of it; otherwise
    // /found.lrc would not be requested.
    m_neighbours.reply = L" LrcPath=" + CString(Url("/found.lrc")) + L",alt;";
    fs::create_directories(m_temp.path() / "songs");
    ASSERT_EQ(PostLocal(lyric, media), 0);
    Finish();
    ASSERT_EQ(Count(WM_USER_LYRIC_FOUND), 1);
    EXPECT_EQ(g_received[0].text, std::wstring(CString(lyric.c_str())));
    EXPECT_EQ(g_received[0].lParam, 1);
    // Saved at the path the song asked for, beside its media, not in the lyric download folder.
    EXPECT_EQ(testing_support::ReadFileBytes(lyric), "[00:01]la\n[00:02]di\n");
    EXPECT_EQ(m_mgr->GetLines().size(), 2u);
}

// A ',' in a song's name or in a local folder is part of the location: the lyric is fetched from its own
// address and saved under the whole name, and a local lyric file is read where it lies, with or without its
// media file beside it.
TEST_F(LyricMgrTest, LyricLocationsHoldingACommaAreTakenWhole) {
    m_service.On("/lyrics/hw.ksc", FakeService::Reply::Ok(Encipher(kScript)));
    ASSERT_EQ(PostFetch(Url("/lyrics/hw.ksc"), L"Hello, World_S"), 0);
    Finish();
    EXPECT_EQ(m_service.RequestCount(), 1u);
    EXPECT_TRUE(fs::exists(LyricFolder() / "Hello, World_S.ksc"));
    EXPECT_EQ(m_mgr->GetLines().size(), 1u);
    EXPECT_EQ(Count(WM_USER_LYRIC_DOWNLOAD_FAILED), 0);

    const fs::path folder = m_temp.path() / "Live, 1999";
    testing_support::WriteFileBytes(folder / "Hello, World.ksc", Encipher(kScript));
    // The content does not matter; the file only has to exist, to set the first case apart from
    // the lyric on its own.
    testing_support::WriteFileBytes(folder / "Hello, World.mp3", "media");
    const struct {
        const char* what;
        fs::path media;
    } cases[] = {{"a local song", folder / "Hello, World.mp3"}, {"the lyric alone", fs::path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_mgr->ClearLyric();
        ASSERT_EQ(PostLocal(folder / "Hello, World.ksc", c.media), 0);
        Finish();
        EXPECT_EQ(m_mgr->GetLines().size(), 1u);
        EXPECT_TRUE(m_neighbours.lookups.empty()) << "the file is there: no online lookup";
        EXPECT_TRUE(m_neighbours.boxes.empty());
    }
    // Still the one request from the download above: both local reads stayed off the network.
    EXPECT_EQ(m_service.RequestCount(), 1u);
}

TEST_F(LyricMgrTest, StarMtvSavesButLoadsNoLines) {
    m_neighbours.starMtv = 1;
    m_service.On("/star.ksc", FakeService::Reply::Ok(Encipher(kScript)));
    ASSERT_EQ(PostFetch(Url("/star.ksc"), L"Star"), 0);
    Finish();
    EXPECT_TRUE(fs::exists(LyricFolder() / "Star.ksc"));
    EXPECT_TRUE(m_mgr->GetLines().empty());
    // The same file present: still nothing loaded.
    ASSERT_EQ(PostLocal(LyricFolder() / "Star.ksc"), 0);
    Finish();
    EXPECT_TRUE(m_mgr->GetLines().empty());
    // The same file now gives its line, which proves that the star-MTV state, not a bad file, kept
    // the lines empty before.
    m_neighbours.starMtv = 0;
    ASSERT_EQ(PostLocal(LyricFolder() / "Star.ksc"), 0);
    Finish();
    EXPECT_EQ(m_mgr->GetLines().size(), 1u);
}

TEST_F(LyricMgrTest, AnRsLyricFileIsReadEncipheredOrAsPlainTextAndAnythingElseIsRefused) {
    // One line element holding two words, so each readable form below must give 1 line, not 2.
    const std::string xml =
        "<RsLyric Version=\"1.0\"><SongInfo><name va=\"t\"/></SongInfo><lyric><line>"
        "<word ly=\"\xE5\x94\xB1\" b=\"1.000\" e=\"1.500\"/><word ly=\"\xE6\xAD\x8C\" b=\"1.500\" "
        "e=\"2.000\"/></line></lyric></RsLyric>";
    const struct {
        const char* name;
        std::string bytes;
        std::size_t lines;  // 0: refused with the decipher error
    } cases[] = {
        {"enciphered", Encipher(xml), 1},
        {"plain text, readable whatever the key table", xml, 1},
        {"plain text after a byte-order mark", "\xEF\xBB\xBF" + xml, 1},
        {"plain text that is not RsLyric", "<html><body>no lyric</body></html>", 0},
        {"neither", std::string(64, 'x'), 0},
    };
    for (const auto& c : cases) {
        m_mgr->ClearLyric();
        m_neighbours.boxes.clear();
        // Each case overwrites the same file, so only the bytes differ; the .rar name stays the
        // same throughout.
        const fs::path file = m_temp.path() / "Song.rar";
        testing_support::WriteFileBytes(file, c.bytes);
        ASSERT_EQ(PostLocal(file), 0);
        Finish();
        EXPECT_EQ(m_mgr->GetLines().size(), c.lines) << c.name;
        if (c.lines == 0) {
            ASSERT_EQ(m_neighbours.boxes.size(), 1u) << c.name;
            // Searched for within the box, not compared whole, so the caption and any further text
            // are left open.
            EXPECT_NE(m_neighbours.boxes[0].find(LoadResString(867).GetString()), std::wstring::npos)
                << c.name;
        } else {
            EXPECT_TRUE(m_neighbours.boxes.empty()) << c.name;
        }
    }
}

TEST_F(LyricMgrTest, CommandsRefusedAfterStopFreeTheirPayloads) {
    // TearDown calls Stop again after this, so a second Stop has to be harmless.
    m_mgr->Stop();
    // The checks see only the -1. That a refused command's payload is also freed shows up only
    // when the test runs under a leak checker.
    EXPECT_EQ(PostFetch(L"http://x/y.ksc", L"n"), -1);
    EXPECT_EQ(PostLocal(m_temp.path() / "n.ksc", m_temp.path() / "n.mp3"), -1);
    EXPECT_EQ(m_mgr->PostDownloadSongLyric(SongInfo(), m_owner), -1);
}

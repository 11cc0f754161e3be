// The song session as one flow, as the program runs it: play pressed on the session's drive, the play task on
// the real worker's thread against recording player parts, its result and the player's statuses arriving at
// the session's own window, and the song's state told to the session's listeners. Each case is a table of the
// messages the session's window takes, in order, and of what its listeners hear (the song's track state as
// the task goes, then what the player's statuses and a stop mean). The song downloads the same way: a
// download's end at the session's window, its queue, and the badge that listens to the session.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/CInitModules.h"
#include "core/Logger.h"
#include "interfaces/IGradeModule.h"
#include "interfaces/IPlayerStatusListener.h"
#include "karaoke/AbsentSongSessionHost.h"
#include "karaoke/MediaSession.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongDownloadQueue.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongQueueListener.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongSessionLists.h"
#include "karaoke/SongSessionMessages.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/SongInfo.h"
#include "lyrics/SongPlayItem.h"
#include "online/SongDownloadMessages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/TestSupport.h"
#include "tests/karaoke/FakePlayerParts.h"
#include "tests/karaoke/MediaTestDoubles.h"
#include "tests/karaoke/QueueTestSupport.h"
#include "tests/karaoke/RecordingSongState.h"
#include "video/MediaRoute.h"

namespace {

namespace fs = std::filesystem;
using playback_test::FakePlayerParts;
using playback_test::RecordingSongState;

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << "{WM_USER+" << (m.message - WM_USER) << ", " << m.wParam << ", " << m.lParam << "}";
}

// What the session's window took, seen in front of its own procedure.
std::vector<Message> g_taken;
WNDPROC g_sessionProc = nullptr;

LRESULT TakenSpyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) g_taken.push_back({message, wParam, lParam});
    return ::CallWindowProc(g_sessionProc, hwnd, message, wParam, lParam);
}

// One song on the list shown, whose file is the test's.
class OneSongLists final : public ISongSessionLists {
public:
    explicit OneSongLists(CString file) : m_file(std::move(file)) { m_song.name = L"Song"; }
    int GetPlayMode() override { return SONG_MODE_LOOP; }
    int GetShownRowCount() override { return 1; }
    int GetCurrentRow() override { return m_row; }
    void SetCurrentRow(int row) override { m_row = row; }
    const SongInfo* GetCurrentSong() override { return m_row == 0 ? &m_song : nullptr; }
    const SongInfo* SelectRowSong(int row) override {
        m_row = row;
        return GetCurrentSong();
    }
    CString GetShownList() override { return L"Default"; }
    int CountPlaylistSongs(const CString&) override { return 1; }
    const SongInfo* SelectPlaylistSong(const CString&, int index) override { return SelectRowSong(index); }
    void MovePlayingMark(int, int) override {}
    bool PrepareSongForPlay(SongPlayItem& out) override {
        out.songFile = m_file;
        out.media = m_file;
        return true;
    }
    void CountPlay() override {}
    HWND GetLyricReplyWindow() override { return nullptr; }

private:
    CString m_file;
    SongInfo m_song;
    int m_row = -1;
};

// The boxes, written down; the rest as a session finds it alone.
class RecordingSessionHost final : public CAbsentSongSessionHost {
public:
    std::vector<std::string> boxes;

    int ShowMessage(bool, const CString& text, const CString&, UINT) override {
        boxes.push_back(text.ToUtf8());
        return 1;
    }
};

class SongSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_parts.Install();
        soundModuleManager.store(&m_manager);
        g_taken.clear();
        m_session.AddStateListener(&m_songState);
    }
    void TearDown() override {
        m_session.RemoveStateListener(&m_songState);
        m_session.Stop();
        soundModuleManager.store(nullptr);
    }

    // The session running over lists of one song; its window watched.
    void StartWith(const CString& file) {
        m_lists = std::make_unique<OneSongLists>(file);
        ASSERT_TRUE(m_session.Start(*m_lists));
        g_sessionProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
            m_session.GetWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TakenSpyProc)));
    }
    // Once a task sent behind them has run, the tasks posted before it have answered; then their answers
    // are delivered.
    void FinishTasks() {
        ASSERT_NE(m_session.Worker(), nullptr);
        ASSERT_EQ(m_session.Worker()->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL), 0);
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    FakePlayerParts m_parts;
    class NoParts final : public testing_support::NullSoundModuleManager {
    } m_manager;
    testing_support::TempDir m_temp;
    CSongPlayState m_state;
    RecordingSessionHost m_host;
    feed_test::NoMediaBar m_mediaHost;
    CMediaRoute m_route;
    CMediaSession m_media{m_state, m_mediaHost, m_route};
    CSongSession m_session{m_state, m_host, m_media};
    std::unique_ptr<OneSongLists> m_lists;
    RecordingSongState m_songState;
};

// Play pressed: the task's result and the player's statuses reach the session's window, which reopens the
// gate and tells its listeners; a missing file's result shows its box and the song stops; a player that will
// not open the file asks, from the worker's thread, for the song to stop. A song that plays then ends by
// itself (the play mode chooses the next) or by the user's stop.
TEST_F(SongSessionTest, PlayPressedTravelsThroughTheSessionsWindowToItsListeners) {
    using namespace karaoke;
    enum class Then { kNothing, kSongEnds, kStopPressed };
    struct Case {
        const char* name;
        bool fileExists;
        int openResult;
        Then then;
        std::vector<Message> taken;
        std::vector<std::string> told;
        size_t boxes;
    };
    const Message result{WM_USER_SONG_TASK_RESULT, 0, SONG_RESULT_PLAYING};
    const Message opening{WM_USER_PLAYER_STATUS, PLAYER_STATUS_OPENING, 0};
    const Message started{WM_USER_PLAYER_STATUS, PLAYER_STATUS_STARTED, 0};
    const Message ended{WM_USER_PLAYER_STATUS, PLAYER_STATUS_END, 0};
    const std::vector<std::string> playing{"play state 0 0", "opening", "length 200 0", "started"};
    const auto then = [&](std::vector<std::string> more) {
        std::vector<std::string> told = playing;
        told.insert(told.end(), more.begin(), more.end());
        return told;
    };
    const std::vector<Case> cases = {
        {"a playable song", true, PLAYER_OPEN_OK, Then::kNothing, {result, opening, started}, playing, 0},
        {"a playable song that ends",
         true,
         PLAYER_OPEN_OK,
         Then::kSongEnds,
         {result, opening, started, ended},
         then({"stopped, next"}),
         0},
        {"a playable song stopped",
         true,
         PLAYER_OPEN_OK,
         Then::kStopPressed,
         {result, opening, started},
         then({"stopped"}),
         0},
        {"a missing file",
         false,
         PLAYER_OPEN_OK,
         Then::kNothing,
         {{WM_USER_SONG_TASK_RESULT, 0, SONG_RESULT_MISSING}},
         {"play state 0 0"},
         1},
        {"a file the player refuses",
         true,
         PLAYER_OPEN_BAD_FILE,
         Then::kNothing,
         {{WM_USER_SONG_TASK_RESULT, 0, SONG_RESULT_BAD_FILE},
          {WM_USER_WORKER_STOP_SONG, kWorkerStopsSong, 0}},
         {"play state 0 0"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_temp.path() / "song.mp3";
        fs::remove(file);
        if (c.fileExists) testing_support::WriteFileBytes(file, "song");
        m_parts.openResult = c.openResult;
        m_songState.told.clear();
        m_host.boxes.clear();
        m_state.playerState = CSongPlayState::kStopped;
        StartWith(CString(file.c_str()));
        ASSERT_EQ(m_parts.statusListener.load() != nullptr, true) << "the session hears the song player";

        m_session.Playback().PlaySelectedSong();
        EXPECT_FALSE(m_state.songGate.load()) << "the task is on its way";
        FinishTasks();
        if (c.openResult == PLAYER_OPEN_OK && c.fileExists) {
            // The module's thread reports the opening and the start.
            m_parts.statusListener.load()->OnStatus(PLAYER_STATUS_OPENING, 0);
            m_parts.statusListener.load()->OnStatus(PLAYER_STATUS_STARTED, 0);
            Pump();
            // What the render panel makes of the start.
            m_state.playerState = CSongPlayState::kPlaying;
        }
        if (c.then == Then::kSongEnds) {
            m_parts.statusListener.load()->OnStatus(PLAYER_STATUS_END, 0);
            Pump();
        } else if (c.then == Then::kStopPressed) {
            m_session.StopSong();
        }

        EXPECT_EQ(g_taken, c.taken);
        EXPECT_EQ(m_songState.told, c.told);
        EXPECT_EQ(m_host.boxes.size(), c.boxes);
        EXPECT_TRUE(m_state.songGate.load()) << "the result reopened the gate";

        m_session.Stop();
        EXPECT_EQ(m_parts.statusListener.load(), nullptr) << "the listener is taken back";
        EXPECT_EQ(m_session.Worker(), nullptr);
        g_taken.clear();
    }
}

// Before the first song the session makes the grade view itself, with the creator of the grade-view module
// the sound start-up loaded, and starts the lyric manager's worker with it; a second call makes nothing
// more. The worker stops when the lists are taken back.
int g_gradeViewsMade = 0;

TEST_F(SongSessionTest, TheSessionMakesTheGradeViewAndRunsTheLyricWorker) {
    g_gradeViewsMade = 0;
    SoundModuleEntries entries;
    entries.createGradeView = []() -> IGradeView* {
        ++g_gradeViewsMade;
        return nullptr;
    };
    // Without a manager creator the start-up fails, but the module's entries stand until the release.
    EXPECT_EQ(CInitModules::Instance()->Init(entries), -1);
    StartWith(L"/nonexistent/song.mp3");
    ASSERT_FALSE(CLyricMgr::Exists() && CLyricMgr::Instance()->GetThreadHandle() != nullptr);

    m_session.LoadLyricStyle();
    m_session.LoadLyricStyle();
    EXPECT_EQ(g_gradeViewsMade, 1);
    EXPECT_TRUE(m_session.Feeds().IsGradeViewCreated());
    ASSERT_TRUE(CLyricMgr::Exists());
    EXPECT_NE(CLyricMgr::Instance()->GetThreadHandle(), nullptr) << "the lyric worker runs";

    m_session.Stop();
    EXPECT_FALSE(CLyricMgr::Exists()) << "the lyric worker went with the lists";
    CInitModules::Release();
}

// A listener that takes a subscription back from inside a call, another's or its own: the one that left is
// not told again, not even by the call under way. One subscribed twice hears each call once, and the
// subscriptions do not depend on the session's running.
TEST_F(SongSessionTest, AListenerMayLeaveFromInsideACall) {
    class Leaving final : public ISongStateListener {
    public:
        explicit Leaving(CSongSession& session) : m_session(session) {}
        ISongStateListener* leaver = nullptr;  // taken back on a pause
        int paused = 0;
        void OnSongPaused() override {
            ++paused;
            m_session.RemoveStateListener(leaver);
        }

    private:
        CSongSession& m_session;
    };
    const auto pause = [this] { m_session.Playback().OnPlayerStatus(PLAYER_STATUS_PAUSED); };
    Leaving first(m_session);
    RecordingSongState after;
    first.leaver = &after;
    m_session.RemoveStateListener(&m_songState);
    m_session.AddStateListener(&first);
    m_session.AddStateListener(&first);
    m_session.AddStateListener(&after);
    pause();
    pause();
    EXPECT_EQ(first.paused, 2) << "subscribed once";
    EXPECT_TRUE(after.told.empty()) << "it left before its turn";

    first.leaver = &first;
    m_session.AddStateListener(&after);
    pause();
    pause();
    EXPECT_EQ(first.paused, 3) << "it left on its own call";
    EXPECT_EQ(after.told, (std::vector<std::string>{"paused", "paused"}));

    StartWith(CString());
    m_session.Stop();
    pause();
    EXPECT_EQ(after.told.size(), 3u) << "still subscribed after the session's run";
    m_session.RemoveStateListener(&after);
}

// What the badge hears of the session's download queue.
class RecordingQueueListener final : public ISongQueueListener {
public:
    std::vector<std::string> heard;
    void OnPendingSongsReset() override { heard.emplace_back("reset"); }
    void OnPendingSongAdded() override { heard.emplace_back("added"); }
    void OnPendingSongRemoved() override { heard.emplace_back("removed"); }
    void OnPendingSongsCounted(int count) override { heard.push_back("counted " + std::to_string(count)); }
};

class SongSessionDownloadsTest : public queue_test::QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        g_taken.clear();
        m_session.AddQueueListener(&m_badge);
    }
    void TearDown() override {
        m_session.RemoveQueueListener(&m_badge);
        m_session.DetachDownloads();
        QueueFixture::TearDown();
    }
    // The queue attached over the fixture's store and rows; the session's window watched.
    CSongDownloadQueue& Attach() {
        CSongDownloadQueue& queue = m_session.AttachDownloads(m_store, &m_rows, nullptr);
        EXPECT_NE(m_session.GetWindow(), nullptr) << "the downloads have a window while the session is idle";
        g_sessionProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
            m_session.GetWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TakenSpyProc)));
        return queue;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    CSongPlayState m_state;
    RecordingSessionHost m_sessionHost;
    feed_test::NoMediaBar m_mediaHost;
    CMediaRoute m_route;
    CMediaSession m_media{m_state, m_mediaHost, m_route};
    CSongSession m_session{m_state, m_sessionHost, m_media};
    RecordingQueueListener m_badge;
};

// A download that ends without a thread posts its end to the session's window, whose queue marks the song
// and tells the badge; the window goes with the queue while no song lists are lent.
TEST_F(SongSessionDownloadsTest, ADownloadsEndTravelsThroughTheSessionsWindowToTheBadge) {
    struct Case {
        const char* name;
        const wchar_t* media;
        bool fileThere;
        int state;
        std::vector<Message> taken;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"a file already there",
         L"http://media.example/s/there.mkv",
         true,
         SONG_STATE_READY,
         {{WM_USER_SONG_DL_DONE, 0, 0}},
         {"removed"}},
        {"an address that is not fetched",
         L"file:///etc/passwd",
         false,
         SONG_STATE_FAILED,
         {{WM_USER_SONG_DL_FAILED, 0, 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSongDownloadQueue& queue = Attach();
        const int key = Add(queue_test::LibrarySong(L"Song", c.media));
        if (c.fileThere) testing_support::WriteFileBytes(FileOf(key), "whole song");
        m_badge.heard.clear();
        queue.Queue().StartDownload(key);
        EXPECT_EQ(StateOf(key), c.fileThere ? SONG_STATE_WAITING : SONG_STATE_DOWNLOADING)
            << "the end is posted, not handled inside the start";
        Pump();

        // The task's address is only a name in the message: compare the rest.
        ASSERT_EQ(g_taken.size(), c.taken.size());
        for (size_t i = 0; i < g_taken.size(); ++i) EXPECT_EQ(g_taken[i].message, c.taken[i].message);
        EXPECT_EQ(StateOf(key), c.state);
        EXPECT_EQ(m_badge.heard, c.heard);
        EXPECT_EQ(queue.Downloads().GetTaskCount(), 0);

        m_session.DetachDownloads();
        EXPECT_EQ(m_session.GetWindow(), nullptr) << "no window without the queue or the lists";
        m_store.RemoveSong(key);
        g_taken.clear();
    }
}

// The library's count reaches every listener, and one that left hears nothing more.
TEST_F(SongSessionDownloadsTest, TheQueueListenersHearTheCountWhileSubscribed) {
    CSongDownloadQueue& queue = Attach();
    RecordingQueueListener other;
    m_session.AddQueueListener(&other);
    m_session.AddQueueListener(&other);
    queue.CountPendingSongs(4);
    queue.RaisePendingBadge();
    m_session.RemoveQueueListener(&other);
    queue.ResetPendingBadge();
    EXPECT_EQ(m_badge.heard, (std::vector<std::string>{"counted 4", "added", "reset"}));
    EXPECT_EQ(other.heard, (std::vector<std::string>{"counted 4", "added"})) << "subscribed once";
}

// The song lists' calls for the downloads answer none and change nothing before a queue is attached, and
// reach the queue once one is.
TEST_F(SongSessionDownloadsTest, TheListsDownloadCallsWaitForTheQueue) {
    SongPlayItem item;
    EXPECT_EQ(m_session.CountPlaylistSongs(L"Mine"), 0);
    EXPECT_EQ(m_session.GetPlaylistSongKey(L"Mine", 0), std::nullopt);
    EXPECT_FALSE(m_session.PrepareSongForPlay(1, item));
    EXPECT_FALSE(m_session.LaunchDownload(1));
    EXPECT_EQ(m_session.GetDownloadStopEvent(), nullptr);
    EXPECT_TRUE(m_session.GetDownloadThreads().empty());
    m_session.CountPendingSongs(3);
    m_session.RaisePendingBadge();
    m_session.StartNextQueuedDownload();
    m_session.ResumePendingDownloads();
    EXPECT_TRUE(m_badge.heard.empty());

    CSongDownloadQueue& queue = Attach();
    EXPECT_EQ(m_session.GetDownloadStopEvent(), queue.GetStopEvent());
    m_session.CountPendingSongs(3);
    m_session.RaisePendingBadge();
    m_session.LowerPendingBadge();
    m_session.ResetPendingBadge();
    EXPECT_EQ(m_badge.heard, (std::vector<std::string>{"counted 3", "added", "removed", "reset"}));
}

// The session's host where no program is around: every kind of call is an Error line of its own, once, naming
// the role and the call, so that a panel made without its owner shows in the log what it did without.
TEST(AbsentSongSessionHostTest, EachKindOfCallIsLoggedOnce) {
    CLogger::Instance()->SetSinks(LOG_SINK_CONSOLE);
    RecordingSessionHost host;
    ISongSessionHost& role = host;
    testing::internal::CaptureStdout();
    for (int round = 0; round < 2; ++round) {
        role.RemoveAdEffect();
        role.OpenMicSetup();
        role.OpenDecoderPage();
        EXPECT_EQ(role.GetSoundTestGraph(), nullptr);
        role.SetSoundTestDrawing(true);
        role.SetSoundTestPlayButton();
        role.StartMixRecording();
        role.StopMixRecording();
        role.RunSoftMixTest();
        EXPECT_FALSE(role.LyricSearchExists());
        role.CloseLyricSearch();
        EXPECT_FALSE(role.DeskLyrics().Exists());
        EXPECT_FALSE(role.LyricToolbar().Exists());
        EXPECT_EQ(role.GetGradeViewUserOwner(), 0);
        role.SetFrameOverlays(nullptr, nullptr);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    CLogger::Release();
    for (const char* call : {"RemoveAdEffect", "OpenMicSetup", "OpenDecoderPage", "GetSoundTestGraph",
                             "SetSoundTestDrawing", "SetSoundTestPlayButton", "StartMixRecording",
                             "StopMixRecording", "RunSoftMixTest", "LyricSearchExists", "CloseLyricSearch",
                             "DeskLyrics", "LyricToolbar", "GetGradeViewUserOwner", "SetFrameOverlays"}) {
        const std::string line =
            std::string("ISongSessionHost::") + call + " asked while no ISongSessionHost";
        const auto first = log.find(line);
        EXPECT_NE(first, std::string::npos) << call << " is not logged:\n" << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << call << " is logged twice";
    }
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace

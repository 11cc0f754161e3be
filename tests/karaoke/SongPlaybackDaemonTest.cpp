// Song playback with the sound module stand-in on a private PulseAudio daemon (a null sink as the speakers)
// and two one-second clips made by the test: the panel's part posts the play task to the real worker, the
// module's song player reports opening, playing and the end, and the part turns them into the song's state
// its listeners are told; at the end the play mode starts the next row, which the worker opens in turn. The
// player's statuses and the worker's results are handed to the part on the test thread, in the order they
// came, as the panel's message queue would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "audio/CInitModules.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/SoundParts.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongPlayback.h"
#include "lyrics/SongInfo.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/NullSongPlaybackHost.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"
#include "tests/karaoke/RecordingSongState.h"

namespace {

using testing_support::PulseDaemon;

// A bound on every wait for the module, so that a fault fails the test instead of hanging it.
constexpr auto kWaitLimit = std::chrono::seconds(20);

// What reached the panel from other threads: a player status or a task result, in arrival order.
struct Event {
    bool result;
    int value;
};

class EventQueue final : public IPlayerStatusListener, public testing_support::NullPlaybackWorkerHost {
public:
    void OnStatus(int status, int) override { Push({false, status}); }
    void PostResult(HWND, int, int result) override { Push({true, result}); }

    // The next event; false when none came within the limit.
    [[nodiscard]] bool Next(Event& event) {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_for(lock, kWaitLimit, [this] { return !m_events.empty(); })) return false;
        event = m_events.front();
        m_events.pop_front();
        return true;
    }

private:
    void Push(Event event) {
        std::lock_guard lock(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Event> m_events;
};

// Two local songs; the song's state told and the worker's tasks.
class ClipHost final : public testing_support::NullSongPlaybackHost {
public:
    ClipHost(std::vector<SongInfo> songs, CPAvSoundMgr& worker)
        : m_songs(std::move(songs)), m_worker(worker) {}

    playback_test::RecordingSongState songState;
    std::vector<std::string> started;  // the files of the play tasks
    int currentRow = -1;

    int GetShownRowCount() override { return int(m_songs.size()); }
    int GetCurrentRow() override { return currentRow; }
    void SetCurrentRow(int row) override { currentRow = row; }
    const SongInfo* GetCurrentSong() override { return m_current; }
    const SongInfo* SelectRowSong(int row) override { return m_current = &m_songs.at(std::size_t(row)); }
    bool PrepareSongForPlay(SongPlayItem& out) override {
        out.media = m_current->media;
        out.songFile = m_current->media;
        out.trackMode = 1;
        out.tag = m_current->tag;
        return true;
    }
    ISongStateListener& SongState() override { return songState; }
    bool PostWorkerTask(int code, UINT_PTR param) override {
        if (code == SOUND_TASK_PLAY_SONG)
            started.push_back(reinterpret_cast<SongPlayRequest*>(param)->song.songFile.ToUtf8());
        return m_worker.PostCommand(code, param, nullptr, CMD_FLAG_TAIL) == 0;
    }

private:
    std::vector<SongInfo> m_songs;
    const SongInfo* m_current = nullptr;
    CPAvSoundMgr& m_worker;
};

class SongPlaybackDaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
        ASSERT_TRUE(m_daemon.Start()) << m_daemon.Failure();
        ASSERT_EQ(CInitModules::Instance()->Init(testing_support::LoadSoundModule()), 0);
        ASSERT_NE(partPlayerBase.load(), nullptr);
        ASSERT_NE(partPlayerAdv.load(), nullptr);
        partPlayerAdv.load()->SetSongStatusListener(&m_queue);
    }
    void TearDown() override {
        if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetSongStatusListener(nullptr);
        CInitModules::Release();
        m_daemon.Stop();
    }

    std::string Clip(const std::string& name, double tone) {
        testing_support::ClipSpec clip;
        clip.frames = 10;
        clip.fps = 10;
        clip.tone = tone;
        const std::string path = (m_temp / name).string();
        std::string error;
        EXPECT_TRUE(testing_support::WriteTestClip(path, clip, &error)) << error;
        return path;
    }

    PulseDaemon m_daemon;
    testing_support::TempDir m_temp;
    EventQueue m_queue;
};

TEST_F(SongPlaybackDaemonTest, StatusesDriveTheRenderPanelAndTheEndStartsTheNextRow) {
    std::vector<SongInfo> songs(2);
    songs[0].media = CString(Clip("first.mp4", 440));
    songs[1].media = CString(Clip("second.mp4", 880));
    for (SongInfo& song : songs) song.tag = L"#VexaMTV";
    CSongPlayState state;
    CPAvSoundMgr shared(state, m_queue);
    ASSERT_NE(shared.Create(THREAD_NO_WATCHDOG), 0);
    ClipHost host(songs, shared);
    CSongPlayback playback(state, host, host);

    // Runs the events of one song up to the given status and returns the statuses seen.
    const auto runUntil = [&](int last) {
        std::vector<int> statuses;
        Event event{};
        while (m_queue.Next(event)) {
            if (event.result) {
                playback.OnSongTaskResult(0, event.value);
                EXPECT_EQ(event.value, SONG_RESULT_PLAYING);
                continue;
            }
            statuses.push_back(event.value);
            playback.OnPlayerStatus(event.value);
            if (event.value == PLAYER_STATUS_STARTED) state.playerState = CSongPlayState::kPlaying;
            if (event.value == last) break;
        }
        return statuses;
    };

    playback.PlaySelectedSong();
    ASSERT_EQ(host.started, std::vector<std::string>{songs[0].media.ToUtf8()});
    const std::vector<int> first = runUntil(PLAYER_STATUS_STARTED);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), PLAYER_STATUS_OPENING);
    EXPECT_EQ(first.back(), PLAYER_STATUS_STARTED);
    const std::vector<std::string>& told = host.songState.told;
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0], "play state 0 1");
    EXPECT_EQ(told[1], "opening");
    EXPECT_EQ(told[2].rfind("length ", 0), 0u) << told[2];
    EXPECT_EQ(told[3], "started");
    EXPECT_GT(host.songState.length, 0.5) << "the clip's length reached the song's listeners";
    EXPECT_TRUE(playback.IsProgressTimerArmed());
    EXPECT_TRUE(state.songGate.load());

    // The clip ends: the song stopped for the next one, which the play mode chooses.
    host.songState.told.clear();
    (void)runUntil(PLAYER_STATUS_END);
    ASSERT_EQ(host.songState.told, std::vector<std::string>{"stopped, next"});
    state.playerState = CSongPlayState::kStopped;
    playback.PlaySelectedSong();
    EXPECT_EQ(host.currentRow, 1);
    ASSERT_EQ(host.started.size(), 2u);
    EXPECT_EQ(host.started[1], songs[1].media.ToUtf8());
    const std::vector<int> second = runUntil(PLAYER_STATUS_STARTED);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), PLAYER_STATUS_STARTED);
    partPlayerBase.load()->Stop();
    shared.Stop();
}

}  // namespace

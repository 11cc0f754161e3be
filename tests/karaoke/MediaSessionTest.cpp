// The media session's choice of the media file: the next row of the media-player source page's lists by each
// play mode (the material list loops back to row 1 behind its download item, my recordings to row 0), picked
// rows, rows without a file, the gate that holds a second video task back, the lists announced and let go,
// the list the media page shows, and the control bar's stop, pause, resume, seek and position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interfaces/SoundParts.h"
#include "karaoke/MediaSession.h"
#include "karaoke/MediaSessionHost.h"
#include "karaoke/SongPlayState.h"
#include "tests/karaoke/MediaTestDoubles.h"
#include "video/MediaRoute.h"

using feed_test::FakeMediaList;
using feed_test::RecordingPlayer;

namespace {

class RecordingHost final : public IMediaSessionHost {
public:
    int GetMediaBarState() override { return mediaState; }
    bool PostVideoTask(std::unique_ptr<CString> path) override {
        posted.push_back(path->ToUtf8());
        return queue;
    }
    void PostMediaStopped(WPARAM wParam) override { stopped.push_back(static_cast<int>(wParam)); }
    void SetMediaBarMute(bool) override {}

    int mediaState = MEDIA_STATE_STOPPED;
    bool queue = true;
    std::vector<std::string> posted;
    std::vector<int> stopped;
};

class MediaSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        soundModuleManager = &m_manager;
        partPlayerAdv = &m_player;
    }
    void TearDown() override {
        soundModuleManager = nullptr;
        partPlayerAdv = nullptr;
    }
    // The material list: its download item (no file) and three files; my recordings: three files.
    FakeMediaList& Announce(int which, int playing) {
        std::vector<std::wstring> rows =
            which == 0 ? std::vector<std::wstring>{L"", L"/m/a.mp4", L"/m/b.mp4", L"/m/c.mp4"}
                       : std::vector<std::wstring>{L"/r/a.avi", L"/r/b.avi", L"/r/c.avi"};
        auto list = std::make_unique<FakeMediaList>(std::move(rows));
        FakeMediaList& ref = *list;
        ref.playing = playing;
        m_media.OnMediaLists(which, std::move(list));
        return ref;
    }

    // The user plays a row of the list while the media stands still: the list becomes the active one and the
    // row is marked; the task's result opens the gate again.
    void PlayRow(FakeMediaList& list, int row) {
        m_host.mediaState = MEDIA_STATE_STOPPED;
        list.playing = row;
        m_media.OnMediaPlayRow(list.Control());
        TaskAnswered();
        m_host.posted.clear();
    }

    // The playback worker's answer to a video task opens the gate again.
    void TaskAnswered() { m_state.mediaGate.store(true); }

    feed_test::SoundManager m_manager;
    RecordingPlayer m_player;
    RecordingHost m_host;
    CSongPlayState m_state;
    CMediaRoute m_route;
    CMediaSession m_media{m_state, m_host, m_route};
};

TEST_F(MediaSessionTest, TheNextRowFollowsThePlayMode) {
    struct Case {
        const char* name;
        int list;
        int mode;
        int playing;
        int picked;  // -2 none
        int row;     // -1: nothing plays
    } cases[] = {
        {"loop, material list, after its last row", 0, MEDIA_MODE_LOOP, 3, -2, 1},
        {"loop, recordings, after the last row", 1, MEDIA_MODE_LOOP, 2, -2, 0},
        {"loop, the next row", 1, MEDIA_MODE_LOOP, 0, -2, 1},
        {"in turn, the next row", 0, MEDIA_MODE_INTURN, 1, -2, 2},
        {"in turn, after the last row", 0, MEDIA_MODE_INTURN, 3, -2, -1},
        {"repeat one", 1, MEDIA_MODE_REPEAT_ONE, 2, -2, 2},
        {"stop after the file", 1, MEDIA_MODE_STOP_AFTER, 1, -2, -1},
        {"a picked row wins over the mode", 1, MEDIA_MODE_STOP_AFTER, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskAnswered();  // the task of the case before has answered
        FakeMediaList& list = Announce(c.list, -1);
        PlayRow(list, c.playing);
        ASSERT_EQ(list.marked, (std::set<std::pair<int, int>>{{c.playing, 0}, {c.playing, 1}}));
        m_media.OnMediaPlayMode(c.mode);
        if (c.picked >= 0) {
            // While a file plays the pick only stops it; the next choice takes the pick.
            m_host.mediaState = MEDIA_STATE_PLAYING;
            list.playing = c.picked;
            m_media.OnMediaPlayRow(list.Control());
            list.playing = c.playing;
            m_host.mediaState = MEDIA_STATE_STOPPED;
        }
        m_host.posted.clear();
        m_media.PlayNextVideo();
        if (c.row < 0) {
            EXPECT_TRUE(m_host.posted.empty());
            EXPECT_TRUE(list.marked.empty()) << "the old row keeps no playing mark";
            EXPECT_TRUE(m_state.mediaGate.load());
            continue;
        }
        const std::string expected = CString(list.GetItemPath(c.row)).ToUtf8();
        EXPECT_EQ(m_host.posted, std::vector<std::string>{expected});
        EXPECT_FALSE(m_state.mediaGate.load()) << "the video task holds the gate";
        EXPECT_EQ(list.playing, c.row);
        EXPECT_EQ(list.marked, (std::set<std::pair<int, int>>{{c.row, 0}, {c.row, 1}}));
        EXPECT_TRUE(list.chosen.count(c.row));
        EXPECT_EQ(m_media.GetActiveList(), c.list);
    }
}

TEST_F(MediaSessionTest, RandomModeStaysInsideTheListAndAnEmptyListPlaysNothing) {
    FakeMediaList& list = Announce(1, -1);
    PlayRow(list, 0);
    m_media.OnMediaPlayMode(MEDIA_MODE_RANDOM);
    m_player.calls.clear();
    for (int i = 0; i < 20; ++i) {
        CString path;
        ASSERT_TRUE(m_media.PickNextVideo(path));
        EXPECT_GE(m_media.GetVideoRow(), 0);
        EXPECT_LT(m_media.GetVideoRow(), list.GetItemCount());
    }
    m_media.OnMediaLists(1, std::make_unique<FakeMediaList>(std::vector<std::wstring>{}));
    CString path;
    EXPECT_FALSE(m_media.PickNextVideo(path));
    EXPECT_EQ(m_media.GetVideoRow(), -1);
    // Nothing to play stops the media: the bar hears it unless it already stands still.
    m_host.mediaState = MEDIA_STATE_PLAYING;
    m_media.PlayNextVideo();
    EXPECT_TRUE(m_host.posted.empty());
    EXPECT_EQ(m_host.stopped, std::vector<int>{0});
    EXPECT_EQ(m_player.calls, std::vector<std::string>{"StopMedia"});
}

TEST_F(MediaSessionTest, OneVideoTaskAtATime) {
    FakeMediaList& list = Announce(1, -1);
    list.playing = 0;
    m_media.OnMediaPlayRow(list.Control());
    m_media.PlayNextVideo();
    EXPECT_EQ(m_host.posted.size(), 1u) << "the second waits for the first task's result";
    TaskAnswered();
    m_media.PlayNextVideo();
    EXPECT_EQ(m_host.posted, (std::vector<std::string>{"/r/a.avi", "/r/b.avi"}));
    TaskAnswered();
    // A task the worker did not take leaves the gate open.
    m_host.queue = false;
    m_media.PlayNextVideo();
    EXPECT_TRUE(m_state.mediaGate.load());
    // Without the sound module's parts nothing is posted.
    partPlayerAdv = nullptr;
    m_media.PlayNextVideo();
    EXPECT_EQ(m_host.posted.size(), 3u);
}

TEST_F(MediaSessionTest, PlayRowMessages) {
    FakeMediaList& material = Announce(0, 0);
    FakeMediaList& recordings = Announce(1, -1);
    // The material list's download item has no file: nothing happens.
    m_media.OnMediaPlayRow(material.Control());
    EXPECT_TRUE(m_host.posted.empty());
    EXPECT_EQ(m_media.GetPickedRow(), -2);
    // A list the module never announced is not read.
    FakeMediaList stranger({L"/x.mp4"});
    stranger.playing = 0;
    m_media.OnMediaPlayRow(stranger.Control());
    m_media.OnMediaPlayRow(nullptr);
    EXPECT_TRUE(m_host.posted.empty());
    // Stopped: the row plays at once.
    recordings.playing = 2;
    m_media.OnMediaPlayRow(recordings.Control());
    EXPECT_EQ(m_host.posted, std::vector<std::string>{"/r/c.avi"});
    EXPECT_EQ(m_media.GetActiveList(), 1);
    // Playing: the file stops and the bar starts the picked row.
    TaskAnswered();
    m_host.mediaState = MEDIA_STATE_PLAYING;
    material.playing = 2;
    m_media.OnMediaPlayRow(material.Control());
    EXPECT_EQ(m_host.posted.size(), 1u);
    EXPECT_EQ(m_host.stopped, std::vector<int>{2});
    EXPECT_EQ(m_media.GetPickedRow(), 2);
    EXPECT_EQ(m_media.GetActiveList(), 0);
}

TEST_F(MediaSessionTest, MissingDroppedAndShownLists) {
    FakeMediaList& material = Announce(0, -1);
    m_media.OnMediaLists(1, nullptr);
    EXPECT_EQ(m_media.GetList(1), nullptr);
    // The list the media page shows counts for the bar's play button.
    EXPECT_EQ(m_media.GetCurrentListCount(), material.GetItemCount());
    m_media.ShowList(1);
    EXPECT_EQ(m_media.GetCurrentListCount(), 0);
    m_media.ShowList(0);
    // The panel's lists go with it: nothing is picked from them after.
    m_media.DropLists();
    EXPECT_EQ(m_media.GetList(0), nullptr);
    EXPECT_EQ(m_media.GetCurrentListCount(), 0);
    CString path;
    EXPECT_FALSE(m_media.PickNextVideo(path));
}

TEST_F(MediaSessionTest, ControlBarOperations) {
    m_media.OnMediaPlayMode(MEDIA_MODE_REPEAT_ONE);
    m_media.OnMediaPlayMode(MEDIA_MODE_LOOP);
    m_media.SeekMedia(75);
    m_media.SeekMedia(-3);
    m_media.PauseMedia();
    m_player.playResult = 1;
    m_host.mediaState = MEDIA_STATE_PAUSED;
    m_media.ResumeMedia();
    EXPECT_EQ(m_player.calls,
              (std::vector<std::string>{"SetLoopOne(1)", "SetLoopOne(0)", "SeekMedia(75)", "SeekMedia(0)",
                                        "PauseMedia", "PlayMedia", "StopMedia"}))
        << "a resume that fails stops the media";
    EXPECT_EQ(m_host.stopped, std::vector<int>{0});
    m_player.calls.clear();
    m_state.userStop = true;
    m_media.PlayOrStopVideo();
    EXPECT_EQ(m_player.calls, std::vector<std::string>{"StopMedia"});
    EXPECT_EQ(m_host.stopped, (std::vector<int>{0, 2}));
    EXPECT_FALSE(m_state.userStop.load());

    m_player.position = 3725.9;
    EXPECT_EQ(m_media.GetMediaPosition(), 3725.9);
    EXPECT_EQ(m_media.FormatMediaPosition(0), CString(L"01:02:05"));
    partPlayerAdv = nullptr;
    EXPECT_EQ(m_media.FormatMediaPosition(0), CString(L"00:00"));
    EXPECT_EQ(m_media.GetMediaPosition(), 0.0);
}

}  // namespace

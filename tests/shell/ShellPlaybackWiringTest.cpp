// The playback wiring around the right-hand panel, against the real windows made headless: the render panel's
// player buttons and media calls reach the panel's song and media parts (seen by recording sound-module
// parts), the panel's lyric and grade painters are the frame passes' while the panel lives and never after,
// the video and report tasks reach the song session's worker, the desktop lyrics are drawn through the
// shell's view of them, and the panel's media playback uses the frame neighbours' one media route.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/CInitModules.h"
#include "audio/CVCCommWnd.h"
#include "audio/ClientAudioFeed.h"
#include "audioui/SoftWaveMixTestDlg.h"
#include "audioui/SoundTestNeighbours.h"
#include "core/LiveWindow.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "interfaces/IGradeModule.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/MediaSession.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongSessionMessages.h"
#include "lyrics/LyricFileName.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/SearchLrcDlg.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Thread.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightMenuDlgMessages.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/VideoSourceSelection.h"
#include "shell/AdNotify.h"
#include "shell/FrameLoop.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "skin/MessageBoxEx.h"
#include "skin/SkinListCtrlEx.h"
#include "tests/common/FakeService.h"
#include "tests/common/MarkingGradeView.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/NullSoundParts.h"
#include "tests/karaoke/FakePlayerParts.h"
#include "tests/karaoke/MediaTestDoubles.h"
#include "tests/shell/MainWindowFixture.h"
#include "video/FrameNeighbours.h"
#include "video/SourceAgentCenter.h"
#include "video/VideoFrame.h"

namespace {

using shelltest::Pump;
using testing_support::MarkingGradeView;

constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 4;
constexpr BYTE kUnpainted = 0x10;

// A bottom-up 24-bit frame of the small size, every byte kUnpainted.
VideoFrameRef MakeFrame() {
    auto* frame = new VideoFrame(true);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = kFrameWidth;
    info.bmiHeader.biHeight = kFrameHeight;
    info.bmiHeader.biBitCount = 24;
    frame->SetHeader(info);
    const DWORD bytes = kFrameWidth * kFrameHeight * 3;
    BYTE* data = new BYTE[bytes];
    std::memset(data, kUnpainted, bytes);
    frame->SetData(data).SetDataSize(bytes);
    return VideoFrameRef(frame);
}

// The song-task results posted to the song session's window, written down and kept from it.
struct TaskResult {
    WPARAM task;
    LPARAM result;
    bool operator==(const TaskResult&) const = default;
};
std::vector<TaskResult> g_results;

// The worker's stop requests the song session is posted (WM_USER_WORKER_STOP_SONG's wParam), seen in front
// of the session window's own procedure.
std::vector<WPARAM> g_stops;
WNDPROC g_sessionProc = nullptr;

LRESULT SessionSpyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == karaoke::WM_USER_SONG_TASK_RESULT) {
        g_results.push_back(TaskResult{wParam, lParam});
        return 0;
    }
    if (message == karaoke::WM_USER_WORKER_STOP_SONG) g_stops.push_back(wParam);
    return ::CallWindowProc(g_sessionProc, hwnd, message, wParam, lParam);
}

// The source kinds a client program's window on the channel was told.
std::vector<LPARAM> g_sourceKinds;

HWND MakeChannelClient() {
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == VCCOMMWND_MSG_SOURCE_KIND) {
            g_sourceKinds.push_back(lParam);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = L"PlaybackWiringClient";
    RegisterClass(&wc);
    return CreateWindowEx(0, L"PlaybackWiringClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                          nullptr);
}

class WiringNeighbours : public CShellProgramNeighbours {
public:
    bool ShowGuide(HWND, const RECT&) override { return false; }
    bool RunHidden(const CString&) override { return false; }
};

class ShellPlaybackWiringTest : public shelltest::MainWindowFixture {
protected:
    ShellPlaybackWiringTest() : MainWindowFixture(m_neighbours) {}
    void SetUpMore() override {
        CRightMenuDlg::ForgetEffectTabPressed();
        g_results.clear();
    }
    void TearDownMore() override {
        gradeView.store(nullptr);
        soundModuleManager.store(nullptr);
        partSoftMixOutput.store(nullptr);
        playback_test::FakePlayerParts::Uninstall();
    }

    CRenderDlg& Render() { return *CRenderDlg::Instance(); }
    CRightDlg& Panel() { return *CRightDlg::Instance(); }
    // A sound module manager that starts nothing, for the tests that start songs without the grade module.
    class NullManager final : public testing_support::NullSoundModuleManager {
    } m_nullManager;
    CSkinListCtrlEx& SongRows() { return *static_cast<CSkinListCtrlEx*>(Panel().GetDlgItem(IDC_SONG_LIST)); }
    // The music folder beside the program, where a test writes its song files.
    std::filesystem::path MusicFolder() { return m_app.bin().parent_path() / "music"; }
    // Adds a song file of the music folder to my songs and lets the list show it; the rows the list then has.
    int AddSongFile(const char* file) {
        Panel().AddToMySongs(CString((MusicFolder() / file).c_str()), 1);
        Panel().SongLists().RequestRefresh();
        Pump();
        return SongRows().GetItemCount();
    }
    // Starts the listed song of row with its play picture, as a user does, and lets both workers run what
    // the start asked of them.
    void StartListedSong(int row) {
        // Far enough from the last click not to make a double-click of it.
        Advance(1000);
        CRect cell;
        ASSERT_TRUE(SongRows().GetCellRect(row, SONG_COLUMN_PLAY, LVIR_BOUNDS, &cell));
        CPoint at = cell.CenterPoint();
        SongRows().ClientToScreen(&at);
        ui::headless::MouseMove(at.x, at.y);
        ui::headless::Click();
        Pump();
        ASSERT_NE(Panel().SongSession().Worker(), nullptr);
        EXPECT_EQ(
            Panel().SongSession().Worker()->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL),
            0);
        constexpr int kNoSuchLyricCommand = 99;
        ASSERT_TRUE(CLyricMgr::Exists());
        EXPECT_EQ(CLyricMgr::Instance()->SendCommand(kNoSuchLyricCommand, 0, nullptr, CMD_FLAG_TAIL), 0);
        Pump();
    }
    // The render panel's song state as its messages set it: playing or paused.
    void SetRenderState(UINT message) {
        Render().SendMessage(message, message == WM_USER_SONG_STARTED ? 1 : 0, 0);
        Pump();
    }

    WiringNeighbours m_neighbours;
    playback_test::FakePlayerParts m_player;
    // Outlives the windows, which the fixture closes after the test.
    // The sound module's mix output as far as the client channel needs it to start: its format.
    testing_support::FixedFormatMixOutput m_mixOutput{48000, 2, 8192};
};

// ---- The render panel's neighbours reach the panel's song and media parts ------------------------------

TEST_F(ShellPlaybackWiringTest, TheRenderPanelsPlayerButtonsReachThePanelsSongPart) {
    Open();
    ASSERT_TRUE(PanelHosts().rightPanel.RightPanelExists());
    m_player.Install(true, false);
    struct Case {
        const char* name;
        UINT state;  // the message that puts the render panel into its state first
        int button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"play while playing pauses the player", WM_USER_SONG_STARTED, ID_BT_PLAY, {"Pause"}},
        {"play while paused resumes it", WM_USER_SONG_PAUSED, ID_BT_PLAY, {"Play"}},
        {"next while playing restarts the song", WM_USER_SONG_STARTED, ID_BT_NEXT, {"Stop"}},
        {"previous while paused restarts the song", WM_USER_SONG_PAUSED, ID_BT_LAST, {"Stop"}},
        {"stop while playing stops the player", WM_USER_SONG_STARTED, ID_BT_STOP, {"Stop", "SetSongIdle 1"}},
    };
    for (const Case& c : cases) {
        SetRenderState(c.state);
        m_player.ClearCalls();
        Render().SendMessage(WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        EXPECT_EQ(m_player.Calls(), c.calls) << c.name;
        Pump();
    }
}

// The song session's drive tells the render panel the song's state through the panel's subscription: the
// player's opening and start as the session's window hands them to the drive, and the stop the panel's
// neighbours ask for, show on the panel once its own queue has run.
TEST_F(ShellPlaybackWiringTest, TheSessionsSongStateReachesTheRenderPanel) {
    Open();
    ASSERT_TRUE(PanelHosts().rightPanel.RightPanelExists());
    m_player.Install(true, false);
    CSongSession& session = m_neighbours.SongSession();
    const struct {
        const char* name;
        std::function<void()> tell;
        int state;
    } steps[] = {
        {"opening", [&] { session.Playback().OnPlayerStatus(PLAYER_STATUS_OPENING); }, CRenderDlg::kOpening},
        {"started", [&] { session.Playback().OnPlayerStatus(PLAYER_STATUS_STARTED); }, CRenderDlg::kPlaying},
        {"stopped", [&] { PanelHosts().songControl.StopSong(); }, CRenderDlg::kStopped},
    };
    for (const auto& s : steps) {
        s.tell();
        Pump();
        EXPECT_EQ(Render().GetPlayState(), s.state) << s.name;
    }
}

// A login stops the song on the panel and forgets the user's own stop, so the next song may follow; before
// the panel lends the session its lists there is no song to stop and the user's stop stays.
TEST_F(ShellPlaybackWiringTest, ALoginsStopForgetsTheUsersStop) {
    m_neighbours.SongPlayState().userStop.store(true);
    m_neighbours.StopSong();
    EXPECT_TRUE(m_neighbours.SongPlayState().userStop.load()) << "no session running";
    m_neighbours.SongPlayState().userStop.store(false);

    Open();
    m_player.Install(true, false);
    SetRenderState(WM_USER_SONG_STARTED);
    Panel().PlayState().userStop.store(true);
    m_player.ClearCalls();
    m_neighbours.StopSong();
    EXPECT_EQ(m_player.Calls(), (std::vector<std::string>{"Stop", "SetSongIdle 1"}));
    EXPECT_FALSE(Panel().PlayState().userStop.load());
    Pump();
}

// The render panel's song slider and mute button, the right-hand panel's song player and its worker share the
// one play state the shell built: a song started after the slider's release plays at the slider's volume,
// and silent while the song is muted.
TEST_F(ShellPlaybackWiringTest, ASongStartsAtTheVolumeTheRenderPanelsSliderAndMuteLeft) {
    Open();
    m_player.Install(true, false);
    soundModuleManager.store(&m_nullManager);
    CSongPlayState& song = m_neighbours.SongPlayState();
    ASSERT_EQ(&Render().SongState(), &song);
    ASSERT_EQ(&Panel().PlayState(), &song);

    CSkinSlider* wave = Render().GetWaveSlider();
    ASSERT_NE(wave, nullptr);
    wave->SetPos(30);
    NMHDR release{wave->m_hWnd, IDC_WAVE_VOLUME, NM_RELEASEDCAPTURE};
    Render().SendMessage(WM_NOTIFY, IDC_WAVE_VOLUME, reinterpret_cast<LPARAM>(&release));
    EXPECT_FLOAT_EQ(song.songVolume.load(), 0.3f);

    testing_support::WriteFileBytes(MusicFolder() / "Quiet.mp3", "media");
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    ASSERT_EQ(AddSongFile("Quiet.mp3"), 1);
    m_player.ClearCalls();
    StartListedSong(0);
    EXPECT_EQ(m_player.CallsOf("SetVolume"), std::vector<std::string>{"SetVolume 0.3"});

    Render().SetButtonState(ID_BT_WAVE, 1);
    Render().SendMessage(WM_COMMAND, ID_BT_WAVE, 0);
    EXPECT_TRUE(song.songMute.load());
    SetRenderState(WM_USER_SONG_STOPPED);
    m_player.ClearCalls();
    StartListedSong(0);
    EXPECT_EQ(m_player.CallsOf("SetVolume"), std::vector<std::string>{"SetVolume 0"}) << "muted";
}

// The media calls go to the media session, which does not go with the panel.
TEST_F(ShellPlaybackWiringTest, TheSongCallsReachThePanelWhileItLivesTheMediaCallsTheMediaSessionAlways) {
    Open();
    m_player.Install(true, false);
    m_player.position = 83.6;
    feed_test::RecordingPlayer media;
    media.position = 61.5;
    const CRenderPanelHosts& n = PanelHosts();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> songCalls;
        std::vector<std::string> mediaCalls;
    };
    const std::vector<Case> cases = {
        {"resume the song", [&] { n.songControl.ResumeSong(); }, {"Play"}, {}},
        {"seek the song", [&] { n.songControl.SeekSong(42); }, {"Seek 42"}, {}},
        {"a seek before the start goes to the start", [&] { n.songControl.SeekSong(-5); }, {"Seek 0"}, {}},
        {"resume the media", [&] { n.media.ResumeMedia(); }, {}, {"PlayMedia"}},
        {"pause the media", [&] { n.media.PauseMedia(); }, {}, {"PauseMedia"}},
        {"seek the media", [&] { n.media.SeekMedia(75); }, {}, {"SeekMedia(75)"}},
        {"a media seek before the start goes to the start",
         [&] { n.media.SeekMedia(-3); },
         {},
         {"SeekMedia(0)"}},
    };
    const auto run = [&](bool panelLives) {
        for (const Case& c : cases) {
            m_player.ClearCalls();
            media.calls.clear();
            partPlayerAdv.store(&media);
            c.call();
            partPlayerAdv.store(nullptr);
            EXPECT_EQ(m_player.Calls(), panelLives ? c.songCalls : std::vector<std::string>{}) << c.name;
            EXPECT_EQ(media.calls, c.mediaCalls) << c.name;
        }
    };
    run(true);
    partPlayerAdv.store(&media);
    EXPECT_EQ(n.songControl.GetSongPosition(), 83);
    EXPECT_EQ(n.songControl.FormatSongPosition(83), CString(L"01:23"));
    EXPECT_DOUBLE_EQ(n.media.GetMediaPosition(), 61.5);
    EXPECT_EQ(n.media.FormatMediaPosition(61), CString(L"01:01"));
    EXPECT_EQ(n.media.GetCurrentListCount(), 0) << "no media list was announced";
    partPlayerAdv.store(nullptr);

    m_neighbours.DestroyTabBar();
    ASSERT_FALSE(n.rightPanel.RightPanelExists());
    run(false);
    EXPECT_EQ(n.songControl.GetSongPosition(), 0);
    EXPECT_EQ(n.media.GetMediaPosition(), 0) << "no advanced player";
    EXPECT_FALSE(n.songControl.IsSongDownloading());
    // Without the panel the lengths are still written as the panel writes them.
    EXPECT_EQ(n.songControl.FormatSongPosition(3725), CString(L"01:02:05"));
    EXPECT_EQ(n.media.FormatMediaPosition(0), CString(L"00:00"));
}

// ---- The frame passes' painters
// ----------------------------------------------------------------------------

// While a song plays, the frame passes hand each frame to the panel's lyric painter; once the panel is gone
// they paint nothing and never reach into it (the address sanitizer would see a use after free).
TEST_F(ShellPlaybackWiringTest, TheFramePassesPaintThePanelsOverlaysWhileItLivesAndNothingAfter) {
    Open();
    CFrameLoop* loop = m_neighbours.FrameLoop();
    ASSERT_NE(loop, nullptr);
    m_player.Install(true, false);
    m_player.position = 11.0;
    MarkingGradeView view;
    gradeView.store(&view);
    // The song's lyric, whose first line has begun at 11 s.
    const auto lrc = m_app.bin().parent_path() / "song.lrc";
    testing_support::WriteFileBytes(lrc, "[00:10.00]First line\n[00:14.00]Second line\n");
    CLyricMgr& lyrics = *CLyricMgr::Instance();
    lyrics.ParseLrcFile(CString(lrc.c_str()));
    HDC dc = CreateCompatibleDC(nullptr);
    lyrics.MeasureWords(dc);
    DeleteDC(dc);
    SetRenderState(WM_USER_SONG_STARTED);

    VideoFrameRef frame = MakeFrame();
    FrameNeighbours::Passes().TextAndOverlays(frame);
    EXPECT_EQ(frame->GetData()[0], 0xFF) << "the song's lyric overlay was painted";
    EXPECT_EQ(frame->GetData()[1], kUnpainted);

    m_neighbours.DestroyTabBar();
    ASSERT_FALSE(CRightDlg::Exists());
    VideoFrameRef after = MakeFrame();
    FrameNeighbours::Passes().TextAndOverlays(after);
    EXPECT_EQ(after->GetData()[0], kUnpainted) << "nothing is painted once the panel is gone";
    gradeView.store(nullptr);
}

// ---- The panel's tasks reach its playback worker
// ------------------------------------------------------------

TEST_F(ShellPlaybackWiringTest, TheVideoAndReportTasksReachTheSessionsWorker) {
    Open();
    feed_test::RecordingPlayer media;
    partPlayerAdv.store(&media);
    CSongSession& songSession = m_neighbours.SongSession();
    CPAvSoundMgr* worker = songSession.Worker();
    ASSERT_NE(worker, nullptr);
    const HWND session = songSession.GetWindow();
    ASSERT_NE(session, nullptr);
    g_stops.clear();
    g_sessionProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(session, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SessionSpyProc)));

    Panel().PlayState().rankQueryPending = true;
    EXPECT_TRUE(songSession.PostWorkerTask(SOUND_TASK_REPORT_PLAY_COUNT, std::make_unique<CString>(L"a=1")));
    EXPECT_TRUE(songSession.PostWorkerTask(SOUND_TASK_QUERY_SCORE_RANK, std::make_unique<CString>(L"b=2")));
    const CString missing(L"/nonexistent/clip.mp4");
    EXPECT_TRUE(songSession.PostWorkerTask(SOUND_TASK_PLAY_VIDEO, std::make_unique<CString>(missing)));
    // The worker runs its tasks in order: once a task sent behind them has run, they all have.
    EXPECT_EQ(worker->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL), 0);
    EXPECT_FALSE(Panel().PlayState().rankQueryPending.load()) << "the ranking query ran";
    Pump();
    EXPECT_NE(
        std::find(g_results.begin(), g_results.end(), TaskResult{SOUND_TASK_PLAY_VIDEO, SONG_RESULT_MISSING}),
        g_results.end())
        << "the video task answered the session";

    // A video the player will not play: the worker asks the song session, on the UI thread, to stop the
    // media.
    const auto clip = m_app.bin().parent_path() / "clip.mp4";
    testing_support::WriteFileBytes(clip, "not a video");
    media.playResult = 1;
    EXPECT_TRUE(
        songSession.PostWorkerTask(SOUND_TASK_PLAY_VIDEO, std::make_unique<CString>(CString(clip.c_str()))));
    EXPECT_EQ(worker->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL), 0);
    Pump();
    (void)::SetWindowLongPtr(session, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_sessionProc));
    EXPECT_EQ(g_stops, (std::vector<WPARAM>{1})) << "the media, not the song, is stopped";

    // Without the panel the session's worker is gone: no task is taken, and the texts are freed (the leak
    // check would see them).
    m_neighbours.DestroyTabBar();
    EXPECT_FALSE(songSession.PostWorkerTask(SOUND_TASK_QUERY_SCORE_RANK, std::make_unique<CString>(L"d")));
    EXPECT_FALSE(songSession.PostWorkerTask(SOUND_TASK_PLAY_VIDEO, std::make_unique<CString>(missing)));
    partPlayerAdv.store(nullptr);
}

// The worker's channel switch, on its own thread, applies the media file's channel only while the render
// panel's media bar shows it playing.
TEST_F(ShellPlaybackWiringTest, TheWorkersChannelSwitchSeesTheMediaBarsState) {
    Open();
    m_player.Install(true, false);
    CPAvSoundMgr* worker = Panel().SongSession().Worker();
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(CMediaControlDlg::Exists());
    EXPECT_EQ(worker->SendCommand(SOUND_TASK_SWITCH_TRACK, 2, nullptr, CMD_FLAG_TAIL), 0);
    EXPECT_TRUE(m_player.CallsOf("SetMedia").empty()) << "no media file plays";

    CMediaControlDlg::Instance()->OnStatus(PLAYER_STATUS_STARTED, 0);
    Pump();
    ASSERT_EQ(CMediaControlDlg::Instance()->GetState(), MEDIA_STATE_PLAYING);
    m_player.ClearCalls();
    EXPECT_EQ(worker->SendCommand(SOUND_TASK_SWITCH_TRACK, 2, nullptr, CMD_FLAG_TAIL), 0);
    EXPECT_EQ(m_player.CallsOf("SetMedia"), std::vector<std::string>{"SetMediaRightChannel"});
}

// A local file of my songs plays as a local MTV item, its two tracks the two channels of the one file: the
// render panel's voice menu then switches the song's own channels. With no such song nothing reaches them.
TEST_F(ShellPlaybackWiringTest, TheVoiceMenuSwitchesTheChannelsOfALocalSong) {
    Open();
    m_player.Install(true, false);
    soundModuleManager.store(&m_nullManager);
    CPAvSoundMgr* worker = Panel().SongSession().Worker();
    ASSERT_NE(worker, nullptr);
    const auto chooseRight = [&] {
        m_player.ClearCalls();
        Render().SendMessage(WM_COMMAND, ID_VOICE_RIGHT, 0);
        Pump();
        // The worker runs its tasks in order: once one sent behind the switch has run, the switch has.
        constexpr int kNoSuchTask = 99;
        EXPECT_EQ(worker->SendCommand(kNoSuchTask, 0, nullptr, CMD_FLAG_TAIL), 0);
        std::vector<std::string> channels;
        for (const char* kind : {"SetStereo", "SetLeftChannel", "SetRightChannel"})
            for (const std::string& call : m_player.CallsOf(kind)) channels.push_back(call);
        return channels;
    };
    EXPECT_TRUE(chooseRight().empty()) << "no song plays";

    const auto folder = MusicFolder();
    testing_support::WriteFileBytes(folder / "Duet.mp3", "media");
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    ASSERT_EQ(AddSongFile("Duet.mp3"), 1);
    StartListedSong(0);
    ASSERT_EQ(m_player.CallsOf("Open ").size(), 1u) << "the song started";
    EXPECT_EQ(chooseRight(), std::vector<std::string>{"SetRightChannel"});
}

// ---- The desktop lyrics through the shell's view ---------------------------------------------------------

TEST_F(ShellPlaybackWiringTest, TheFeedsDrawTheDesktopLyricsOnlyWhileTheirWindowLives) {
    Open();
    CShellSongSessionHost host;
    IDeskLyricsView& view = host.DeskLyrics();
    EXPECT_FALSE(view.Exists());
    view.SetSongInfo(L"Before", L"Nobody", L"line", 1.0f);
    EXPECT_FALSE(CDesktopLyrics::Exists()) << "no call makes the window";

    PanelHosts().lyricWindows.CreateDesktopLyrics();
    ASSERT_TRUE(view.Exists());
    view.SetSongInfo(L"Title", L"Singer", L"First line", 5.0f);
    EXPECT_EQ(CDesktopLyrics::Instance()->Title(), L"Title");
    EXPECT_EQ(CDesktopLyrics::Instance()->Singer(), L"Singer");
    EXPECT_EQ(view.IsDoubleLine(), CDesktopLyrics::Instance()->IsDoubleLine() != 0);
    view.ResetSongInfo();
    EXPECT_EQ(CDesktopLyrics::Instance()->Title(), L"");

    PanelHosts().lyricWindows.DestroyDesktopLyrics();
    EXPECT_FALSE(view.Exists());
    view.SetSongInfo(L"After", L"Nobody", L"line", 1.0f);
    view.ShowSlogan();
    EXPECT_FALSE(CDesktopLyrics::Exists());
}

// ---- One media route
// ---------------------------------------------------------------------------------------

// The background videos the effect pages play and the media file the panel plays go through one route, which
// stores the media file's pictures in the media source's slot while that slot lives.
TEST_F(ShellPlaybackWiringTest, ThePanelsMediaPlaybackUsesTheFrameNeighboursRouteAndItsSlot) {
    Open();
    CMediaRoute& route = FrameNeighbours::MediaRoute();
    EXPECT_EQ(&Panel().Media().Route(), &route);
    EXPECT_EQ(static_cast<IFrameMedia*>(&route), &FrameNeighbours::Media());
    EXPECT_EQ(route.GetMediaSink(), nullptr) << "no media slot before the media page";

    Panel().SendMessage(WM_COMMAND, SOURCE_CMD_MEDIA, 0);
    Pump();
    ASSERT_NE(Panel().Sources().GetMediaAgent(), nullptr);
    EXPECT_EQ(route.GetMediaSink(), Panel().Sources().GetMediaAgent());

    m_neighbours.DestroyTabBar();
    EXPECT_EQ(route.GetMediaSink(), nullptr) << "the slot went with the panel's sources";
}

// ---- The grade view's creator
// --------------------------------------------------------------------------------

// The user's way to a song's lyric: my songs shown, a local song with a lyric of its name beside it added,
// its row's play picture clicked. The song goes to the player and its first line, once begun, is painted
// into the video, and the grade module has started for its score; nothing else (the media page, a lyric
// loaded by hand) has to come first.
TEST_F(ShellPlaybackWiringTest, ASongPlayedFromMySongsShowsTheLyricBesideIt) {
    Open();
    m_player.Install(true, false);
    class GradeStarts final : public testing_support::NullSoundModuleManager {
    public:
        int InitGradeModule(IAvGradeListener*, const char* moduleFolder) override {
            ++starts;
            folder = moduleFolder;
            return 0;
        }
        int starts = 0;
        std::string folder;
    } manager;
    soundModuleManager.store(&manager);
    MarkingGradeView view;
    // Whatever way the test ends, the process-wide pointers never outlive what they point at.
    struct Forget {
        ~Forget() {
            gradeView.store(nullptr);
            soundModuleManager.store(nullptr);
        }
    } forget;
    const auto folder = MusicFolder();
    testing_support::WriteFileBytes(folder / "Ballad.mp3", "media");
    testing_support::WriteFileBytes(folder / "Ballad.lrc", "[00:10.00]First line\n[00:14.00]Second line\n");

    ASSERT_TRUE(CRightMenuDlg::Exists());
    // The tab bar shows with the main window, which a first run keeps hidden behind its guide here: it is
    // shown as the user has it when choosing a song from it.
    CRightMenuDlg::Instance()->ShowWindow(SW_SHOWNA);
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    EXPECT_EQ(manager.starts, 1) << "the grade module starts with the song list";
    EXPECT_EQ(manager.folder, m_app.bin().string() + "/")
        << "the scoring part starts from the program's folder";
    gradeView.store(&view);
    Panel().AddToMySongs(CString((folder / "Ballad.mp3").c_str()), 1);
    Panel().SongLists().RequestRefresh();
    Pump();
    auto& songs = *static_cast<CSkinListCtrlEx*>(Panel().GetDlgItem(IDC_SONG_LIST));
    ASSERT_EQ(songs.GetItemCount(), 1);
    ASSERT_TRUE(IsWindowVisible(songs.m_hWnd));

    CRect cell;
    ASSERT_TRUE(songs.GetCellRect(0, SONG_COLUMN_PLAY, LVIR_BOUNDS, &cell));
    CPoint at = cell.CenterPoint();
    songs.ClientToScreen(&at);
    ui::headless::MouseMove(at.x, at.y);
    ui::headless::Click();
    Pump();
    // Both workers run their commands in order: once one sent behind the song's has run, the song's has.
    ASSERT_NE(Panel().SongSession().Worker(), nullptr);
    EXPECT_EQ(Panel().SongSession().Worker()->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL),
              0);
    const std::vector<std::string> opens = m_player.CallsOf("Open ");
    ASSERT_EQ(opens.size(), 1u) << "the row's play picture started the song";
    EXPECT_NE(opens[0].find("Ballad.mp3"), std::string::npos) << opens[0];
    ASSERT_TRUE(CLyricMgr::Exists()) << "the lyric worker runs once my songs showed";
    constexpr int kNoSuchLyricCommand = 99;
    EXPECT_EQ(CLyricMgr::Instance()->SendCommand(kNoSuchLyricCommand, 0, nullptr, CMD_FLAG_TAIL), 0);
    Pump();

    m_player.position = 11.0;
    SetRenderState(WM_USER_SONG_STARTED);
    VideoFrameRef frame = MakeFrame();
    FrameNeighbours::Passes().TextAndOverlays(frame);
    EXPECT_EQ(frame->GetData()[0], 0xFF) << "the lyric's first line was painted";
}

// A scoring part with nothing to give but its start.
class NoPitchGradePart final : public testing_support::NullGradePart {};

// The grade-view owner value of the downloaded notice settings decides which score a scored song reports
// at its end: 1 the grade view's own score, anything else (and before any notice settings came) the scoring
// part's total over ten. The score reaches the statistics host in the panel's ranking query.
TEST_F(ShellPlaybackWiringTest, TheNoticeSettingsGradeViewOwnerChoosesTheReportedScore) {
    testing_support::FakeService service;
    service.On("/ScoreBFB.aspx", testing_support::FakeService::Reply::Ok("37%&12.5"));
    ASSERT_TRUE(WritePrivateProfileString(L"Service", L"KaraokeStatistics", CString(service.Url("").c_str()),
                                          UserSettings::GetExecutableIniPath()));
    profile::FlushCache();
    Open();
    m_player.Install(true, false);
    NoPitchGradePart grade;
    soundModuleManager.store(&m_nullManager);
    partGrade.store(&grade);
    MarkingGradeView view;
    view.ownScore = 77;
    struct Forget {
        ~Forget() {
            gradeView.store(nullptr);
            partGrade.store(nullptr);
            gradeViewOwner.store(0);
        }
    } forget;
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    gradeView.store(&view);
    SetRenderState(WM_USER_SONG_STARTED);

    // A two-row scored song whose last row has been sung.
    static const char16_t text[] = u"la";
    const GradeWord words[] = {{1000, 2000, text, 2}, {3000, 4000, text, 2}};
    const GradeRow rows[] = {{1000, 2000, &words[0], 1, nullptr, 0}, {3000, 4000, &words[1], 1, nullptr, 0}};
    const SongGradeData pitch{60, 50, 1000, 4000, 0, rows, 2};
    CSongPlayState& state = Panel().PlayState();
    state.scoringSong = true;
    state.pitchData = const_cast<SongGradeData*>(&pitch);
    CSongFeeds& feeds = Panel().SongSession().Feeds();
    std::vector<std::uint8_t> frame(480 * 360 * 3);
    for (const auto& [time, row] : {std::pair{2100u, 1}, std::pair{4100u, 2}}) {
        LineGradeRecord line{};
        line.time = time;
        line.row = row;
        line.scoredRow = row - 1;
        line.rowScore = 80.0f;
        feeds.OnLineGrade(&line);
        (void)feeds.DrawGradePicture(frame.data(), 480, 360);
    }

    const auto notices = m_app.bin().parent_path() / "notices.ini";
    NoticeRunState runState;
    const struct {
        const char* name;
        const char* settings;  // the notice settings applied first; null for none
        const char* score;
    } cases[] = {
        {"no notice settings yet", nullptr, "Score=85"},
        {"owner 1: the grade view's score", "[Settings]\nMiniOnOff=0\nVexaGradeViewUserOwner=1\n",
         "Score=77"},
        {"owner 0: the total over ten", "[Settings]\nMiniOnOff=0\nVexaGradeViewUserOwner=0\n", "Score=85"},
    };
    for (const auto& c : cases) {
        if (c.settings != nullptr) {
            testing_support::WriteFileBytes(notices, c.settings);
            profile::FlushCache();
            ApplyAdNotify(CVexaDlg::Instance()->m_hWnd, CString(notices.c_str()),
                          CString((m_app.root().string() + "/").c_str()), runState, 1'700'000'000);
            Pump();
        }
        const auto queries = [&] {
            std::vector<std::string> bodies;
            for (const auto& request : service.Requests())
                if (request.path == "/ScoreBFB.aspx") bodies.push_back(request.body);
            return bodies;
        };
        const std::size_t asked = queries().size();
        const SongGradeRecord song{850.0f, 90, 80, 70, 60, 2};
        feeds.OnSongGrade(&song);
        (void)feeds.DrawGradePicture(frame.data(), 480, 360);
        // The worker runs its tasks in order: once a task sent behind the query has run, the query has.
        ASSERT_EQ(
            Panel().SongSession().Worker()->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL),
            0);
        const std::vector<std::string> bodies = queries();
        ASSERT_EQ(bodies.size(), asked + 1) << c.name << ": one ranking query";
        EXPECT_NE(bodies.back().find(c.score), std::string::npos) << c.name << ": " << bodies.back();
    }
    state.pitchData = nullptr;
    SetRenderState(WM_USER_SONG_PAUSED);
}

// A local song with no lyric anywhere: its start asks the configured lookup host for the song's lyric, and
// when the host has none (or none is configured) the lyric search opens for the song on the first start only;
// the song is marked, so that a later start asks again but leaves the user alone.
class LyricLookupWiringTest : public ShellPlaybackWiringTest {
protected:
    void StartSongWithoutLyricTwice(bool configured) {
        testing_support::FakeService service;
        service.On("/getLrcPath.aspx", testing_support::FakeService::Reply::Ok("LrcPath="));
        ASSERT_TRUE(WritePrivateProfileString(L"Service", L"PartnerKtv",
                                              configured ? CString(service.Url("").c_str()) : CString(L""),
                                              UserSettings::GetExecutableIniPath()));
        profile::FlushCache();
        Open();
        m_player.Install(true, false);
        const auto folder = MusicFolder();
        testing_support::WriteFileBytes(folder / "Plain.mp3", "media");
        CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
        Pump();
        ASSERT_EQ(AddSongFile("Plain.mp3"), 1);
        StartListedSong(0);
        CSearchLrcDlg* search = LiveWindow<CSearchLrcDlg>();
        ASSERT_NE(search, nullptr) << "the lyric search opened";
        EXPECT_TRUE(::IsWindowVisible(search->m_hWnd));
        EXPECT_EQ(::GetParent(search->m_hWnd), CRightMenuDlg::Instance()->m_hWnd);
        // The search tells what the lookup was: the host's empty answer, or plainly that no service is
        // configured (never that the song has no lyric, when nobody was asked).
        const auto shown = [&](int id) {
            return (::GetWindowLong(::GetDlgItem(search->m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
        };
        CString status;
        search->GetDlgItemText(lyricsearchid::kStatus, status);
        if (configured) {
            EXPECT_TRUE(shown(lyricsearchid::kNothingFound));
            EXPECT_FALSE(shown(lyricsearchid::kStatus));
        } else {
            EXPECT_FALSE(shown(lyricsearchid::kNothingFound)) << "no search was made";
            EXPECT_TRUE(shown(lyricsearchid::kStatus));
            EXPECT_EQ(status, CString(L"尚未配置在线服务，无法搜索歌词。"));
        }
        const SongInfo* song = Panel().SongLists().Store().GetCurrentSong();
        ASSERT_NE(song, nullptr);
        EXPECT_EQ(song->localPath, L"Second") << "marked: the next start does not open the search again";
        if (configured) {
            ASSERT_EQ(service.RequestCount(), 1u) << "the song was looked up";
            const auto asked = service.Requests()[0];
            EXPECT_EQ(asked.method, "POST");
            EXPECT_NE(asked.body.find("SongName=Plain"), std::string::npos) << asked.body;
            EXPECT_NE(asked.body.find("FileName=Plain"), std::string::npos) << asked.body;
        }

        // The user closes the search; the song started again is looked up again, and nothing opens.
        CRightMenuDlg::Instance()->SendMessage(tabbar::WM_USER_CLOSE_LYRIC_SEARCH, 0, 0);
        Pump();
        ASSERT_EQ(LiveWindow<CSearchLrcDlg>(), nullptr);
        StartListedSong(0);
        EXPECT_EQ(LiveWindow<CSearchLrcDlg>(), nullptr) << "the search opens on the first start only";
        if (configured) {
            EXPECT_EQ(service.RequestCount(), 2u);
        }
    }
};

TEST_F(LyricLookupWiringTest, ALocalSongWithoutALyricOpensTheSearchOnceWhenTheHostKnowsNone) {
    StartSongWithoutLyricTwice(true);
}

TEST_F(LyricLookupWiringTest, ALocalSongWithoutALyricOpensTheSearchOnceWhenNoHostIsConfigured) {
    StartSongWithoutLyricTwice(false);
}

// A local song without a lyric file whose tags name it: the lookup host is asked with the tags' title and
// singer, the lyric it names is downloaded beside the song, kept as the song's lyric and shown over the
// video; the search stays closed.
TEST_F(LyricLookupWiringTest, ALocalSongsTagsFindItsLyricOnTheHostAndItIsShown) {
    testing_support::FakeService service;
    service.On("/lrc/Sunshine.lrc",
               testing_support::FakeService::Reply::Ok("[00:10.00]First line\n[00:14.00]Second line\n"));
    service.On("/getLrcPath.aspx",
               testing_support::FakeService::Reply::Ok("LrcPath=" + service.Url("/lrc/Sunshine.lrc") + ";"));
    ASSERT_TRUE(WritePrivateProfileString(L"Service", L"PartnerKtv", CString(service.Url("").c_str()),
                                          UserSettings::GetExecutableIniPath()));
    profile::FlushCache();
    const auto lyrics = m_app.root() / "lyrics";
    std::filesystem::create_directories(lyrics);
    UserSettings::Instance()->SetDownloadLyricPath(CString(lyrics.c_str()));
    Open();
    m_player.Install(true, false);
    MarkingGradeView view;
    soundModuleManager.store(&m_nullManager);
    struct Forget {
        ~Forget() { gradeView.store(nullptr); }
    } forget;

    // An ID3v1 tag at the file's end: "TAG", the title and the singer in 30 bytes each, the rest blank.
    std::string tag = "TAG";
    for (std::string field : {std::string("Sunshine"), std::string("Lin")}) {
        field.resize(30, '\0');
        tag += field;
    }
    tag.resize(128, '\0');
    const std::string media(256, '\0');
    const auto folder = MusicFolder();
    testing_support::WriteFileBytes(folder / "track01.mp3", media + tag);
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    gradeView.store(&view);
    ASSERT_EQ(AddSongFile("track01.mp3"), 1);
    StartListedSong(0);

    EXPECT_EQ(LiveWindow<CSearchLrcDlg>(), nullptr) << "the host knew the lyric";
    ASSERT_EQ(service.RequestCount(), 2u) << "the lookup and the lyric's download";
    const std::string asked = service.Requests()[0].body;
    EXPECT_NE(asked.find("SongName=Sunshine&SingName=Lin&FileName=track01"), std::string::npos) << asked;
    const auto saved = lyrics / "track01.lrc";
    ASSERT_TRUE(std::filesystem::exists(saved)) << "saved in the lyric folder";
    const SongInfo* song = Panel().SongLists().Store().GetCurrentSong();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(std::filesystem::path(song->lyric.ToUtf8()), saved) << "kept as the song's lyric";

    m_player.position = 11.0;
    SetRenderState(WM_USER_SONG_STARTED);
    VideoFrameRef frame = MakeFrame();
    FrameNeighbours::Passes().TextAndOverlays(frame);
    EXPECT_EQ(frame->GetData()[0], 0xFF) << "the downloaded lyric's first line was painted";
}

// ---- The lyric worker's star-MTV flag and message boxes ------------------------------------------------

// The program's message boxes answered at once; what each showed, and where.
class LyricWorkerWiringTest : public ShellPlaybackWiringTest {
protected:
    struct Box {
        std::string text;
        std::string caption;
        DWORD thread = 0;
        CPoint centre;
    };
    void SetUpMore() override {
        ShellPlaybackWiringTest::SetUpMore();
        CMessageBoxEx::SetAutoAnswer([this](CMessageBoxEx& box) {
            CString caption;
            box.GetWindowText(caption);
            CRect rect;
            box.GetWindowRect(&rect);
            m_boxes.push_back(
                Box{box.GetText().ToUtf8(), caption.ToUtf8(), GetCurrentThreadId(), rect.CenterPoint()});
            box.PressButton(IDOK);
        });
    }
    void TearDownMore() override {
        CMessageBoxEx::SetAutoAnswer(nullptr);
        ShellPlaybackWiringTest::TearDownMore();
    }
    // Lists a downloaded library song of my songs, its media file and its lyric file in place; the lyric
    // holds bytes that no key deciphers.
    void ListDownloadedSong(const CString& name, const CString& tag, int quality) {
        SongInfo song = MakeBlankSong();
        song.name = name;
        song.singer = L"Singer";
        song.media = L"http://127.0.0.1:9/" + name + L".mp3";
        song.lyric = L"http://127.0.0.1:9/" + name + L".ksc";
        song.flag = SONG_TRACKS_DEFAULT;
        song.tag = tag;
        song.state = SONG_STATE_READY;
        song.quality = quality;
        song.list = Panel().SongLists().Store().GetCurrentPlaylist();
        const CString media = MakeSongFileName(UserSettings::Instance()->GetDownloadSongPath(), song.name,
                                               song.singer, song.quality, L"mp3");
        testing_support::WriteFileBytes(std::filesystem::path(media.ToUtf8()), "media");
        testing_support::WriteFileBytes(std::filesystem::path(MakeSongLyricFilePath(song).ToUtf8()),
                                        "not a lyric of any kind, and not enciphered either");
        // A scoring song is scored against its pitch file, which lies beside its lyric.
        if (tag == kSongTagScoring) {
            const CString pitch = MakeSongFileName(UserSettings::Instance()->GetDownloadLyricPath(),
                                                   song.name, song.singer, song.quality, L"dat");
            testing_support::WriteFileBytes(std::filesystem::path(pitch.ToUtf8()), "pitch");
        }
        (void)Panel().SongLists().Store().AddSong(std::make_unique<SongInfo>(song));
    }

    std::vector<Box> m_boxes;
};

// A library song whose saved lyric cannot be deciphered: the lyric worker tells it in the program's message
// box, shown on the UI thread over the panel's top-level window. A scoring song's lyric is not the worker's
// to decipher: while one plays the shell answers the star-MTV flag, and no box comes; the next song that is
// not one clears the flag.
TEST_F(LyricWorkerWiringTest, AnUnreadableLyricIsToldInTheProgramsBoxExceptForAScoringSong) {
    UserSettings::Instance()->SetDownloadSongPath(CString((m_app.root() / "songs").c_str()));
    UserSettings::Instance()->SetDownloadLyricPath(CString((m_app.root() / "lyrics").c_str()));
    Open();
    m_player.Install(true, false);
    soundModuleManager.store(&m_nullManager);
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    struct Case {
        const char* name;
        const wchar_t* song;
        const wchar_t* tag;
        int quality;
        bool starMtv;
    };
    const Case cases[] = {
        {"a scoring song", L"Duet", kSongTagScoring, SONG_QUALITY_SCORING, true},
        {"a library song", L"Ballad", kSongTagLibrary, 1, false},
    };
    for (const Case& c : cases) ListDownloadedSong(c.song, c.tag, c.quality);
    Panel().SongLists().RequestRefresh();
    Pump();
    ASSERT_EQ(SongRows().GetItemCount(), 2);

    for (int row = 0; row < 2; ++row) {
        const Case& c = cases[row];
        m_boxes.clear();
        m_player.ClearCalls();
        StartListedSong(row);
        const std::vector<std::string> opens = m_player.CallsOf("Open ");
        ASSERT_EQ(opens.size(), 1u) << c.name;
        EXPECT_NE(opens[0].find(CString(c.song).ToUtf8()), std::string::npos) << c.name << ": " << opens[0];
        EXPECT_EQ(LyricNeighbours::Get().IsStarMtvPlaying(), c.starMtv ? 1 : 0) << c.name;
        if (c.starMtv) {
            EXPECT_TRUE(m_boxes.empty()) << c.name << ": " << (m_boxes.empty() ? "" : m_boxes[0].text);
            continue;
        }
        ASSERT_EQ(m_boxes.size(), 1u) << c.name;
        const SongInfo* current = Panel().SongLists().Store().GetCurrentSong();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(m_boxes[0].text, (CString(L"歌词读取错误!\n") + MakeSongLyricFilePath(*current)).ToUtf8())
            << c.name;
        EXPECT_EQ(m_boxes[0].caption, LoadResString(865).ToUtf8()) << c.name;
        EXPECT_EQ(m_boxes[0].thread, GetCurrentThreadId()) << "shown on the UI thread";
        CRect top;
        ::GetWindowRect(::GetAncestor(Panel().m_hWnd, GA_ROOT), &top);
        // Centred to the pixel (an odd difference of heights rounds either way).
        EXPECT_LE(std::abs(m_boxes[0].centre.x - top.CenterPoint().x), 1)
            << "centred over the panel's window";
        EXPECT_LE(std::abs(m_boxes[0].centre.y - top.CenterPoint().y), 1)
            << "centred over the panel's window";
    }
}

// The sound module's mixer as far as the microphone check goes: the devices it was asked about, each usable.
class MicrophoneSpy final : public IPartMixer {
public:
    std::vector<std::string> devices;
    void GetMicVolume(float*) override {}
    void SetMicVolume(float) override {}
    bool GetMicMute(bool*) override { return false; }
    bool SetMicMute(bool) override { return false; }
    int Reserved4() override { return 0; }
    int Reserved5() override { return 0; }
    bool CheckMicrophone(const char* device) override {
        devices.push_back(device != nullptr ? device : "<null>");
        return true;
    }
    int Reserved7() override { return 0; }
    bool StartSoftMixing(const char*, DeviceList**, int*, bool*) override { return false; }
    void StopSoftMixing(bool*) override {}
    void Uninit() override {}
};

// The first scoring song the user starts checks the microphone chosen on the mixer page (not some default
// device), and a usable one lets the song start.
using ScoringSongWiringTest = LyricWorkerWiringTest;
TEST_F(ScoringSongWiringTest, TheFirstScoringSongChecksTheMicrophoneTheUserChose) {
    UserSettings::Instance()->SetDownloadSongPath(CString((m_app.root() / "songs").c_str()));
    UserSettings::Instance()->SetDownloadLyricPath(CString((m_app.root() / "lyrics").c_str()));
    UserSettings::Instance()->SetMicInput(L"Pipe_Microphone");
    Open();
    m_player.Install(true, false);
    soundModuleManager.store(&m_nullManager);
    MicrophoneSpy mixer;
    partMixer.store(&mixer);
    mixerReady.store(1);
    struct Restore {
        ~Restore() {
            partMixer.store(nullptr);
            mixerReady.store(0);
        }
    } restore;
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    ListDownloadedSong(L"Duet", kSongTagScoring, SONG_QUALITY_SCORING);
    Panel().SongLists().RequestRefresh();
    Pump();
    ASSERT_EQ(SongRows().GetItemCount(), 1);

    StartListedSong(0);
    EXPECT_EQ(mixer.devices, std::vector<std::string>{"Pipe_Microphone"});
    EXPECT_EQ(m_player.CallsOf("Open ").size(), 1u) << "a usable microphone lets the song start";
}

// The worker never waits for the user: its box is carried to the UI thread and shown there; a box still on
// its way when the tab bar goes is dropped with its texts, and one asked for after that only reaches the log.
TEST_F(LyricWorkerWiringTest, TheWorkersBoxIsCarriedToTheUiThreadAndDroppedWithTheTabBar) {
    Open();
    const HWND panel = Panel().m_hWnd;
    const auto askFromAnotherThread = [&](const wchar_t* text) {
        std::thread worker([&] { LyricNeighbours::Get().ShowMessageBox(panel, text, L"Caption"); });
        worker.join();
    };
    askFromAnotherThread(L"first");
    EXPECT_TRUE(m_boxes.empty()) << "nothing is shown on the asking thread";
    Pump();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "first");
    EXPECT_EQ(m_boxes[0].caption, "Caption");
    EXPECT_EQ(m_boxes[0].thread, GetCurrentThreadId());

    askFromAnotherThread(L"on its way");
    m_neighbours.DestroyTabBar();
    askFromAnotherThread(L"after");
    Pump();
    EXPECT_EQ(m_boxes.size(), 1u) << "no box once the tab bar went";
}

// ---- The sound test and the client channel ----------------------------------------------------------------

// The sound test's lyric display follows the song the right-hand panel plays: the panel gives the test its
// song clock, the lyric worker the test lyric's lines.
TEST_F(ShellPlaybackWiringTest, TheSoundTestsLyricMovesWithThePanelsSong) {
    Open();
    m_player.Install(true, false);
    ASSERT_NE(SoundTestNeighbours::SongClock(), nullptr) << "the panel gives the sound test its clock";
    const auto lyric = m_app.bin().parent_path() / "music" / "Test.lrc";
    testing_support::WriteFileBytes(lyric, "[00:01.00]Sing along now\n[00:06.00]And the second line\n");

    // The test's first prompt, which its start plays.
    testing_support::WriteFileBytes(
        std::filesystem::path(GetModuleDir().ToUtf8()) / "TestSong" / "Prompt1.mp3", "media");
    struct Close {
        ~Close() { CSoftWaveMixTestDlg::Release(); }
    } close;
    CSoftWaveMixTestDlg& test = *CSoftWaveMixTestDlg::Instance();
    ASSERT_TRUE(test.Create(IDD_SOFT_WAVE_MIX_TEST));
    Pump();
    // The test's first prompt started the lyric worker; the sung step loads the lyric for the display.
    ASSERT_TRUE(CLyricMgr::Exists());
    CLyricMgr& lyrics = *CLyricMgr::Instance();
    EXPECT_EQ(lyrics.PostClear(), 0);
    SongPlayItem testLyric;
    testLyric.lyric = CString(lyric.c_str());
    EXPECT_EQ(lyrics.PostSongCommand(LYRIC_CMD_PROCESS_LOAD_LYRIC, testLyric, test.GetGraph()->m_hWnd), 0);
    constexpr int kNoSuchLyricCommand = 99;
    EXPECT_EQ(lyrics.SendCommand(kNoSuchLyricCommand, 0, nullptr, CMD_FLAG_TAIL), 0);
    test.SetDrawing(true);

    struct Step {
        double position;
        const wchar_t* shown;  // the current line, on either row of the display
    };
    const Step steps[] = {{2.0, L"Sing along now"}, {7.0, L"And the second line"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.position);
        m_player.position = step.position;
        // A few of the display's ticks, as while a song plays: a line's query follows the lines in turn.
        for (int tick = 0; tick < 3; ++tick) Advance(30);
        const CDrawTestSongStatic& display = *test.GetGraph();
        const CString shown =
            display.GetLineIndex() % 2 == 0 ? display.GetUpperText() : display.GetLowerText();
        EXPECT_EQ(shown, CString(step.shown));
    }
}

// The sound test's songs follow one another on the running panel: the test's start has the prompt played
// and raises the render panel's sound-test flag; as the prompt ends the panel plays the ring and the client
// feed's step moves to 2, and the ring's end brings the sung song (step 3, the step whose mix is recorded).
// No song of the lists starts in between.
TEST_F(ShellPlaybackWiringTest, TheSoundTestsSongsFollowOneAnotherAsEachEnds) {
    Open();
    m_player.Install(true, false);
    const std::filesystem::path songs = std::filesystem::path(GetModuleDir().ToUtf8()) / "TestSong";
    for (const char* file : {"Prompt1.mp3", "Ring.mp3", "SoftMixWave.mp3"})
        testing_support::WriteFileBytes(songs / file, "media");
    struct Close {
        ~Close() { CSoftWaveMixTestDlg::Release(); }
    } close;
    // What the panel's worker was asked to open since the last look.
    const auto opened = [&] {
        EXPECT_EQ(
            Panel().SongSession().Worker()->SendCommand(SOUND_TASK_SWITCH_TRACK, 0, nullptr, CMD_FLAG_TAIL),
            0);
        Pump();
        std::vector<std::string> files;
        for (const std::string& call : m_player.Calls())
            if (call.rfind("Open ", 0) == 0) files.push_back(call);
        m_player.ClearCalls();
        return files;
    };
    const auto openOf = [&](const char* file) { return "Open " + (songs / file).string() + " 1"; };

    CSoftWaveMixTestDlg& test = *CSoftWaveMixTestDlg::Instance();
    ASSERT_TRUE(test.Create(IDD_SOFT_WAVE_MIX_TEST));
    Pump();
    EXPECT_EQ(opened(), std::vector<std::string>{openOf("Prompt1.mp3")});
    // The render panel raised the flag and the song player took the first step, in the shell's one model.
    CSongPlayState& song = m_neighbours.SongPlayState();
    EXPECT_TRUE(song.soundTestRecording.load());
    EXPECT_EQ(song.soundTestState.load(), 1);

    struct Step {
        const char* next;
        int step;
    };
    for (const Step& step : {Step{"Ring.mp3", 2}, Step{"SoftMixWave.mp3", 3}}) {
        SCOPED_TRACE(step.next);
        ::SendMessage(m_neighbours.SongSession().GetWindow(), karaoke::WM_USER_PLAYER_STATUS,
                      PLAYER_STATUS_END, 0);
        Pump();
        EXPECT_EQ(opened(), std::vector<std::string>{openOf(step.next)});
        EXPECT_EQ(song.soundTestState.load(), step.step);
    }
}

// A client program on the channel is told the kind of picture each source the user turns to gives.
TEST_F(ShellPlaybackWiringTest, AClientOnTheChannelIsToldTheKindOfTheNewSource) {
    partSoftMixOutput.store(&m_mixOutput);
    Open();
    CClientAudioFeed* feed = Render().GetClientFeed();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(feed->IsReady()) << "the channel runs";
    const HWND client = MakeChannelClient();
    struct Gone {
        HWND window;
        ~Gone() { ::DestroyWindow(window); }
    } gone{client};
    ::SendMessage(feed->Channel().GetWindow(), VCCOMMWND_MSG_REGISTER, reinterpret_cast<WPARAM>(client), 0);
    Pump();
    g_sourceKinds.clear();

    Panel().SendMessage(rightpanel::WM_USER_SWITCH_SOURCE, SOURCE_MEDIA, 0);
    Pump();
    EXPECT_EQ(g_sourceKinds, std::vector<LPARAM>{2}) << "a media file";
}

// A client program's requests on the channel reach the windows a user sees: the sound test's state lights
// the render panel's camera button, the source request turns the tab bar away from the source page, the
// mixing switch is kept in the settings, and the settings request opens the settings window while nothing
// runs.
TEST_F(ShellPlaybackWiringTest, AClientsRequestsOnTheChannelReachTheProgramsWindows) {
    partSoftMixOutput.store(&m_mixOutput);
    Open();
    CClientAudioFeed* feed = Render().GetClientFeed();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(feed->IsReady()) << "the channel runs";
    const HWND channel = feed->Channel().GetWindow();
    const BYTE ktvBefore = startKtvMode;
    struct Restore {
        BYTE ktv;
        ~Restore() { startKtvMode = ktv; }
    } restore{ktvBefore};

    ::SendMessage(channel, VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 1);
    Pump();
    EXPECT_EQ(Render().GetButtonState(ID_BT_CAMERA), 1) << "the camera button lit for the sound test";
    ::SendMessage(channel, VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 0);
    Pump();
    EXPECT_EQ(Render().GetButtonState(ID_BT_CAMERA), 0);

    ASSERT_TRUE(CRightMenuDlg::Exists());
    CRightMenuDlg& tabs = *CRightMenuDlg::Instance();
    tabs.SendMessage(WM_COMMAND, ID_TAB_SOURCES, 0);
    Pump();
    ASSERT_EQ(tabs.GetCurrentTab(), ID_TAB_SOURCES);
    ::SendMessage(channel, VCCOMMWND_MSG_SHOW_SOURCE, 0, 0);
    Pump();
    // The request turns to my songs as a "-m" start does; with no songs there yet, they hand over to the
    // song library.
    EXPECT_EQ(tabs.GetCurrentTab(), ID_TAB_LIBRARY) << "my songs, then the library";
    EXPECT_EQ(startKtvMode, 0) << "the start flag is used up";

    UserSettings::Instance()->SetMixerFirstType(1);
    ::SendMessage(channel, VCCOMMWND_MSG_SOFTMIX, 0, 1);
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 2);
    ::SendMessage(channel, VCCOMMWND_MSG_SOFTMIX, 0, 0);
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 1);

    ASSERT_EQ(m_neighbours.GetSettingsWnd(), nullptr);
    ::SendMessage(channel, VCCOMMWND_MSG_SHOW_SETTINGS, 0, 0);
    Pump();
    const HWND settings = m_neighbours.GetSettingsWnd();
    ASSERT_NE(settings, nullptr) << "the settings window opened";
    EXPECT_TRUE(::IsWindowVisible(settings));
    m_neighbours.DestroySettingsDialog();
}

}  // namespace

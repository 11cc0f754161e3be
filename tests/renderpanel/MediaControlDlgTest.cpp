// The media control bar headless in a plain parent with the default skin, a recording advanced player and a
// spy for the right-hand panel: the player's status arriving from another thread only posts, and the bar
// acts on it on its own thread; one progress timer however often the player starts, and a new one after a
// pause; the end plays the next video; a refused resume ends stopped; unmuting gives back the volume last
// chosen with the slider; the messages without the right-hand panel; the play and stop buttons' requests;
// the mirror flag as the render panel reads it; the render of the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/MediaBarSound.h"
#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/SoundParts.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Trackbar.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/RenderDlg.h"
#include "skin/SkinButton.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/common/NullSoundParts.h"
#include "tests/skin/SkinUiFixture.h"
#include "video/FrameNeighbours.h"
#include "video/Recording.h"

namespace {

// What the bar asks of the advanced player, each call with the thread it came on.
class FakeAdvancedPlayer final : public testing_support::NullPlayerAdv {
public:
    struct Call {
        std::string what;
        DWORD thread;
    };

    void SetSongIdle(bool idle) override { Record(idle ? "SetSongIdle(1)" : "SetSongIdle(0)"); }
    double GetMediaLength() override {
        Record("GetMediaLength");
        return length;
    }
    double GetMediaPosition() override {
        Record("GetMediaPosition");
        return position;
    }
    int PlayMedia() override {
        Record("PlayMedia");
        // A player reports its start on the thread that asked it to play.
        if (playResult == 0 && listener != nullptr) listener->OnStatus(PLAYER_STATUS_STARTED, 0);
        return playResult;
    }
    void PauseMedia() override { Record("PauseMedia"); }
    void StopMedia() override { Record("StopMedia"); }
    void GetMediaVolume(float* value) override { *value = volume; }
    void SetMediaVolume(float value) override {
        volume = value;
        volumes.push_back(value);
    }
    void SetStatusListener(IPlayerStatusListener* l) override { listener = l; }

    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& call : calls) n += call.what == what ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;
    IPlayerStatusListener* listener = nullptr;
    double length = 245.6;
    double position = 12.7;
    int playResult = 0;
    float volume = 0.29f;
    std::vector<float> volumes;

private:
    void Record(const char* what) { calls.push_back({what, GetCurrentThreadId()}); }
};

// The right-hand panel as the bar sees it; its media operations do what the panel's do with the player.
struct SpyRightPanel : testing_support::NullRenderRoles {
    bool RightPanelExists() override { return exists; }
    int GetRightPage() override { return page; }
    HWND GetRightPanelWnd() override { return window; }
    double GetMediaPosition() override { return mediaPosition; }
    void ResumeMedia() override {
        calls.push_back("resume");
        // A resume the player refuses stops the media, which resets the bar.
        if (player->PlayMedia() != 0) {
            player->StopMedia();
            (void)::PostMessage(CMediaControlDlg::Instance()->m_hWnd, WM_USER_MEDIA_STOPPED, 0, 0);
        }
    }
    void PauseMedia() override { calls.push_back("pause"); }
    void PlayOrStopVideo() override { calls.push_back("play video"); }
    void PlayNextVideo() override { calls.push_back("next video"); }
    int GetCurrentListCount() override { return listCount; }
    void SeekMedia(int seconds) override { seeks.push_back(seconds); }
    void MarkFeatureUsed(int feature) override { features.push_back(feature); }

    FakeAdvancedPlayer* player = nullptr;
    bool exists = true;
    int page = 65382;
    HWND window = nullptr;
    double mediaPosition = 75.9;
    int listCount = 2;
    std::vector<std::string> calls;
    std::vector<int> seeks;
    std::vector<int> features;
};

class MediaControlDlgTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(m_app.root() / "SkinFile/RenderDlgRes/MediaCtrlDlgSkin.ini"));
        mediaBarMute.store(0);
        mediaBarVolume.store(1.0f);
        videoReady.store(1);
        m_spy.player = &m_player;
        m_rightPanel = uitest::MakeWindow();
        m_spy.window = m_rightPanel;
        // The right-hand panel's switch is answered in the order of the other requests.
        uitest::Recorder::Get().On(m_rightPanel, kSwitchSource,
                                   [this](HWND, WPARAM source, LPARAM) -> LRESULT {
                                       m_spy.calls.push_back("switch " + std::to_string(source));
                                       return 0;
                                   });
        partPlayerAdv.store(&m_player);
        m_parent = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 480, 28, nullptr,
                                  nullptr, nullptr, nullptr);
        m_bar = CMediaControlDlg::Instance();
        m_bar->AttachHosts(CMediaControlHosts{m_spy, m_spy, m_spy, m_spy.songState});
        ASSERT_TRUE(m_bar->Create(CWnd::FromHandle(m_parent)));
        m_bar->MoveWindow(0, 0, 480, 28, TRUE);
        m_bar->ShowWindow(SW_SHOW);
        ASSERT_NE(m_bar->GetButton(ID_BT_MEDIAPLAY), nullptr) << "the bar's skin was read";
        uitest::Pump();
    }
    void TearDown() override {
        CMediaControlDlg::DeleteBar();
        DestroyWindow(m_parent);
        DestroyWindow(m_rightPanel);
        partPlayerAdv.store(nullptr);
        mediaBarMute.store(0);
        mediaBarVolume.store(1.0f);
        videoReady.store(1);
        skintest::SkinUiTest::TearDown();
    }

    static constexpr UINT kSwitchSource = WM_USER + 18;

    void Status(int status) {
        m_bar->OnStatus(status, 0);
        uitest::Pump();
    }
    // A click on one of the bar's buttons, as the user makes it.
    void Press(int id) {
        CSkinButton* button = m_bar->GetButton(id);
        ASSERT_NE(button, nullptr);
        CRect rect;
        button->GetWindowRect(&rect);
        // Two clicks in one place with the clock held would make a double click: every other click lands a
        // few pixels aside.
        m_clickAside = !m_clickAside;
        const int aside = m_clickAside ? 4 : -4;
        ui::headless::MouseMove(rect.CenterPoint().x + aside, rect.CenterPoint().y + aside);
        uitest::Pump();
        ui::headless::Click();
        uitest::Pump();
    }
    // The slider moved to pos and let go, as the skinned slider reports it.
    void Release(UINT id, int pos) {
        HWND slider = ::GetDlgItem(m_bar->m_hWnd, static_cast<int>(id));
        ASSERT_NE(slider, nullptr);
        (void)::SendMessage(slider, TBM_SETPOS, TRUE, pos);
        NMHDR header{slider, id, NM_RELEASEDCAPTURE};
        (void)::SendMessage(m_bar->m_hWnd, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
    }
    int PositionUpdates() const {
        int n = 0;
        for (int feature : m_spy.features) n += feature == 16 ? 1 : 0;
        return n;
    }
    bool VolumeEnabled() const {
        return ::IsWindowEnabled(::GetDlgItem(m_bar->m_hWnd, IDC_MEDIA_VOLUME)) != FALSE;
    }

    FakeAdvancedPlayer m_player;
    SpyRightPanel m_spy;
    HWND m_rightPanel = nullptr;
    HWND m_parent = nullptr;
    CMediaControlDlg* m_bar = nullptr;
    bool m_clickAside = false;
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent.
    testing_support::NullRenderPanelHosts m_panelHosts;
};

TEST_F(MediaControlDlgTest, StartsStoppedWithThePlayersVolumeAndListensToThePlayer) {
    EXPECT_EQ(m_bar->GetState(), CMediaControlDlg::kStopped);
    EXPECT_EQ(m_bar->GetProgressTimer(), 0u);
    EXPECT_EQ(m_player.listener, static_cast<IPlayerStatusListener*>(m_bar));
    // 0.29 is just under 29/100 as a float: the thumb is the nearest whole percent.
    EXPECT_EQ(m_bar->GetVolumePos(), 29);
    EXPECT_FLOAT_EQ(mediaBarVolume.load(), 0.29f);
    EXPECT_EQ(std::wstring(m_bar->GetTimeText().GetString()), L"00:00");
    EXPECT_TRUE(VolumeEnabled());
    EXPECT_FALSE(m_bar->IsMirrored());
}

TEST_F(MediaControlDlgTest, StatusFromAnotherThreadOnlyPostsAndTheBarActsOnItsOwnThread) {
    std::thread player([this] {
        m_bar->OnStatus(PLAYER_STATUS_STARTED, 0);
        m_bar->OnStatus(PLAYER_STATUS_STARTED, 0);
        m_bar->OnStatus(PLAYER_STATUS_OPENING, 0);
    });
    player.join();
    videoReady.store(0);
    EXPECT_TRUE(m_player.calls.empty()) << "the player thread called back into the player";
    EXPECT_EQ(m_bar->GetState(), CMediaControlDlg::kStopped);
    EXPECT_EQ(m_bar->GetProgressTimer(), 0u);

    uitest::Pump();
    EXPECT_EQ(m_bar->GetState(), CMediaControlDlg::kPlaying);
    EXPECT_EQ(m_bar->GetProgressTimer(), CMediaControlDlg::kProgressTimerId);
    EXPECT_EQ(videoReady.load(), 1);
    EXPECT_EQ(m_player.Count("SetSongIdle(1)"), 2);
    ASSERT_FALSE(m_player.calls.empty());
    for (const auto& call : m_player.calls) EXPECT_EQ(call.thread, GetCurrentThreadId()) << call.what;
    // The length the start read arrived too.
    EXPECT_EQ(m_bar->GetProgressMax(), 245);
    EXPECT_EQ(m_bar->GetProgressPos(), 12);
}

TEST_F(MediaControlDlgTest, StartedTwiceKeepsOneTimerOnItsFirstPeriodAndAPauseEndsIt) {
    Status(PLAYER_STATUS_STARTED);
    sys::Clock::Advance(600);
    Status(PLAYER_STATUS_STARTED);
    sys::Clock::Advance(200);
    uitest::Pump();
    EXPECT_EQ(PositionUpdates(), 1) << "the second start did not restart the period";
    sys::Clock::Advance(CMediaControlDlg::kProgressTimerMs);
    uitest::Pump();
    EXPECT_EQ(PositionUpdates(), 2);
    EXPECT_EQ(m_bar->GetProgressPos(), 75);
    EXPECT_EQ(std::wstring(m_bar->GetTimeText().GetString()), L"01:15");
    EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAPLAY), 1);

    Status(PLAYER_STATUS_PAUSED);
    EXPECT_EQ(m_bar->GetProgressTimer(), 0u);
    EXPECT_EQ(m_bar->GetState(), CMediaControlDlg::kPaused);
    EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAPLAY), 0);
    sys::Clock::Advance(3 * CMediaControlDlg::kProgressTimerMs);
    uitest::Pump();
    EXPECT_EQ(PositionUpdates(), 2) << "no progress while paused";

    // The resumed media has its progress again.
    Status(PLAYER_STATUS_STARTED);
    EXPECT_EQ(m_bar->GetProgressTimer(), CMediaControlDlg::kProgressTimerId);
    sys::Clock::Advance(CMediaControlDlg::kProgressTimerMs);
    uitest::Pump();
    EXPECT_EQ(PositionUpdates(), 3);
}

TEST_F(MediaControlDlgTest, StatusCodesAgainstStateTimerAndPlayer) {
    struct Step {
        const char* name;
        int status;
        int songState;
        int state;
        bool timer;
        int idleCalls;  // SetSongIdle(1) so far
        int stops;      // StopMedia so far
        int nextVideos;
    };
    const Step steps[] = {
        {"started while a song plays keeps the song's sound", 1, 3, 3, true, 0, 0, 0},
        {"stopped ends the timer and leaves the state to the stopped message", 2, 3, 3, false, 0, 0, 0},
        {"started with the song paused", 1, 2, 3, true, 0, 0, 0},
        {"opening is not the bar's", 5, 1, 3, true, 0, 0, 0},
        {"started without a song", 1, 1, 3, true, 1, 0, 0},
        {"started without the render panel", 1, 0, 3, true, 2, 0, 0},
        {"an unknown code", 9, 1, 3, true, 2, 0, 0},
        {"the end stops the player and plays the next video", 4, 1, 1, false, 2, 1, 1},
    };
    for (const Step& s : steps) {
        m_spy.songState.playerState = s.songState;
        Status(s.status);
        EXPECT_EQ(m_bar->GetState(), s.state) << s.name;
        EXPECT_EQ(m_bar->GetProgressTimer() != 0, s.timer) << s.name;
        EXPECT_EQ(m_player.Count("SetSongIdle(1)"), s.idleCalls) << s.name;
        EXPECT_EQ(m_player.Count("StopMedia"), s.stops) << s.name;
        EXPECT_EQ(static_cast<int>(std::count(m_spy.calls.begin(), m_spy.calls.end(), "next video")),
                  s.nextVideos)
            << s.name;
    }
    EXPECT_EQ(m_bar->GetProgressPos(), 0);
    EXPECT_EQ(std::wstring(m_bar->GetTimeText().GetString()), L"00:00");
    EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAPLAY), 0);
}

TEST_F(MediaControlDlgTest, PlayWhilePausedResumesAndARefusedResumeEndsStopped) {
    struct Case {
        const char* name;
        int playResult;
        int state;
        int button;
        int stops;
    };
    const Case cases[] = {
        {"resumed", 0, CMediaControlDlg::kPlaying, 1, 0},
        {"refused", 1, CMediaControlDlg::kStopped, 0, 1},
    };
    for (const Case& c : cases) {
        m_player.calls.clear();
        m_spy.calls.clear();
        Status(PLAYER_STATUS_STARTED);
        Status(PLAYER_STATUS_PAUSED);
        ASSERT_EQ(m_bar->GetState(), CMediaControlDlg::kPaused) << c.name;
        sys::Clock::Advance(CMediaControlDlg::kProgressTimerMs);
        m_player.playResult = c.playResult;
        Press(ID_BT_MEDIAPLAY);
        sys::Clock::Advance(CMediaControlDlg::kProgressTimerMs);
        uitest::Pump();
        EXPECT_EQ(m_spy.calls, std::vector<std::string>{"resume"}) << c.name;
        EXPECT_EQ(m_player.Count("PlayMedia"), 1) << c.name;
        EXPECT_EQ(m_player.Count("StopMedia"), c.stops) << c.name;
        EXPECT_EQ(m_bar->GetState(), c.state) << c.name;
        EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAPLAY), c.button) << c.name;
        if (c.playResult != 0) {
            EXPECT_EQ(m_bar->GetProgressPos(), 0) << c.name;
            EXPECT_EQ(std::wstring(m_bar->GetTimeText().GetString()), L"00:00") << c.name;
        }
        Status(PLAYER_STATUS_STOPPED);
    }
}

TEST_F(MediaControlDlgTest, PlayAndStopButtonsAskTheRightHandPanel) {
    // Stopped with an empty list: nothing is asked, and the button does not stay pressed.
    m_spy.listCount = 0;
    Press(ID_BT_MEDIAPLAY);
    EXPECT_TRUE(m_spy.calls.empty());
    EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAPLAY), 0);

    // Stopped with a list: the media-player source first, then the video.
    m_spy.listCount = 3;
    Press(ID_BT_MEDIAPLAY);
    EXPECT_EQ(m_spy.calls, (std::vector<std::string>{"switch 3", "play video"}));

    // Stop only while playing, to the still-image source.
    m_spy.calls.clear();
    Press(ID_BT_MEDIASTOP);
    EXPECT_TRUE(m_spy.calls.empty()) << "not playing yet";
    Status(PLAYER_STATUS_STARTED);
    Press(ID_BT_MEDIASTOP);
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"switch 1"});

    // Playing: the play button pauses.
    m_spy.calls.clear();
    Press(ID_BT_MEDIAPLAY);
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"pause"});

    // The progress slider seeks in whole seconds.
    Release(IDC_MEDIA_PROGRESS, 42);
    EXPECT_EQ(m_spy.seeks, std::vector<int>{42});
}

TEST_F(MediaControlDlgTest, UnmutingRestoresTheLastVolumeChosenWithTheSlider) {
    struct Way {
        const char* name;
        bool button;  // the bar's own button, or the right-hand panel's SetMute
    };
    for (const Way way : {Way{"mute button", true}, Way{"SetMute", false}}) {
        m_player.volumes.clear();
        Release(IDC_MEDIA_VOLUME, 40);
        ASSERT_EQ(m_player.volumes, std::vector<float>{0.4f}) << way.name;
        if (way.button)
            Press(ID_BT_MEDIAWAVE);
        else
            m_bar->SetMute(true);
        EXPECT_EQ(mediaBarMute.load(), 1) << way.name;
        EXPECT_FLOAT_EQ(m_player.volume, 0.0f) << way.name;
        EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAWAVE), 1) << way.name;
        EXPECT_FALSE(VolumeEnabled()) << way.name;
        // A release that still reaches the bar while muted keeps the sound off.
        Release(IDC_MEDIA_VOLUME, 70);
        EXPECT_FLOAT_EQ(m_player.volume, 0.0f) << way.name;
        Release(IDC_MEDIA_VOLUME, 40);

        if (way.button)
            Press(ID_BT_MEDIAWAVE);
        else
            m_bar->SetMute(false);
        EXPECT_EQ(mediaBarMute.load(), 0) << way.name;
        EXPECT_FLOAT_EQ(m_player.volume, 0.4f) << way.name << ": not 1.0";
        EXPECT_FLOAT_EQ(mediaBarVolume.load(), 0.4f) << way.name;
        EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAWAVE), 0) << way.name;
        EXPECT_TRUE(VolumeEnabled()) << way.name;
    }
}

TEST_F(MediaControlDlgTest, WithoutTheAdvancedPlayerOnlyTheFlagsChange) {
    partPlayerAdv.store(nullptr);
    Release(IDC_MEDIA_VOLUME, 55);
    m_bar->SetMute(true);
    EXPECT_EQ(mediaBarMute.load(), 1);
    m_bar->SetMute(false);
    EXPECT_FLOAT_EQ(mediaBarVolume.load(), 0.55f);
    Status(PLAYER_STATUS_STARTED);
    Status(PLAYER_STATUS_END);
    EXPECT_TRUE(m_player.volumes.empty());
    EXPECT_TRUE(m_player.calls.empty());
    EXPECT_EQ(m_bar->GetState(), CMediaControlDlg::kStopped);
}

TEST_F(MediaControlDlgTest, MessagesWithoutTheRightHandPanelOrOffItsMediaPages) {
    Status(PLAYER_STATUS_STARTED);
    ASSERT_EQ(m_bar->GetProgressMax(), 245);
    struct Case {
        const char* name;
        bool exists;
        int page;
        UINT message;
        WPARAM wParam;
        LRESULT result;
        int state;
    };
    const Case cases[] = {
        {"position, no panel", false, 65382, WM_USER_MEDIA_POSITION, 0, 1, 3},
        {"paused, no panel", false, 65382, WM_USER_MEDIA_PAUSED, 0, 1, 3},
        {"stopped, no panel", false, 65382, WM_USER_MEDIA_STOPPED, 0, 1, 3},
        {"stopped 1 changes nothing", true, 65382, WM_USER_MEDIA_STOPPED, 1, 0, 3},
        {"paused off the media pages", true, 65390, WM_USER_MEDIA_PAUSED, 0, 0, 3},
        {"position off the media pages", true, 65381, WM_USER_MEDIA_POSITION, 0, 0, 3},
    };
    for (const Case& c : cases) {
        m_spy.exists = c.exists;
        m_spy.page = c.page;
        EXPECT_EQ(SendMessage(m_bar->m_hWnd, c.message, c.wParam, 0), c.result) << c.name;
        EXPECT_EQ(m_bar->GetState(), c.state) << c.name;
        EXPECT_EQ(m_bar->GetProgressPos(), 12) << c.name;
        EXPECT_EQ(m_bar->GetButtonState(ID_BT_MEDIAPLAY), 0) << c.name;
    }
    EXPECT_EQ(PositionUpdates(), 0);

    // The length is freed on every path (the sanitizer's leak check sees to it) and applied only on the
    // media pages while not paused.
    struct Length {
        const char* name;
        bool exists;
        int page;
        bool paused;
        int max;
    };
    const Length lengths[] = {
        {"no panel", false, 65382, false, 245},
        {"off the media pages", true, 65390, false, 245},
        {"paused", true, 65382, true, 245},
        {"applied", true, 65383, false, 300},
    };
    for (const Length& l : lengths) {
        m_spy.exists = true;
        m_spy.page = 65382;
        Status(l.paused ? PLAYER_STATUS_PAUSED : PLAYER_STATUS_STARTED);
        uitest::Pump();
        m_spy.exists = l.exists;
        m_spy.page = l.page;
        ASSERT_TRUE(PostMediaLength(m_bar->m_hWnd, 300.9, 30.2));
        uitest::Pump();
        EXPECT_EQ(m_bar->GetProgressMax(), l.max) << l.name;
    }
    EXPECT_EQ(m_bar->GetProgressPos(), 30);

    // The reset message needs no panel.
    m_spy.exists = false;
    SendMessage(m_bar->m_hWnd, WM_USER_MEDIA_RESET, 0, 0);
    EXPECT_EQ(m_bar->GetState(), CMediaControlDlg::kEnded);
    EXPECT_EQ(m_bar->GetProgressPos(), 0);
}

TEST_F(MediaControlDlgTest, ALengthPostedToAGoneBarIsFreedAndTheGoneBarHearsNoMore) {
    HWND gone = m_bar->m_hWnd;
    ASSERT_TRUE(PostMediaLength(gone, 10, 1));
    CMediaControlDlg::DeleteBar();
    EXPECT_EQ(CMediaControlDlg::Exists(), 0);
    EXPECT_EQ(m_player.listener, nullptr) << "the player keeps no listener to a deleted bar";
    uitest::Pump();
}

TEST_F(MediaControlDlgTest, TheMirrorFlagIsTheRenderPanelsOutputMirror) {
    EXPECT_FALSE(CMediaControlDlg::IsBarMirrored());
    SendMessage(m_bar->m_hWnd, WM_COMMAND, ID_MEDIA_MIRROR, 0);
    EXPECT_TRUE(CMediaControlDlg::IsBarMirrored());
    SendMessage(m_bar->m_hWnd, WM_COMMAND, ID_MEDIA_MIRROR, 0);
    EXPECT_FALSE(CMediaControlDlg::IsBarMirrored());
    CMediaControlDlg::DeleteBar();

    // The render panel makes the bar as its child and deletes it with its window.
    HWND main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
    m_panelHosts.roles = &m_spy;
    CRenderDlg* panel =
        CreateRenderPanel(CWnd::FromHandle(main), RECT{0, 0, 480, 420}, m_recording, m_panelHosts.Hosts());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(CMediaControlDlg::Exists(), 1);
    CMediaControlDlg* bar = CMediaControlDlg::Instance();
    EXPECT_EQ(::GetParent(bar->m_hWnd), panel->m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
    // The bar asks the panel's own parts: an ended video moves the right-hand panel's list on.
    m_spy.calls.clear();
    ::SendMessage(bar->m_hWnd, WM_USER_MEDIA_STOPPED, 2, 0);
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"next video"});
    EXPECT_FALSE(panel->IsOutputMirrored());
    SendMessage(bar->m_hWnd, WM_COMMAND, ID_MEDIA_MIRROR, 0);
    EXPECT_TRUE(panel->IsOutputMirrored());
    EXPECT_TRUE(ReadFrameTickFlags().outputMirrored) << "what the frame tick reads";
    panel->DestroyWindow();
    EXPECT_EQ(CMediaControlDlg::Exists(), 0);
    EXPECT_FALSE(panel->IsOutputMirrored());
    EXPECT_FALSE(ReadFrameTickFlags().outputMirrored) << "without the bar the output is not mirrored";
    CRenderDlg::Release();
    DestroyWindow(main);
}

TEST_F(MediaControlDlgTest, RenderedBarKeepsItsPartsInsideAndShowsTheTime) {
    Status(PLAYER_STATUS_STARTED);
    sys::Clock::Advance(CMediaControlDlg::kProgressTimerMs);
    uitest::Pump();
    Release(IDC_MEDIA_VOLUME, 70);
    UpdateWindow(m_bar->m_hWnd);
    CRect client;
    m_bar->GetClientRect(&client);
    for (int id : {ID_BT_MEDIAPLAY, ID_BT_MEDIASTOP, ID_BT_MEDIAWAVE}) {
        CRect rect;
        m_bar->GetButtonRect(id, &rect);
        EXPECT_FALSE(rect.IsRectEmpty()) << id;
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(rect, client) && inside == rect) << id;
    }
    std::vector<CRect> parts;
    for (UINT id : {IDC_MEDIA_PROGRESS, IDC_MEDIA_TIME, IDC_MEDIA_VOLUME}) {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(m_bar->m_hWnd, static_cast<int>(id)), &rect);
        m_bar->ScreenToClient(&rect);
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(rect, client) && inside == rect) << id;
        parts.push_back(rect);
    }
    // Nothing overlaps: the sliders, the time and the buttons sit side by side.
    for (int id : {ID_BT_MEDIAPLAY, ID_BT_MEDIASTOP, ID_BT_MEDIAWAVE}) {
        CRect rect;
        m_bar->GetButtonRect(id, &rect);
        parts.push_back(rect);
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(parts[i], parts[j])) << i << " and " << j;
        }
    // The time's digits are ink on the label.
    const CRect time = parts[1];
    int light = 0;
    for (int y = time.top; y < time.bottom; ++y)
        for (int x = time.left; x < time.right; ++x)
            light += GetRValue(ui::headless::WindowPixel(m_bar->m_hWnd, x, y)) > 150 ? 1 : 0;
    EXPECT_GT(light, 20) << "the time label shows its text";

    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_bar->m_hWnd, (dir / "MediaBar.png").string()));
}

}  // namespace

// The main window's answers to the render panel, its media bar and its recording, against the real windows
// made headless: the main window with its render panel, the tab bar window with the right-hand panel inside,
// and the settings window. Messages the answers send or post are seen by spies put in front of the receiving
// windows' procedures; the calls the right-hand panel cannot answer yet keep their "absent" defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/CInitModules.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "desklyrics/DeskLyricMenu.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "effectpanels/SceneEffectDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongSession.h"
#include "lyrics/KtvLstFile.h"
#include "lyrics/LyricMgr.h"
#include "lyrictools/LyricsToolbar.h"
#include "lyrictools/SearchLrcDlg.h"
#include "online/OnlineNeighbours.h"
#include "online/UrlConfig.h"
#include "platform/controls/CommonControls.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserFonts.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/FakeWebBackend.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/RecordingNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightMenuDlgMessages.h"
#include "rightpanel/SongListView.h"
#include "settingsui/SettingsDlg.h"
#include "settingsui/SettingsNeighbours.h"
#include "shell/MainDlgMessages.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/ShellRecordingNeighbours.h"
#include "shell/ShellRightMenu.h"
#include "shell/VexaDlg.h"
#include "tests/common/FakeService.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "video/MySourceImageDll.h"
#include "webpages/KtvListDlg.h"

namespace {

bool g_tipShown = false;
web::FakeWebInstaller* g_pages = nullptr;
std::string g_tipPage;

using shelltest::Pump;

// A spy in front of a window's procedure: it writes down the messages of the kinds it watches and passes
// every message on.
struct Seen {
    UINT message;
    WPARAM wParam;
    bool operator==(const Seen&) const = default;
};

class Spy {
public:
    Spy(HWND window, std::vector<UINT> watched) : m_window(window), m_watched(std::move(watched)) {
        Spies()[window] = this;
        m_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Spy::Proc)));
    }
    ~Spy() {
        if (::IsWindow(m_window))
            (void)::SetWindowLongPtr(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        Spies().erase(m_window);
    }
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;

    std::vector<Seen> seen;

private:
    static std::map<HWND, Spy*>& Spies() {
        static std::map<HWND, Spy*> spies;
        return spies;
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Spy* spy = Spies().at(hwnd);
        for (UINT watched : spy->m_watched)
            if (watched == message) spy->seen.push_back(Seen{message, wParam});
        return ::CallWindowProc(spy->m_previous, hwnd, message, wParam, lParam);
    }

    HWND m_window;
    std::vector<UINT> m_watched;
    WNDPROC m_previous = nullptr;
};

// The program's own neighbours, with the real tab bar and settings window, and nothing started outside.
class WiringNeighbours : public CShellProgramNeighbours {
public:
    bool realTabBar = true;
    HWND CreateTabBar(HWND owner) override {
        return realTabBar ? CShellProgramNeighbours::CreateTabBar(owner) : nullptr;
    }
    bool ShowGuide(HWND, const RECT&) override { return false; }
    bool RunHidden(const CString&) override { return false; }
    // What was still there when the sound modules went, and the player flags the self-check was given.
    std::vector<std::string> leftAtSoundModules;
    std::vector<std::pair<int, int>> selfCheckFlags;
    void ReleaseSoundModules() override {
        if (desklyrics::Exists()) leftAtSoundModules.push_back("desktop lyrics");
        if (CMySourceImageDll::Exists()) leftAtSoundModules.push_back("still image source");
        CShellProgramNeighbours::ReleaseSoundModules();
    }
    void RunSelfCheck(HWND) override {
        selfCheckFlags.emplace_back(UserSettings::Instance()->GetFlashFlugShow(),
                                    UserSettings::Instance()->GetMediaPlayerShow());
    }
};

class ShellNeighboursWiringTest : public shelltest::MainWindowFixture {
protected:
    ShellNeighboursWiringTest() : MainWindowFixture(m_neighbours) {}
    void SetUpMore() override { CRightMenuDlg::ForgetEffectTabPressed(); }
    void TearDownMore() override {
        CMyHostDoubleFrameDll::Release();
        settingspages::InstallNeighbours(nullptr);
    }

    WiringNeighbours m_neighbours;
};

TEST_F(ShellNeighboursWiringTest, WithoutTheTabBarTheRightHandPanelIsAbsentAndNothingIsSent) {
    m_neighbours.realTabBar = false;
    CVexaDlg& dlg = Open();
    const CRenderPanelHosts& n = PanelHosts();
    // The shell's tab bar part, as the main window hands it to the render panel.
    CShellRightMenu menu(dlg);
    EXPECT_FALSE(n.rightPanel.RightPanelExists());
    EXPECT_EQ(n.rightPanel.GetRightPanelWnd(), nullptr);
    EXPECT_EQ(n.rightPanel.GetRightPage(), 0);
    // None of these may reach a window that is not there.
    n.rightPanel.PostSelectCameraPage(1);
    n.rightPanel.SendSelectCameraPage(1);
    n.rightPanel.SendSwitchSource(1);
    menu.PostRightMenuCommand(65377);
    Pump();
    EXPECT_FALSE(CRightDlg::Exists());
}

TEST_F(ShellNeighboursWiringTest, TheRightHandPanelInsideTheTabBarTakesTheCameraPageAndSourceMessages) {
    CVexaDlg& dlg = Open();
    const CRenderPanelHosts& n = PanelHosts();
    ASSERT_TRUE(n.rightPanel.RightPanelExists());
    const HWND panel = n.rightPanel.GetRightPanelWnd();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, dlg.GetRightPanelWnd());
    EXPECT_EQ(::GetParent(panel), dlg.GetTabBar());
    // The page the render panel and the media bar test is the panel's source: the still image at start.
    EXPECT_EQ(n.rightPanel.GetRightPage(), 65385);

    Spy spy(panel, {rightpanel::WM_USER_SELECT_CAMERA_PAGE, rightpanel::WM_USER_SWITCH_SOURCE});
    n.rightPanel.SendSelectCameraPage(1);
    n.rightPanel.PostSelectCameraPage(0);
    n.rightPanel.SendSwitchSource(1);
    // The sent ones arrive at once, the posted one only when the queue is handled.
    EXPECT_EQ(spy.seen, (std::vector<Seen>{{rightpanel::WM_USER_SELECT_CAMERA_PAGE, 1},
                                           {rightpanel::WM_USER_SWITCH_SOURCE, 1}}));
    Pump();
    ASSERT_EQ(spy.seen.size(), 3u);
    EXPECT_EQ(spy.seen[2], (Seen{rightpanel::WM_USER_SELECT_CAMERA_PAGE, 0}));

    // With no song, no player and no media list the song and media calls answer as at rest (their wiring to
    // the panel is ShellPlaybackWiringTest's); the media state is the render panel's media bar's.
    EXPECT_EQ(n.songControl.GetSongPosition(), 0);
    EXPECT_EQ(n.songControl.GetSongTitle(), CString());
    EXPECT_EQ(n.songControl.GetSongName(), CString());
    EXPECT_FALSE(n.songControl.IsSongDownloading());
    EXPECT_EQ(n.media.GetMediaPlayState(), CMediaControlDlg::Instance()->GetState());
    EXPECT_EQ(n.media.GetMediaPosition(), 0);
    EXPECT_EQ(n.media.GetCurrentListCount(), 0);

    // Once the tab bar went, the panel is absent again.
    m_neighbours.DestroyTabBar();
    EXPECT_FALSE(n.rightPanel.RightPanelExists());
    EXPECT_EQ(n.rightPanel.GetRightPanelWnd(), nullptr);
    EXPECT_EQ(n.rightPanel.GetRightPage(), 0);
}

// The render panel's song-list buttons and the main window's compact-mode command show and hide the tab bar
// through the answers: hidden and not shown, then shown again docked at the main window's right edge, and the
// list button's command reaches the tab bar.
TEST_F(ShellNeighboursWiringTest, TheRenderPanelsSongListButtonsShowHideAndDockTheTabBar) {
    CVexaDlg& dlg = Open();
    const HWND bar = dlg.GetTabBar();
    ASSERT_NE(bar, nullptr);
    Advance(30);
    CShellRightMenu menu(dlg);
    ASSERT_TRUE(menu.IsRightMenuShown());
    ASSERT_TRUE(::IsWindowVisible(bar));
    CRenderDlg* panel = CRenderDlg::Instance();
    CSkinButton* listButton = panel->GetButton(ID_BT_KTVLIST);
    ASSERT_NE(listButton, nullptr);
    EXPECT_TRUE(listButton->IsWindowEnabled()) << "the docking timer enabled it through the main window";

    // The main window's compact mode goes through the render panel's toggle.
    dlg.SendMessage(WM_COMMAND, ID_MAIN_COMPACT_MODE, 0);
    EXPECT_FALSE(menu.IsRightMenuShown());
    EXPECT_FALSE(::IsWindowVisible(bar));
    EXPECT_EQ(panel->GetButtonState(ID_BT_KTVLISTB), 1);

    Spy spy(bar, {WM_COMMAND});
    dlg.SendMessage(WM_COMMAND, ID_MAIN_COMPACT_MODE, 0);
    EXPECT_TRUE(menu.IsRightMenuShown());
    EXPECT_TRUE(::IsWindowVisible(bar));
    RECT main{}, docked{};
    dlg.GetWindowRect(&main);
    ::GetWindowRect(bar, &docked);
    EXPECT_EQ(docked.left, main.right);
    EXPECT_EQ(docked.top, main.top);
    EXPECT_TRUE(spy.seen.empty()) << "the toggle alone gives the tab bar no command";

    // The list button hides it; pressed again it shows it and opens the song list's tab.
    panel->SendMessage(WM_COMMAND, ID_BT_KTVLIST, 0);
    EXPECT_FALSE(::IsWindowVisible(bar));
    panel->SendMessage(WM_COMMAND, ID_BT_KTVLIST, 0);
    EXPECT_TRUE(::IsWindowVisible(bar));
    Pump();
    EXPECT_EQ(spy.seen, (std::vector<Seen>{{WM_COMMAND, static_cast<WPARAM>(ID_TAB_LIBRARY)}}));

    // The main window's own call switches the button off and on.
    m_neighbours.SetKtvListButtonState(0);
    EXPECT_FALSE(listButton->IsWindowEnabled());
    m_neighbours.SetKtvListButtonState(1);
    EXPECT_TRUE(listButton->IsWindowEnabled());
}

// The render panel's scene button makes the scene-effect window beside the main window; shown again from
// hidden it is docked and follows the main window until it is moved away; the render panel's end takes it.
TEST_F(ShellNeighboursWiringTest, TheSceneButtonOpensTheScenePanelDockedAndItFollowsTheMainWindow) {
    CVexaDlg& dlg = Open();
    CRenderDlg* render = CRenderDlg::Instance();
    render->SendMessage(WM_COMMAND, ID_BT_SCENEEFFECT, 0);
    Pump();
    ASSERT_TRUE(CSceneEffectDlg::Exists());
    CSceneEffectDlg* scene = CSceneEffectDlg::Instance();
    ASSERT_NE(scene->m_hWnd, nullptr);
    EXPECT_TRUE(::IsWindowVisible(scene->m_hWnd));
    // Made with the right-hand panel as parent, the pop-up is owned by the panel's top-level window.
    EXPECT_EQ(::GetParent(scene->m_hWnd), dlg.GetTabBar());
    RECT main{}, placed{};
    dlg.GetWindowRect(&main);
    scene->GetWindowRect(&placed);
    // Beside the main window, bottom-aligned with it, and clear of the tab bar while the tab bar shows docked
    // against the main window.
    const auto clearOfTheTabBar = [&](const RECT& r) {
        RECT bar{}, at{};
        dlg.GetWindowRect(&at);
        if (!::IsWindowVisible(dlg.GetTabBar()) || !::GetWindowRect(dlg.GetTabBar(), &bar)) return true;
        if (bar.left != at.right || bar.top != at.top) return true;
        return r.left >= bar.right || r.right <= bar.left || r.top >= bar.bottom || r.bottom <= bar.top;
    };
    EXPECT_GE(placed.left, main.right);
    EXPECT_EQ(placed.bottom, main.bottom);
    EXPECT_TRUE(clearOfTheTabBar(placed));

    // Pressed while it shows, nothing changes; hidden and pressed again, it is docked.
    render->SendMessage(WM_COMMAND, ID_BT_SCENEEFFECT, 0);
    EXPECT_TRUE(::IsWindowVisible(scene->m_hWnd));
    scene->ShowWindow(SW_HIDE);
    render->SendMessage(WM_COMMAND, ID_BT_SCENEEFFECT, 0);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(scene->m_hWnd));
    EXPECT_TRUE(dlg.IsScenePanelDocked());

    // Docked, it follows the main window at 475 by 445.
    dlg.MoveWindow(main.left + 30, main.top + 40, main.right - main.left, main.bottom - main.top);
    Pump();
    dlg.GetWindowRect(&main);
    RECT followed{};
    scene->GetWindowRect(&followed);
    EXPECT_GE(followed.left, main.right);
    EXPECT_EQ(followed.top, main.bottom - 445);
    EXPECT_TRUE(clearOfTheTabBar(followed));
    EXPECT_EQ(followed.right - followed.left, 475);
    EXPECT_EQ(followed.bottom - followed.top, 445);

    // Moved a few pixels it stays docked; moved away it is left where the user put it.
    scene->MoveWindow(followed.left + 4, followed.top - 4, 475, 445);
    Pump();
    EXPECT_TRUE(dlg.IsScenePanelDocked());
    scene->MoveWindow(followed.left + 5, followed.top, 475, 445);
    Pump();
    EXPECT_FALSE(dlg.IsScenePanelDocked());
    dlg.MoveWindow(main.left - 30, main.top - 40, main.right - main.left, main.bottom - main.top);
    Pump();
    RECT left{};
    scene->GetWindowRect(&left);
    EXPECT_EQ(left.left, followed.left + 5);

    // The render panel's end takes the scene window with it.
    render->DestroyWindow();
    EXPECT_FALSE(CSceneEffectDlg::Exists());
}

// The tab bar's lyric search messages reach the lyric search window, which the shell makes inside the bar:
// without a current song it opens empty, a second request does not show it again, and the close message
// takes window and object.
TEST_F(ShellNeighboursWiringTest, TheTabBarOpensAndClosesTheLyricSearchInsideIt) {
    CVexaDlg& dlg = Open();
    const HWND bar = dlg.GetTabBar();
    ASSERT_NE(bar, nullptr);
    // Without a current song the toolbar's request for the current song opens nothing.
    ::SendMessage(bar, tabbar::WM_USER_LYRIC_SEARCH_CURRENT, 0, 0);
    EXPECT_FALSE(CSearchLrcDlg::Exists());
    EXPECT_EQ(::SendMessage(bar, tabbar::WM_USER_OPEN_LYRIC_SEARCH, 0, 0), 1) << "no request";

    auto request = [] {
        auto* r = new LyricSearchRequest{L"t", L"s", L"song", L"reply"};
        return reinterpret_cast<WPARAM>(r);
    };
    EXPECT_EQ(::SendMessage(bar, tabbar::WM_USER_OPEN_LYRIC_SEARCH, request(), 0), 0);
    ASSERT_TRUE(CSearchLrcDlg::Exists());
    const HWND search = CSearchLrcDlg::Instance()->m_hWnd;
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(::GetParent(search), bar);
    EXPECT_TRUE(::IsWindowVisible(search));
    EXPECT_TRUE(CSearchLrcDlg::Instance()->Results().empty()) << "not a song of our own: no answer shown";

    // Hidden, a second request leaves it hidden.
    ::ShowWindow(search, SW_HIDE);
    EXPECT_EQ(::SendMessage(bar, tabbar::WM_USER_OPEN_LYRIC_SEARCH, request(), 0), 0);
    EXPECT_FALSE(::IsWindowVisible(search));

    ::SendMessage(bar, tabbar::WM_USER_CLOSE_LYRIC_SEARCH, 0, 0);
    EXPECT_FALSE(CSearchLrcDlg::Exists());
}

// The settings window for the render panel and the recording: opened on its audio page, found, hidden and
// shown around a stop, and closed (window and object) by either neighbour.
TEST_F(ShellNeighboursWiringTest, TheSettingsWindowIsOpenedOnItsAudioPageFoundHiddenAndClosed) {
    Open();
    const CRenderPanelHosts& n = PanelHosts();
    IRecordingNeighbours& rec = RecordingNeighbours::Get();
    EXPECT_EQ(n.settings.GetSettingsWnd(), nullptr);
    EXPECT_EQ(n.settings.GetSettingsTab(), 0);
    EXPECT_FALSE(rec.IsMixerPageShown());
    n.settings.ShowSettingsWnd(true);  // nothing to show
    n.settings.CloseSettingsDialog();  // nothing to close
    EXPECT_EQ(CSettingsDlg::Exists(), 0);

    n.settings.ShowSettingsDialog();
    Pump();
    ASSERT_EQ(CSettingsDlg::Exists(), 1);
    const HWND settings = n.settings.GetSettingsWnd();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings, CSettingsDlg::Instance()->m_hWnd);
    EXPECT_EQ(n.settings.GetSettingsTab(), settingsid::kAudioTab);
    EXPECT_TRUE(rec.IsMixerPageShown());

    n.settings.ShowSettingsWnd(false);
    EXPECT_FALSE(::IsWindowVisible(settings));
    EXPECT_FALSE(rec.IsMixerPageShown()) << "a hidden window shows no page";
    n.settings.ShowSettingsWnd(true);
    EXPECT_TRUE(::IsWindowVisible(settings));

    // Another page is not the mixer.
    ::SendMessage(settings, WM_COMMAND, settingsid::kBaseTab, 0);
    EXPECT_EQ(n.settings.GetSettingsTab(), settingsid::kBaseTab);
    EXPECT_FALSE(rec.IsMixerPageShown());

    n.settings.CloseSettingsDialog();
    EXPECT_EQ(CSettingsDlg::Exists(), 0);
    EXPECT_FALSE(::IsWindow(settings));
    EXPECT_EQ(n.settings.GetSettingsWnd(), nullptr);

    n.settings.ShowSettingsDialog();
    Pump();
    ASSERT_TRUE(rec.IsMixerPageShown());
    rec.CloseSettingsWindow();
    EXPECT_EQ(CSettingsDlg::Exists(), 0);
    EXPECT_EQ(n.settings.GetSettingsWnd(), nullptr);
}

// The main window's audio command asks the render panel first: with nothing playing it agrees and the
// settings window opens on its audio page. Without a panel the neighbours' answer is no.
TEST_F(ShellNeighboursWiringTest, TheMicrophoneSetUpAsksTheRenderPanelWhileItExists) {
    CShellProgramNeighbours alone;
    EXPECT_FALSE(alone.OpenMicSetup(1));
    alone.SetKtvListButtonState(1);
    alone.ToggleKtvList();
    alone.OnBtnKtvListB();
    EXPECT_FALSE(CRenderDlg::Exists());

    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRenderDlg::Exists());
    EXPECT_TRUE(m_neighbours.OpenMicSetup(1));
    dlg.SendMessage(WM_COMMAND, ID_MAIN_AUDIO_ADJUST, 0);
    Pump();
    ASSERT_EQ(CSettingsDlg::Exists(), 1);
    EXPECT_EQ(CSettingsDlg::Instance()->GetCurrentTab(), settingsid::kAudioTab);
}

// The host double-frame wrapper is made from the program folder's module and deleted again; the microphone
// tip the render panel asks for is the service's help page, run modally over the desktop until it is closed.
TEST_F(ShellNeighboursWiringTest, TheHostFrameWrapperIsMadeAndDeletedAndTheMicTipRunsModally) {
    web::FakeWebInstaller pages;
    const UrlConfig savedUrls = UrlConfig::Global();
    UrlConfig::Global().MICTIPURL = L"https://www.service.test/tishi.html";
    Open();
    const CRenderPanelHosts& n = PanelHosts();
    ASSERT_FALSE(n.hostFrame.HostFrameExists());
    EXPECT_TRUE(n.hostFrame.CreateHostFrame()) << "the program folder's module loads";
    EXPECT_TRUE(n.hostFrame.HostFrameExists());
    EXPECT_TRUE(n.hostFrame.CreateHostFrame()) << "a second call keeps the one wrapper";
    n.hostFrame.DeleteHostFrame();
    EXPECT_FALSE(n.hostFrame.HostFrameExists());

    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_APP) {
            // The tip is the top-level window with the browser control (1270) and the OK button "知道了".
            const HWND tip = ::FindWindow(nullptr, L"提示");
            if (g_pages->Last() != nullptr) {
                g_pages->Last()->DeliverAll();
                g_tipPage = g_pages->Last()->Location();
            }
            g_tipShown = tip != nullptr && ::IsWindowVisible(tip) && ::GetDlgItem(tip, 1270) != nullptr &&
                         ::GetDlgItem(tip, IDOK) != nullptr;
            if (tip != nullptr) ::SendMessage(tip, WM_COMMAND, IDOK, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = L"WiringTestTipCloser";
    RegisterClass(&wc);
    const HWND closer = CreateWindowEx(0, L"WiringTestTipCloser", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       nullptr, nullptr);
    g_tipShown = false;
    g_pages = &pages;
    const int pagesBefore = pages.Made();
    ::PostMessage(closer, WM_APP, 0, 0);
    n.notices.ShowMicTip();  // returns only once the tip is closed
    g_pages = nullptr;
    EXPECT_TRUE(g_tipShown);
    EXPECT_EQ(pages.Made(), pagesBefore + 1) << "one page for the tip";
    EXPECT_EQ(g_tipPage, "https://www.service.test/tishi.html");
    ::DestroyWindow(closer);
    UrlConfig::Global() = savedUrls;
}

// The recording's prompt: the tab bar opens the media-file page (where the recordings are listed) and the
// prompt message reaches the render panel; the recording's neighbours are the main window's while it lives.
TEST_F(ShellNeighboursWiringTest, TheRecordingPromptGoesThroughTheTabBarsSourceTabToTheRenderPanel) {
    CVexaDlg& dlg = Open();
    ASSERT_NE(dynamic_cast<CShellRecordingNeighbours*>(&RecordingNeighbours::Get()), nullptr);
    const HWND bar = dlg.GetTabBar();
    const HWND renderPanel = dlg.GetRenderPanel();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(renderPanel, nullptr);

    Spy barSpy(bar, {tabbar::WM_USER_PRESS_SOURCE_TAB});
    Spy panelSpy(renderPanel, {WM_USER_SHOW_RECORD_PROMPT});
    RecordingNeighbours::Get().PressSourceTab(renderPanel);
    EXPECT_EQ(barSpy.seen, (std::vector<Seen>{{tabbar::WM_USER_PRESS_SOURCE_TAB, 0}}));
    EXPECT_EQ(CRightMenuDlg::Instance()->GetCurrentTab(), ID_TAB_SOURCES);
    EXPECT_EQ(CRightMenuDlg::Instance()->GetSourcePageChoice(), 1) << "the media-file page";
    Pump();
    ASSERT_FALSE(panelSpy.seen.empty());
    EXPECT_EQ(panelSpy.seen.front(), (Seen{WM_USER_SHOW_RECORD_PROMPT, 0}));

    dlg.DestroyWindow();
    EXPECT_EQ(dynamic_cast<CShellRecordingNeighbours*>(&RecordingNeighbours::Get()), nullptr);
}

}  // namespace

// The render panel's lyric button opens the desktop lyrics through the main window's answers, which install
// the shell's answers to the window while it lives: the render panel's vocal/accompaniment button is read
// and set through them, and the window's close request comes round to the render panel, which closes it.
TEST_F(ShellNeighboursWiringTest, TheLyricButtonOpensTheDesktopLyricsAndTheirCloseRequestClosesThem) {
    UserSettings::Instance()->SetDeskInit(1);
    Open();
    ASSERT_TRUE(CRenderDlg::Exists());
    CRenderDlg& panel = *CRenderDlg::Instance();
    const CRenderPanelHosts& n = PanelHosts();
    ASSERT_TRUE(n.rightPanel.RightPanelExists());
    EXPECT_FALSE(n.lyricWindows.DesktopLyricsExists());
    panel.SendMessage(WM_COMMAND, ID_BT_LYRIC, 0);
    Pump();
    ASSERT_TRUE(n.lyricWindows.DesktopLyricsExists());
    ASSERT_NE(CDesktopLyrics::Instance()->m_hWnd, nullptr);
    EXPECT_EQ(panel.GetButtonState(ID_BT_LYRIC), 1);
    ASSERT_TRUE(CLyricsToolbar::Exists()) << "the toolbar beside the window";
    EXPECT_EQ(::GetParent(CLyricsToolbar::Instance()->m_hWnd), CDesktopLyrics::Instance()->m_hWnd);

    IDeskLyricNeighbours& d = DeskLyricNeighbours::Get();
    panel.SetTrackButtonState(1);
    EXPECT_EQ(d.GetTrackButtonState(), 1);
    d.SetTrackButtonState(0);
    int state = -1;
    panel.GetTrackButtonState(&state, nullptr);
    EXPECT_EQ(state, 0);
    // The window's menu switches the lyrics over the video off: the panel stops drawing them at once and the
    // settings keep it.
    UserSettings::Instance()->SetLyricShowType(1);
    desklyrics::RunMenuCommand(desklyrics::ID_DESK_SHOW_TYPE, *CDesktopLyrics::Instance());
    EXPECT_EQ(CRightDlg::Instance()->SongSession().Feeds().GetShowType(), 2);
    EXPECT_EQ(UserSettings::Instance()->GetLyricShowType(), 2);
    EXPECT_EQ(d.GetLyricShowType(), 2);
    EXPECT_EQ(d.GetDownloadLyricPath(), UserSettings::Instance()->GetDownloadLyricPath());
    {
        // The toolbar's player buttons come to the render panel as its own buttons' commands.
        Spy spy(panel.m_hWnd, {WM_COMMAND});
        d.PlayerCommand(DeskPlayerCommand::Next);
        d.PlayerCommand(DeskPlayerCommand::Previous);
        Pump();
        EXPECT_EQ(spy.seen, (std::vector<Seen>{{WM_COMMAND, static_cast<WPARAM>(ID_BT_NEXT)},
                                               {WM_COMMAND, static_cast<WPARAM>(ID_BT_LAST)}}));
    }
    {
        // "More settings" asks the main window for its settings on the desktop-lyrics page.
        Spy spy(CVexaDlg::Instance()->m_hWnd, {mainwnd::WM_USER_SHOW_SETTINGS});
        d.OpenMoreSettings();
        EXPECT_TRUE(spy.seen.empty()) << "posted";
        Pump();
        EXPECT_EQ(spy.seen, (std::vector<Seen>{{mainwnd::WM_USER_SHOW_SETTINGS, 0}}));
        n.settings.CloseSettingsDialog();
    }

    d.RequestClose();
    EXPECT_TRUE(n.lyricWindows.DesktopLyricsExists()) << "closed only once the message comes round";
    Pump();
    EXPECT_FALSE(n.lyricWindows.DesktopLyricsExists());
    EXPECT_FALSE(CLyricsToolbar::Exists());
    panel.SetTrackButtonState(1);
    EXPECT_EQ(DeskLyricNeighbours::Get().GetTrackButtonState(), 0) << "the absent neighbours again";

    // Opened again, the window goes with the main window.
    SendMessage(panel.m_hWnd, WM_USER_DESKTOP_LYRICS, 1, 0);
    ASSERT_TRUE(n.lyricWindows.DesktopLyricsExists());
    CVexaDlg::Instance()->DestroyWindow();
    CVexaDlg::Release();
    EXPECT_FALSE(desklyrics::Exists());
}

namespace {

// The songs of the list file, with their states.
std::vector<std::pair<std::string, int>> SavedSongs(const std::filesystem::path& file) {
    std::vector<std::pair<std::string, int>> songs;
    CKtvLstFile* list = CKtvLstFile::Instance();
    list->Clear();
    if (list->Load(CString(file.c_str())) == 1) {
        for (const KtvLstEntry& entry : list->GetEntries())
            songs.emplace_back(entry.m_name.ToCString().ToUtf8(), entry.m_state);
    }
    list->Clear();
    return songs;
}

}  // namespace

// While the tab bar lives the download threads see the panel's window and stop event, the main window's quit
// event and the song folder; once it has gone they see the null form again.
TEST_F(ShellNeighboursWiringTest, TheDownloadThreadsSeeThePanelAndTheQuitEventWhileTheTabBarLives) {
    UserSettings::Instance()->SetDownloadSongPath(CString((m_app.root() / "songs").c_str()));
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightDlg::Exists());
    IOnlineNeighbours& online = OnlineNeighbours::Get();
    EXPECT_EQ(online.GetRightPanelWnd(), dlg.GetRightPanelWnd());
    ASSERT_NE(online.GetRightPanelWnd(), nullptr);
    EXPECT_EQ(online.GetQuitEvent(), dlg.GetQuitEvent());
    ASSERT_NE(online.GetDownloadStopEvent(), nullptr);
    EXPECT_EQ(online.GetDownloadStopEvent(), CRightDlg::Instance()->GetSongDownloadStopEvent());
    EXPECT_EQ(WaitForSingleObject(online.GetDownloadStopEvent(), 0), WAIT_TIMEOUT) << "created clear";
    EXPECT_FALSE(online.GetSongFolder().IsEmpty());
    EXPECT_EQ(online.GetSongFolder(), UserSettings::Instance()->GetDownloadSongPath());
    EXPECT_EQ(online.GetEffectDownloadFolders(), ProgramEffectDownloadFolders());

    dlg.DestroyWindow();
    Pump();
    EXPECT_NE(&OnlineNeighbours::Get(), &online);
    EXPECT_EQ(OnlineNeighbours::Get().GetRightPanelWnd(), nullptr);
    EXPECT_TRUE(OnlineNeighbours::Get().GetSongFolder().IsEmpty());
}

// Library songs whose downloads run or wait count on the my-songs tab's badge each time the tab is pressed;
// a shut-down that ends the main window without its exit command (a stop signal) tells those downloads to
// quit, and they keep seeing it once the panel has gone.
class SongDownloadWiringTest : public ShellNeighboursWiringTest {};

TEST_F(SongDownloadWiringTest, TheBadgeCountsWaitingSongsAndAShutDownTellsTheirDownloadsToQuit) {
    testing_support::FakeService service;
    // The songs' files never come: their downloads stay running or waiting.
    const auto held = service.MakeGate();
    UserSettings::Instance()->Load();
    UserSettings::Instance()->SetDownloadSongPath(CString((m_app.root() / "songs").c_str()));
    CVexaDlg& dlg = Open();
    // The tab bar docks and shows once the main window's 30 ms timer has run.
    Advance(30);
    ASSERT_TRUE(CRightMenuDlg::Exists() && CRightDlg::Exists());
    CRightMenuDlg& bar = *CRightMenuDlg::Instance();
    const auto press = [&](int tab) {
        bar.SendMessage(WM_COMMAND, static_cast<WPARAM>(tab), 0);
        Pump();
    };
    press(ID_TAB_MYMUSIC);
    for (const char* name : {"One", "Two", "Three", "Four"}) {
        const std::string path = std::string("/songs/") + name + ".mkv";
        service.On(path, testing_support::FakeService::Reply::Ok("song").HoldUntil(held));
        const std::string text = "#VexaMTV;" + service.Url(path) + ";ftp://lyrics.example/" + name + ".ksc;" +
                                 name + ";Singer;x;;2";
        COPYDATASTRUCT data{};
        data.cbData = static_cast<DWORD>(text.size());
        data.lpData = const_cast<char*>(text.data());
        ASSERT_EQ(dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE) << name;
    }
    Pump();
    // Three download at once, the fourth waits.
    ASSERT_TRUE(service.WaitForRequests(3));
    press(ID_TAB_LIBRARY);
    bar.ResetSongCount();
    press(ID_TAB_MYMUSIC);
    EXPECT_EQ(bar.GetSongCount(), 4);
    EXPECT_TRUE(IsWindowVisible(bar.GetCountBadge().m_hWnd));
    EXPECT_EQ(bar.GetBadgeText(), CString(L"4"));

    HANDLE quit = dlg.GetQuitEvent();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(WaitForSingleObject(quit, 0), WAIT_TIMEOUT) << "clear while the program runs";
    dlg.DestroyWindow();
    Pump();
    EXPECT_EQ(WaitForSingleObject(quit, 0), WAIT_OBJECT_0) << "the main window's quit event";
    IOnlineNeighbours& after = OnlineNeighbours::Get();
    EXPECT_EQ(WaitForSingleObject(after.GetQuitEvent(), 0), WAIT_OBJECT_0) << "what the downloads see";
    EXPECT_EQ(after.GetRightPanelWnd(), nullptr);
    EXPECT_TRUE(after.GetSongFolder().IsEmpty());
}

// Copied data from another program reaches the panel's song store: the song is saved waiting and handed to
// the downloads, which refuse an address that is not http(s) without fetching anything.
TEST_F(ShellNeighboursWiringTest, ASongCopiedFromAnotherProgramJoinsMySongs) {
    // The settings of the program folder name the list file.
    UserSettings::Instance()->Load();
    UserSettings::Instance()->SetDownloadSongPath(CString((m_app.root() / "songs").c_str()));
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightDlg::Exists());
    const std::string text =
        "#VexaMTV;ftp://media.example/a/copied.mkv;ftp://media.example/a/copied.ksc;Copied;"
        "Singer;x;;2";
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = const_cast<char*>(text.data());
    EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    CSongStore& store = CRightDlg::Instance()->SongLists().Store();
    const std::vector<int> keys = store.SongsOf(kDefaultPlaylist);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(store.GetSong(keys[0])->name, CString(L"Copied"));
    EXPECT_EQ(SavedSongs(m_app.root() / "Users" / "DeFault" / "HistoryKtvLst.dat"),
              (std::vector<std::pair<std::string, int>>{{"Copied", SONG_STATE_WAITING}}));
    Pump();
    EXPECT_EQ(store.GetSong(keys[0])->state, SONG_STATE_FAILED) << "the downloads answered";
    EXPECT_EQ(store.GetDownloadCount(), 0);
}

// Another program hands the main window a page of the song library ("#Subject;<address>"): the library page
// in the tab bar goes there, whatever the tag's case; an address that is not a web address is not followed.
TEST_F(ShellNeighboursWiringTest, ASubjectCopiedFromAnotherProgramOpensInTheSongLibraryPage) {
    web::FakeWebInstaller pages;
    const UrlConfig savedUrls = UrlConfig::Global();
    UrlConfig::Global().KtvLstURL = L"https://songs.test/list.aspx";
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CKtvListDlg::Exists());
    web::FakeWebBackend* library = pages.Last();
    ASSERT_NE(library, nullptr);
    library->SetDefaultTitle("歌曲");  // a page with a title counts as loaded
    library->DeliverAll();
    EXPECT_EQ(library->Location(), "https://songs.test/list.aspx") << "the library's own page first";
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"#Subject;https://songs.test/subject.aspx?id=7", "https://songs.test/subject.aspx?id=7"},
        {"#subject;https://songs.test/other.aspx", "https://songs.test/other.aspx"},
        {"#Subject;javascript:alert(1)", "https://songs.test/other.aspx"},
        {"Subject;https://songs.test/no-tag.aspx", "https://songs.test/other.aspx"},
    };
    for (const Case& c : cases) {
        COPYDATASTRUCT data{};
        data.cbData = static_cast<DWORD>(c.text.size());
        data.lpData = const_cast<char*>(c.text.data());
        EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE) << c.text;
        Pump();
        library->DeliverAll();
        EXPECT_EQ(library->Location(), c.shown) << c.text;
    }
    EXPECT_EQ(pages.Last(), library) << "no other browser was made";
    dlg.DestroyWindow();
    UrlConfig::Global() = savedUrls;
}

// The shut-down closes the desktop lyrics and lets go of the video sources before the sound modules go.
TEST_F(ShellNeighboursWiringTest, ShutDownClosesTheDesktopLyricsAndReleasesTheSourcesBeforeTheSoundModules) {
    UserSettings::Instance()->SetDeskInit(1);
    Open();
    ASSERT_TRUE(CRenderDlg::Exists());
    SendMessage(CRenderDlg::Instance()->m_hWnd, WM_USER_DESKTOP_LYRICS, 1, 0);
    ASSERT_TRUE(desklyrics::Exists());
    ASSERT_TRUE(CMySourceImageDll::Exists()) << "the still picture is the source at start";
    CVexaDlg::Instance()->DestroyWindow();
    EXPECT_EQ(m_neighbours.leftAtSoundModules, std::vector<std::string>{});
    EXPECT_FALSE(CMySourceImageDll::Exists());
    CVexaDlg::Release();
}

// The panels learn from the main window whether the sound module started: only when it did.
TEST_F(ShellNeighboursWiringTest, TheSoundModulesCountAsStartedOnlyWhenTheyStarted) {
    testing_support::NullSoundServer();
    struct Case {
        const char* name;
        SoundModuleEntries entries;
        int started;
    };
    const Case cases[] = {
        {"no module", SoundModuleEntries{}, 0},
        {"the program's module", testing_support::LoadSoundModule(), 1},
    };
    for (const Case& c : cases) {
        (void)CInitModules::Instance()->Init(c.entries);
        soundModulesStarted = 1 - c.started;
        Open();
        EXPECT_EQ(soundModulesStarted.load(), c.started) << c.name;
        CVexaDlg::Instance()->DestroyWindow();
        CVexaDlg::Release();
        Pump();
        EXPECT_FALSE(CInitModules::Exists()) << "released by the shut-down";
    }
}

// The self-check's menu command reads the player flags again before the dialog shows them: no Flash player
// here, and the program's own decoders play the media.
TEST_F(ShellNeighboursWiringTest, TheSelfCheckCommandReadsThePlayerFlagsAgainFirst) {
    CVexaDlg& dlg = Open();
    UserSettings::Instance()->SetFlashFlugShow(1);
    UserSettings::Instance()->SetMediaPlayerShow(0);
    dlg.SendMessage(WM_COMMAND, ID_MAIN_AUTO_CHECK, 0);
    EXPECT_EQ(m_neighbours.selfCheckFlags, (std::vector<std::pair<int, int>>{{0, 1}}));
}

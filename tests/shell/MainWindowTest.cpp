// The main window on the headless backend with recording neighbours: it opens at 8 % / 6 % of the screen at
// the skin's size with the render panel at "LeftWndPosition", whose preview the frame loop's clock fills on
// the ticks' deadlines and whose questions the main window answers (and comes back on screen by itself when
// the first-run guide is absent; the real guide brings it to its place when closed, or at once without
// pages), both menus hold their commands in order, the close paths (minimise to the tray, the prompt
// cancelled or accepted, no prompt), every way back with the tab bar docked where it fits, the balloon timer,
// copied data, the soft-mixing query, the Flash requests without a library, docking at 19 and 20 pixels, the
// protect timer's 300th tick and the shut-down order. The window and both menus are saved as PNG renders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PanelNeighbours.h"
#include "karaoke/MediaSession.h"
#include "karaoke/SongStore.h"
#include "online/LoginState.h"
#include "online/UrlConfig.h"
#include "platform/base/LastError.h"
#include "platform/controls/CommonControls.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/UserFonts.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/FrameOverlay.h"
#include "rightpanel/RightDlg.h"
#include "settingsui/GuideManualDlg.h"
#include "shell/AdRecord.h"
#include "shell/CloseVirtualCameraDlg.h"
#include "shell/FrameLoop.h"
#include "shell/MainDlgMessages.h"
#include "shell/ServiceAddress.h"
#include "shell/ShellCaptureModule.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/ShellRenderRoles.h"
#include "shell/ShellSongSessionHost.h"
#include "shell/SingleInstance.h"
#include "shell/TrayIcon.h"
#include "shell/VexaAboutDlg.h"
#include "shell/VexaDlg.h"
#include "skin/SkinFile.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ShellPeerProcess.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceVSCapDll.h"
#include "video/VideoFrame.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr UINT kSnapMessage = WM_USER + 77;
std::function<void()> g_snap;

// Owner-drawn menus draw through their owner's WM_MEASUREITEM and WM_DRAWITEM.
LRESULT MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM &&
        CMenu::DispatchMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
        return TRUE;
    if (message == WM_DRAWITEM && CMenu::DispatchDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
        return TRUE;
    if (message == kSnapMessage && g_snap) {
        g_snap();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeMenuOwner() {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuOwnerProc;
    wc.lpszClassName = L"MainWindowTestMenuOwner";
    RegisterClass(&wc);
    return CreateWindowEx(0, L"MainWindowTestMenuOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                          nullptr, nullptr, nullptr);
}

// Handles what is queued; true when a WM_QUIT came.
using shelltest::Pump;

// The neighbours as stand-ins that write down what the main window asks of them.
class RecordingNeighbours : public CShellProgramNeighbours {
public:
    std::vector<std::string> calls;
    std::vector<CString> songs, libraryAddresses, killed;
    std::vector<int> kinds;  // of each of songs
    int promptAnswer = IDCANCEL;
    int prompts = 0;
    // The real exit prompt in place of the recorded answer.
    bool realPrompt = false;
    MachineIdentity identity{CString(L"00-1A-2B-3C-4D-5E"), CString(L"WD 1=2")};
    std::vector<std::string> tips;
    HWND tabBar = nullptr;
    // The test's plain window as the tab bar, made when the main window asks for it and owned by it, as the
    // program's own is (it leaves the screen and comes back with the main window).
    bool ownedTabBar = false;
    // The program's own tab bar with the right-hand panel in place of the test's plain window.
    bool realTabBar = false;
    bool protectStarts = true;

    HWND CreateRenderPanel(HWND mainWnd, const RECT& place, const CRenderPanelHosts& hosts) override {
        return CShellProgramNeighbours::CreateRenderPanel(mainWnd, place, hosts);
    }
    HWND CreateTabBar(HWND owner) override {
        if (ownedTabBar && tabBar == nullptr)
            tabBar = CreateWindowEx(0, L"MainWindowTestTabBar", L"", WS_POPUP, 0, 0, kTabBarWidth,
                                    kTabBarHeight, owner, nullptr, nullptr, nullptr);
        return realTabBar ? CShellProgramNeighbours::CreateTabBar(owner) : tabBar;
    }
    void AddToMySongs(const CString& text, int kind) override {
        songs.push_back(text);
        kinds.push_back(kind);
    }
    void NavigateLibrary(const CString& url) override { libraryAddresses.push_back(url); }
    int RunClosePrompt() override {
        ++prompts;
        return realPrompt ? CShellProgramNeighbours::RunClosePrompt() : promptAnswer;
    }
    void KillProcess(const CString& name) override { killed.push_back(name); }
    MachineIdentity GetMachineIdentity() override { return identity; }
    void ShowSignShowTip(const RECT&) override { tips.push_back("show"); }
    void HideSignShowTip() override { tips.push_back("hide"); }
    // What the menu commands ask of the neighbours.
    std::vector<std::string> commands;
    bool micSetupAgreed = false;
    HWND ShowSettingsDialog() override {
        commands.push_back("settings");
        return nullptr;
    }
    bool OpenMicSetup(int ask) override {
        commands.push_back("mic setup " + std::to_string(ask));
        return micSetupAgreed;
    }
    void OnBtnKtvListB() override { commands.push_back("camera list"); }
    void ToggleKtvList() override { commands.push_back("toggle mode"); }
    void OnlineUpgrade() override { commands.push_back("upgrade"); }
    void RunSelfCheck(HWND) override { commands.push_back("self-check"); }
    void ShowHelpPage(HWND, const CString& url) override { commands.push_back("help " + url.ToUtf8()); }
    bool RunHidden(const CString&) override { return protectStarts; }

    void CloseDesktopLyrics() override { calls.push_back("close desktop lyrics"); }
    void DestroyLoginDialog() override { calls.push_back("login dialog"); }
    void ReleaseVideoSources() override { calls.push_back("video sources"); }
    // The tray icon goes between these two steps.
    void ReleaseGuide() override {
        CShellProgramNeighbours::ReleaseGuide();
        calls.push_back(ui::TrayIcons().empty() ? "guide, no tray icon" : "guide");
    }
    // The first-run guide only where a test asks for the real one.
    bool realGuide = false;
    bool ShowGuide(HWND owner, const RECT& place) override {
        return realGuide && CShellProgramNeighbours::ShowGuide(owner, place);
    }
    void SetEffectPoolsClosing() override {
        CShellProgramNeighbours::SetEffectPoolsClosing();
        calls.push_back(ui::TrayIcons().empty() ? "pool closing" : "pool closing, tray icon kept");
    }
    void DeleteRequestTask() override { calls.push_back("request task"); }
    void StopThumbnailLoader() override {
        CShellProgramNeighbours::StopThumbnailLoader();
        calls.push_back("thumbnail loader stop");
    }
    void ClearEffectPools() override {
        CShellProgramNeighbours::ClearEffectPools();
        calls.push_back("pools clear");
    }
    void StopScrollLinks() override {
        CShellProgramNeighbours::StopScrollLinks();
        if (mainWindowClosing.load() != 0) calls.push_back("scroll links");
    }
    void ReleaseSoundModules() override {
        CShellProgramNeighbours::ReleaseSoundModules();
        calls.push_back("sound modules");
    }
    void DestroySettingsDialog() override { calls.push_back("settings dialog"); }
    void DestroyTabBar() override {
        calls.push_back("tab bar");
        if (realTabBar) CShellProgramNeighbours::DestroyTabBar();
    }
    void DestroyRenderPanel() override {
        CShellProgramNeighbours::DestroyRenderPanel();
        calls.push_back("render panel");
    }
    void ReleaseFrameOutput() override { calls.push_back("frame output"); }
    void ReleaseImageEffects() override { calls.push_back("image effects"); }
    void ReleaseThumbsAndPools() override {
        CShellProgramNeighbours::ReleaseThumbsAndPools();
        calls.push_back("thumbs and pools release");
    }
    void DestroySignShowTip() override { calls.push_back("sign-show tip"); }
    void PostUsageStatistics(const CString& form) override {
        calls.push_back("usage statistics");
        usageForms.push_back(form);
    }
    void PostViewedEffects(const CString& form) override { viewedForms.push_back(form); }
    std::vector<CString> usageForms, viewedForms;
};

// What reaches the service opener when open is handed a web address, a file address and another web address.
std::vector<CString> WebAddressesOpenedBy(const std::function<void(const CString&)>& open) {
    std::vector<CString> opened;
    shell::SetAddressOpener([&opened](const CString& address) {
        opened.push_back(address);
        return true;
    });
    for (const wchar_t* address : {L"https://decoder.example/a", L"file:///etc/passwd", L"http://x.example/"})
        open(address);
    shell::SetAddressOpener(nullptr);
    return opened;
}

class MainWindowTest : public shelltest::MainWindowFixture {
protected:
    MainWindowTest() : MainWindowFixture(m_neighbours) {}
    void TearDownMore() override {
        if (m_neighbours.tabBar != nullptr) ::DestroyWindow(m_neighbours.tabBar);
        CCloseVirtualCameraDlg::SetAutoAnswer(nullptr);
        CVexaAboutDlg::SetAutoAnswer(nullptr);
    }
    static fs::path RenderDir() {
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        return dir;
    }
    HWND MakeTabBar() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = L"MainWindowTestTabBar";
        RegisterClass(&wc);
        m_neighbours.tabBar = CreateWindowEx(0, L"MainWindowTestTabBar", L"", WS_POPUP, 0, 0, kTabBarWidth,
                                             kTabBarHeight, nullptr, nullptr, nullptr, nullptr);
        return m_neighbours.tabBar;
    }

    // The main window's record in the tray, or null.
    static std::optional<ui::TrayIconState> TrayIconOf(HWND window) {
        for (const ui::TrayIconState& icon : ui::TrayIcons())
            if (icon.window == window && icon.id == 5) return icon;
        return std::nullopt;
    }

    RecordingNeighbours m_neighbours;
};

TEST_F(MainWindowTest, OpensAtItsPlaceWithThePreviewAndNoStartUpDelay) {
    const ULONGLONG before = GetTickCount64();
    CVexaDlg& dlg = Open();
    // The init thread sets its event once its post is done: no 4 s wait on the driven clock.
    EXPECT_LT(GetTickCount64() - before, 4000u);
    wchar_t className[32] = {};
    GetClassName(dlg.m_hWnd, className, 32);
    EXPECT_STREQ(className, kMainWindowClass);
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"QOVI  6.2.0.1"));
    EXPECT_NE(GetProp(dlg.m_hWnd, L"VexaVirtualCamera"), nullptr);

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT window{};
    dlg.GetWindowRect(&window);
    // The point is taken as client coordinates of the window as it was created at (0, 0), before its skin
    // replaced the system frame: that frame and caption add their size.
    const int right = window.left - static_cast<int>(screenWidth * 0.08);
    const int down = window.top - static_cast<int>(screenHeight * 0.06);
    EXPECT_GE(right, 0);
    EXPECT_LE(right, 8);
    EXPECT_GE(down, 0);
    EXPECT_LE(down, 40);
    const CString skinIni = GetSkinFolder() + L"/MainDlgRes/MainDlgSkin.ini";
    EXPECT_EQ(window.right - window.left, SkinReadInt(skinIni.GetString(), L"Background", L"Width", 0));
    EXPECT_EQ(window.bottom - window.top, SkinReadInt(skinIni.GetString(), L"Background", L"Height", 0));

    // The render panel fills "LeftWndPosition", the main window answers for the frame loop and for the
    // panel, and the panel answers for the frame output.
    const HWND panel = dlg.GetRenderPanel();
    ASSERT_TRUE(IsWindow(panel));
    ASSERT_TRUE(CRenderDlg::Exists());
    EXPECT_EQ(panel, CRenderDlg::Instance()->m_hWnd);
    EXPECT_EQ(GetParent(panel), dlg.m_hWnd);
    EXPECT_TRUE(IsWindowVisible(panel));
    RECT place{};
    GetWindowRect(panel, &place);
    POINT origin{0, 0};
    ClientToScreen(dlg.m_hWnd, &origin);
    EXPECT_EQ(place.left - origin.x, SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Left", -1));
    EXPECT_EQ(place.top - origin.y, SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Top", -1));
    EXPECT_EQ(place.right - place.left, SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Width", -1));
    EXPECT_EQ(place.bottom - place.top, SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Height", -1));
    EXPECT_EQ(&FrameNeighbours::Shell(), static_cast<IFrameShell*>(&dlg));
    EXPECT_EQ(&FrameNeighbours::RenderPanel(), static_cast<IFrameRenderPanel*>(CRenderDlg::Instance()));
    // The panel is handed the program's parts: the shell's song play state, song session and media session,
    // and in each of its other roles the main window's answers, the same the panel's preview reaches.
    const CRenderPanelHosts& hosts = PanelHosts();
    EXPECT_EQ(&hosts.song, &m_neighbours.SongPlayState());
    EXPECT_EQ(&hosts.songControl, static_cast<ISongControl*>(&m_neighbours.SongSession()));
    EXPECT_EQ(&hosts.media, static_cast<IMediaSourceHost*>(&m_neighbours.MediaSession()));
    const struct {
        const char* role;
        const void* answer;
    } roles[] = {
        {"main window", dynamic_cast<CShellRenderRoles*>(&hosts.mainWindow)},
        {"right-hand panel", dynamic_cast<CShellRenderRoles*>(&hosts.rightPanel)},
        {"host frame", dynamic_cast<CShellRenderRoles*>(&hosts.hostFrame)},
        {"capture state", dynamic_cast<CShellRenderRoles*>(&hosts.captureState)},
        {"notices", dynamic_cast<CShellRenderRoles*>(&hosts.notices)},
        {"lyric windows", dynamic_cast<CShellRenderRoles*>(&hosts.lyricWindows)},
        {"settings", dynamic_cast<CShellRenderRoles*>(&hosts.settings)},
    };
    ASSERT_NE(roles[0].answer, nullptr) << "the main window's answers";
    for (const auto& r : roles) EXPECT_EQ(r.answer, roles[0].answer) << r.role;
    EXPECT_EQ(hosts.mainWindow.GetMainWnd(), dlg.m_hWnd);
    ASSERT_NE(m_neighbours.FrameLoop(), nullptr);
    EXPECT_EQ(m_neighbours.FrameLoop()->PreviewWindow(), nullptr) << "the panel's preview shows the frames";

    // The logo line, the login label and the scrolling link lie inside the client area, clear of the preview.
    RECT client{};
    dlg.GetClientRect(&client);
    CRect preview(place);
    preview.OffsetRect(-origin.x, -origin.y);
    for (const int id : {IDC_MAIN_LOGO, IDC_MAIN_LOGIN, IDC_MAIN_SCROLLLINK}) {
        CRect item;
        ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &item);
        item.OffsetRect(-origin.x, -origin.y);
        EXPECT_GE(item.left, client.left) << id;
        EXPECT_GE(item.top, client.top) << id;
        EXPECT_LE(item.right, client.right) << id;
        EXPECT_LE(item.bottom, client.bottom) << id;
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(item, preview)) << id;
    }

    // A few ticks of the frame clock bring the still picture into the panel's preview before the render.
    for (int i = 0; i < 4; ++i) Advance(42);
    EXPECT_FALSE(CRenderDlg::Instance()->Preview().GetFrame().IsEmpty());
    EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (RenderDir() / "MainWindow.png").string()));
}

// The frame loop's own clock runs its tick on deadlines counted from the start: the clock moves in 5 ms
// steps, and a period counted from each late timer would give a tick per 45 ms instead of 42.
TEST_F(MainWindowTest, TheFrameClockKeepsTheTicksOnTheirDeadlines) {
    Open();
    CFrameLoop* loop = m_neighbours.FrameLoop();
    ASSERT_NE(loop, nullptr);
    // What opening the window took on the clock is not counted.
    const std::uint64_t firstDeadline = loop->Pacer().NextDeadline();
    const std::uint64_t ticksBefore = loop->Pacer().Ticks();
    const std::uint64_t missedBefore = loop->Pacer().MissedDeadlines();
    for (int t = 0; t < 4200; t += 5) Advance(5);
    EXPECT_EQ(loop->Pacer().MissedDeadlines(), missedBefore);
    EXPECT_LT(GetTickCount64() - loop->Pacer().LastDeadline(), CFrameLoop::kTickMs)
        << "the last deadline served";
    EXPECT_EQ(loop->Pacer().Ticks() - ticksBefore,
              (loop->Pacer().LastDeadline() - firstDeadline) / CFrameLoop::kTickMs + 1)
        << "one tick per deadline";
    EXPECT_GE(loop->Pacer().Ticks() - ticksBefore, 4200u / CFrameLoop::kTickMs - 1);
}

// What the frame loop takes from the windows around it: whether a user is logged in, as the source modules
// ask it, and the main window's closing, pushed when it begins.
TEST_F(MainWindowTest, TheFrameLoopSeesTheLoginAndTheMainWindowsClosing) {
    CVexaDlg& dlg = Open();
    EXPECT_FALSE(FrameNeighbours::AppClosing());
    EXPECT_FALSE(ReadFrameTickFlags().appClosing);
    for (int loggedIn : {0, 1}) {
        LoginState::Global().loggedIn = loggedIn;
        EXPECT_EQ(FrameNeighbours::Panels().GetOnlineLoginState(), loggedIn);
    }
    LoginState::Global().Clear();
    dlg.DestroyWindow();
    EXPECT_TRUE(FrameNeighbours::AppClosing()) << "the client feed and the effect pages read it";
}

// What the panel asks of the main window: its handle, the message box over it (logged headless), web
// addresses through the service opener (http and https only), the decoder page, and no right-hand panel
// until it is built. The preview's questions are the next test's.
TEST_F(MainWindowTest, AnswersThePanelsQuestionsWhileItLives) {
    CVexaDlg& dlg = Open();
    IMainWindowHost& n = PanelHosts().mainWindow;
    EXPECT_EQ(n.GetMainWnd(), dlg.m_hWnd);
    EXPECT_FALSE(PanelHosts().rightPanel.RightPanelExists());
    EXPECT_EQ(PanelHosts().notices.ShowMessageBox(L"text", L"caption", MB_OK), IDOK);

    EXPECT_EQ(WebAddressesOpenedBy([&n](const CString& address) { n.OpenInBrowser(address); }),
              (std::vector<CString>{L"https://decoder.example/a", L"http://x.example/"}));
    EXPECT_TRUE(shell::IsWebAddress(n.GetDownloadDecoderUrl())) << n.GetDownloadDecoderUrl().ToUtf8();

    dlg.DestroyWindow();
    EXPECT_FALSE(CRenderDlg::Exists());
    EXPECT_EQ(m_neighbours.FrameLoop(), nullptr);
}

// What the previews ask of the main window: the panel's preview is handed the same host the window installs
// for the previews made away from the panel (the capture dialog's), which answers with the window's handle,
// its skinned maximise, the message box over it (logged headless) and web addresses through the service
// opener (http and https only). Once the window is gone, a preview made then answers "absent".
TEST_F(MainWindowTest, ThePreviewsHostAnswersForTheWindowWhileItLives) {
    CVexaDlg& dlg = Open();
    IPreviewHost& host = PreviewNeighbours::Get();
    ASSERT_NE(&host, &AbsentPreviewHost());
    ASSERT_TRUE(CRenderDlg::Exists());
    EXPECT_EQ(&CRenderDlg::Instance()->Hosts().preview, &host) << "the panel's preview asks the same host";
    EXPECT_EQ(host.GetMainWnd(), dlg.m_hWnd);
    EXPECT_FALSE(host.IsAdShown());
    EXPECT_FALSE(host.HostFrameExists());
    EXPECT_EQ(host.GetRecordSeconds(), 0) << "not recording";
    EXPECT_EQ(host.ShowMessageBox(L"text", L"caption", MB_OK), IDOK);

    EXPECT_EQ(WebAddressesOpenedBy([&host](const CString& address) { host.OpenInBrowser(address); }),
              (std::vector<CString>{L"https://decoder.example/a", L"http://x.example/"}));

    host.MaximiseMainWnd();
    EXPECT_TRUE(dlg.IsZoomed());

    dlg.DestroyWindow();
    EXPECT_EQ(&PreviewNeighbours::Get(), &AbsentPreviewHost());
}

// The song session's host opens the decoder's page through the service opener while the main window lives,
// and nothing once it is gone.
TEST_F(MainWindowTest, TheSongSessionOpensTheDecoderPageOnlyWhileTheWindowLives) {
    CVexaDlg& dlg = Open();
    std::vector<CString> opened;
    shell::SetAddressOpener([&opened](const CString& address) {
        opened.push_back(address);
        return true;
    });
    CShellSongSessionHost session;
    session.OpenDecoderPage();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], shell::DecoderPageAddress());
    EXPECT_TRUE(shell::IsWebAddress(opened[0])) << opened[0].ToUtf8();
    dlg.DestroyWindow();
    session.OpenDecoderPage();
    shell::SetAddressOpener(nullptr);
    EXPECT_EQ(opened.size(), 1u) << "nothing opened without the main window";
}

// The screen-capture module is made when the panel asks for it and goes with the panel; until then the
// capture calls make nothing. Without a display a capture cannot start, so none is reported running.
TEST_F(MainWindowTest, ReachesTheScreenCaptureModuleOnlyOnceThePanelMadeIt) {
    CVexaDlg& dlg = Open();
    const CRenderPanelHosts& n = PanelHosts();
    // The shell's capture part, as the main window hands it to the panel.
    CShellCaptureModule capture;
    EXPECT_FALSE(n.hostFrame.HostFrameExists());
    capture.SendUserFolder();
    capture.OnKeyStart(L"F9", 120 << 16);
    capture.Start();
    capture.FastStart();
    capture.Stop();
    EXPECT_FALSE(n.captureState.IsScreenCaptureRecording());
    EXPECT_FALSE(capture.Exists()) << "none of the calls made the module";

    capture.Create();
    ASSERT_TRUE(capture.Exists());
    EXPECT_EQ(CMySourceVSCapDll::Instance()->Init(), 1) << "the program folder's module";
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> savedDisplay =
        display != nullptr ? std::optional<std::string>(display) : std::nullopt;
    setenv("DISPLAY", ":4093", 1);  // no server listens there
    capture.Start();
    EXPECT_FALSE(n.captureState.IsScreenCaptureRecording());
    capture.Stop();
    if (savedDisplay)
        setenv("DISPLAY", savedDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");

    dlg.DestroyWindow();
    EXPECT_FALSE(CMySourceVSCapDll::Exists()) << "released with the panel";
}

TEST_F(MainWindowTest, WithoutAGuideTheFirstRunWindowComesOnScreen) {
    UserSettings::Instance()->SetDisplayTips(0);
    CVexaDlg& dlg = Open();
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    RECT window{};
    dlg.GetWindowRect(&window);
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
    EXPECT_EQ(UserSettings::Instance()->GetDisplayTips(), 1);
    EXPECT_EQ(miniPageSuppressed.load(), 1);
}

// The real guide over the default skin: it stands alone in the middle of the work area, the main window (at
// its own place, never off the screen) and the tab bar beside it show only once the guide's last page is
// closed, and the tips setting is saved.
TEST_F(MainWindowTest, TheFirstRunGuideShowsAloneAndTheMainWindowComesWhenItCloses) {
    m_neighbours.realGuide = true;
    UserSettings::Instance()->SetDisplayTips(0);
    CVexaDlg& dlg = Open();
    Advance(100);  // the tab bar's docking time
    ASSERT_TRUE(CGuideManualDlg::Exists());
    CGuideManualDlg& guide = *CGuideManualDlg::Instance();
    ASSERT_TRUE(::IsWindowVisible(guide.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd)) << "the main window shows beside the guide";
    if (dlg.GetTabBar() != nullptr) {
        EXPECT_FALSE(::IsWindowVisible(dlg.GetTabBar()));
    }
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    const CRect place = guide.GetPlacement();
    EXPECT_NEAR(place.left + place.Width() / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR(place.top + place.Height() / 2, (work.top + work.bottom) / 2, 1);
    RECT window{};
    dlg.GetWindowRect(&window);
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
    const RECT waiting = window;
    // The tray's double click and its Show item bring the guide forward; the main window still waits.
    ::ShowWindow(guide.m_hWnd, SW_MINIMIZE);
    dlg.SendMessage(mainwnd::WM_USER_TRAY_NOTIFY, 5, 0x0203);
    Pump();
    EXPECT_FALSE(::IsIconic(guide.m_hWnd));
    ::ShowWindow(guide.m_hWnd, SW_MINIMIZE);
    dlg.SendMessage(WM_COMMAND, ID_MAIN_SHOW, 0);
    Pump();
    EXPECT_FALSE(::IsIconic(guide.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(guide.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));
    if (dlg.GetTabBar() != nullptr) {
        EXPECT_FALSE(::IsWindowVisible(dlg.GetTabBar())) << "the tab bar comes with the main window";
    }
    // Next, next, and the last page's close cross (where the default skin draws them).
    for (const POINT spot : {POINT{490, 323}, POINT{490, 323}, POINT{536, 24}}) {
        POINT screen = spot;
        ::ClientToScreen(guide.m_hWnd, &screen);
        ui::headless::MouseMove(screen.x, screen.y);
        ui::headless::Click();
        Pump();
    }
    EXPECT_TRUE(guide.IsClosed());
    EXPECT_FALSE(::IsWindowVisible(guide.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    dlg.GetWindowRect(&window);
    EXPECT_EQ(window.left, waiting.left);
    EXPECT_EQ(window.top, waiting.top);
    if (dlg.GetTabBar() != nullptr) {
        EXPECT_TRUE(::IsWindowVisible(dlg.GetTabBar()));
        RECT bar{};
        ::GetWindowRect(dlg.GetTabBar(), &bar);
        EXPECT_EQ(bar.left, window.right) << "the tab bar docks beside the main window";
        EXPECT_EQ(bar.top, window.top);
    }
    int saved = 0;
    CIniFile(UserSettings::GetExecutableIniPath()).ReadInt(L"General", L"DisplayTips", saved);
    EXPECT_EQ(saved, 1);
}

// A guide file without pages: nothing could close the guide, so it closes itself once the main window's
// initialisation is over, and the main window comes on the screen.
TEST_F(MainWindowTest, AGuideWithoutPagesLetsTheMainWindowCome) {
    std::ofstream(m_app.root() / "SkinFile/GuideRes/Dialog.ini")
        << "[Background]\nMinWidth=300\nMinHeight=200\n\n[Count]\nPicCount=0\n";
    m_neighbours.realGuide = true;
    UserSettings::Instance()->SetDisplayTips(0);
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CGuideManualDlg::Exists());
    EXPECT_TRUE(CGuideManualDlg::Instance()->IsClosed());
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    RECT window{};
    dlg.GetWindowRect(&window);
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
}

TEST_F(MainWindowTest, BothMenusHoldTheirCommandsInOrderAndAreRendered) {
    CVexaDlg& dlg = Open();
    struct MenuCase {
        const char* name;
        CMenuEx* menu;
        std::vector<UINT> ids;
    };
    const MenuCase cases[] = {
        {"TrayMenu", dlg.GetTrayMenu(), {65281, 65282, 0, 65284, 65285, 65286, 65287, 65288}},
        {"MainMenu",
         dlg.GetMenuButtonMenu(),
         {65289, 0, 65290, 65282, 0, 65291, 0, 65283, 65284, 65285, 65293, 65294, 0, 65287}},
    };
    for (const MenuCase& c : cases) {
        ASSERT_NE(c.menu, nullptr) << c.name;
        ASSERT_EQ(c.menu->GetMenuItemCount(), c.ids.size()) << c.name;
        for (UINT i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(c.menu->GetMenuItemID(static_cast<int>(i)), c.ids[i]) << c.name << " item " << i;
            EXPECT_NE(c.menu->GetMenuState(i, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << c.name << " item " << i;
        }
        // Shown once from a helper owner that saves the popup from inside the menu's loop, then cancels it.
        const std::string savedTo = (RenderDir() / (std::string(c.name) + ".png")).string();
        bool saved = false;
        g_snap = [&] {
            const HWND popup = ui::PopupWindowOf(c.menu->m_hMenu);
            UpdateWindow(popup);
            saved = ui::headless::SaveWindowPng(popup, savedTo);
            ui::headless::KeyDown(VK_ESCAPE);
            ui::headless::KeyUp(VK_ESCAPE);
        };
        const HWND owner = MakeMenuOwner();
        PostMessage(owner, kSnapMessage, 0, 0);
        (void)c.menu->TrackPopupMenu(TPM_RETURNCMD, 100, 100, owner);
        ::DestroyWindow(owner);
        g_snap = nullptr;
        EXPECT_TRUE(saved) << c.name;
    }
}

// The window manager's close (SC_CLOSE) and the caption's close button act alike.
TEST_F(MainWindowTest, CloseMinimisesToTheTrayOrQuitsAfterThePrompt) {
    struct CloseCase {
        const char* name;
        bool button;  // the caption's close button, else the window manager's close
        int close2Minimize, closeOpenDlg, answer;
        bool hidden, quits;
        int prompts;
    };
    const CloseCase cases[] = {
        {"to the tray", false, 1, 1, IDOK, true, false, 0},
        {"prompt cancelled", false, 0, 1, IDCANCEL, false, false, 1},
        {"prompt accepted", false, 0, 1, IDOK, false, true, 1},
        {"no prompt", false, 0, 0, IDCANCEL, false, true, 0},
        {"the button, to the tray", true, 1, 1, IDOK, true, false, 0},
        {"the button, prompt accepted", true, 0, 1, IDOK, false, true, 1},
    };
    for (const CloseCase& c : cases) {
        CVexaDlg& dlg = Open();
        UserSettings::Instance()->SetClose2Minimize(c.close2Minimize);
        UserSettings::Instance()->SetCloseOpenDlg(c.closeOpenDlg);
        m_neighbours.promptAnswer = c.answer;
        m_neighbours.prompts = 0;
        if (c.button) {
            dlg.SetCloseToMinimize(c.close2Minimize != 0 ? TRUE : FALSE);
            dlg.SendMessage(WM_COMMAND, ID_SKIN_CLOSE, 0);
        } else {
            dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        const bool quit = Pump();
        EXPECT_EQ(quit, c.quits) << c.name;
        // Hidden to the tray, not minimised to the taskbar (a minimised window is still a visible one).
        EXPECT_EQ(dlg.IsWindowVisible() == FALSE, c.hidden) << c.name;
        EXPECT_EQ(m_neighbours.prompts, c.prompts) << c.name;
        EXPECT_TRUE(dlg.IsTrayIconShown()) << c.name;
        dlg.DestroyWindow();
        CVexaDlg::Release();
        Pump();
    }
}

// Whether the two rectangles share any pixel.
bool Overlap(const RECT& a, const RECT& b) {
    CRect common;
    return common.IntersectRect(a, b) != FALSE;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Every way the program comes back (the tray's double-click, the tray menu's Show, the taskbar's restore, a
// second start, the end of the preview's full screen) brings it back alike: the main window shown whole on
// the work area and the active one, the tab bar shown docked beside it, on the side where it fits, never over
// it. The main window was put near the screen's right edge, where the tab bar has no room on its right.
TEST_F(MainWindowTest, EveryWayBackShowsTheMainWindowActiveWithTheTabBarDockedBesideIt) {
    ::DestroyWindow(MakeTabBar());
    m_neighbours.tabBar = nullptr;
    m_neighbours.ownedTabBar = true;
    CVexaDlg& dlg = Open();
    Advance(30);  // full mode: the tab bar is shown docked
    const HWND bar = dlg.GetTabBar();
    ASSERT_TRUE(IsWindowVisible(bar));
    RECT area{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    enum class Way { TrayDoubleClick, ShowCommand, TaskbarRestore, SecondStart, FullScreenEnd };
    const struct {
        const char* name;
        Way way;
        bool minimised;  // put away to the taskbar, else hidden to the tray
    } cases[] = {
        {"the tray's double-click", Way::TrayDoubleClick, false},
        {"the tray menu's Show", Way::ShowCommand, false},
        {"the taskbar's restore", Way::TaskbarRestore, true},
        {"a second start, hidden to the tray", Way::SecondStart, false},
        {"a second start, minimised", Way::SecondStart, true},
        {"the end of the preview's full screen", Way::FullScreenEnd, false},
    };
    UserSettings::Instance()->SetClose2Minimize(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT main{};
        dlg.GetWindowRect(&main);
        dlg.SetWindowPos(nullptr, area.right - (main.right - main.left) - 4, 302, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        Advance(kDockSettleMs);
        if (c.way != Way::FullScreenEnd) {
            dlg.SendMessage(WM_SYSCOMMAND, c.minimised ? SC_MINIMIZE : SC_CLOSE, 0);
            Pump();
            ASSERT_TRUE(!dlg.IsWindowVisible() || dlg.IsIconic());
            ASSERT_FALSE(IsWindowVisible(bar));
        } else {
            (void)::SetActiveWindow(bar);
        }
        switch (c.way) {
            case Way::TrayDoubleClick:
                dlg.SendMessage(mainwnd::WM_USER_TRAY_NOTIFY, 5, 0x0203);
                break;
            case Way::ShowCommand:
                dlg.SendMessage(WM_COMMAND, ID_MAIN_SHOW, 0);
                break;
            case Way::TaskbarRestore:
                dlg.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
                break;
            case Way::SecondStart:
                RestoreRunningInstance(dlg.m_hWnd);
                break;
            case Way::FullScreenEnd:
                dlg.PostMessage(mainwnd::WM_USER_BRING_BACK, 0, 0);
                break;
        }
        Pump();
        Advance(kDockSettleMs);
        EXPECT_TRUE(dlg.IsWindowVisible() && !dlg.IsIconic());
        EXPECT_EQ(GetActiveWindow(), dlg.m_hWnd);
        EXPECT_TRUE(IsWindowVisible(bar));
        EXPECT_TRUE(dlg.IsTabBarDocked());
        RECT now{}, tabs{};
        dlg.GetWindowRect(&now);
        ::GetWindowRect(bar, &tabs);
        EXPECT_FALSE(Overlap(now, tabs));
        EXPECT_TRUE(Inside(now, area));
        EXPECT_TRUE(Inside(tabs, area));
        EXPECT_EQ(tabs.right, now.left) << "the tab bar stands on the main window's left";
        EXPECT_EQ(tabs.top, now.top);
    }
}

// Dragged where neither side of the main window has room for the tab bar (a screen of 1280 pixels), or so low
// that the tab bar would run below the work area, the tab bar follows it while it moves; once it stands still
// the pair moves onto the work area together, the tab bar beside the main window.
TEST_F(MainWindowTest, APairThatDoesNotFitMovesOntoTheWorkAreaOnceTheMainWindowStandsStill) {
    ui::headless::SetScreenSize(1280, 800);
    MakeTabBar();
    CVexaDlg& dlg = Open();
    Advance(30);
    const HWND bar = dlg.GetTabBar();
    RECT area{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    const struct {
        const char* name;
        int x;
        int y;
    } cases[] = {
        {"in the middle of a narrow screen", 400, 60},
        {"near the bottom", 100, 250},
        {"near the right edge: the tab bar on the left, nothing moves", 700, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.SetWindowPos(nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT main{}, tabs{};
        dlg.GetWindowRect(&main);
        ::GetWindowRect(bar, &tabs);
        EXPECT_EQ(main.left, c.x) << "the main window moved under the user's hand";
        EXPECT_EQ(tabs.top, main.top) << "the tab bar did not follow";
        Advance(kDockSettleMs);
        dlg.GetWindowRect(&main);
        ::GetWindowRect(bar, &tabs);
        SCOPED_TRACE("main " + Text(main) + ", tab bar " + Text(tabs) + ", work area " + Text(area));
        EXPECT_TRUE(dlg.IsTabBarDocked());
        EXPECT_FALSE(Overlap(main, tabs));
        EXPECT_TRUE(Inside(main, area));
        EXPECT_TRUE(Inside(tabs, area));
        EXPECT_TRUE(tabs.left == main.right || tabs.right == main.left);
        EXPECT_EQ(tabs.top, main.top);
    }
    ui::headless::SetScreenSize(1920, 1080);
}

TEST_F(MainWindowTest, ASecondFeedbackResultWithinThreeSecondsKeepsTheBalloonTimer) {
    CVexaDlg& dlg = Open();
    dlg.SendMessage(mainwnd::WM_USER_FEEDBACK_RESULT, 1, 0);
    const UINT_PTR timer = dlg.GetBalloonTimer();
    EXPECT_NE(timer, 0u);
    EXPECT_EQ(dlg.GetBalloonText(), LoadResString(800));
    // The tray shows it: "sent" as information, "failed" as a warning.
    std::optional<ui::TrayIconState> icon = TrayIconOf(dlg.m_hWnd);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->balloonTitle, L"提示");
    EXPECT_EQ(CString(icon->balloonText.c_str()), LoadResString(800));
    EXPECT_EQ(icon->balloonFlags, NIIF_INFO);
    Advance(2000);
    dlg.SendMessage(mainwnd::WM_USER_FEEDBACK_RESULT, 0, 0);
    EXPECT_EQ(dlg.GetBalloonText(), LoadResString(801));
    EXPECT_EQ(dlg.GetBalloonTimer(), timer);
    icon = TrayIconOf(dlg.m_hWnd);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(CString(icon->balloonText.c_str()), LoadResString(801));
    EXPECT_EQ(icon->balloonFlags, NIIF_WARNING);
    // Three seconds after the first one the balloon goes, though the second came later.
    Advance(1000);
    EXPECT_EQ(dlg.GetBalloonTimer(), 0u);
    EXPECT_TRUE(dlg.GetBalloonText().IsEmpty());
    icon = TrayIconOf(dlg.m_hWnd);
    ASSERT_TRUE(icon.has_value()) << "the icon stays when its balloon goes";
    EXPECT_TRUE(icon->balloonText.empty());
    EXPECT_TRUE(icon->balloonTitle.empty());
}

TEST_F(MainWindowTest, TheTrayIconComesWithTheWindowAndGoesAtShutDown) {
    CVexaDlg& dlg = Open();
    const std::optional<ui::TrayIconState> icon = TrayIconOf(dlg.m_hWnd);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(CString(icon->tip.c_str()), LoadResString(629));
    EXPECT_EQ(icon->callbackMessage, mainwnd::WM_USER_TRAY_NOTIFY);
    EXPECT_NE(icon->icon, nullptr);
    EXPECT_EQ(icon->icon, reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_BIG, 0)))
        << "the tray and the caption show the same application icon";
    // The balloon needs the icon; once it is gone at shut-down nothing shows one.
    const HWND window = dlg.m_hWnd;
    dlg.DestroyWindow();
    EXPECT_FALSE(TrayIconOf(window).has_value());
    EXPECT_TRUE(ui::TrayIcons().empty());
}

TEST_F(MainWindowTest, ARightClickOnTheTrayIconOffersTheTrayMenuAtTheCursor) {
    struct MenuCase {
        const char* name;
        int key;  // from no selection: down reaches the first item, up the last
        bool shown;
        int prompts;
    };
    const MenuCase cases[] = {
        {"show", VK_DOWN, true, 0},
        {"exit, prompt cancelled", VK_UP, false, 1},
    };
    for (const MenuCase& c : cases) {
        CVexaDlg& dlg = Open();
        UserSettings::Instance()->SetClose2Minimize(1);
        UserSettings::Instance()->SetCloseOpenDlg(1);
        m_neighbours.prompts = 0;
        dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        Pump();
        ASSERT_FALSE(dlg.IsWindowVisible()) << c.name;

        ui::headless::MouseMove(300, 200);
        RECT popup{};
        g_snap = [&] {
            GetWindowRect(ui::PopupWindowOf(dlg.GetTrayMenu()->m_hMenu), &popup);
            ui::headless::PressKey(c.key);
            ui::headless::PressKey(VK_RETURN);
        };
        const HWND helper = MakeMenuOwner();
        // The click's message comes first; the helper's is handled inside the menu's loop.
        ASSERT_TRUE(ui::NotifyTrayIcon(dlg.m_hWnd, 5, WM_RBUTTONUP)) << c.name;
        PostMessage(helper, kSnapMessage, 0, 0);
        EXPECT_FALSE(Pump()) << c.name;
        g_snap = nullptr;
        ::DestroyWindow(helper);
        EXPECT_EQ(popup.right, 300) << c.name;
        EXPECT_EQ(popup.top, 200) << c.name;
        EXPECT_EQ(dlg.IsWindowVisible() != FALSE, c.shown) << c.name;
        EXPECT_EQ(m_neighbours.prompts, c.prompts) << c.name;
        dlg.DestroyWindow();
        CVexaDlg::Release();
        Pump();
    }
}

// Clicks the middle of a dialog's control with the headless pointer.
void ClickControl(CWnd& dlg, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &r);
    ui::headless::MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ui::headless::Click();
    Pump();
}

TEST_F(MainWindowTest, UntickingTheExitPromptWritesZeroAtOnceAndTheNextCloseQuitsUnasked) {
    m_neighbours.realPrompt = true;
    CVexaDlg& dlg = Open();
    UserSettings::Instance()->SetClose2Minimize(0);
    UserSettings::Instance()->SetCloseOpenDlg(1);
    int seenInPrompt = -1;
    CCloseVirtualCameraDlg::SetAutoAnswer([&](CCloseVirtualCameraDlg& prompt) {
        ClickControl(prompt, IDC_CLOSE_ALWAYS_ASK);
        seenInPrompt = UserSettings::Instance()->GetCloseOpenDlg();
        prompt.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(Pump()) << "a cancelled prompt keeps the program running";
    EXPECT_EQ(seenInPrompt, 0) << "written when the box is unticked, before the prompt closes";
    EXPECT_EQ(UserSettings::Instance()->GetCloseOpenDlg(), 0);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(m_neighbours.prompts, 1);

    dlg.SendMessage(WM_COMMAND, ID_MAIN_EXIT, 0);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(m_neighbours.prompts, 1);
}

TEST_F(MainWindowTest, TheMenuShowsOneAboutBoxAtATimeAndTheSystemMenuAlwaysShowsIt) {
    CVexaDlg& dlg = Open();
    int boxes = 0;
    CVexaAboutDlg::SetAutoAnswer([&](CVexaAboutDlg& box) {
        ++boxes;
        EXPECT_TRUE(g_bAboutDlgShowing || boxes == 3) << boxes;
        // A second menu command while the box shows does nothing.
        dlg.SendMessage(WM_COMMAND, ID_MAIN_ABOUT, 0);
        box.EndDialog(IDOK);
    });
    dlg.SendMessage(WM_COMMAND, ID_MAIN_ABOUT, 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(g_bAboutDlgShowing) << "the box clears it when it goes";
    dlg.SendMessage(WM_COMMAND, ID_MAIN_ABOUT, 0);
    EXPECT_EQ(boxes, 2);
    // The system menu's about command does not take the flag.
    dlg.SendMessage(WM_SYSCOMMAND, 0x10, 0);
    EXPECT_EQ(boxes, 4)
        << "from the system menu the box shows, and the menu command inside it shows one more";
}

TEST_F(MainWindowTest, CopiedDataAddsSongsAndOpensOnlyWebAddresses) {
    CVexaDlg& dlg = Open();
    struct CopyCase {
        const char* name;
        std::string bytes;
        DWORD cbData;
        std::vector<CString> songs, addresses;
    };
    const std::string song = "#VexaMTV;歌手;歌名";
    const CopyCase cases[] = {
        {"song", song, static_cast<DWORD>(song.size()), {CString(L"#VexaMTV;歌手;歌名")}, {}},
        {"song tag in any case", "#vexamtv;a", 10, {CString(L"#vexamtv;a")}, {}},
        {"other song tag", "x#roziVUV;b", 11, {CString(L"#roziVUV;b")}, {}},
        {"without its #", "VexaMTV;a", 9, {}, {}},
        {"library address", "#Subject;https://example.test/a", 31, {}, {CString(L"https://example.test/a")}},
        {"not a web address", "#Subject;file:///etc/passwd", 27, {}, {}},
        {"cut at cbData", "#VexaMTV;abcdef", 11, {CString(L"#VexaMTV;ab")}, {}},
        {"stops at a zero byte", std::string("#VexaMTV;a\0b", 12), 12, {CString(L"#VexaMTV;a")}, {}},
        {"ill-formed bytes", "#VexaMTV;\xff", 10, {CString(L"#VexaMTV;\xFFFD")}, {}},
        {"no tag", "hello", 5, {}, {}},
    };
    for (const CopyCase& c : cases) {
        m_neighbours.songs.clear();
        m_neighbours.kinds.clear();
        m_neighbours.libraryAddresses.clear();
        COPYDATASTRUCT data{};
        data.cbData = c.cbData;
        data.lpData = const_cast<char*>(c.bytes.data());
        EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE) << c.name;
        EXPECT_EQ(m_neighbours.songs, c.songs) << c.name;
        EXPECT_EQ(m_neighbours.libraryAddresses, c.addresses) << c.name;
        // Handed over by another program: a duplicate of it is logged, not shown in a box.
        EXPECT_EQ(m_neighbours.kinds, std::vector<int>(c.songs.size(), kSongHandedOver)) << c.name;
    }
}

TEST_F(MainWindowTest, SoftMixingQueryIsAnsweredToTheAskingWindow) {
    CVexaDlg& dlg = Open();
    const HWND asker = MakeMenuOwner();
    UserSettings::Instance()->SetSoftMixOn(1);
    dlg.SendMessage(mainwnd::WM_USER_QUERY_SOFTMIX, reinterpret_cast<WPARAM>(asker), 0);
    MSG msg{};
    ASSERT_TRUE(
        PeekMessage(&msg, asker, mainwnd::WM_USER_SOFTMIX_STATE, mainwnd::WM_USER_SOFTMIX_STATE, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 0);
    ::DestroyWindow(asker);
    // Pointer messages never come from outside; number messages may.
    for (UINT refused : mainwnd::kRefusedFromOutside)
        for (UINT accepted : mainwnd::kAcceptedFromOutside) EXPECT_NE(refused, accepted);
}

TEST_F(MainWindowTest, FlashRequestsGetNoPlayerFromTheStandInOrWithoutTheLibraryAndClosesAreQueued) {
    struct FlashCase {
        const char* name;
        bool standIn;  // the program folder's Flarix.so, else a file that is not there
        bool calls;
    };
    const FlashCase cases[] = {{"missing library", false, false}, {"the stand-in", true, true}};
    for (const FlashCase& c : cases) {
        if (c.standIn) CVexaDlg::SetFlarixPath(CString());
        CVexaDlg& dlg = Open();
        FlarixRequest request;
        request.width = 64;
        request.height = 48;
        request.player = reinterpret_cast<FlarixPlayer>(1);
        const wchar_t* file = L"effect.swf";
        dlg.SendMessage(mainwnd::WM_USER_FLARIX_CREATE, reinterpret_cast<WPARAM>(&request),
                        reinterpret_cast<LPARAM>(file));
        EXPECT_EQ(request.player, nullptr) << c.name;
        EXPECT_EQ(dlg.HasFlarixCalls(), c.calls) << c.name;
        std::vector<BYTE> pixels(64 * 48 * 3);
        EXPECT_EQ(dlg.SendMessage(mainwnd::WM_USER_FLARIX_GETFRAME, reinterpret_cast<WPARAM>(&request),
                                  reinterpret_cast<LPARAM>(pixels.data())),
                  0)
            << c.name;
        dlg.PostMessage(mainwnd::WM_USER_FLARIX_CLOSE, 0, 0);
        dlg.PostMessage(mainwnd::WM_USER_FLARIX_CLOSE, 0, 0);
        Pump();
        EXPECT_EQ(dlg.GetFlarixCloseQueueSize(), 2u) << c.name;
        dlg.DestroyWindow();
        CVexaDlg::Release();
        Pump();
    }
}

TEST_F(MainWindowTest, TheTabBarSnapsWithinNineteenPixelsAndNotAtTwenty) {
    const HWND bar = MakeTabBar();
    CVexaDlg& dlg = Open();
    Advance(30);
    Advance(kDockSettleMs);
    ASSERT_TRUE(dlg.IsTabBarDocked());
    RECT main{};
    dlg.GetWindowRect(&main);
    const struct {
        int offset;
        bool docked;
    } cases[] = {{19, true}, {20, false}};
    for (const auto& c : cases) {
        ::SetWindowPos(bar, nullptr, main.right + c.offset, main.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Put back within the snap distance (as a window manager's drag leaves it, seldom on the point), the
        // tab bar's move report docks it already: the main window's next move takes it along.
        dlg.SendMessage(mainwnd::WM_USER_RIGHTMENU_MOVED, 0, 0);
        EXPECT_EQ(dlg.IsTabBarDocked(), c.docked) << c.offset;
        // Left there, it goes to its place as soon as it stands still, before the main window moves.
        Advance(kDockSettleMs);
        RECT settled{};
        ::GetWindowRect(bar, &settled);
        EXPECT_EQ(settled.left, c.docked ? main.right : main.right + c.offset) << c.offset;
        dlg.DockRightMenu(true);
        RECT now{};
        ::GetWindowRect(bar, &now);
        EXPECT_EQ(dlg.IsTabBarDocked(), c.docked) << c.offset;
        EXPECT_EQ(now.left, c.docked ? main.right : main.right + c.offset) << c.offset;
    }
}

// Runs the steps queued for it when its message arrives: input queued from inside a modal loop.
std::function<void()> g_scriptSteps;
LRESULT ScriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP && g_scriptSteps) {
        g_scriptSteps();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(MainWindowTest, TheRealTabBarDocksAfterThirtyMillisecondsAndADragByItsOwnStripUndocksIt) {
    m_neighbours.realTabBar = true;
    CVexaDlg& dlg = Open();
    const HWND bar = dlg.GetTabBar();
    ASSERT_NE(bar, nullptr);
    Advance(30);
    ASSERT_TRUE(dlg.IsTabBarDocked());
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT main{}, docked{};
    dlg.GetWindowRect(&main);
    ::GetWindowRect(bar, &docked);
    EXPECT_EQ(docked.left, main.right);
    EXPECT_EQ(docked.right - docked.left, kTabBarWidth);
    // The panel inside answers for the main window once it exists, and the tick sees its source: the still
    // image until a source is chosen.
    const HWND panel = dlg.GetRightPanelWnd();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(::GetParent(panel), bar);
    EXPECT_EQ(ReadFrameTickFlags().videoSource, 65385);

    WNDCLASS wc{};
    wc.lpfnWndProc = ScriptProc;
    wc.lpszClassName = L"MainWindowTestScript";
    RegisterClass(&wc);
    const HWND script = CreateWindowEx(0, L"MainWindowTestScript", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                       nullptr, nullptr, nullptr);
    // The body is the song-library page on the first tab; the bar's own strip below it drags the bar.
    const POINT start{docked.left + 300, docked.top + 630};
    g_scriptSteps = [start] {
        ui::headless::MouseMove(start.x + 60, start.y + 40);
        ui::headless::MouseUp(ui::headless::Button::Left);
    };
    ui::headless::MouseMove(start.x, start.y);
    ui::headless::MouseDown(ui::headless::Button::Left);
    PostMessage(script, WM_APP, 0, 0);
    Pump();
    g_scriptSteps = nullptr;
    ::DestroyWindow(script);
    RECT moved{};
    ::GetWindowRect(bar, &moved);
    EXPECT_EQ(moved.left, docked.left + 60);
    EXPECT_FALSE(dlg.IsTabBarDocked());
}

// The right-hand panel is handed the shell's one song session, as the render panel is: it lends that session
// its song lists, so the songs the render panel's buttons play are the panel's.
TEST_F(MainWindowTest, TheRightHandPanelPlaysOnTheShellsSongSession) {
    m_neighbours.realTabBar = true;
    (void)Open();
    Advance(30);
    ASSERT_TRUE(CRightDlg::Exists());
    EXPECT_EQ(&CRightDlg::Instance()->SongSession(), &m_neighbours.SongSession());
    EXPECT_TRUE(m_neighbours.SongSession().IsRunning()) << "the panel lent the session its lists";
}

// The right panel's logo is one of the frame output's overlays while the panel's window lives.
TEST_F(MainWindowTest, ThePanelsLogoIsAnOverlayOfTheFrameOutputWhileThePanelLives) {
    m_neighbours.realTabBar = true;
    CVexaDlg& dlg = Open();
    Advance(30);
    ASSERT_NE(dlg.GetRightPanelWnd(), nullptr);
    CFrameOverlay& logo = CRightDlg::Instance()->Overlay();
    ASSERT_TRUE(CFrameOutput::Exists());
    ASSERT_TRUE(CFrameOutput::Instance()->HasOverlay(&logo));
    std::vector<std::uint8_t> red(48 * 48 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i + 2] = 255;
        red[i + 3] = 255;
    }
    CRightDlg::Instance()->Overlay().SetLogo(48, 48, red);
    // A width whose packed rows are not a multiple of four bytes, as the frame loop hands them over.
    const int width = 642, height = 360;
    const std::size_t size = std::size_t(width) * height * 3;
    std::vector<BYTE> pixels(size, 40);
    BITMAPINFO header{};
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biBitCount = 24;
    VideoFrameRef frame(new VideoFrame(false));
    frame->SetHeader(header).SetData(pixels.data()).SetDataSize(DWORD(size));
    IFrameLoopOverlay& overlay = logo;
    overlay.DrawOverlayOnFrame(frame, width, height);
    const std::size_t bottomRight = std::size_t(width - 1) * 3;
    EXPECT_EQ(pixels[bottomRight + 2], 255);
    EXPECT_EQ(pixels[0], 40) << "the bottom-left corner keeps the frame";
    EXPECT_EQ(pixels[size - 1], 40) << "the top-right corner keeps the frame";

    CRightDlg::Instance()->DestroyWindow();
    EXPECT_FALSE(CFrameOutput::Instance()->HasOverlay(&logo)) << "the panel's window is gone";
}

TEST_F(MainWindowTest, TheProtectTimerEndsBothProgramsOnceAtItsThreeHundredthTick) {
    testing_support::WriteFileBytes(m_app.bin() / "QProtect", "#!/bin/sh\n");
    Open();
    Advance(5000);  // timer 1988 starts the protect program and the 1 s timer
    for (int i = 0; i < 299; ++i) Advance(1000);
    EXPECT_TRUE(m_neighbours.killed.empty());
    Advance(1000);
    EXPECT_EQ(m_neighbours.killed, (std::vector<CString>{L"QProtect.exe", L"QoviProtect.exe"}));
    for (int i = 0; i < 400; ++i) Advance(1000);
    EXPECT_EQ(m_neighbours.killed.size(), 2u);
}

// The marks of the features used go out at shut-down with the whole seconds the window ran; marks outside
// the twenty are ignored, a mark set twice stays 1, and no viewed effect means no second post.
TEST_F(MainWindowTest, ShutDownSendsTheUsageMarksWithTheWholeSecondsRun) {
    m_neighbours.identity.macText = L"00-11";
    m_neighbours.identity.diskId = L"disk 1";
    CVexaDlg& dlg = Open();
    dlg.MarkFeatureUsed(3);
    dlg.MarkFeatureUsed(3);
    dlg.MarkFeatureUsed(19);
    dlg.MarkFeatureUsed(-1);
    dlg.MarkFeatureUsed(20);
    // The shut-down itself takes a little of the driven clock too; the part of a second is dropped.
    sys::Clock::Advance(90'000);
    dlg.DestroyWindow();
    CVexaDlg::Release();
    ASSERT_EQ(m_neighbours.usageForms.size(), 1u);
    EXPECT_EQ(m_neighbours.usageForms[0].ToUtf8(),
              "&agentcode=&mac=00-11&version=6.2.0.1&hd=disk%201&times=90"
              "&Effects=0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
    EXPECT_TRUE(m_neighbours.viewedForms.empty());
}

// The effects last viewed in each category (the list the effect pages keep) go out by name once.
TEST_F(MainWindowTest, ShutDownSendsTheNamesOfTheEffectsLastViewed) {
    CVexaDlg& dlg = Open();
    std::vector<EffectEntry>& viewed = PanelNeighbours::Panel().GetUsageList();
    viewed.push_back(EffectEntry{1, 0, 0, L"/e/a.efc", L"Snow & Rain"});
    viewed.push_back(EffectEntry{4, 0, 0, L"/e/b.efc", L"Frame"});
    dlg.DestroyWindow();
    CVexaDlg::Release();
    viewed.clear();
    ASSERT_EQ(m_neighbours.viewedForms.size(), 1u);
    EXPECT_EQ(m_neighbours.viewedForms[0].ToUtf8(), "EffectsName=Snow%20%26%20Rain,Frame");
}

TEST_F(MainWindowTest, ShutDownRunsInItsOrder) {
    CVexaDlg& dlg = Open();
    dlg.DestroyWindow();
    const std::vector<std::string> expected = {
        "close desktop lyrics", "login dialog",     "video sources",         "guide",
        "pool closing",         "request task",     "thumbnail loader stop", "pools clear",
        "scroll links",         "sound modules",    "settings dialog",       "tab bar",
        "render panel",         "frame output",     "image effects",         "thumbs and pools release",
        "sign-show tip",        "usage statistics",
    };
    EXPECT_EQ(m_neighbours.calls, expected);
    EXPECT_EQ(mainWindowClosing.load(), 1);
    EXPECT_NE(&FrameNeighbours::Shell(), static_cast<IFrameShell*>(&dlg));
}

TEST_F(MainWindowTest, AnotherProgramGetsTheSoftMixingStateButNoneOfTheProgramsOwnMessagesThrough) {
    CVexaDlg& dlg = Open();
    shelltest::PrivateWindowSocket socket;
    ASSERT_TRUE(socket.Published());
    UserSettings::Instance()->SetSoftMixOn(1);
    const HWND notify = MakeMenuOwner();
    // The query again with a number for the window to answer: refused, like every message of the program's
    // own.
    const std::string query = std::to_string(mainwnd::WM_USER_QUERY_SOFTMIX);
    std::vector<std::string> arguments{"ZAQOVI"};
    for (UINT refused : mainwnd::kRefusedFromOutside) arguments.push_back(std::to_string(refused));
    arguments.push_back(query + ":1");

    const std::string denied = std::to_string(ERROR_ACCESS_DENIED);
    std::vector<std::string> expected{"ready", "query 0 0", "softmix 1 0", "query-receiver 0 " + denied};
    for (UINT refused : mainwnd::kRefusedFromOutside)
        expected.push_back("sent " + std::to_string(refused) + " 0 " + denied);
    expected.push_back("sent " + query + " 0 " + denied);
    expected.push_back("done");
    expected.push_back("exit 0");
    EXPECT_EQ(shelltest::RunShellPeer(arguments, notify), expected);

    // The refused ones changed nothing here: no balloon from a made-up feedback result, no player to close,
    // and the only answer was the one to the asking program's own window.
    EXPECT_EQ(dlg.GetBalloonText(), CString());
    EXPECT_EQ(dlg.GetFlarixCloseQueueSize(), 0u);
    MSG stray{};
    EXPECT_FALSE(PeekMessage(&stray, nullptr, mainwnd::WM_USER_SOFTMIX_STATE, mainwnd::WM_USER_SOFTMIX_STATE,
                             PM_REMOVE));
    ::DestroyWindow(notify);
}

TEST_F(MainWindowTest, TheLibraryAddressCarriesTheEncodedIdentityWhenThereIsAnAgentCode) {
    const CString start = UrlConfig::Global().KtvLstURL;
    struct Case {
        const char* name;
        const char* ini;  // PPID.ini beside the executable; null: none
        std::wstring query;
    };
    const std::wstring version = L"6.2.0.1";
    const Case cases[] = {
        {"no PPID.ini", nullptr, L""},
        {"an empty code", "[myID]\nCODE=\n", L""},
        {"a code", "[myID]\nCODE=a&b c\n",
         L"?agentcode=a%26b%20c&mac=00-1A-2B-3C-4D-5E&version=" + version + L"&hd=WD%201%3D2"},
    };
    for (const Case& c : cases) {
        UrlConfig::Global().KtvLstURL = L"https://library.test/list";
        std::error_code ignored;
        fs::remove(m_app.bin() / "PPID.ini", ignored);
        if (c.ini != nullptr) testing_support::WriteFileBytes(m_app.bin() / "PPID.ini", c.ini);
        CVexaDlg& dlg = Open();
        EXPECT_EQ(dlg.GetLibraryAddress(), CString((L"https://library.test/list" + c.query).c_str()))
            << c.name;
        EXPECT_EQ(macText, CString(L"00-1A-2B-3C-4D-5E")) << c.name;
        EXPECT_EQ(diskId, CString(L"WD 1=2")) << c.name;
        dlg.DestroyWindow();
        CVexaDlg::Release();
        Pump();
    }
    UrlConfig::Global().KtvLstURL = start;
}

TEST_F(MainWindowTest, TheAdvertisementRecordIsAdoptedTrimmedAndFreed) {
    CVexaDlg& dlg = Open();
    dlg.SendMessage(mainwnd::WM_USER_AD_RECORD, 0, 0);
    EXPECT_EQ(dlg.GetAdRecord(), nullptr) << "a null record is ignored";
    // The leak checker of the test run finds a record that is not freed.
    auto* sent = new AdRecord{1, 2, CString(L"  ad.swf \t"), CString(L" https://ad.test/ ")};
    ASSERT_TRUE(dlg.PostMessage(mainwnd::WM_USER_AD_RECORD, reinterpret_cast<WPARAM>(sent), 0));
    Pump();
    const AdRecord* kept = dlg.GetAdRecord();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, sent);
    EXPECT_EQ(kept->on, 1);
    EXPECT_EQ(kept->type, 2);
    EXPECT_EQ(kept->file, CString(L"ad.swf"));
    EXPECT_EQ(kept->address, CString(L"https://ad.test/"));
    dlg.SendMessage(mainwnd::WM_USER_AD_RECORD, 0, 0);
    EXPECT_EQ(dlg.GetAdRecord(), kept) << "nor does a later null record take the kept one away";
}

TEST_F(MainWindowTest, TheSignShowTipFollowsThePointerOverTheShownButtonAndLayoutRequestsAreEaten) {
    CVexaDlg& dlg = Open();
    auto MoveOver = [&](bool onButton) {
        CRect button;
        dlg.GetButtonRect(ID_MAIN_BT_SIGNSHOW, &button);
        dlg.ClientToScreen(&button);
        // The bottom counts 5 pixels further than the button reaches.
        const POINT at =
            onButton ? POINT{button.left + 1, button.bottom + 4} : POINT{button.left - 1, button.top};
        ui::headless::MouseMove(at.x, at.y);
        MSG msg{};
        msg.hwnd = dlg.m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.pt = at;
        EXPECT_FALSE(dlg.PreTranslateMessage(&msg));
    };
    struct Case {
        const char* name;
        WPARAM on;
        bool onButton;
        bool buttonShown;
        const char* tip;
    };
    const Case cases[] = {
        {"switched on, pointer on the button", 1, true, true, "show"},
        {"switched on, pointer beside it", 1, false, true, "hide"},
        {"switched off, pointer on the button", 0, true, false, "hide"},
    };
    for (const Case& c : cases) {
        dlg.SendMessage(mainwnd::WM_USER_SIGN_SHOW_CONFIG, c.on,
                        reinterpret_cast<LPARAM>(new CString(L"https://sign.test/")));
        EXPECT_EQ(dlg.IsButtonVisible(ID_MAIN_BT_SIGNSHOW) != FALSE, c.buttonShown) << c.name;
        m_neighbours.tips.clear();
        MoveOver(c.onButton);
        EXPECT_EQ(m_neighbours.tips, std::vector<std::string>{c.tip}) << c.name;
    }
    EXPECT_EQ(dlg.GetSignShowAddress(), CString(L"https://sign.test/"));

    MSG request{};
    request.hwnd = dlg.m_hWnd;
    request.message = WM_INPUTLANGCHANGEREQUEST;
    EXPECT_TRUE(dlg.PreTranslateMessage(&request)) << "a keyboard-layout request is handled here";
}

TEST_F(MainWindowTest, EachMenuCommandReachesItsNeighbourOrOpensOnlyAConfiguredWebAddress) {
    UrlConfig& urls = UrlConfig::Global();
    const UrlConfig saved = urls;
    std::vector<std::string> opened;
    shell::SetAddressOpener([&](const CString& address) {
        opened.push_back(address.ToUtf8());
        return true;
    });
    CVexaDlg& dlg = Open();
    // Every service address is set to the case's; each command reads only its own.
    struct Case {
        const char* name;
        UINT command;
        const wchar_t* address;
        bool micAgreed;
        bool fullMode;
        std::vector<std::string> commands, opened;
    };
    const Case cases[] = {
        {"settings", ID_MAIN_SETTINGS, L"", false, false, {"settings"}, {}},
        {"camera in compact mode", ID_MAIN_CAMERA_ADJUST, L"", false, false, {"camera list"}, {}},
        // In full mode the tab bar window shows the camera page; there is none here.
        {"camera in full mode", ID_MAIN_CAMERA_ADJUST, L"", false, true, {}, {}},
        {"audio, the user keeps what plays", ID_MAIN_AUDIO_ADJUST, L"", false, false, {"mic setup 1"}, {}},
        {"audio, the user stops it", ID_MAIN_AUDIO_ADJUST, L"", true, false, {"mic setup 1", "settings"}, {}},
        {"compact mode", ID_MAIN_COMPACT_MODE, L"", false, false, {"toggle mode"}, {}},
        // Without a mini-page host nothing opens (its own test opens the page).
        {"mini home page without a service", ID_MAIN_MINI_HOME, L"", false, false, {}, {}},
        {"online upgrade", ID_MAIN_UPGRADE, L"", false, false, {"upgrade"}, {}},
        {"self-check", ID_MAIN_AUTO_CHECK, L"", false, false, {"self-check"}, {}},
        {"help page", ID_MAIN_HELP, L"https://svc.test/a", false, false, {"help https://svc.test/a"}, {}},
        {"help without a service", ID_MAIN_HELP, L"", false, false, {}, {}},
        {"help, not a web address", ID_MAIN_HELP, L"file:///etc/passwd", false, false, {}, {}},
        {"feedback", ID_MAIN_FEEDBACK, L"https://svc.test/a", false, false, {}, {"https://svc.test/a"}},
        {"feedback without a service", ID_MAIN_FEEDBACK, L"", false, false, {}, {}},
        {"missing song",
         ID_MAIN_MISSING_SONG,
         L"https://svc.test/a",
         false,
         false,
         {},
         {"https://svc.test/a"}},
        {"missing song, not a web address", ID_MAIN_MISSING_SONG, L"javascript:x", false, false, {}, {}},
        {"show", ID_MAIN_SHOW, L"", false, false, {}, {}},
    };
    for (const Case& c : cases) {
        urls.HelpURL = c.address;
        urls.InviteURL = c.address;
        urls.LostMusicURL = c.address;
        m_neighbours.micSetupAgreed = c.micAgreed;
        rightMenuShown = c.fullMode ? 1 : 0;
        m_neighbours.commands.clear();
        opened.clear();
        dlg.ShowWindow(SW_HIDE);
        dlg.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_FALSE(Pump()) << c.name;
        EXPECT_EQ(m_neighbours.commands, c.commands) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(dlg.IsWindowVisible() != FALSE, c.command == ID_MAIN_SHOW) << c.name;
    }
    // F1 is the help command too.
    urls.HelpURL = L"https://svc.test/f1";
    m_neighbours.commands.clear();
    MSG key{};
    key.hwnd = dlg.m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_F1;
    EXPECT_TRUE(dlg.PreTranslateMessage(&key));
    EXPECT_EQ(m_neighbours.commands, std::vector<std::string>{"help https://svc.test/f1"});
    shell::SetAddressOpener(nullptr);
    urls = saved;
}

}  // namespace

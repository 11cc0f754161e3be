#include "shell/VexaDlg.h"

#include <string>

#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "core/ModuleExports.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/SceneEffectDlg.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/FlarixLibrary.h"
#include "interfaces/ModuleExportTable.h"
#include "karaoke/MediaSession.h"
#include "karaoke/SongStore.h"
#include "login/LoginNeighbours.h"
#include "online/HttpRequestTask.h"
#include "online/ScrollLinkMgr.h"
#include "online/UrlConfig.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Module.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WorkArea.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/RecordingNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RenderPanelHosts.h"
#include "rightpanel/RightDlg.h"
#include "settingsui/SettingsDlg.h"
#include "shell/ActiveConfig.h"
#include "shell/AdNotify.h"
#include "shell/DialogLook.h"
#include "shell/LoginHost.h"
#include "shell/LoginPagePopup.h"
#include "shell/MainDlgMessages.h"
#include "shell/MainMenuHost.h"
#include "shell/MainWindowPartsHost.h"
#include "shell/NoticesHost.h"
#include "shell/ProgramHost.h"
#include "shell/SceneDockPlace.h"
#include "shell/ServiceAddress.h"
#include "shell/SettingsWindowHost.h"
#include "shell/ShellCaptureModule.h"
#include "shell/ShellKeyShift.h"
#include "shell/ShellLyricTools.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellPreview.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/ShellRecordingNeighbours.h"
#include "shell/ShellRenderRoles.h"
#include "shell/ShellRightMenu.h"
#include "shell/ShellSceneEffect.h"
#include "shell/TabBarDockPlace.h"
#include "shell/TeardownHost.h"
#include "shell/TrayBalloon.h"
#include "shell/TrayIcon.h"
#include "shell/UsageStatistics.h"
#include "shell/VexaAboutDlg.h"
#include "skin/MessageBoxEx.h"
#include "skin/SkinFile.h"
#include "skin/WindowPlace.h"
#include "video/FrameNeighbours.h"
#include "webpages/NotifyDlg.h"
#include "webpages/WebDialogNeighbours.h"

using namespace mainwnd;

// The scene-effect window posts its move under its own name for the same number.

std::atomic<int> mainWindowClosing{0};
std::atomic<int> rightMenuShown{0};
std::atomic<int> soundModulesStarted{0};
std::atomic<int> miniPageSuppressed{0};
std::atomic<int> fullScreenAppActive{0};
CString macText;
CString agentCode;
CString diskId;

namespace {

CVexaDlg* g_instance = nullptr;
CString g_flarixPath;

// Posted to itself when there is no first-run guide to close it.
constexpr UINT kGuideClosedMessage = WM_USER + 3000;
// The app-bar callback message registered for full-screen notices.
constexpr UINT kAppBarCallback = 0x406;
constexpr int kProtectTicks = 300;
constexpr UINT kLeftDoubleClick = 0x0203;
// ActivateKeyboardLayout: the new layout replaces the one of the same language.
constexpr UINT kReplaceLanguage = 0x00000010;
// The tray icon's id and the application icon's resource; the tray's tool tip.
constexpr UINT kTrayIconId = 5;
constexpr UINT kTrayTipText = 629;

// The tag of a text: from its first "#" up to, not including, its first ";" (empty without a "#").
CString TagOf(const CString& text) {
    const int hash = text.Find(L'#');
    if (hash < 0) return CString();
    const int semicolon = text.Find(L';');
    if (semicolon < 0 || semicolon < hash) return text.Mid(hash);
    return text.Mid(hash, semicolon - hash);
}

CString AfterSemicolon(const CString& text) {
    const int semicolon = text.Find(L';');
    return semicolon < 0 ? CString() : text.Mid(semicolon + 1);
}

HINSTANCE AppInstance() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_hInstance : nullptr;
}

}  // namespace

// The Flash library's three calls, loaded once; without the library (or when one call is missing) no player
// is ever made.
struct CVexaDlg::FlarixLibrary {
    HMODULE module = nullptr;
    // The library's exports (interfaces/FlarixExports.def).
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/FlarixExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/FlarixExports.def"
        };
    }
    ~FlarixLibrary() {
        if (module != nullptr) FreeLibrary(module);
    }
};

CVexaDlg* CVexaDlg::Instance() {
    if (g_instance == nullptr) g_instance = new CVexaDlg();
    return g_instance;
}

BOOL CVexaDlg::Exists() {
    return g_instance != nullptr ? TRUE : FALSE;
}

void CVexaDlg::Release() {
    delete g_instance;
    g_instance = nullptr;
}

CVexaDlg* CVexaDlg::MakeInstance(const CMainWindowHosts& hosts) {
    if (g_instance != nullptr) {
        LOG_AT(LOG_ERROR, "The main window exists already; it keeps the hosts it was made with.");
        return g_instance;
    }
    g_instance = new CVexaDlg(hosts);
    return g_instance;
}
void CVexaDlg::SetFlarixPath(const CString& path) {
    g_flarixPath = path;
}

CVexaDlg::CVexaDlg() : CVexaDlg(std::make_unique<CShellProgramNeighbours>()) {}

CVexaDlg::CVexaDlg(std::unique_ptr<CShellProgramNeighbours> own) : CVexaDlg(own->Hosts()) {
    m_ownNeighbours = std::move(own);
}

CVexaDlg::CVexaDlg(const CMainWindowHosts& hosts) : CBmpBkDlg(IDD_VEXA_MAIN, nullptr), m_hosts(hosts) {
    // Template 341 names the program's own dialog class, by which other processes find the window.
    if (!RegisterDialogClassAs(kMainWindowClass)) LOG_AT(LOG_ERROR, "The main window's class is missing.");
    // Other processes may send only what client programs send, from the moment the window carries the
    // property a second start finds it by (OnCreate), so that a start racing this one never has its song
    // refused. A second start brings this window back; no other window of the program shows because
    // another program asked.
    (void)ui::AcceptMessagesFromOutside(kMainWindowClass, kAcceptedFromOutside.data(),
                                        kAcceptedFromOutside.size());
    (void)ui::AnswerOnlyTheSender(kMainWindowClass, kAnsweredToSender.data(), kAnsweredToSender.size());
    (void)ui::LetOtherProgramsShow(kMainWindowClass, TRUE);
}

CVexaDlg::~CVexaDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
    // A window that went without DestroyWindow must not leave the panel asking the parts this window handed
    // it, which go with it.
    if (m_renderRoles && CRenderDlg::Exists() &&
        &CRenderDlg::Instance()->Hosts().mainWindow == static_cast<IMainWindowHost*>(m_renderRoles.get()))
        CRenderDlg::Instance()->AttachHosts(AbsentRenderPanelHosts());
    if (m_preview && &PreviewNeighbours::Get() == m_preview.get()) PreviewNeighbours::Install(nullptr);
    if (m_recordingNeighbours && &RecordingNeighbours::Get() == m_recordingNeighbours.get())
        RecordingNeighbours::Install(nullptr);
    m_tray.reset();
    m_trayMenu.reset();
    // Queued Flash players are closed in the order they were given up.
    for (const QueuedPlayer& queued : m_flarixCloseQueue) {
        if (queued.player != nullptr && Flarix().CloseFlarix != nullptr) Flarix().CloseFlarix(queued.player);
    }
    m_flarixCloseQueue.clear();
    if (m_initThread.joinable()) m_initThread.join();
    if (m_initEvent != nullptr) CloseHandle(m_initEvent);
    if (m_quitEvent != nullptr) CloseHandle(m_quitEvent);
    if (m_icon != nullptr) DestroyIcon(m_icon);
}

CString CVexaDlg::GetSkinFile() {
    return GetSkinFolder() + L"/MainDlgRes/skin.ini";
}

const CMessageTable& CVexaDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CVexaDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_MAIN_BT_MENU, &CVexaDlg::OnBtnMenu)
            .Command(ID_MAIN_BT_SIGNSHOW, &CVexaDlg::OnBtnSignShow)
            .Message(WM_USER_TRAY_NOTIFY, &CVexaDlg::OnTrayNotify)
            .Message(WM_USER_TRAY_ADD, &CVexaDlg::OnTrayAdd)
            .Command(ID_MAIN_SETTINGS, &CVexaDlg::OpenSettingsPage)
            .Command(ID_MAIN_CAMERA_ADJUST, &CVexaDlg::OnCameraAdjust)
            .Command(ID_MAIN_COMPACT_MODE, &CVexaDlg::OnToggleCompactMode)
            .Command(ID_MAIN_MINI_HOME, &CVexaDlg::OnMiniHomePage)
            .Command(ID_MAIN_SHOW, &CVexaDlg::OnShowWindowCmd)
            .Command(ID_MAIN_AUDIO_ADJUST, &CVexaDlg::OnAudioAdjust)
            .Command(ID_MAIN_HELP, &CVexaDlg::OnHelp)
            .Command(ID_MAIN_FEEDBACK, &CVexaDlg::OnFeedback)
            .Command(ID_MAIN_UPGRADE, &CVexaDlg::OnOnlineUpgrade)
            .Command(ID_MAIN_ABOUT, &CVexaDlg::OnAbout)
            .Command(ID_MAIN_EXIT, &CVexaDlg::OnExit)
            .Message(WM_USER_RUN_UPDATER, &CVexaDlg::OnRunUpdater)
            .Message(WM_USER_SHOW_NOTICE, &CVexaDlg::OnShowNotice)
            .Message(WM_USER_SHOW_AD_PAGE, &CVexaDlg::OnShowAdPage)
            .Message(mainwnd::WM_USER_SCROLLLINK_FETCHED, &CVexaDlg::OnScrollLinkFetched)
            .Message(mainwnd::WM_USER_SCROLLLINK_LINES, &CVexaDlg::OnScrollLinkLines)
            .Message(mainwnd::WM_USER_FLARIX_CREATE, &CVexaDlg::OnFlarixCreate)
            .Message(mainwnd::WM_USER_FLARIX_GETFRAME, &CVexaDlg::OnFlarixGetFrame)
            .Message(mainwnd::WM_USER_FLARIX_CLOSE, &CVexaDlg::OnFlarixClose)
            .Message(WM_USER_RIGHTMENU_MOVED, &CVexaDlg::OnRightMenuMoved)
            .Message(mainwnd::WM_USER_SCENE_DLG_MOVED, &CVexaDlg::OnSceneDlgMoved)
            .Message(WM_USER_CLOSE_SETTINGS, &CVexaDlg::OnCloseSettings)
            .Message(WM_USER_LOGIN_OK, &CVexaDlg::OnLoginOk)
            .Message(WM_USER_LOGOUT_LOOK, &CVexaDlg::OnLogoutLook)
            .Message(WM_USER_QUERY_SOFTMIX, &CVexaDlg::OnQuerySoftMixing)
            .Message(WM_USER_SHOW_SETTINGS, &CVexaDlg::OnShowSettingsLyricPage)
            .Message(WM_USER_FEEDBACK_RESULT, &CVexaDlg::OnFeedbackResult)
            .Message(WM_USER_SIGN_SHOW_CONFIG, &CVexaDlg::OnSignShowConfig)
            .Message(WM_USER_AD_RECORD, &CVexaDlg::OnAdRecord)
            .Message(WM_USER_AD_TIMERS, &CVexaDlg::OnAdTimers)
            .Message(WM_USER_SHOW_LOGIN, &CVexaDlg::OnLoginRequest)
            .Message(WM_USER_CLOSE_LOGIN, &CVexaDlg::OnCloseLogin)
            .Message(mainwnd::WM_USER_HTTP_DONE, &CVexaDlg::OnHttpDone)
            .Message(WM_USER_VIP_LOGIN, &CVexaDlg::OnVipLogin)
            .Message(WM_USER_UPLOAD_RECORDING, &CVexaDlg::OnUploadRecording)
            .Command(ID_MAIN_MISSING_SONG, &CVexaDlg::OnSubmitMissingSong)
            .Command(ID_MAIN_AUTO_CHECK, &CVexaDlg::OnAutoCheck)
            .Message(kGuideClosedMessage, &CVexaDlg::OnGuideClosedPosted)
            .Message(WM_USER_BRING_BACK, &CVexaDlg::OnBringBack)
            .Build();
    return table;
}

int CVexaDlg::OnCreate(LPCREATESTRUCT create) {
    const int result = CBmpBkDlg::OnCreate(create);
    // A second start finds the running instance by this property.
    (void)SetProp(m_hWnd, m_hosts.program.GetAppName().GetString(), reinterpret_cast<HANDLE>(1));
    return result;
}

BOOL CVexaDlg::OnInitDialog() {
    mainWindowClosing = 0;
    FrameNeighbours::PublishAppClosing(false);
    // Nobody has logged in through this window yet: the frame loop starts from the login as it stands.
    PublishMembership();

    // The command-line tag "#Subject;<address>" replaces the online library's start address.
    UrlConfig& urls = UrlConfig::Global();
    const CString commandLine = m_hosts.program.GetCommandLineText();
    const CString tag = commandLine.GetLength() > 10 ? TagOf(commandLine) : CString();
    if (tag.CompareNoCase(L"#Subject") == 0) urls.KtvLstURL = AfterSemicolon(commandLine);

    StartActiveConfigThread();
    InstallWebNeighbours();
    InstallLoginNeighbours();
    m_quitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const MachineIdentity identity = m_hosts.program.GetMachineIdentity();
    macText = identity.macText;
    diskId = identity.diskId;
    agentCode = ReadAgentCode(GetModuleDir());
    // The version the user sees in the caption and the about box.
    urls.KtvLstURL = WithIdentityQuery(urls.KtvLstURL, agentCode, identity, CVexaAboutDlg::GetVersionText());
    m_libraryAddress = urls.KtvLstURL;
    EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    CreateMenuButtonMenu();

    // The scrolling link and the login label are this window's own controls: they are taken before the
    // skin base wraps every remaining static in its own label class.
    const bool hasScrollLink = m_scrollLink.SubclassDlgItem(IDC_MAIN_SCROLLLINK, this) != FALSE;
    const bool hasLoginLabel = m_loginLabel.SubclassDlgItem(IDC_MAIN_LOGIN, this) != FALSE;
    if (hasLoginLabel) m_loginLabel.SetAccountPopup(std::make_unique<CLoginPagePopup>());
    CBmpBkDlg::OnInitDialog();
    const CString skinIni = GetSkinFolder() + L"/MainDlgRes/MainDlgSkin.ini";
    LoadBackground(skinIni);
    shell::MatchLabelsToBackground(*this, skinIni.GetString());
    SetNoCaptionText(TRUE);
    SetCloseToMinimize(UserSettings::Instance()->GetClose2Minimize() != 0 ? TRUE : FALSE);
    // The application object started the sound modules before the window; the panels read whether it could.
    soundModulesStarted = m_hosts.program.SoundModulesStarted() ? 1 : 0;
    AddButton(ID_MAIN_BT_SIGNSHOW, L"BT_SIGNSHOW", L"");
    AddButton(ID_MAIN_BT_MENU, L"BT_MENU", LoadResString(1016).GetString());

    // The render panel at the skin's "LeftWndPosition".
    const int panelLeft = SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Left", 0);
    const int panelTop = SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Top", 0);
    const RECT panelPlace{panelLeft, panelTop,
                          panelLeft + SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Width", 0),
                          panelTop + SkinReadInt(skinIni.GetString(), L"LeftWndPosition", L"Height", 0)};
    m_renderRoles = std::make_unique<CShellRenderRoles>(*this, m_hosts);
    m_recordingNeighbours = std::make_unique<CShellRecordingNeighbours>(*this, m_hosts.settings);
    RecordingNeighbours::Install(m_recordingNeighbours.get());
    // The lyric style page and the lyric toolbar reach the song session's feeds through the shell.
    shell::InstallLyricTools(m_hosts.songSession);
    m_preview = std::make_unique<CShellPreview>(*this, m_hosts);
    PreviewNeighbours::Install(m_preview.get());
    m_captureModule = std::make_unique<CShellCaptureModule>();
    m_keyShift = std::make_unique<CShellKeyShift>();
    m_rightMenu = std::make_unique<CShellRightMenu>(*this);
    m_sceneEffect = std::make_unique<CShellSceneEffect>(*this);
    CShellRenderRoles& roles = *m_renderRoles;
    m_renderPanel = m_hosts.parts.CreateRenderPanel(
        m_hWnd, panelPlace,
        CRenderPanelHosts{*m_captureModule, *m_keyShift, *m_rightMenu, *m_sceneEffect, roles, roles,
                          m_hosts.mediaSession, roles, roles, roles, roles, roles, *m_preview,
                          m_hosts.songState, m_hosts.songSession});
    if (m_renderPanel != nullptr) ::ShowWindow(m_renderPanel, SW_SHOW);
    // The main window answers for the frame loop and the effect workers from now on.
    FrameNeighbours::Install(static_cast<IFrameShell*>(this));
    EffectNeighbours::Install(this);
    CreateButtons(this, skinIni.GetString());

    CString caption;
    caption.Format(LoadResString(503).GetString(), CVexaAboutDlg::GetVersionText().GetString());
    SetWindowText(caption);

    m_tray = std::make_unique<CTrayIcon>(kTrayIconId);
    CreateTrayMenu();
    m_tray->SetNotificationWnd(this, WM_USER_TRAY_NOTIFY);
    (void)m_tray->SetMenu(m_trayMenu.get());
    // The icon is added when this message arrives, once the window's own set-up is done.
    PostMessage(WM_USER_TRAY_ADD, 0, 0);
    m_icon = LoadIcon(AppInstance(), MAKEINTRESOURCEW(kTrayIconId));
    SetIcon(m_icon, TRUE);
    SetIcon(m_icon, FALSE);

    if (!CLoadThumbMgr::Exists() || CLoadThumbMgr::Instance()->GetThreadId() == 0)
        (void)CLoadThumbMgr::Instance()->Create(4);

    // The init thread hands the scrolling-link worker its address; it sets the init event after its post,
    // so the wait below ends as soon as the post is done.
    m_initEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HWND self = m_hWnd;
    const HANDLE initEvent = m_initEvent;
    const CString scrollLinkUrl = urls.ScrollLinkURL;
    m_initThread = std::thread([self, initEvent, scrollLinkUrl] {
        auto* address = new CString(scrollLinkUrl);
        CScrollLinkMgr* worker = CScrollLinkMgr::Instance();
        if (worker->GetThreadId() == 0) (void)worker->Create(4);
        if (worker->PostCommand(SCROLLLINK_CMD_FETCH, reinterpret_cast<UINT_PTR>(address), self,
                                CMD_FLAG_TAIL) != 0)
            delete address;
        SetEvent(initEvent);
    });
    (void)WaitForSingleObject(m_initEvent, 4000);

    AddLayout(skinIni.GetString(), L"ST_LOGO", GetDlgItem(IDC_MAIN_LOGO), FALSE);
    if (hasScrollLink) {
        AddLayout(skinIni.GetString(), L"ST_IE", &m_scrollLink, TRUE);
        m_scrollLink.SetBkColor(RGB(76, 144, 208))
            .SetLinkColor(RGB(243, 237, 235))
            .SetHoverColor(RGB(255, 255, 255));
    }
    // The login label shows "登录" until a login.
    if (hasLoginLabel) {
        AddLayout(skinIni.GetString(), L"ST_LOGIN", &m_loginLabel, FALSE);
        ShowLoginLook(false);
    }

    SetTimer(kTimerAdNotify, 8000, nullptr);
    if (m_tabBar == nullptr) {
        m_tabBar = m_hosts.parts.CreateTabBar(m_hWnd);
        if (m_tabBar != nullptr) ::ShowWindow(m_tabBar, SW_HIDE);
    }
    m_hosts.parts.SetKtvListButtonState(0);
    SetTimer(kTimerDockTabBar, 30, nullptr);
    ApplyLayouts();

    // 8 % and 6 % of the screen, at the skin's size.
    HDC screen = ::GetDC(nullptr);
    const int screenWidth = GetDeviceCaps(screen, HORZRES);
    const int screenHeight = GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    POINT topLeft{static_cast<int>(screenWidth * 0.08), static_cast<int>(screenHeight * 0.06)};
    ClientToScreen(&topLeft);
    const int width = SkinReadInt(skinIni.GetString(), L"Background", L"Width", 0);
    const int height = SkinReadInt(skinIni.GetString(), L"Background", L"Height", 0);
    m_minWidth = width;
    m_minHeight = height;
    m_placed = RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
    if (UserSettings::Instance()->GetDisplayTips() == 0) {
        miniPageSuppressed = 1;
        UserSettings::Instance()->SetLyricFontColor(16777215);
        UserSettings::Instance()->SetLyricScrollColor(14877444);
        UserSettings::Instance()->SetDisplayTips(1);
        // The guide comes first, alone on the desktop; the main window shows at its place once the guide
        // has closed. Without a guide nobody would show the window: it closes the guide's part itself.
        ShowLaterWhenModal();
        m_waitingForGuide = true;
        ShowGuide();
    }
    MoveWindow(topLeft.x, topLeft.y, width, height, TRUE);
    // The skin's places are measured from the client area at its final size.
    ApplyLayouts();

    ShowButton(ID_MAIN_BT_SIGNSHOW, SW_HIDE);
    if (tag.CompareNoCase(L"#VexaMTV") == 0 || tag.CompareNoCase(L"#roziVUV") == 0)
        m_hosts.song.AddToMySongs(commandLine.Mid(commandLine.Find(L'#')), kSongHandedOver);

    SetTimer(kTimerAutoLogin, 5000, nullptr);
    m_appStartTick = GetTickCount64();
    return TRUE;
}

void CVexaDlg::CreateTrayMenu() {
    m_trayMenu = std::make_unique<CMenuEx>(80, 20, 30);
    (void)m_trayMenu->CreatePopupMenu();
    const struct {
        int id;
        UINT text;
    } items[] = {{ID_MAIN_SHOW, 626},  {ID_MAIN_AUDIO_ADJUST, 516}, {0, 0},
                 {ID_MAIN_HELP, 1010}, {ID_MAIN_FEEDBACK, 1012},    {ID_MAIN_UPGRADE, 1011},
                 {ID_MAIN_ABOUT, 627}, {ID_MAIN_EXIT, 628}};
    for (const auto& item : items) {
        if (item.id == 0) {
            m_trayMenu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        } else {
            m_trayMenu->AppendMenu(MF_STRING, item.id, LoadResString(item.text).GetString());
        }
    }
    m_trayMenu->ChangeToOwnerDraw(m_trayMenu.get());
    m_trayMenu->SetFont(GetInterfaceGdiFont());
}

void CVexaDlg::CreateMenuButtonMenu() {
    m_menuButtonMenu = std::make_unique<CMenuEx>(68, 20, 30);
    (void)m_menuButtonMenu->CreatePopupMenu();
    const struct {
        int id;
        UINT text;
    } items[] = {{ID_MAIN_SETTINGS, 556},
                 {0, 0},
                 {ID_MAIN_CAMERA_ADJUST, 560},
                 {ID_MAIN_AUDIO_ADJUST, 516},
                 {0, 0},
                 {ID_MAIN_COMPACT_MODE, 561},
                 {0, 0},
                 {ID_MAIN_MINI_HOME, 889},
                 {ID_MAIN_HELP, 1010},
                 {ID_MAIN_FEEDBACK, 1012},
                 {ID_MAIN_MISSING_SONG, 981},
                 {ID_MAIN_AUTO_CHECK, 1036},
                 {0, 0},
                 {ID_MAIN_ABOUT, 627}};
    for (const auto& item : items) {
        if (item.id == 0) {
            m_menuButtonMenu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        } else {
            m_menuButtonMenu->AppendMenu(MF_STRING, item.id, LoadResString(item.text).GetString());
        }
    }
    m_menuButtonMenu->ChangeToOwnerDraw(m_menuButtonMenu.get());
    m_menuButtonMenu->SetFont(GetInterfaceGdiFont());
}

void CVexaDlg::UpdateModeMenuItem() {
    if (!m_menuButtonMenu) return;
    const UINT text = rightMenuShown.load() != 0 ? 561 : 562;
    m_menuButtonMenu->ModifyMenu(ID_MAIN_COMPACT_MODE, MF_BYCOMMAND | MF_STRING, ID_MAIN_COMPACT_MODE,
                                 LoadResString(text).GetString());
    m_menuButtonMenu->ChangeToOwnerDraw(m_menuButtonMenu.get());
}

BOOL CVexaDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // Nothing below may cost the user's recording or settings, whatever fails while the parts go.
    m_hosts.teardown.RunEndingSteps();
    mainWindowClosing = 1;
    FrameNeighbours::PublishAppClosing(true);
    if (m_tabBar != nullptr) ::ShowWindow(m_tabBar, SW_HIDE);
    m_hosts.teardown.CloseDesktopLyrics();
    m_hosts.login.DestroyLoginDialog();
    m_hosts.teardown.ReleaseVideoSources();
    m_hosts.parts.ReleaseGuide();
    if (m_tray) (void)m_tray->SetIcon(0u);
    m_hosts.teardown.SetEffectPoolsClosing();
    if (m_initThread.joinable()) m_initThread.join();
    m_hosts.login.DeleteRequestTask();
    m_requestTask.reset();
    m_hosts.teardown.StopThumbnailLoader();
    m_hosts.teardown.ClearEffectPools();
    m_hosts.teardown.StopScrollLinks();
    m_hosts.teardown.ReleaseSoundModules();
    m_hosts.settings.DestroySettingsDialog();
    // The names of the effects last viewed live in the right-hand panel; they are sent once the window goes.
    m_viewedEffects.clear();
    for (const EffectEntry& entry : PanelNeighbours::Panel().GetUsageList())
        m_viewedEffects.push_back(entry.DisplayName);
    m_hosts.parts.DestroyTabBar();
    m_tabBar = nullptr;
    // The frame loop reads the main window as its shell until its tick stops.
    m_hosts.parts.DestroyRenderPanel();
    m_renderPanel = nullptr;
    m_renderRoles.reset();
    if (m_preview && &PreviewNeighbours::Get() == m_preview.get()) PreviewNeighbours::Install(nullptr);
    if (m_recordingNeighbours && &RecordingNeighbours::Get() == m_recordingNeighbours.get())
        RecordingNeighbours::Install(nullptr);
    m_recordingNeighbours.reset();
    FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
    EffectNeighbours::Install(nullptr);
    shell::RemoveLyricTools();
    m_hosts.teardown.ReleaseFrameOutput();
    m_hosts.teardown.ReleaseImageEffects();
    m_hosts.teardown.ReleaseThumbsAndPools();
    if (m_trayMenu) m_trayMenu->DestroyMenu();
    m_trayMenu.reset();
    m_hosts.notices.DestroySignShowTip();
    if (m_configCheck) m_configCheck->Stop();
    StopAdNotifyCheck();
    CloseOwnPopups();
    UninstallWebNeighbours();
    UninstallLoginNeighbours();
    PostUsageStatistics();
    return CBmpBkDlg::DestroyWindow();
}

void CVexaDlg::StartActiveConfigThread() {
    if (!m_configCheck) m_configCheck = std::make_unique<CActiveConfigCheck>();
    m_configCheck->Start(m_hWnd);
}

void CVexaDlg::PostUsageStatistics() {
    const unsigned seconds = static_cast<unsigned>((GetTickCount64() - m_appStartTick) / 1000);
    m_hosts.program.PostUsageStatistics(
        UsageStatisticsForm(UsageIdentity{agentCode, macText, diskId}, seconds, m_usageMarks));
}

void CVexaDlg::OnDestroy() {
    KillTimer(kTimerTrim);
    const CString viewed = ViewedEffectsForm(m_viewedEffects);
    if (!viewed.IsEmpty()) m_hosts.program.PostViewedEffects(viewed);
    CBmpBkDlg::OnDestroy();
    (void)RemoveProp(m_hWnd, m_hosts.program.GetAppName().GetString());
}

void CVexaDlg::OnClose() {
    RemoveAdEffect();
    CBmpBkDlg::OnClose();
}

void CVexaDlg::OnTimer(UINT_PTR id) {
    switch (id) {
        case kTimerDockTabBar:
            KillTimer(kTimerDockTabBar);
            rightMenuShown = 1;
            DockRightMenu(true);
            m_hosts.parts.SetKtvListButtonState(1);
            break;
        case kTimerSettleDock:
            // The pair stands still: a tab bar put back near its place docks there, and a pair that does not
            // fit on the work area moves onto it.
            KillTimer(kTimerSettleDock);
            m_dockMoving = false;
            if (rightMenuShown.load() != 0 && m_tabBar != nullptr && ::IsWindowVisible(m_tabBar) &&
                IsWindowVisible() && !IsIconic())
                DockRightMenu(true);
            break;
        case kTimerAdNotify:
            KillTimer(kTimerAdNotify);
            StartAdNotifyCheck();
            break;
        case kTimerMiniPage:
            KillTimer(kTimerMiniPage);
            ShowMiniPage(kMiniPageTimerDelayMs);
            break;
        case kTimerAdPage:
            KillTimer(kTimerAdPage);
            PostMessage(WM_USER_SHOW_AD_PAGE, 0, 0);
            break;
        case kTimerAutoLogin: {
            KillTimer(kTimerAutoLogin);
            AutoLogin();
            const CString protect = GetModuleDir() + L"/QProtect";
            if (PathFileExists(protect) && m_hosts.program.RunHidden(protect)) {
                m_protectTicks = 0;
                SetTimer(kTimerProtect, 1000, nullptr);
            }
            break;
        }
        case kTimerProtect:
            if (++m_protectTicks >= kProtectTicks) {
                m_hosts.program.KillProcess(L"QProtect.exe");
                m_hosts.program.KillProcess(L"QoviProtect.exe");
                m_protectTicks = 0;
                KillTimer(kTimerProtect);
            }
            break;
        case kTimerBalloon:
            if (m_tray) m_balloonTimer = shell::EndTrayBalloon(*m_tray, m_hWnd);
            break;
        case kTimerTrimOnce:
            KillTimer(kTimerTrimOnce);
            SetTimer(kTimerTrim, 10000, nullptr);
            break;
        default:
            break;
    }
    CBmpBkDlg::OnTimer(id);
}

void CVexaDlg::DockRightMenu(bool show) {
    if (m_tabBar == nullptr) return;
    if (!show) {
        ::ShowWindow(m_tabBar, SW_HIDE);
        return;
    }
    // Beside a main window that is not on the screen yet (the first run's guide shows) there is nothing to
    // dock to: the tab bar comes with the main window.
    if (m_waitingForGuide) return;
    DockTabBar(true);
}

bool CVexaDlg::AtDockingPoint(const RECT& bar, bool* left) const {
    CRect main;
    GetWindowRect(&main);
    const CSize size(bar.right - bar.left, bar.bottom - bar.top);
    const CPoint at(bar.left, bar.top);
    if (at == TabBarRightPoint(main)) {
        *left = false;
        return true;
    }
    if (at == TabBarLeftPoint(main, size)) {
        *left = true;
        return true;
    }
    return false;
}

bool CVexaDlg::NearDockingPoint(const RECT& bar, bool* left) const {
    CRect main;
    GetWindowRect(&main);
    const auto near = [&](const CPoint& point) {
        return std::abs(bar.left - point.x) < kDockSnap && std::abs(bar.top - point.y) < kDockSnap;
    };
    if (near(TabBarRightPoint(main))) {
        *left = false;
        return true;
    }
    if (near(TabBarLeftPoint(main, CSize(bar.right - bar.left, bar.bottom - bar.top)))) {
        *left = true;
        return true;
    }
    return false;
}

void CVexaDlg::DockTabBar(bool placePair) {
    RECT before{};
    ::GetWindowRect(m_tabBar, &before);
    const bool visible = ::IsWindowVisible(m_tabBar) != FALSE;
    const bool firstShow = (!visible && m_tabBarFirstShow) || before.right - before.left != kTabBarWidth;
    bool left = m_tabBarLeft;
    if (firstShow) {
        // Beside a main window still hidden it is placed, and shown with the main window (BringBack, or the
        // next docking).
        m_tabBarFirstShow = !IsWindowVisible();
        m_tabBarDocked = true;
    } else if (!m_tabBarDocked && NearDockingPoint(before, &left)) {
        // Put back within the snap distance of either docking point, it docks there.
        m_tabBarDocked = true;
        m_tabBarLeft = left;
    }
    // A tab bar the user pulled away stays where it was put.
    if (!m_tabBarDocked) return;
    const CSize size(kTabBarWidth, kTabBarHeight);
    CRect main;
    GetWindowRect(&main);
    TabBarDock dock = TabBarDockPlace(main, size, ScreenArea(), m_tabBarLeft);
    if (dock.mainMove != CSize(0, 0)) {
        if (placePair && !m_movingPair) {
            // Neither side has room as the main window stands: the two move onto the work area together.
            m_movingPair = true;
            SetWindowPos(nullptr, main.left + dock.mainMove.cx, main.top + dock.mainMove.cy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_movingPair = false;
            GetWindowRect(&main);
            dock = TabBarDockPlace(main, size, ScreenArea(), dock.left);
        } else {
            // A drag is under way: the main window is not moved under the user's hand, the pair settles once
            // it stands still.
            SetTimer(kTimerSettleDock, kDockSettleMs, nullptr);
        }
    }
    m_tabBarLeft = dock.left;
    const CPoint point = dock.left ? TabBarLeftPoint(main, size) : TabBarRightPoint(main);
    if (firstShow) {
        ::MoveWindow(m_tabBar, point.x, point.y, kTabBarWidth, kTabBarHeight, TRUE);
        // Shown beside the main window, it leaves the activation where it is: the main window the user
        // brought up stays the active one.
        if (!m_tabBarFirstShow) ::ShowWindow(m_tabBar, SW_SHOWNA);
    } else if (before.left != point.x || before.top != point.y) {
        ::SetWindowPos(m_tabBar, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const CRect placed(point, size);
    CRect onArea;
    if ((firstShow || before.left != point.x || before.top != point.y) &&
        (!onArea.IntersectRect(placed, ScreenArea()) || onArea != placed)) {
        // Put where it does not lie whole on the work area (the pair settles once the drag ends), the window
        // manager may answer with a move of its own that keeps it on the screen: what the tab bar reports
        // meanwhile does not undock it.
        m_dockMoving = true;
        SetTimer(kTimerSettleDock, kDockSettleMs, nullptr);
    }
    RECT now{};
    ::GetWindowRect(m_tabBar, &now);
    m_tabBarDocked = AtDockingPoint(now, &left);
}

void CVexaDlg::OnMove(int x, int y) {
    CBmpBkDlg::OnMove(x, y);
    if (rightMenuShown.load() != 0 && m_tabBar != nullptr && !m_waitingForGuide) DockTabBar(false);
    DockScenePanel();
}

void CVexaDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
    CBmpBkDlg::OnGetMinMaxInfo(info);
    info->ptMinTrackSize = POINT{m_minWidth, m_minHeight};
}

void CVexaDlg::OnGuideClosed(BOOL keep) {
    if (keep) return;
    MoveWindow(m_placed.left, m_placed.top, m_minWidth, m_minHeight, TRUE);
    if (m_waitingForGuide) {
        m_waitingForGuide = false;
        // The tab bar waited for the main window: it docks beside it now.
        BringBack();
    }
    UserSettings::Instance()->SaveDisplayTips();
    // The sound test the start flag asked for opens once the guide has gone.
    if (!m_hosts.program.StartSoundTest()) return;
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ShowSoundTestOnce();
}

void CVexaDlg::ShowGuide() {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    (void)SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    if (!m_hosts.parts.ShowGuide(m_hWnd, work)) PostMessage(kGuideClosedMessage, 0, 0);
}

LRESULT CVexaDlg::OnGuideClosedPosted(WPARAM, LPARAM) {
    OnGuideClosed(FALSE);
    return 0;
}

void CVexaDlg::ShowMinimisedHidden() {
    m_putAway = true;
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_HIDE);
    if (m_tabBar != nullptr) ::ShowWindow(m_tabBar, SW_HIDE);
}

void CVexaDlg::PutAway() {
    // Without a notification area no icon would bring the window back: it is minimised to the taskbar
    // instead of hidden.
    if (!ui::TrayAreaPresent()) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    }
    ShowMinimisedHidden();
}

void CVexaDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == 0x10) {
        m_hosts.menu.RunAboutBox();
        return;
    }
    switch (id & 0xFFF0) {
        case SC_MINIMIZE:
            // The caption's close button asks for a minimise when closing minimises (lParam 1): it puts
            // the window away as the window manager's close and the taskbar's do.
            if (lParam == kMinimizeFromCloseButton) {
                PutAway();
                return;
            }
            m_putAway = true;
            CBmpBkDlg::OnSysCommand(id, lParam);
            ShowWindow(SW_MINIMIZE);
            if (!m_hosts.program.IsVistaOrLater()) ShowWindow(SW_HIDE);
            return;
        case SC_CLOSE:
            if (UserSettings::Instance()->GetClose2Minimize() != 0) {
                PutAway();
                return;
            }
            OnExit();
            return;
        case SC_RESTORE:
            // Back from the taskbar (its button, or the window manager's own restore): the program comes back
            // as from the tray. A restore from maximised is the skin's own.
            if (IsIconic() || !IsWindowVisible()) BringBack();
            CBmpBkDlg::OnSysCommand(id, lParam);
            if (UserSettings::Instance()->IsLoggedIn() != 0) ShowLoginLook(true);
            return;
        default:
            CBmpBkDlg::OnSysCommand(id, lParam);
            return;
    }
}

void CVexaDlg::Quit() {
    RemoveAdEffect();
    if (m_quitEvent != nullptr) SetEvent(m_quitEvent);
    PostQuitMessage(0);
}

void CVexaDlg::OnExit() {
    if (UserSettings::Instance()->GetCloseOpenDlg() != 0) {
        if (m_hosts.menu.RunClosePrompt() != IDOK) return;
    }
    Quit();
}

void CVexaDlg::OnAbout() {
    // One box from the menu at a time; the box's destructor clears the flag.
    if (g_bAboutDlgShowing) return;
    g_bAboutDlgShowing = true;
    m_hosts.menu.RunAboutBox();
}

void CVexaDlg::OpenServiceAddress(const CString& address) {
    (void)shell::OpenServiceAddress(m_hWnd, address);
}

void CVexaDlg::OnBtnMenu() {
    if (!m_menuButtonMenu) return;
    m_menuButtonMenu->ChangeToOwnerDraw(m_menuButtonMenu.get());
    m_menuButtonMenu->CheckMenuItem(ID_MAIN_HELP, MF_BYCOMMAND | MF_CHECKED);
    CRect button;
    GetButtonRect(ID_MAIN_BT_MENU, &button);
    ClientToScreen(&button);
    m_menuButtonMenu->TrackPopupMenu(TPM_RIGHTBUTTON, button.left, button.bottom, m_hWnd);
}

void CVexaDlg::ShowSettingsDialog() {
    const HWND settings = m_hosts.settings.ShowSettingsDialog();
    if (settings != nullptr) ::PostMessage(settings, settingsid::WM_USER_SETTINGS_AUDIO_PAGE, 0, 0);
}

void CVexaDlg::OpenSettingsPage() {
    const HWND settings = m_hosts.settings.ShowSettingsDialog();
    if (settings != nullptr) ::PostMessage(settings, WM_COMMAND, 65377, 0);
}

LRESULT CVexaDlg::OnShowSettingsLyricPage(WPARAM, LPARAM) {
    const HWND settings = m_hosts.settings.ShowSettingsDialog();
    if (settings != nullptr) ::PostMessage(settings, settingsid::WM_USER_SETTINGS_DESKLRC_PAGE, 0, 0);
    return 0;
}

LRESULT CVexaDlg::OnCloseSettings(WPARAM, LPARAM) {
    m_hosts.settings.DestroySettingsDialog();
    return 0;
}

void CVexaDlg::OnCameraAdjust() {
    if (rightMenuShown.load() == 0) {
        m_hosts.parts.OnBtnKtvListB();
    } else if (m_tabBar != nullptr) {
        ::PostMessage(m_tabBar, WM_COMMAND, 65384, 0);
    }
}

void CVexaDlg::OnToggleCompactMode() {
    m_hosts.parts.ToggleKtvList();
}
void CVexaDlg::OnShowWindowCmd() {
    BringBack();
}

void CVexaDlg::OnAudioAdjust() {
    if (m_hosts.parts.OpenMicSetup(1)) ShowSettingsDialog();
}

void CVexaDlg::OnHelp() {
    const CString& address = UrlConfig::Global().HelpURL;
    if (address.IsEmpty() || !shell::IsWebAddress(address)) {
        OpenServiceAddress(address);
        return;
    }
    m_hosts.menu.ShowHelpPage(m_hWnd, address);
}

void CVexaDlg::OnFeedback() {
    OpenServiceAddress(UrlConfig::Global().InviteURL);
}
void CVexaDlg::OnSubmitMissingSong() {
    OpenServiceAddress(UrlConfig::Global().LostMusicURL);
}
void CVexaDlg::OnOnlineUpgrade() {
    m_hosts.program.OnlineUpgrade();
}

void CVexaDlg::OnAutoCheck() {
    m_hosts.menu.RefreshPlayerFlags();
    m_hosts.menu.RunSelfCheck(m_hWnd);
}

LRESULT CVexaDlg::OnTrayAdd(WPARAM, LPARAM) {
    if (m_tray && !m_tray->SetIcon(LoadIcon(AppInstance(), MAKEINTRESOURCEW(kTrayIconId)),
                                   LoadResString(kTrayTipText).GetString()))
        LOG_AT(LOG_WARNING, "The tray icon could not be added.");
    return 0;
}

bool CVexaDlg::IsTrayIconShown() const {
    return m_tray && m_tray->HasIcon();
}

CString CVexaDlg::GetBalloonText() const {
    return m_tray ? CString(m_tray->GetIconData().szInfo) : CString();
}

LRESULT CVexaDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    // A right click shows the tray menu at the cursor; the double click is the main window's own.
    if (static_cast<UINT>(lParam) != kLeftDoubleClick)
        return m_tray ? m_tray->OnTrayNotification(wParam, lParam) : 0;
    BringBack();
    return 0;
}

void CVexaDlg::BringBack() {
    // While the first run's guide is up, the program's window on the screen is the guide.
    if (m_waitingForGuide) {
        ShowGuide();
        return;
    }
    if (m_bringingBack) return;
    m_bringingBack = true;
    m_putAway = false;
    // Wherever it was last put (a desktop that moved it, a smaller screen since), it comes back whole on the
    // work area, its tab bar docked beside it where that fits, before the window manager maps either.
    CRect placed;
    GetWindowRect(&placed);
    const POINT onArea = ui::KeepOnWorkArea(m_hWnd, placed.TopLeft(), placed.Size());
    if (onArea.x != placed.left || onArea.y != placed.top)
        SetWindowPos(nullptr, onArea.x, onArea.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (rightMenuShown.load() != 0) DockRightMenu(true);
    if (IsIconic() || !IsWindowVisible()) ShowWindow(SW_RESTORE);
    if (m_tabBar != nullptr) {
        if (rightMenuShown.load() == 0) {
            ::ShowWindow(m_tabBar, SW_HIDE);
        } else if (!::IsWindowVisible(m_tabBar)) {
            ::ShowWindow(m_tabBar, SW_SHOWNA);
        }
    }
    DockScenePanel();
    m_bringingBack = false;
    // Last, once its windows stand where they stay and show: the window manager is asked to make the main
    // window the active one (not an owned window that came back with it).
    SetForegroundWindow();
}

LRESULT CVexaDlg::OnBringBack(WPARAM, LPARAM) {
    BringBack();
    return 0;
}

LRESULT CVexaDlg::OnFeedbackResult(WPARAM wParam, LPARAM) {
    if (!m_tray) return 0;
    m_balloonTimer =
        shell::ShowTrayBalloon(*m_tray, m_hWnd, static_cast<UINT>(m_balloonTimer), L"提示",
                               LoadResString(wParam != 0 ? 800 : 801), wParam != 0 ? TRUE : FALSE);
    return 0;
}

BOOL CVexaDlg::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
    if (data == nullptr || data->lpData == nullptr || data->cbData == 0) return TRUE;
    // At most cbData bytes, up to the first zero byte, as UTF-8 (ill-formed bytes become U+FFFD).
    const char* bytes = static_cast<const char*>(data->lpData);
    std::size_t length = 0;
    while (length < data->cbData && bytes[length] != 0) ++length;
    const CString text(text::Utf8ToWide(std::string_view(bytes, length)).c_str());
    const CString tag = TagOf(text);
    if (tag.CompareNoCase(L"#VexaMTV") == 0 || tag.CompareNoCase(L"#roziVUV") == 0) {
        m_hosts.song.AddToMySongs(text.Mid(text.Find(L'#')), kSongHandedOver);
    } else if (tag.CompareNoCase(L"#Subject") == 0) {
        const CString address = AfterSemicolon(text);
        if (shell::IsWebAddress(address)) {
            m_hosts.menu.NavigateLibrary(address);
        } else {
            LOG_AT(LOG_WARNING, "Copied data: not a web address, not opened: %s", address.ToUtf8().c_str());
        }
    }
    return TRUE;
}

LRESULT CVexaDlg::OnScrollLinkFetched(WPARAM wParam, LPARAM) {
    if (wParam == 0) m_hosts.teardown.StopScrollLinks();
    return 0;
}

LRESULT CVexaDlg::OnScrollLinkLines(WPARAM, LPARAM) {
    if (!CScrollLinkMgr::Exists()) return 0;
    CScrollLinkMgr* worker = CScrollLinkMgr::Instance();
    const CStringArray& titles = worker->GetTitles();
    const CStringArray& addresses = worker->GetAddresses();
    for (int i = 0; i < titles.GetSize() && i < addresses.GetSize(); ++i)
        (void)m_scrollLink.AddTextFrame(titles[i], addresses[i]);
    if (m_scrollLink.m_hWnd != nullptr) (void)m_scrollLink.StartScroll(TRUE);
    m_hosts.teardown.StopScrollLinks();
    return 0;
}

CVexaDlg::FlarixLibrary& CVexaDlg::Flarix() {
    if (m_flarix) return *m_flarix;
    m_flarix = std::make_unique<FlarixLibrary>();
    const CString path = g_flarixPath.IsEmpty() ? GetModuleDir() + L"/Flarix.so" : g_flarixPath;
    m_flarix->module = LoadLibrary(path.GetString());
    if (m_flarix->module == nullptr) return *m_flarix;
    if (!ResolveModuleExports(m_flarix->module, m_flarix->Table()))
        LOG_AT(LOG_ERROR, "%s lacks a Flash call; Flash effects stay off", path.ToUtf8().c_str());
    return *m_flarix;
}

LRESULT CVexaDlg::OnFlarixCreate(WPARAM wParam, LPARAM lParam) {
    auto* request = reinterpret_cast<FlarixRequest*>(wParam);
    if (request == nullptr || lParam == 0) return 0;
    request->player = Flarix().CreateFlarix != nullptr
                          ? Flarix().CreateFlarix(0, m_hWnd, reinterpret_cast<const wchar_t*>(lParam),
                                                  request->width, request->height, request->reload)
                          : nullptr;
    return 0;
}

LRESULT CVexaDlg::OnFlarixGetFrame(WPARAM wParam, LPARAM lParam) {
    auto* request = reinterpret_cast<FlarixRequest*>(wParam);
    if (request == nullptr || request->player == nullptr || lParam == 0 || Flarix().GetImageBuffer == nullptr)
        return 0;
    return Flarix().GetImageBuffer(request->player, reinterpret_cast<BYTE*>(lParam),
                                   request->width * request->height * 3, 1);
}

LRESULT CVexaDlg::OnFlarixClose(WPARAM wParam, LPARAM) {
    m_flarixCloseQueue.push_back(QueuedPlayer{reinterpret_cast<FlarixPlayer>(wParam), GetTickCount64()});
    return 0;
}

bool CVexaDlg::HasFlarixCalls() {
    return Flarix().CreateFlarix != nullptr;
}

int CVexaDlg::IsFlarixPlaying(FlarixPlayer) {
    return 0;
}
void CVexaDlg::CloseFlarix(FlarixPlayer player) {
    if (player != nullptr && Flarix().CloseFlarix != nullptr) Flarix().CloseFlarix(player);
}
void CVexaDlg::ReuseFlarix(FlarixPlayer, const CString&, int, int) {}

LRESULT CVexaDlg::OnRightMenuMoved(WPARAM, LPARAM) {
    if (m_tabBar == nullptr) return 1;
    // Moves made while the docking moves the pair are its own (or the window manager's answer to them).
    if (m_dockMoving && m_tabBarDocked) return 1;
    RECT bar{};
    ::GetWindowRect(m_tabBar, &bar);
    bool left = m_tabBarLeft;
    if (!AtDockingPoint(bar, &left)) m_tabBarDocked = false;
    // Put back against the main window (within the snap distance of a docking point), the tab bar docks
    // again. A window manager moves it in steps of its own and tells no end of the drag: it goes to the point
    // as soon as it stands still.
    if (!m_tabBarDocked && NearDockingPoint(bar, &left)) {
        m_tabBarDocked = true;
        m_tabBarLeft = left;
        SetTimer(kTimerSettleDock, kDockSettleMs, nullptr);
    }
    return 1;
}

namespace {

// The scene-effect window counts as docked within this many pixels of its place.
constexpr int kSceneDockSnap = 5;

// The scene-effect window when it exists and shows, else null.
CSceneEffectDlg* VisibleScenePanel() {
    if (!CSceneEffectDlg::Exists()) return nullptr;
    CSceneEffectDlg* panel = CSceneEffectDlg::Instance();
    return panel->m_hWnd != nullptr && ::IsWindowVisible(panel->m_hWnd) ? panel : nullptr;
}

}  // namespace

bool CVexaDlg::DockedTabBarRect(CRect* bar) const {
    // The tab bar counts while it shows docked against the main window; a tab bar pulled away is passed over.
    bool left = false;
    return m_tabBar != nullptr && ::IsWindowVisible(m_tabBar) && ::GetWindowRect(m_tabBar, bar) &&
           AtDockingPoint(*bar, &left);
}

CRect CVexaDlg::SceneDockRect(const CSize& scene) const {
    CRect main;
    GetWindowRect(&main);
    CRect tabBar;
    const bool barDocked = DockedTabBarRect(&tabBar);
    return SceneDockPlace(main, barDocked ? &tabBar : nullptr, scene, ScreenArea());
}

void CVexaDlg::DockScenePanel() {
    CSceneEffectDlg* panel = VisibleScenePanel();
    if (panel == nullptr || m_hWnd == nullptr) return;
    if (m_sceneDocked) {
        const CRect place = SceneDockRect(CSize(SCENE_WIDTH, SCENE_HEIGHT));
        panel->MoveWindow(place.left, place.top, SCENE_WIDTH, SCENE_HEIGHT);
    }
    CRect scene;
    panel->GetWindowRect(&scene);
    m_sceneDocked = scene.TopLeft() == SceneDockRect(scene.Size()).TopLeft();
}

void CVexaDlg::ShowScenePanelDocked() {
    if (!CSceneEffectDlg::Exists() || m_hWnd == nullptr) return;
    CSceneEffectDlg* panel = CSceneEffectDlg::Instance();
    if (panel->m_hWnd == nullptr) return;
    // Where the screen is short of room beside the main window and its tab bar, the two move sideways first
    // (the docked tab bar follows the main window's move).
    CRect main;
    GetWindowRect(&main);
    CRect tabBar;
    const bool barDocked = DockedTabBarRect(&tabBar);
    const int shift =
        SceneDockShift(main, barDocked ? &tabBar : nullptr, CSize(SCENE_WIDTH, SCENE_HEIGHT), ScreenArea());
    if (shift != 0) SetWindowPos(nullptr, main.left + shift, main.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const CRect place = SceneDockRect(CSize(SCENE_WIDTH, SCENE_HEIGHT));
    panel->MoveWindow(place.left, place.top, SCENE_WIDTH, SCENE_HEIGHT);
    panel->ShowWindow(::IsIconic(panel->m_hWnd) ? SW_RESTORE : SW_SHOW);
    m_sceneDocked = true;
}

LRESULT CVexaDlg::OnSceneDlgMoved(WPARAM, LPARAM) {
    CSceneEffectDlg* panel = VisibleScenePanel();
    if (panel == nullptr || m_hWnd == nullptr) return 0;
    CRect scene;
    panel->GetWindowRect(&scene);
    const CRect place = SceneDockRect(scene.Size());
    m_sceneDocked = std::abs(scene.left - place.left) < kSceneDockSnap &&
                    std::abs(scene.top - place.top) < kSceneDockSnap;
    return 0;
}

LRESULT CVexaDlg::OnQuerySoftMixing(WPARAM wParam, LPARAM) {
    const HWND asker = reinterpret_cast<HWND>(wParam);
    if (asker != nullptr)
        ::PostMessage(asker, WM_USER_SOFTMIX_STATE,
                      static_cast<WPARAM>(UserSettings::Instance()->GetSoftwareMixing()), 0);
    return 0;
}

LRESULT CVexaDlg::OnRunUpdater(WPARAM, LPARAM) {
    m_hosts.program.RunUpdater();
    return 0;
}

LRESULT CVexaDlg::OnSignShowConfig(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<CString> address(reinterpret_cast<CString*>(lParam));
    m_signShowOn = wParam != 0;
    if (m_signShowOn) {
        if (address) m_signShowAddress = *address;
        if (!m_loggedInLook) ShowButton(ID_MAIN_BT_SIGNSHOW, SW_SHOW);
    } else {
        ShowButton(ID_MAIN_BT_SIGNSHOW, SW_HIDE);
    }
    return 0;
}

void CVexaDlg::UpdateSignShowTip() {
    POINT cursor{};
    GetCursorPos(&cursor);
    CRect button;
    GetButtonRect(ID_MAIN_BT_SIGNSHOW, &button);
    ClientToScreen(&button);
    button.bottom += 5;
    const bool member = m_hosts.login.IsVipMember() && UserSettings::Instance()->IsLoggedIn() != 0;
    if (button.PtInRect(cursor) && IsButtonVisible(ID_MAIN_BT_SIGNSHOW) && m_signShowOn && !member) {
        m_hosts.notices.ShowSignShowTip(button);
    } else {
        m_hosts.notices.HideSignShowTip();
    }
}

BOOL CVexaDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_INPUTLANGCHANGEREQUEST) {
        (void)ActivateKeyboardLayout(reinterpret_cast<HKL>(msg->lParam), kReplaceLanguage);
        return TRUE;
    }
    // F1 anywhere in the window asks for the help page, as the help command does.
    if (msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_F1) &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        SendMessage(WM_COMMAND, ID_MAIN_HELP, 0);
        return TRUE;
    }
    if (msg->message == WM_MOUSEMOVE) UpdateSignShowTip();
    return CBmpBkDlg::PreTranslateMessage(msg);
}

LRESULT CVexaDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == kAppBarCallback || message == WM_USER_APPBAR_NOTIFY) && wParam == 2)
        fullScreenAppActive = lParam != 0 ? 1 : 0;
    // Shown or restored from outside while put away (a second start asks for it so): once that is done, the
    // program comes back as from the tray.
    const bool shownAgain = (message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) ||
                            (message == WM_SIZE && wParam == SIZE_RESTORED);
    if (shownAgain && m_putAway && !m_bringingBack) {
        m_putAway = false;
        PostMessage(WM_USER_BRING_BACK, 0, 0);
    }
    return CBmpBkDlg::WindowProc(message, wParam, lParam);
}

// The right-hand panel answers this once its window exists.
HWND CVexaDlg::GetRightPanelWnd() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->m_hWnd : nullptr;
}

int CVexaDlg::ShowMessageBox(HWND parent, const CString& text, const CString& caption, UINT type) {
    return CMessageBoxEx::Show(parent, text.GetString(), caption.GetString(), type);
}

void CVexaDlg::MarkFeatureUsed(int kind) {
    if (kind >= 0 && kind < 20) m_usageMarks[kind] = 1;
}

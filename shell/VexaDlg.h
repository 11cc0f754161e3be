// CVexaDlg: the program's main window, a skinned dialog (template 341, class "ZAQOVI") holding the render
// panel, the logo line, the scrolling link and the login label; it owns the tray icon and the two pop-up
// menus, docks the tab bar window to its right edge, answers the other windows' and worker threads' messages
// (MainDlgMessages.h) and the copied data of other programs, hosts the Flash players of the effect workers,
// and on closing tears the program down in a fixed order. It installs itself as the frame loop's and the
// effect workers' shell. A singleton created by Instance and deleted by Release; the application object runs
// it modally. The parts other issues build are reached through the roles its owner hands it
// (CMainWindowHosts). UI thread (the Flash
// messages are sent from worker threads and answered here).
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "effects/EffectNeighbours.h"
#include "interfaces/IFrameNeighbours.h"
#include "login/StaticLogin.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CMenu.h"
#include "shell/AdRecord.h"
#include "shell/MainWindowHosts.h"
#include "skin/BmpBkDlg.h"
#include "skin/MenuEx.h"
#include "skin/ScrollLink.h"

class CActiveConfigCheck;
class CAdNotifyCheck;
class CNoticeOpener;
class IWebDialogNeighbours;
class ILoginNeighbours;
class HttpRequestTask;
class CTrayIcon;
class CShellRenderRoles;
class CShellPreview;
class CShellCaptureModule;
class CShellKeyShift;
class CShellRightMenu;
class CShellSceneEffect;
class CShellRecordingNeighbours;

class CShellProgramNeighbours;

constexpr UINT IDD_VEXA_MAIN = 341;
constexpr wchar_t kMainWindowClass[] = L"ZAQOVI";

// Controls and commands of the main window.
constexpr int IDC_MAIN_SCROLLLINK = 1200;
constexpr int IDC_MAIN_LOGO = 1438;
constexpr int IDC_MAIN_LOGIN = 1472;
constexpr int ID_MAIN_SHOW = 65281;
constexpr int ID_MAIN_AUDIO_ADJUST = 65282;
constexpr int ID_MAIN_MINI_HOME = 65283;
constexpr int ID_MAIN_HELP = 65284;
constexpr int ID_MAIN_FEEDBACK = 65285;
constexpr int ID_MAIN_UPGRADE = 65286;
constexpr int ID_MAIN_ABOUT = 65287;
constexpr int ID_MAIN_EXIT = 65288;
constexpr int ID_MAIN_SETTINGS = 65289;
constexpr int ID_MAIN_CAMERA_ADJUST = 65290;
constexpr int ID_MAIN_COMPACT_MODE = 65291;
constexpr int ID_MAIN_MISSING_SONG = 65293;
constexpr int ID_MAIN_AUTO_CHECK = 65294;
constexpr int ID_MAIN_BT_MENU = 65377;
constexpr int ID_MAIN_BT_SIGNSHOW = 65378;

// The main window's timers.
constexpr UINT_PTR kTimerTrim = 1002;
constexpr UINT_PTR kTimerTrimOnce = 1003;
constexpr UINT_PTR kTimerMiniPage = 1004;
constexpr UINT_PTR kTimerAdRepeat = 1005;
constexpr UINT_PTR kTimerAdNotify = 1006;
constexpr UINT_PTR kTimerAdPage = 1007;
constexpr UINT_PTR kTimerDockTabBar = 1008;
constexpr UINT_PTR kTimerSettleDock = 1009;
constexpr UINT_PTR kTimerBalloon = 1987;
constexpr UINT_PTR kTimerAutoLogin = 1988;
constexpr UINT_PTR kTimerProtect = 1989;

// The tab bar window's size and how close it must come to the docking point to snap.
constexpr int kTabBarWidth = 576;
constexpr int kTabBarHeight = 642;
constexpr int kDockSnap = 20;
// How long the main window or the tab bar must stand still after a move before the pair is settled: a tab
// bar dropped near its docking point docks, a pair that does not fit on the work area moves onto it. A window
// manager moves a dragged window in steps and tells no end of the drag.
constexpr UINT kDockSettleMs = 300;

// Process-wide values the main window owns.
extern std::atomic<int> mainWindowClosing;
extern std::atomic<int> rightMenuShown;
extern std::atomic<int> soundModulesStarted;
extern std::atomic<int> miniPageSuppressed;
extern std::atomic<int> fullScreenAppActive;
// The identity texts of the library address, filled when the window initialises (UI thread).
extern CString macText;
extern CString agentCode;
extern CString diskId;

class CVexaDlg : public CBmpBkDlg, public IFrameShell, public IEffectShell {
public:
    static CVexaDlg* Instance();
    static BOOL Exists();
    static void Release();

    // Makes the one main window with the roles its owner hands it, each of which outlives the window; an
    // existing window is kept (and logged). Instance() without one made first makes it with the program's
    // own answers (CShellProgramNeighbours), which it then owns.
    static CVexaDlg* MakeInstance(const CMainWindowHosts& hosts);
    // The Flash library's file (default: Flarix.so beside the executable).
    static void SetFlarixPath(const CString& path);

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Hides the tab bar window, or shows it docked beside the main window on the side where it fits on the
    // work area (TabBarDockPlace.h), moving the main window first where neither side has room.
    void DockRightMenu(bool show);
    // The one way the program comes back to the user, whichever way the user asked (the tray, the taskbar, a
    // second start, the end of the preview's full screen, the guide's close): the main window shown and put
    // whole on the work area, the tab bar docked beside it, the owned windows with it, and the main window
    // made the active one by the window manager.
    void BringBack();
    // Keeps the scene-effect window at its docked place (SceneDockPlace.h: beside the main window and its
    // docked tab bar, bottom-aligned) while it counts as docked; ShowScenePanelDocked moves the main window
    // where the screen is short of room for it (SceneDockShift), puts it there, shows it and marks it docked.
    void DockScenePanel();
    void ShowScenePanelDocked();
    // The docked scene-effect window's place for a window of size scene, on the screen.
    CRect SceneDockRect(const CSize& scene) const;
    // The tab bar's rectangle while it shows docked against the main window, on either side; false otherwise.
    bool DockedTabBarRect(CRect* bar) const;
    bool IsScenePanelDocked() const { return m_sceneDocked; }
    void OnGuideClosed(BOOL keep);
    void UpdateModeMenuItem();
    void ShowSettingsDialog();

    // IFrameShell and IEffectShell.
    HWND GetMainWnd() override { return m_hWnd; }
    HWND GetRightPanelWnd() override;
    int ShowMessageBox(HWND parent, const CString& text, const CString& caption, UINT type) override;
    HWND GetMainWindow() override { return m_hWnd; }
    void MarkFeatureUsed(int kind) override;
    // The configuration check at start (a thread of its own) and the usage statistics at shut-down.
    void StartActiveConfigThread();
    void PostUsageStatistics();
    int IsFlarixPlaying(FlarixPlayer player) override;
    void CloseFlarix(FlarixPlayer player) override;
    void ReuseFlarix(FlarixPlayer player, const CString& path, int width, int height) override;

    // What tests and neighbours read.
    CMenuEx* GetTrayMenu() const { return m_trayMenu.get(); }
    CMenuEx* GetMenuButtonMenu() const { return m_menuButtonMenu.get(); }
    HWND GetTabBar() const { return m_tabBar; }
    // The process-wide quit event: manual reset, set once when the program quits; the download threads poll
    // it.
    HANDLE GetQuitEvent() const { return m_quitEvent; }
    HWND GetRenderPanel() const { return m_renderPanel; }
    bool IsTabBarDocked() const { return m_tabBarDocked; }
    bool IsTabBarOnTheLeft() const { return m_tabBarLeft; }
    CTrayIcon* GetTrayIcon() const { return m_tray.get(); }
    bool IsTrayIconShown() const;
    CString GetBalloonText() const;
    UINT_PTR GetBalloonTimer() const { return m_balloonTimer; }
    std::size_t GetFlarixCloseQueueSize() const { return m_flarixCloseQueue.size(); }
    // True when the Flash library and its three calls were found (loads it on first use).
    bool HasFlarixCalls();
    const CString& GetLibraryAddress() const { return m_libraryAddress; }
    int GetUsageMark(int index) const { return index >= 0 && index < 20 ? m_usageMarks[index] : 0; }
    CStaticLogin& GetLoginLabel() { return m_loginLabel; }
    // The recording to upload once a login succeeds (emptied when the login window closes without one).
    void SetPendingUpload(const CString& path) { m_pendingUpload = path; }
    const CString& GetPendingUpload() const { return m_pendingUpload; }
    const AdRecord* GetAdRecord() const { return m_adRecord.get(); }
    bool IsSignShowOn() const { return m_signShowOn; }
    const CString& GetSignShowAddress() const { return m_signShowAddress; }

    // Notices and advertisements (VexaDlgNotices.cpp). The notice fetch at timer 1006; the advertisement
    // effect in the general effect pool (category 6) while the record allows it; the mini home page, at most
    // one, never on its own for a member.
    static constexpr int kAdEffectCategory = 6;
    static constexpr UINT kAdPageDelayMs = 8000;
    static constexpr int kMiniPageTimerDelayMs = 4000;
    static constexpr int kMiniPageMenuDelayMs = 50;
    void StartAdNotifyCheck();
    void StopAdNotifyCheck();
    // Waits until a running notice fetch has posted what it found.
    void WaitForAdNotifyCheck();
    void ShowAdEffect();
    void RemoveAdEffect();
    void SetAdEffectDisabled(int disabled);
    bool IsAdEffectShown() const { return m_adEffectShown; }
    void ShowMiniPage(int periodMs);
    bool IsMiniPageOpen() const { return m_miniPageOpen; }
    const CNoticeOpener* GetNoticeOpener() const { return m_notices.get(); }

    // Auto-login and login state (VexaDlgLogin.cpp). Timer 1988 logs in with the first saved account when
    // it asks for it; the reply's login switches the settings and the panels to that user and reports it.
    void AutoLogin();
    void OnUserLoggedIn(const CString& account);
    bool HasLoggedInLook() const { return m_loggedInLook; }
    const CString& GetAutoLoginAccount() const { return m_autoLoginAccount; }
    HttpRequestTask* GetRequestTask() const { return m_requestTask.get(); }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnMove(int x, int y) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data) override;

private:
    CVexaDlg();
    explicit CVexaDlg(std::unique_ptr<CShellProgramNeighbours> own);
    explicit CVexaDlg(const CMainWindowHosts& hosts);
    ~CVexaDlg() override;

    const CMainWindowHosts& Hosts() const { return m_hosts; }
    void CreateTrayMenu();
    void CreateMenuButtonMenu();
    // Quits the program: the advertisement effect off, the quit event set, WM_QUIT posted.
    void Quit();
    // Opens a service address when it is http(s); an empty one says that no service is configured.
    void OpenServiceAddress(const CString& address);
    void ShowMinimisedHidden();
    // Shows the first-run guide in the middle of the work area, or brings it forward while it is up.
    void ShowGuide();
    // Closing while closing minimises: hidden to the tray, or minimised to the taskbar without one.
    void PutAway();
    // Shows the sign-show tip while the pointer rests on the visible sign-show button, else hides it.
    void UpdateSignShowTip();

    // Commands.
    void OnBtnMenu();
    void OnBtnSignShow();
    void OpenSettingsPage();
    void OnCameraAdjust();
    void OnToggleCompactMode();
    void OnMiniHomePage();
    void OnShowWindowCmd();
    void OnAudioAdjust();
    void OnHelp();
    void OnFeedback();
    void OnOnlineUpgrade();
    void OnAbout();
    void OnExit();
    void OnSubmitMissingSong();
    void OnAutoCheck();

    // Messages.
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnTrayAdd(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunUpdater(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowNotice(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowAdPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnScrollLinkFetched(WPARAM wParam, LPARAM lParam);
    LRESULT OnScrollLinkLines(WPARAM wParam, LPARAM lParam);
    LRESULT OnFlarixCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnFlarixGetFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnFlarixClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnRightMenuMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnSceneDlgMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseSettings(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginOk(WPARAM wParam, LPARAM lParam);
    LRESULT OnLogoutLook(WPARAM wParam, LPARAM lParam);
    LRESULT OnQuerySoftMixing(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowSettingsLyricPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnFeedbackResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnSignShowConfig(WPARAM wParam, LPARAM lParam);
    LRESULT OnAdRecord(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseLogin(WPARAM wParam, LPARAM lParam);
    LRESULT OnHttpDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnVipLogin(WPARAM wParam, LPARAM lParam);
    LRESULT OnUploadRecording(WPARAM wParam, LPARAM lParam);
    LRESULT OnGuideClosedPosted(WPARAM wParam, LPARAM lParam);
    LRESULT OnBringBack(WPARAM wParam, LPARAM lParam);

    // Docks a shown tab bar that counts as docked, or one that stands within the snap distance of a docking
    // point; placePair moves the main window where the pair does not fit, else the move waits for the pair to
    // settle (kTimerSettleDock).
    void DockTabBar(bool placePair);
    // Whether the tab bar's top-left stands at one of the main window's two docking points (the side in
    // left).
    bool AtDockingPoint(const RECT& bar, bool* left) const;
    // Whether the tab bar's top-left lies strictly within the snap distance of a docking point.
    bool NearDockingPoint(const RECT& bar, bool* left) const;

    // Notices and advertisements (VexaDlgNotices.cpp).
    class WebNeighbours;
    LRESULT OnAdTimers(WPARAM wParam, LPARAM lParam);
    void InstallWebNeighbours();
    void UninstallWebNeighbours();
    void CloseOwnPopups();
    CString AdEffectPath() const;

    // Auto-login and login state (VexaDlgLogin.cpp).
    class LoginNeighbours;
    void InstallLoginNeighbours();
    void UninstallLoginNeighbours();
    // The label's look: the nickname on Login2.bmp when logged in, else "登录" on Login1.bmp.
    void ShowLoginLook(bool loggedIn);
    // The login's membership as it now stands, pushed to the frame loop (its tick stamps the logo into a
    // non-member's camera picture; the screen capture gets it as it starts): at start, after the account
    // server's answer, when a login is taken in and at the sign-out.
    void PublishMembership();
    void OpenLoginDialog();
    void ShowFeatureNotReady();
    // Starts a request to the account server; false (with the network box for a refused server) when none
    // started.
    bool StartAccountRequest(const CString& path, const CString& form, HWND owner, bool wantReply);

    // The Flash library, loaded on first use; null entries when it is missing or incomplete.
    struct FlarixLibrary;
    FlarixLibrary& Flarix();

    // The program's own answers when the window was made without hosts (m_hosts then refers to them);
    // declared first so that they outlive every member that may call them.
    std::unique_ptr<CShellProgramNeighbours> m_ownNeighbours;
    const CMainWindowHosts m_hosts;
    CStaticLogin m_loginLabel;
    CStatic m_logo;
    CScrollLink m_scrollLink;
    std::unique_ptr<CTrayIcon> m_tray;
    std::unique_ptr<CMenuEx> m_trayMenu;
    std::unique_ptr<CMenuEx> m_menuButtonMenu;
    std::unique_ptr<FlarixLibrary> m_flarix;
    std::thread m_initThread;
    HANDLE m_initEvent = nullptr;
    HANDLE m_quitEvent = nullptr;
    HICON m_icon = nullptr;
    HWND m_renderPanel = nullptr;
    // What the render panel's preview and dialogs ask of this window, installed while the panel lives, and
    // the panel's roles this window answers, handed to the panel as it is made.
    std::unique_ptr<CShellRenderRoles> m_renderRoles;
    // The render panel's parts, handed to it as it is made; the preview host is also installed for the other
    // previews while the panel lives.
    std::unique_ptr<CShellPreview> m_preview;
    std::unique_ptr<CShellCaptureModule> m_captureModule;
    std::unique_ptr<CShellKeyShift> m_keyShift;
    std::unique_ptr<CShellRightMenu> m_rightMenu;
    std::unique_ptr<CShellSceneEffect> m_sceneEffect;
    // What the panel's recording, its prompt and the photo dialog ask of the windows around them; installed
    // while this window lives.
    std::unique_ptr<CShellRecordingNeighbours> m_recordingNeighbours;
    HWND m_tabBar = nullptr;
    int m_minWidth = 482;
    int m_minHeight = 642;
    RECT m_placed{};
    // The first run: the main window stays hidden until the guide has closed.
    bool m_waitingForGuide = false;
    bool m_tabBarDocked = false;
    // The tab bar docks against the main window's left edge (the right side had no room on the work area).
    bool m_tabBarLeft = false;
    // The docking moved the tab bar a moment ago: its moves meanwhile are the docking's own, or a window
    // manager's answer to them, and leave it docked (kTimerSettleDock ends the moment).
    bool m_dockMoving = false;
    // BringBack is under way, or the pair is being moved onto the work area: no second round of either.
    bool m_bringingBack = false;
    bool m_movingPair = false;
    // The window was put away (hidden to the tray or minimised): shown again from outside (a second start's
    // request), it comes back by BringBack.
    bool m_putAway = false;
    bool m_sceneDocked = false;
    bool m_tabBarFirstShow = true;
    bool m_loggedInLook = false;
    UINT_PTR m_balloonTimer = 0;
    int m_protectTicks = 0;
    CString m_libraryAddress;
    CString m_pendingUpload;
    struct QueuedPlayer {
        FlarixPlayer player;
        ULONGLONG tick;
    };
    std::vector<QueuedPlayer> m_flarixCloseQueue;
    int m_usageMarks[20] = {};
    // The configuration check's thread, the tick at the end of the initialisation (the running time of the
    // usage statistics) and the effect names collected before the right-hand panel goes.
    std::unique_ptr<CActiveConfigCheck> m_configCheck;
    ULONGLONG m_appStartTick = 0;
    std::vector<CString> m_viewedEffects;
    std::unique_ptr<AdRecord> m_adRecord;
    bool m_signShowOn = false;
    CString m_signShowAddress;
    // Notices and advertisements: the fetch, the notice rule, the pop-ups this window opened (closed with
    // it), the advertisement effect's flags and the mini page's flag; what the web dialogs ask of this
    // window.
    std::unique_ptr<CAdNotifyCheck> m_adNotify;
    std::unique_ptr<CNoticeOpener> m_notices;
    std::vector<HWND> m_noticeWnds;
    HWND m_adPageWnd = nullptr;
    HWND m_miniPageWnd = nullptr;
    bool m_adEffectShown = false;
    CString m_adEffectPath;
    bool m_adEffectDisabled = false;
    bool m_miniPageOpen = false;
    std::unique_ptr<IWebDialogNeighbours> m_webNeighbours;
    // Auto-login and login state: the account of the automatic login, the one request to the account server
    // (login or login count), what the login dialog asks of this window.
    CString m_autoLoginAccount;
    std::unique_ptr<HttpRequestTask> m_requestTask;
    std::unique_ptr<ILoginNeighbours> m_loginNeighbours;
};

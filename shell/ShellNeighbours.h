// What the main window needs of windows and services that other issues build: the render panel, the tab bar
// window with the right-hand panel, the settings dialog, the first-run guide, the configuration check,
// notices and advertisements, the login, the usage statistics, the self-check, the help page, the online
// library, the start-up values and the process killer of the application object, and the steps of the
// shut-down that belong to other subsystems. Each is a call on one interface whose defaults are the stand-ins
// the program runs with until the named part lands: absent windows, calls that do nothing, a Warning line
// where the user asked for something that is not there. The render panel is the real one, over the frame
// loop's pipeline. The main window installs the default unless a test installs its own. UI thread.
#pragma once

#include <memory>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "shell/LibraryAddress.h"

class CFrameLoop;
namespace secrets {
class ISecretStore;
}

class IShellNeighbours {
public:
    IShellNeighbours();
    virtual ~IShellNeighbours();
    IShellNeighbours(const IShellNeighbours&) = delete;
    IShellNeighbours& operator=(const IShellNeighbours&) = delete;

    // The application object's values and hooks.
    virtual CString GetAppName() { return CString(L"VexaVirtualCamera"); }
    virtual CString GetCommandLineText() { return CString(); }
    virtual BOOL IsVistaOrLater() { return TRUE; }
    virtual bool StartSoundTest() { return false; }
    virtual unsigned GetInstalledVersion() { return 0; }
    // The main window's teardown is about to begin: the application object saves the settings it loaded.
    virtual void SaveSettingsBeforeTeardown() {}
    // Ends every process of this user with that name (the application object's loaded killer); null here.
    virtual void KillProcess(const CString& /*name*/) {}
    // The adapter address and disk id the library address carries, as the system gives them.
    virtual MachineIdentity GetMachineIdentity();
    // Runs a program hidden; false when it did not start.
    virtual bool RunHidden(const CString& path);

    // The render panel (CRenderDlg) as a child at the given place, over the frame loop's pipeline (the still
    // picture, the frame passes and the frame output), whose ticks its frame timer drives. Null when the
    // panel could not be made (the pipeline is then stopped again).
    virtual HWND CreateRenderPanel(HWND mainWnd, const RECT& place);
    // The panel first (it lets go of the frame output), then the pipeline.
    virtual void DestroyRenderPanel();
    // The panel's calls the main window makes, answered by the render panel while it exists: asks the user
    // to stop what plays before the microphone set-up (true when the set-up may go on; false without the
    // panel), the song-list button's enabled state, the full and compact modes, and the song-list button of
    // the tab bar's close.
    virtual bool OpenMicSetup(int ask);
    virtual void SetKtvListButtonState(int state);
    virtual void ToggleKtvList();
    virtual void OnBtnKtvListB();
    // The shut-down's first steps: the desktop lyrics close through the render panel, and the five video
    // sources (camera, slide show, media player, screen capture, still image) let go of their modules, their
    // panels in the right-hand panel closed first.
    virtual void CloseDesktopLyrics();
    virtual void ReleaseVideoSources();
    virtual void ReleaseFrameOutput() {}

    // The tab bar window with the right-hand panel inside, made hidden and owned by the main window.
    virtual HWND CreateTabBar(HWND owner);
    virtual void DestroyTabBar();
    virtual void AddToMySongs(const CString& text, int flag);

    // The settings window (shell/SettingsOpener.cpp): made on first use with the desktop as parent and shown,
    // or, when it exists, hidden and shown again, which brings it forward; its window. Destroying it takes
    // every page with it and releases the window object.
    virtual HWND ShowSettingsDialog();
    virtual HWND GetSettingsWnd();
    virtual void DestroySettingsDialog();
    // The first-run guide at the place's top-left, shown, telling the main window when it closes. False when
    // there is no guide; the main window then closes it itself, so it never stays off screen.
    virtual bool CreateGuide(HWND owner, const RECT& place);
    virtual void ReleaseGuide();

    // The updater, for the configuration check's answer (a newer version) and for the menu's update
    // command: bin/VexaModuleManager with the installed version, the update address and the reason.
    virtual void RunUpdater();
    virtual void OnlineUpgrade();
    // The advertisement effect the preview shows: shown or not, its link kind (0 none, 1 the song-list
    // browser, 2 the web browser) and its address; the main window's (shell/VexaDlgNotices.cpp).
    virtual bool IsAdShown();
    virtual int GetAdLinkKind();
    virtual CString GetAdLinkUrl();
    virtual void RemoveAdEffect();
    // Login (shell/VexaDlgLogin.cpp). The login dialog (template 389) owned by the main window: made and
    // shown at the place given (or shown in place when at is null), focused when it exists; its window
    // while it exists, else null; destroyed and released.
    virtual void ShowLoginDialog(HWND mainWnd, const POINT* at);
    virtual HWND GetLoginDialogWnd();
    virtual void DestroyLoginDialog();
    virtual void DeleteRequestTask() {}
    // The secret store the remembered password digests live in (opened on first use).
    virtual secrets::ISecretStore& SecretStore();
    // The right-hand panel's part of a login, called in this order by the main window; each does nothing
    // while the panel is not there.
    virtual void SaveSelectedEffects();
    virtual void StopVideoFile();
    virtual void RestoreSelectedEffects();
    virtual void SwitchAccount(const CString& account);
    virtual void ApplyLyricStyle();
    // Stops the song and forgets the user's own stop.
    virtual void StopSong();
    virtual void SelectAudioDevices();
    // The shut-down's synchronous statistics posts (forms built by the main window).
    virtual void PostUsageStatistics(const CString& form);
    virtual void PostViewedEffects(const CString& form);
    virtual void DestroySignShowTip();
    // The tip window beside the sign-show button, at the button's rectangle (screen), and hiding it.
    virtual void ShowSignShowTip(const RECT& button);
    virtual void HideSignShowTip();
    // A paying member (the login's value).
    virtual bool IsVipMember();
    // Whether the sound module and the grade view started (the application object started them).
    virtual bool SoundModulesStarted();
    // The self-check's menu command: the Flash player and media player flags read again as at start-up, then
    // the self-check dialog.
    virtual void RefreshPlayerFlags();
    virtual void RunSelfCheck(HWND mainWnd);
    // The exit prompt (IDOK quits) and the about box.
    virtual int RunClosePrompt();
    virtual void RunAboutBox();
    virtual void ShowHelpPage(HWND mainWnd, const CString& url);
    virtual void NavigateLibrary(const CString& url);

    // The shut-down steps of subsystems that exist; tests record them.
    virtual void SetEffectPoolsClosing();
    virtual void StopThumbnailLoader();
    virtual void ClearEffectPools();
    virtual void StopScrollLinks();
    virtual void ReleaseSoundModules();
    virtual void ReleaseImageEffects() {}
    virtual void ReleaseThumbsAndPools();

    // The render panel's pipeline, while it runs.
    CFrameLoop* FrameLoop() { return m_frameLoop.get(); }

private:
    std::unique_ptr<CFrameLoop> m_frameLoop;
    std::unique_ptr<secrets::ISecretStore> m_secrets;
};

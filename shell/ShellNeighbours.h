// What the main window needs of windows and services that other issues build: the render panel, the tab bar
// window with the right-hand panel, the settings dialog, the first-run guide, the configuration check,
// notices and advertisements, the login, the usage statistics, the self-check, the help page, the online
// library, the start-up values and the process killer of the application object, and the steps of the
// shut-down that belong to other subsystems. Each is a call on one interface, every method pure; the
// program's answers are CShellNeighbours (shell/ShellProgramNeighbours.h), which the main window makes unless
// it is given one. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "shell/LibraryAddress.h"

class CFrameLoop;
class CSongPlayState;
class CSongSession;
namespace secrets {
class ISecretStore;
}

class IShellNeighbours {
public:
    IShellNeighbours() = default;
    virtual ~IShellNeighbours() = default;
    IShellNeighbours(const IShellNeighbours&) = delete;
    IShellNeighbours& operator=(const IShellNeighbours&) = delete;

    // The application object's values and hooks.
    virtual CString GetAppName() = 0;
    virtual CString GetCommandLineText() = 0;
    virtual BOOL IsVistaOrLater() = 0;
    virtual bool StartSoundTest() = 0;
    virtual unsigned GetInstalledVersion() = 0;
    // The main window's teardown is about to begin: the application object saves the settings it loaded.
    virtual void SaveSettingsBeforeTeardown() = 0;
    // Ends every process of this user with that name (the application object's loaded killer); null here.
    virtual void KillProcess(const CString& /*name*/) = 0;
    // The adapter address and disk id the library address carries, as the system gives them.
    virtual MachineIdentity GetMachineIdentity() = 0;
    // Runs a program hidden; false when it did not start.
    virtual bool RunHidden(const CString& path) = 0;

    // The render panel (CRenderDlg) as a child at the given place, over the frame loop's pipeline (the still
    // picture, the frame passes and the frame output), whose clock runs the ticks that fill the panel's
    // preview. Null when the panel could not be made (the pipeline is then stopped again).
    virtual HWND CreateRenderPanel(HWND mainWnd, const RECT& place) = 0;
    // The panel first (it lets go of the frame output), then the pipeline.
    virtual void DestroyRenderPanel() = 0;
    // The panel's calls the main window makes, answered by the render panel while it exists: asks the user
    // to stop what plays before the microphone set-up (true when the set-up may go on; false without the
    // panel), the song-list button's enabled state, the full and compact modes, and the song-list button of
    // the tab bar's close.
    virtual bool OpenMicSetup(int ask) = 0;
    virtual void SetKtvListButtonState(int state) = 0;
    virtual void ToggleKtvList() = 0;
    virtual void OnBtnKtvListB() = 0;
    // The shut-down's first steps: the desktop lyrics close through the render panel, and the five video
    // sources (camera, slide show, media player, screen capture, still image) let go of their modules, their
    // panels in the right-hand panel closed first.
    virtual void CloseDesktopLyrics() = 0;
    virtual void ReleaseVideoSources() = 0;
    virtual void ReleaseFrameOutput() = 0;

    // The tab bar window with the right-hand panel inside, made hidden and owned by the main window.
    virtual HWND CreateTabBar(HWND owner) = 0;
    virtual void DestroyTabBar() = 0;
    virtual void AddToMySongs(const CString& text, int flag) = 0;

    // The settings window (shell/SettingsOpener.cpp): made on first use with the desktop as parent and shown,
    // or, when it exists, hidden and shown again, which brings it forward; its window. Destroying it takes
    // every page with it and releases the window object.
    virtual HWND ShowSettingsDialog() = 0;
    virtual HWND GetSettingsWnd() = 0;
    virtual void DestroySettingsDialog() = 0;
    // The first-run guide centred in area (the desktop's work area), shown, telling the main window when it
    // closes. False when there is no guide; the main window then closes it itself, so it never stays hidden.
    virtual bool CreateGuide(HWND owner, const RECT& area) = 0;
    virtual void ReleaseGuide() = 0;

    // The updater, for the configuration check's answer (a newer version) and for the menu's update
    // command: bin/VexaModuleManager with the installed version, the update address and the reason.
    virtual void RunUpdater() = 0;
    virtual void OnlineUpgrade() = 0;
    // The advertisement effect the preview shows: shown or not, its link kind (0 none, 1 the song-list
    // browser, 2 the web browser) and its address; the main window's (shell/VexaDlgNotices.cpp).
    virtual bool IsAdShown() = 0;
    virtual int GetAdLinkKind() = 0;
    virtual CString GetAdLinkUrl() = 0;
    virtual void RemoveAdEffect() = 0;
    // Login (shell/VexaDlgLogin.cpp). The login dialog (template 389) owned by the main window: made and
    // shown at the place given (or shown in place when at is null), focused when it exists; its window
    // while it exists, else null; destroyed and released.
    virtual void ShowLoginDialog(HWND mainWnd, const POINT* at) = 0;
    virtual HWND GetLoginDialogWnd() = 0;
    virtual void DestroyLoginDialog() = 0;
    virtual void DeleteRequestTask() = 0;
    // The secret store the remembered password digests live in (opened on first use).
    virtual secrets::ISecretStore& SecretStore() = 0;
    // The right-hand panel's part of a login, called in this order by the main window; each does nothing
    // while the panel is not there.
    virtual void SaveSelectedEffects() = 0;
    virtual void StopVideoFile() = 0;
    virtual void RestoreSelectedEffects() = 0;
    virtual void SwitchAccount(const CString& account) = 0;
    virtual void ApplyLyricStyle() = 0;
    // Stops the song and forgets the user's own stop.
    virtual void StopSong() = 0;
    virtual void SelectAudioDevices() = 0;
    // The shut-down's synchronous statistics posts (forms built by the main window).
    virtual void PostUsageStatistics(const CString& form) = 0;
    virtual void PostViewedEffects(const CString& form) = 0;
    virtual void DestroySignShowTip() = 0;
    // The tip window beside the sign-show button, at the button's rectangle (screen), and hiding it.
    virtual void ShowSignShowTip(const RECT& button) = 0;
    virtual void HideSignShowTip() = 0;
    // A paying member (the login's value).
    virtual bool IsVipMember() = 0;
    // Whether the sound module and the grade view started (the application object started them).
    virtual bool SoundModulesStarted() = 0;
    // The self-check's menu command: the Flash player and media player flags read again as at start-up, then
    // the self-check dialog.
    virtual void RefreshPlayerFlags() = 0;
    virtual void RunSelfCheck(HWND mainWnd) = 0;
    // The exit prompt (IDOK quits) and the about box.
    virtual int RunClosePrompt() = 0;
    virtual void RunAboutBox() = 0;
    virtual void ShowHelpPage(HWND mainWnd, const CString& url) = 0;
    virtual void NavigateLibrary(const CString& url) = 0;

    // The shut-down steps of subsystems that exist; tests record them.
    virtual void SetEffectPoolsClosing() = 0;
    virtual void StopThumbnailLoader() = 0;
    virtual void ClearEffectPools() = 0;
    virtual void StopScrollLinks() = 0;
    virtual void ReleaseSoundModules() = 0;
    virtual void ReleaseImageEffects() = 0;
    virtual void ReleaseThumbsAndPools() = 0;

    // The render panel's pipeline, while it runs.
    virtual CFrameLoop* FrameLoop() = 0;

    // The song's play state: one model for the program, built with these neighbours and living as long as
    // they do, handed by reference to the render panel, the right-hand panel (its song player, worker and
    // feeds), the lyric tools and the login.
    virtual CSongPlayState& SongPlayState() = 0;
    // The song session over that play state: built with these neighbours and living as long as they do; the
    // right-hand panel lends it its song lists while it lives and drives it, the lyric tools read its feeds.
    virtual CSongSession& SongSession() = 0;
};

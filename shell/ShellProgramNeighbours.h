// The program's answers to what the main window asks of the rest of the program: the real render panel over
// the frame loop's pipeline, the tab bar with the right-hand panel, the settings window, the guide, the
// login, the notices, the statistics posts and the shut-down steps of the subsystems. Tests derive from it to
// record or replace single calls. It answers every role the main window is handed; Hosts() binds them. UI
// thread.
#pragma once

#include <memory>

#include "karaoke/MediaSession.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSession.h"
#include "shell/LoginHost.h"
#include "shell/MainMenuHost.h"
#include "shell/MainWindowHosts.h"
#include "shell/MainWindowPartsHost.h"
#include "shell/NoticesHost.h"
#include "shell/ProgramHost.h"
#include "shell/SettingsWindowHost.h"
#include "shell/ShellMediaSessionHost.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellPanelParts.h"
#include "shell/ShellSongSessionHost.h"
#include "shell/TeardownHost.h"
#include "video/FrameNeighbours.h"

class CShellProgramNeighbours : public IShellNeighbours,
                                public IProgramHost,
                                public IMainMenuHost,
                                public IMainWindowPartsHost,
                                public ISettingsWindowHost,
                                public ILoginHost,
                                public INoticesHost,
                                public ITeardownHost {
public:
    CShellProgramNeighbours();
    ~CShellProgramNeighbours() override;
    CShellProgramNeighbours(const CShellProgramNeighbours&) = delete;
    CShellProgramNeighbours& operator=(const CShellProgramNeighbours&) = delete;

    // Every role bound to this object, for the main window.
    CMainWindowHosts Hosts() {
        return {*this, *this, *this,           *this,         *this,         *this,
                *this, *this, m_songPlayState, m_songSession, m_mediaSession};
    }

    CString GetAppName() override { return CString(L"VexaVirtualCamera"); }
    CString GetCommandLineText() override { return CString(); }
    BOOL IsVistaOrLater() override { return TRUE; }
    bool StartSoundTest() override { return false; }
    unsigned GetInstalledVersion() override { return 0; }
    void RunEndingSteps() override {}
    void KillProcess(const CString& /*name*/) override {}
    MachineIdentity GetMachineIdentity() override;
    bool RunHidden(const CString& path) override;
    HWND CreateRenderPanel(HWND mainWnd, const RECT& place, const CRenderPanelHosts& hosts) override;
    void DestroyRenderPanel() override;
    bool OpenMicSetup(int ask) override;
    void SetKtvListButtonState(int state) override;
    void ToggleKtvList() override;
    void OnBtnKtvListB() override;
    void CloseDesktopLyrics() override;
    void ReleaseVideoSources() override;
    void ReleaseFrameOutput() override {}
    HWND CreateTabBar(HWND owner) override;
    void DestroyTabBar() override;
    void AddToMySongs(const CString& text, int kind) override;
    HWND ShowSettingsDialog() override;
    HWND GetSettingsWnd() override;
    void DestroySettingsDialog() override;
    bool ShowGuide(HWND owner, const RECT& area) override;
    void ReleaseGuide() override;
    void RunUpdater() override;
    void OnlineUpgrade() override;
    bool IsAdShown() override;
    int GetAdLinkKind() override;
    CString GetAdLinkUrl() override;
    void RemoveAdEffect() override;
    void ShowLoginDialog(HWND mainWnd, const POINT* at) override;
    HWND GetLoginDialogWnd() override;
    void DestroyLoginDialog() override;
    void DeleteRequestTask() override {}
    secrets::ISecretStore& SecretStore() override;
    void SaveSelectedEffects() override;
    void StopVideoFile() override;
    void RestoreSelectedEffects() override;
    void SwitchAccount(const CString& account) override;
    void ApplyLyricStyle() override;
    void StopSong() override;
    void SelectAudioDevices() override;
    void PostUsageStatistics(const CString& form) override;
    void PostViewedEffects(const CString& form) override;
    void DestroySignShowTip() override;
    void ShowSignShowTip(const RECT& button) override;
    void HideSignShowTip() override;
    bool IsVipMember() override;
    bool SoundModulesStarted() override;
    void RefreshPlayerFlags() override;
    void RunSelfCheck(HWND mainWnd) override;
    int RunClosePrompt() override;
    void RunAboutBox() override;
    void ShowHelpPage(HWND mainWnd, const CString& url) override;
    void NavigateLibrary(const CString& url) override;
    void SetEffectPoolsClosing() override;
    void StopThumbnailLoader() override;
    void ClearEffectPools() override;
    void StopScrollLinks() override;
    void ReleaseSoundModules() override;
    void ReleaseImageEffects() override {}
    void ReleaseThumbsAndPools() override;
    CFrameLoop* FrameLoop() override { return m_frameLoop.get(); }
    // What Hosts() hands the main window beside the roles.
    CSongPlayState& SongPlayState() { return m_songPlayState; }
    CSongSession& SongSession() { return m_songSession; }
    CMediaSession& MediaSession() { return m_mediaSession; }

private:
    // Before the pipeline, so that it outlives everything the pipeline and the panels run.
    CSongPlayState m_songPlayState;
    // The media session before the song session, which stops the media file when the worker asks and goes
    // first; the media session's host posts to the song session's worker only while both live.
    CShellMediaSessionHost m_mediaSessionHost{m_songSession};
    CMediaSession m_mediaSession{m_songPlayState, m_mediaSessionHost, FrameNeighbours::MediaRoute()};
    CShellSongSessionHost m_songSessionHost{this};
    CSongSession m_songSession{m_songPlayState, m_songSessionHost, m_mediaSession};
    // The main window's other parts as the right-hand panel asks for them, handed to it with the tab bar.
    CShellPanelParts m_panelParts{*this};
    std::unique_ptr<CFrameLoop> m_frameLoop;
    std::unique_ptr<secrets::ISecretStore> m_secrets;
};

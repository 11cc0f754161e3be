// CShellRenderRoles: the main window's answers to the render panel's roles (CRenderPanelHosts), made by the
// main window before it makes the panel, handed to the panel in each role it answers, and dropped after the
// panel is gone. The main window's handle, the message box over it, its feature marks and advertisement
// (through the main window's notices host), web addresses opened as the main window opens the service's (http
// and https only), the decoder page from the address configuration, the screen capture's recording and the
// host double-frame module through their wrappers. The right-hand panel (inside the tab bar window) answers
// whether it is there, its window and current source page, and takes the camera-page and source-switch
// messages; the settings window is found, shown, hidden, closed and opened on its audio page through the main
// window's settings host. The media calls reach the right-hand panel's playback while it lives. What the
// preview asks is the main window's CShellPreview's. UI thread.
#pragma once

#include <memory>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/LyricWindowsHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/MediaSourceHost.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SettingsDialogHost.h"
#include "shell/MainWindowHosts.h"
#include "shell/ShellDeskLyricNeighbours.h"

class CVexaDlg;

class CShellRenderRoles : public IMainWindowHost,
                          public IRightPanelLinkHost,
                          public IMediaSourceHost,
                          public IHostFrameHost,
                          public ICaptureStateHost,
                          public IPanelNoticesHost,
                          public ILyricWindowsHost,
                          public ISettingsDialogHost {
public:
    // Both are borrowed and outlive this object.
    CShellRenderRoles(CVexaDlg& mainWnd, const CMainWindowHosts& hosts) : m_main(mainWnd), m_hosts(hosts) {}
    // Closes the desktop lyrics this object opened, so that their neighbours never outlive it.
    ~CShellRenderRoles() override;
    CShellRenderRoles(const CShellRenderRoles&) = delete;
    CShellRenderRoles& operator=(const CShellRenderRoles&) = delete;

    HWND GetMainWnd() override;
    void RemoveAdEffect() override;
    void OpenInBrowser(const CString& url) override;
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
    // Over the settings window (or another of the program's top-level windows); null means the main window.
    int ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption, UINT type) override;
    void MarkFeatureUsed(int feature) override;
    // The render panel's recording (its state and stop) and the screen capture's stop as its button's
    // second press. Each answers "absent" without the panel.
    bool IsRecording() override;
    void StopRecording() override;
    void StopScreenCapture() override;
    // The microphone set-up, modal over the desktop.
    void RunMicSetup() override;
    // The right-hand panel is there once the tab bar window made its window.
    bool RightPanelExists() override;
    // Its current page: the command id of the source it shows (65382 media file to 65385 still image).
    int GetRightPage() override;
    HWND GetRightPanelWnd() override;
    void PostSelectCameraPage(int wParam) override;
    void SendSelectCameraPage(int wParam) override;
    void SendSwitchSource(int wParam) override;
    void ClearSelectedEffects() override;
    // The right-hand panel's sound test.
    void ShowSoundTestOnce() override;
    // The settings window.
    HWND GetSettingsWnd() override;
    int GetSettingsTab() override;
    void ShowSettingsWnd(bool show) override;
    void CloseSettingsDialog() override;
    void ShowSettingsDialog() override;
    // The host double-frame module's wrapper, made and deleted.
    bool CreateHostFrame() override;
    void DeleteHostFrame() override;
    // The microphone tip, modal over the desktop.
    void ShowMicTip() override;
    CString GetDownloadDecoderUrl() override;
    // The host double-frame module's wrapper, and its inset rectangle (memory rows, bottom-up) handed to the
    // module while it is loaded.
    bool HostFrameExists() override;
    void SetHostPipRect(const RECT& rect) override;
    // The tab bar's song-library page, which an advertisement of link kind 1 sends to its address.
    // The text-effect page, told where the text band was dragged in the preview.
    // A photo, the camera or a capture switches the main window's advertisement off for the run.
    void DisableAd() override;
    // The lyric button's close of the desktop lyrics: the right-hand panel's lyric feed closes them on its
    // next tick (and stops asking while the flag is set).
    void SetLyricsHidden(bool hidden) override;
    // The screen-capture module's recording, while its wrapper is there and the module has the export.
    bool IsScreenCaptureRecording() override;
    // The desktop lyrics window, with the shell's answers to it installed while it lives.
    bool DesktopLyricsExists() override;
    void CreateDesktopLyrics() override;
    void DestroyDesktopLyrics() override;
    // The lyric toolbar while its window lives: the play button's state, the track button's state and its
    // enabled state, as the render panel's own buttons change (ShellLyricTools.cpp).
    void SetToolbarPlayButton(int state) override;
    void SetToolbarTrackButton(int state) override;
    void EnableToolbarRecordButton(bool enable) override;

    // ---- Media playback: each call goes to the right-hand panel's own entry while the panel's window
    // lives, and answers "absent" otherwise (ShellRenderPlayback.cpp).
    int GetMediaPlayState() override;
    void StopMedia() override;
    double GetMediaPosition() override;
    CString FormatMediaLength(int seconds) override;
    void ResumeMedia() override;
    void PauseMedia() override;
    void PlayOrStopVideo() override;
    void PlayNextVideo() override;
    int GetCurrentListCount() override;
    void SeekMedia(int seconds) override;

private:
    CVexaDlg& m_main;
    CMainWindowHosts m_hosts;
    std::unique_ptr<CShellDeskLyricNeighbours> m_deskLyricNeighbours;
};

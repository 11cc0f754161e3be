// The roles the render panel is handed as it is made, answering "absent" for a test that
// overrides only what it watches: no main window, no right-hand panel, no player, no modules, nothing done; a
// message box is answered IDOK unseen and a length is written as the panel writes it ("mm:ss"). The song's
// play state is the fake's own, so every test that makes one starts from a fresh model; so is the song the
// panel drives: the fake answers its calls itself, so that a test overrides a song call as it overrides any
// other, and it keeps the one listener of the song's state subscribed, so that a test tells the panel what
// the song does. A test hands it to the panel through NullRenderPanelHosts::roles.
#pragma once

#include "karaoke/MediaSourceHost.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"
#include "platform/base/CString.h"
#include "platform/mfc/DialogDefs.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/LyricWindowsHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SettingsDialogHost.h"

namespace testing_support {

class NullRenderRoles : public IMainWindowHost,
                        public IRightPanelLinkHost,
                        public IMediaSourceHost,
                        public IHostFrameHost,
                        public ICaptureStateHost,
                        public IPanelNoticesHost,
                        public ILyricWindowsHost,
                        public ISettingsDialogHost,
                        public ISongControl {
public:
    HWND GetMainWnd() override { return nullptr; }
    void RemoveAdEffect() override {}
    void OpenInBrowser(const CString&) override {}
    bool HostFrameExists() override { return false; }
    int ShowMessageBox(const CString&, const CString&, UINT) override { return IDOK; }
    int ShowMessageBoxOver(HWND, const CString&, const CString&, UINT) override { return IDOK; }
    bool RightPanelExists() override { return false; }
    int GetRightPage() override { return 0; }
    int GetSongPosition() override { return 0; }
    CString FormatSongPosition(int seconds) override {
        CString text;
        text.Format(L"%02d:%02d", seconds / 60, seconds % 60);
        return text;
    }
    CString GetSongTitle() override { return CString(); }
    CString GetSongName() override { return CString(); }
    void ResumeSong() override {}
    void PauseSongPlayer() override {}
    void PlayOrStopSong() override {}
    void PlayPreviousSong() override {}
    void PlayNextSong() override {}
    void StopSong() override {}
    void PlaySelectedSong() override {}
    void AddStateListener(ISongStateListener* listener) override { stateListener = listener; }
    void RemoveStateListener(ISongStateListener* listener) override {
        if (stateListener == listener) stateListener = nullptr;
    }
    ISongStateListener* stateListener = nullptr;
    int GetMediaPlayState() override { return 0; }
    void StopMedia() override {}
    HWND GetRightPanelWnd() override { return nullptr; }
    double GetMediaPosition() override { return 0; }
    CString FormatMediaPosition(int seconds) override {
        CString text;
        text.Format(L"%02d:%02d", seconds / 60, seconds % 60);
        return text;
    }
    void ResumeMedia() override {}
    void PauseMedia() override {}
    void PlayOrStopVideo() override {}
    void PlayNextVideo() override {}
    int GetCurrentListCount() override { return 0; }
    void SeekMedia(int) override {}
    void MarkFeatureUsed(int) override {}
    bool IsRecording() override { return false; }
    void StopRecording() override {}
    bool IsScreenCaptureRecording() override { return false; }
    void StopScreenCapture() override {}
    void PostTrackSwitch(int) override {}
    void SetHostPipRect(const RECT&) override {}
    CString GetDownloadDecoderUrl() override { return CString(); }
    void DisableAd() override {}
    void PostSelectCameraPage(int) override {}
    void SendSwitchSource(int) override {}
    void ClearSelectedEffects() override {}
    bool CreateHostFrame() override { return false; }
    void DeleteHostFrame() override {}
    bool IsSongDownloading() override { return false; }
    void SeekSong(int) override {}
    void PauseSong(int) override {}
    void PlayPromptSong() override {}
    void PlayMediaFile(const CString&) override {}
    bool DesktopLyricsExists() override { return false; }
    void CreateDesktopLyrics() override {}
    void DestroyDesktopLyrics() override {}
    void SetLyricsHidden(bool) override {}
    void SetSongTimer(int) override {}
    void ShowSoundTestOnce() override {}
    HWND GetSettingsWnd() override { return nullptr; }
    int GetSettingsTab() override { return 0; }
    void ShowSettingsWnd(bool) override {}
    void CloseSettingsDialog() override {}
    void ShowSettingsDialog() override {}
    void RunMicSetup() override {}
    void ShowMicTip() override {}
    void SendSelectCameraPage(int) override {}
    void SetToolbarPlayButton(int) override {}
    void SetToolbarTrackButton(int) override {}
    void EnableToolbarRecordButton(bool) override {}

    CSongPlayState songState;
};

}  // namespace testing_support

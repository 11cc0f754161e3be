// What the preview control and the render panel need of parts of the program that are built elsewhere or sit
// above them: the main window (its advertisement, its maximised state), the song-list browser, the
// text-effect panel, the host double-frame module, the render panel's recording clock and picture-in-picture
// move, the photo dialog and the skinned message box. Every call but the frame timer's is pure: the program's
// answers are the shell's (CShellRenderNeighbours), installed by the main window before it makes the panel;
// until then Get() answers "absent" and logs each kind of call once at Error. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSongPlayState;
class ISongControl;
class VideoFrameRef;

class IRenderNeighbours {
public:
    virtual ~IRenderNeighbours() = default;

    // The song's play state, the one the shell built for the program (the song player's state, the volumes,
    // the song flags, the sound test), which the panel shows and sets; it outlives the panel, which takes it
    // once as it is made.
    virtual CSongPlayState& SongPlayState() = 0;

    // The main window, whose size the preview grows in double mode; null when there is none.
    virtual HWND GetMainWnd() = 0;
    // Maximises the main window the skinned way.
    virtual void MaximiseMainWnd() = 0;

    // The main window's advertisement effect: shown or not, its link kind (0 none, 1 the song-list browser,
    // 2 the web browser) and its address, and the close button's action.
    virtual bool IsAdShown() = 0;
    virtual int GetAdLinkKind() = 0;
    virtual CString GetAdLinkUrl() = 0;
    virtual void RemoveAdEffect() = 0;
    // Opens a web address in the desktop's browser (http and https only).
    virtual void OpenInBrowser(const CString& url) = 0;

    // The song-list browser.
    virtual bool KtvListExists() = 0;
    virtual void KtvListNavigate(const CString& url) = 0;

    // The text-effect panel, told where the dragged text band now lies (client pixels).
    virtual bool TextEffectPanelExists() = 0;
    virtual void OnTextMoved(const RECT& rect) = 0;

    // The host double-frame module's wrapper exists.
    virtual bool HostFrameExists() = 0;

    // The render panel: seconds recorded so far (0 when not recording), and the host picture-in-picture's
    // move after the preview's resize button changed its size (pipSmall as it was before).
    virtual int GetRecordSeconds() = 0;
    virtual void MoveHostPip(int wasSmall) = 0;

    // The photo dialog for a grabbed frame; modal, returns when it is closed.
    virtual void ShowPhotoDialog(const VideoFrameRef& frame) = 0;

    // The skinned message box over the main window.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // The skinned message box over another top-level window (the settings window); null means the main
    // window. Headless with nobody to answer the box, it goes the way of ShowMessageBox.
    virtual int ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption, UINT type) = 0;

    // The right-hand panel, which drives the song player; the render panel mirrors its state.
    virtual bool RightPanelExists() = 0;
    // Its current page (a command id, 65382..65385 are the song pages); 0 without the panel.
    virtual int GetRightPage() = 0;
    // The song, as the panel's buttons, clock and recording drive and read it: the song session the shell
    // built for the program, borrowed for each call.
    virtual ISongControl& SongSession() = 0;
    // The media player's state (2 paused, 3 playing) and its stop.
    virtual int GetMediaPlayState() = 0;
    virtual void StopMedia() = 0;
    // The media-player source as the media control bar drives it: the panel's window (it takes
    // WM_USER_SWITCH_SOURCE), the media file's
    // position in seconds and its text, resume (when the player refuses, the media is stopped), pause, play
    // or stop the selected video, the next video of the list, the number of items in the list shown, a seek.
    virtual HWND GetRightPanelWnd() = 0;
    virtual double GetMediaPosition() = 0;
    virtual CString FormatMediaLength(int seconds) = 0;
    virtual void ResumeMedia() = 0;
    virtual void PauseMedia() = 0;
    virtual void PlayOrStopVideo() = 0;
    virtual void PlayNextVideo() = 0;
    virtual int GetCurrentListCount() = 0;
    virtual void SeekMedia(int seconds) = 0;
    // The main window's feature marks.
    virtual void MarkFeatureUsed(int feature) = 0;
    // The recording (its state and stop) and the screen capture (running, and its button's action).
    virtual bool IsRecording() = 0;
    virtual void StopRecording() = 0;
    virtual bool IsScreenCaptureRecording() = 0;
    virtual void StopScreenCapture() = 0;
    // The right-hand panel's channel switch for the song (song task 3).
    // The host double-frame module's rectangle (output pixels).
    virtual void SetHostPipRect(const RECT& rect) = 0;
    // The decoder download page.
    virtual CString GetDownloadDecoderUrl() = 0;

    // ---- The rest of the control bar's neighbours.
    // The main window's advertisement is switched off for good (a photo, the camera, a capture began).
    virtual void DisableAd() = 0;
    // The right-hand panel's camera page (posted, wParam as WM_USER_SELECT_CAMERA_PAGE takes it) and its
    // source switch (sent, wParam the source).
    virtual void PostSelectCameraPage(int wParam) = 0;
    virtual void SendSwitchSource(int wParam) = 0;
    // The right-hand panel's effect choices are cleared (host picture-in-picture takes the picture).
    virtual void ClearSelectedEffects() = 0;
    // The host double-frame module's wrapper: made when absent, true when its module is loaded; deleted.
    virtual bool CreateHostFrame() = 0;
    virtual void DeleteHostFrame() = 0;
    // The desktop lyrics window and the right-hand panel's lyrics-hidden flag.
    virtual bool DesktopLyricsExists() = 0;
    virtual void CreateDesktopLyrics() = 0;
    virtual void DestroyDesktopLyrics() = 0;
    virtual void SetLyricsHidden(bool hidden) = 0;
    // What a client program on the audio channel may ask for: the sound test, opened when its start flag asks
    // for it.
    virtual void ShowSoundTestOnce() = 0;
    // The settings dialog: its window (null while there is none), its current tab, its show and hide around
    // a stop, its end, and its opening on the audio page.
    virtual HWND GetSettingsWnd() = 0;
    virtual int GetSettingsTab() = 0;
    virtual void ShowSettingsWnd(bool show) = 0;
    virtual void CloseSettingsDialog() = 0;
    virtual void ShowSettingsDialog() = 0;
    // The microphone set-up dialog, modal over the desktop.
    virtual void RunMicSetup() = 0;
    // The tip that asks for a microphone, modal over the desktop.
    virtual void ShowMicTip() = 0;
    // The right-hand panel's camera page, sent (wParam 1 shows it).
    virtual void SendSelectCameraPage(int wParam) = 0;
    // The lyric toolbar, when it exists: its play button's state, its track button's state and whether its
    // record button (65379) is enabled.
    virtual void SetToolbarPlayButton(int state) = 0;
    virtual void SetToolbarTrackButton(int state) = 0;
    virtual void EnableToolbarRecordButton(bool enable) = 0;
};

// The installed implementation (never null: the absent answers until one is installed). Installing null
// restores them; the installer keeps ownership and uninstalls before it goes.
struct RenderNeighbours {
    static IRenderNeighbours& Get();
    static void Install(IRenderNeighbours* neighbours);
};

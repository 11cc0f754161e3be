// What the preview control and the render panel need of parts of the program that are built elsewhere or sit
// above them: the main window (its advertisement, its maximised state), the song-list browser, the
// text-effect panel, the host double-frame module, the render panel's recording clock and picture-in-picture
// move, the photo dialog and the skinned message box. Each call's default answers "absent" and does nothing,
// so the preview works in a plain parent; the owner of the real part installs its implementation at start. UI
// thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class VideoFrameRef;

class IRenderNeighbours {
public:
    virtual ~IRenderNeighbours() = default;

    // The main window, whose size the preview grows in double mode; null when there is none.
    virtual HWND GetMainWnd() { return nullptr; }
    // Maximises the main window the skinned way.
    virtual void MaximiseMainWnd();

    // The main window's advertisement effect: shown or not, its link kind (0 none, 1 the song-list browser,
    // 2 the web browser) and its address, and the close button's action.
    virtual bool IsAdShown() { return false; }
    virtual int GetAdLinkKind() { return 0; }
    virtual CString GetAdLinkUrl() { return CString(); }
    virtual void RemoveAdEffect() {}
    // Opens a web address in the desktop's browser (http and https only).
    virtual void OpenInBrowser(const CString& url);

    // The song-list browser.
    virtual bool KtvListExists() { return false; }
    virtual void KtvListNavigate(const CString& /*url*/) {}

    // The text-effect panel, told where the dragged text band now lies (client pixels).
    virtual bool TextEffectPanelExists() { return false; }
    virtual void OnTextMoved(const RECT& /*rect*/) {}

    // The host double-frame module's wrapper exists.
    virtual bool HostFrameExists() { return false; }

    // The render panel: seconds recorded so far (0 when not recording), and the host picture-in-picture's
    // move after the preview's resize button changed its size (pipSmall as it was before).
    // The defaults ask the render panel when it exists.
    virtual int GetRecordSeconds();
    virtual void MoveHostPip(int wasSmall);

    // The photo dialog for a grabbed frame; modal, returns when it is closed.
    virtual void ShowPhotoDialog(const VideoFrameRef& frame);

    // The skinned message box over the main window.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type);
    // The skinned message box over another top-level window (the settings window); null means the main
    // window. Headless with nobody to answer the box, it goes the way of ShowMessageBox.
    virtual int ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption, UINT type);

    // The right-hand panel, which drives the song player; the render panel mirrors its state.
    virtual bool RightPanelExists() { return false; }
    // Its current page (a command id, 65382..65385 are the song pages); 0 without the panel.
    virtual int GetRightPage() { return 0; }
    // The song player's position in seconds and its text.
    virtual int GetSongPosition() { return 0; }
    virtual CString FormatSongLength(int seconds);
    // "name singer" of the current song.
    virtual CString GetSongTitle() { return CString(); }
    virtual void ResumeSong() {}
    virtual void PauseSongPlayer() {}
    virtual void PlayOrStopSong() {}
    virtual void PlayPreviousSong() {}
    virtual void PlayNextSong() {}
    virtual void StopSong() {}
    virtual void PlaySelectedSong() {}
    // The media player's state (2 paused, 3 playing) and its stop.
    virtual int GetMediaPlayState() { return 0; }
    virtual void StopMedia() {}
    // The media-player source as the media control bar drives it: the panel's window (it takes
    // WM_USER_SWITCH_SOURCE), the song player's state (the render panel's, 0 without it), the media file's
    // position in seconds and its text, resume (when the player refuses, the media is stopped), pause, play
    // or stop the selected video, the next video of the list, the number of items in the list shown, a seek.
    virtual HWND GetRightPanelWnd() { return nullptr; }
    virtual int GetSongPlayState();
    virtual double GetMediaPosition() { return 0; }
    virtual CString FormatMediaLength(int seconds);
    virtual void ResumeMedia() {}
    virtual void PauseMedia() {}
    virtual void PlayOrStopVideo() {}
    virtual void PlayNextVideo() {}
    virtual int GetCurrentListCount() { return 0; }
    virtual void SeekMedia(int /*seconds*/) {}
    // The main window's feature marks.
    virtual void MarkFeatureUsed(int /*feature*/) {}
    // The recording (its state and stop) and the screen capture (running, and its button's action).
    virtual bool IsRecording();
    virtual void StopRecording();
    virtual bool IsScreenCaptureRecording() { return false; }
    virtual void StopScreenCapture() {}
    // The right-hand panel's channel switch for the song (song task 3).
    virtual void PostTrackSwitch(int /*value*/) {}
    // The song player part's key shift.
    // The defaults ask the sound module's song player part when it is there.
    virtual bool SongPlayerExists();
    virtual bool IsKeyShiftOn();
    virtual void SwitchKeyShift(bool on);
    virtual void SetKeyShift(float semitones);
    // The screen-capture module's wrapper: exists, is made, is given the user folder, and is told of a key.
    virtual bool CaptureModuleExists() { return false; }
    virtual void CreateCaptureModule() {}
    virtual void SendCaptureUserFolder() {}
    virtual void CaptureOnKeyStart(const CString& /*keyText*/, int /*packedCode*/) {}
    virtual void StartCapture() {}
    virtual void FastCapture() {}
    virtual void StopCapture() {}
    // The host double-frame module's rectangle (output pixels).
    virtual void SetHostPipRect(const RECT& /*rect*/) {}
    // The decoder download page.
    virtual CString GetDownloadDecoderUrl() { return CString(); }

    // ---- The rest of the control bar's neighbours.
    // The main window's advertisement is switched off for good (a photo, the camera, a capture began).
    virtual void DisableAd() {}
    // The right-hand panel's camera page (posted, wParam as WM_USER_SELECT_CAMERA_PAGE takes it) and its
    // source switch (sent, wParam the source).
    virtual void PostSelectCameraPage(int /*wParam*/) {}
    virtual void SendSwitchSource(int /*wParam*/) {}
    // The right-hand panel's effect choices are cleared (host picture-in-picture takes the picture).
    virtual void ClearSelectedEffects() {}
    // The host double-frame module's wrapper: made when absent, true when its module is loaded; deleted.
    virtual bool CreateHostFrame() { return false; }
    virtual void DeleteHostFrame() {}
    // The song is loading (a seek waits), and a seek to seconds.
    virtual bool IsSongLoaded() { return false; }
    virtual void SeekSong(int /*seconds*/) {}
    // The right-hand panel's song-task switch of the vocal track (song task 2, on or off).
    virtual void PauseSong(int /*on*/) {}
    // The sound test's songs: the right-hand panel plays its first prompt (the test's step 1), and a file
    // (the test's recording) as a media item.
    virtual void PlayPromptSong() {}
    virtual void PlayMediaFile(const CString& /*path*/) {}
    // The desktop lyrics window, the right-hand panel's lyrics-hidden flag and its song timer.
    virtual bool DesktopLyricsExists() { return false; }
    virtual void CreateDesktopLyrics() {}
    virtual void DestroyDesktopLyrics() {}
    virtual void SetLyricsHidden(bool /*hidden*/) {}
    virtual void SetSongTimer(int /*on*/) {}
    // The right-hand menu panel: shown or not, its show and hide, its docking, a command posted to it, and
    // the main window's mode menu item that follows it.
    virtual bool IsRightMenuShown() { return false; }
    virtual void ShowRightMenu(bool /*show*/) {}
    virtual void DockRightMenu() {}
    virtual void PostRightMenuCommand(int /*id*/) {}
    virtual void UpdateModeMenuItem() {}
    // What a client program on the audio channel may ask for: the tab bar's my-songs page, shown as its
    // my-music button shows it (RightMenuExists false while there is no tab bar), and the sound test, opened
    // when its start flag asks for it.
    virtual bool RightMenuExists() { return false; }
    virtual void ShowMyMusicPage() {}
    virtual void ShowSoundTestOnce() {}
    // The scene-effect dialog: exists, visible, shown docked beside the main window, made and shown.
    virtual bool SceneEffectExists() { return false; }
    virtual bool IsSceneEffectVisible() { return false; }
    virtual void ShowSceneEffectDocked() {}
    virtual void CreateSceneEffect() {}
    virtual void DestroySceneEffect() {}
    // The settings dialog: its window (null while there is none), its current tab, its show and hide around
    // a stop, its end, and its opening on the audio page.
    virtual HWND GetSettingsWnd() { return nullptr; }
    virtual int GetSettingsTab() { return 0; }
    virtual void ShowSettingsWnd(bool /*show*/) {}
    virtual void CloseSettingsDialog() {}
    virtual void ShowSettingsDialog() {}
    // The microphone set-up dialog, modal over the desktop.
    virtual void RunMicSetup();
    // The tip that asks for a microphone, modal over the desktop.
    virtual void ShowMicTip() {}
    // The right-hand panel's camera page, sent (wParam 1 shows it).
    virtual void SendSelectCameraPage(int /*wParam*/) {}
    // The lyric toolbar, when it exists: its play button's state, its track button's state and whether its
    // record button (65379) is enabled.
    virtual void SetToolbarPlayButton(int /*state*/) {}
    virtual void SetToolbarTrackButton(int /*state*/) {}
    virtual void EnableToolbarRecordButton(bool /*enable*/) {}
};

// The installed implementation (never null: the defaults above until one is installed). Installing null
// restores the defaults; the installer keeps ownership and uninstalls before it goes.
struct RenderNeighbours {
    static IRenderNeighbours& Get();
    static void Install(IRenderNeighbours* neighbours);
};

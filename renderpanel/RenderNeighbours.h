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
    virtual void ShowPhotoDialog(const VideoFrameRef& /*frame*/) {}

    // The skinned message box over the main window.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type);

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
    virtual bool IsRecording() { return false; }
    virtual void StopRecording() {}
    virtual bool IsScreenCaptureRecording() { return false; }
    virtual void StopScreenCapture() {}
    // The right-hand panel's channel switch for the song (song task 3).
    virtual void PostTrackSwitch(int /*value*/) {}
    // The song player part's key shift.
    virtual bool SongPlayerExists() { return false; }
    virtual bool IsKeyShiftOn() { return false; }
    virtual void SwitchKeyShift(bool /*on*/) {}
    virtual void SetKeyShift(float /*semitones*/) {}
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
};

// The installed implementation (never null: the defaults above until one is installed). Installing null
// restores the defaults; the installer keeps ownership and uninstalls before it goes.
struct RenderNeighbours {
    static IRenderNeighbours& Get();
    static void Install(IRenderNeighbours* neighbours);
};

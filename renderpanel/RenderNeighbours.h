// What the preview control and the render panel's dialogs need of parts of the program that are built
// elsewhere or sit above them: the main window (its advertisement, its maximised state, its web pages), the
// song-list browser, the text-effect panel, the host double-frame module, the render panel's recording clock
// and picture-in-picture move, the screen capture's state, the settings window, the photo dialog and the
// skinned message box. The render panel itself is handed its parts as it is made (CRenderPanelHosts). Every
// call is pure: the program's answers are the shell's (CShellRenderNeighbours), installed by the main window
// before it makes the panel; until then Get() answers "absent" and logs each kind of call once at Error. UI
// thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class VideoFrameRef;

class IRenderNeighbours {
public:
    virtual ~IRenderNeighbours() = default;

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
    // The main window's advertisement is switched off for good (a photo, the camera, a capture began).
    virtual void DisableAd() = 0;
    // Opens a web address in the desktop's browser (http and https only).
    virtual void OpenInBrowser(const CString& url) = 0;
    // The decoder download page.
    virtual CString GetDownloadDecoderUrl() = 0;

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

    // The screen capture is running.
    virtual bool IsScreenCaptureRecording() = 0;

    // The photo dialog for a grabbed frame; modal, returns when it is closed.
    virtual void ShowPhotoDialog(const VideoFrameRef& frame) = 0;

    // The skinned message box over the main window.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;

    // The settings dialog: its window (null while there is none), its current tab, its show and hide, and
    // its end.
    virtual HWND GetSettingsWnd() = 0;
    virtual int GetSettingsTab() = 0;
    virtual void ShowSettingsWnd(bool show) = 0;
    virtual void CloseSettingsDialog() = 0;
};

// The installed implementation (never null: the absent answers until one is installed). Installing null
// restores them; the installer keeps ownership and uninstalls before it goes.
struct RenderNeighbours {
    static IRenderNeighbours& Get();
    static void Install(IRenderNeighbours* neighbours);
};

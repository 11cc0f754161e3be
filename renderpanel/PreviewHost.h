// IPreviewHost: what the preview control (CStaticEx) needs of the parts of the program that sit above it: the
// main window (its handle, whose size the preview grows in double mode, and its maximise), the main window's
// advertisement that the preview draws and links to, the song-list browser and the web browser that link
// opens, the text-effect panel told of a dragged text band, the host double-frame module's wrapper, the
// render panel's recording clock and picture-in-picture move, the photo dialog and the message box. Handed to
// the preview by whoever makes it: the render panel hands the one its owner handed it (CRenderPanelHosts),
// the capture dialog the program's (PreviewNeighbours). UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "renderpanel/MessageBoxHost.h"

class VideoFrameRef;

class IPreviewHost : public IMessageBoxHost {
public:
    // The main window, null when there is none; its maximise, the skinned way.
    virtual HWND GetMainWnd() = 0;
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
    // move after the preview's resize button changed its size (wasSmall as it was before).
    virtual int GetRecordSeconds() = 0;
    virtual void MoveHostPip(int wasSmall) = 0;

    // The photo dialog for a grabbed frame; modal, returns when it is closed.
    virtual void ShowPhotoDialog(const VideoFrameRef& frame) = 0;
};

// The parts "absent", for a preview made without any: no windows, nothing recorded, nothing done; each kind
// of call is logged once at Error, and a message box's text goes to the log in full. Lives as long as the
// program.
IPreviewHost& AbsentPreviewHost();

// CShellPreview: the program's answers to what the preview control asks of the windows above it: the main
// window's handle and its skinned maximise, the message box over it, its advertisement (through the main
// window's notices host) and the web addresses it opens as the main window opens the service's (http and
// https only), the song-list browser and the text-effect panel while they live, the host double-frame module
// through its wrapper, and the render panel's recording clock, picture-in-picture move and photo dialog. The
// main window hands it to the render panel as it makes it and installs it for the other previews
// (PreviewNeighbours) while the panel lives. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "renderpanel/PreviewHost.h"
#include "shell/MainWindowHosts.h"

class CVexaDlg;

class CShellPreview final : public IPreviewHost {
public:
    // Both are borrowed and outlive this object.
    CShellPreview(CVexaDlg& mainWnd, const CMainWindowHosts& hosts) : m_main(mainWnd), m_hosts(hosts) {}

    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
    HWND GetMainWnd() override;
    void MaximiseMainWnd() override;
    bool IsAdShown() override;
    int GetAdLinkKind() override;
    CString GetAdLinkUrl() override;
    void RemoveAdEffect() override;
    void OpenInBrowser(const CString& url) override;
    bool KtvListExists() override;
    void KtvListNavigate(const CString& url) override;
    bool TextEffectPanelExists() override;
    void OnTextMoved(const RECT& rect) override;
    bool HostFrameExists() override;
    int GetRecordSeconds() override;
    void MoveHostPip(int wasSmall) override;
    // Over the render panel when it is there.
    void ShowPhotoDialog(const VideoFrameRef& frame) override;

private:
    CVexaDlg& m_main;
    const CMainWindowHosts& m_hosts;
};

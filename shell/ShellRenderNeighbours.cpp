#include "shell/ShellRenderNeighbours.h"

#include "online/UrlConfig.h"
#include "platform/ui/WindowMessages.h"
#include "renderpanel/RenderDlg.h"
#include "shell/FrameLoop.h"
#include "shell/ServiceAddress.h"
#include "shell/ShellNeighbours.h"
#include "shell/VexaDlg.h"
#include "video/FrameNeighbours.h"

HWND CShellRenderNeighbours::GetMainWnd() {
    return m_main.m_hWnd;
}

void CShellRenderNeighbours::MaximiseMainWnd() {
    // Through the system command, so the skin's maximise button takes its restore look as well.
    if (m_main.m_hWnd != nullptr) m_main.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

bool CShellRenderNeighbours::IsAdShown() {
    return m_shell.IsAdShown();
}

int CShellRenderNeighbours::GetAdLinkKind() {
    return m_shell.GetAdLinkKind();
}

CString CShellRenderNeighbours::GetAdLinkUrl() {
    return m_shell.GetAdLinkUrl();
}

void CShellRenderNeighbours::RemoveAdEffect() {
    m_shell.RemoveAdEffect();
}

void CShellRenderNeighbours::OpenInBrowser(const CString& url) {
    (void)shell::OpenServiceAddress(m_main.m_hWnd, url);
}

int CShellRenderNeighbours::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    return m_main.ShowMessageBox(m_main.m_hWnd, text, caption, type);
}

void CShellRenderNeighbours::MarkFeatureUsed(int feature) {
    m_main.MarkFeatureUsed(feature);
}

CString CShellRenderNeighbours::GetDownloadDecoderUrl() {
    const CString& configured = UrlConfig::Global().DownloadDecoderURL;
    return configured.IsEmpty() ? FrameNeighbours::Panels().GetDownloadDecoderUrl() : configured;
}

void CShellRenderNeighbours::OnFrameTimer(HWND panel) {
    CFrameLoop* loop = m_shell.FrameLoop();
    if (loop != nullptr)
        loop->OnPanelTimer(panel, CRenderDlg::kFrameTimerId);
    else
        IRenderNeighbours::OnFrameTimer(panel);
}

#include "shell/ShellPreview.h"

#include "core/LiveWindow.h"
#include "effectpanels/TextEffectDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "platform/ui/WindowMessages.h"
#include "renderpanel/PhotoDlg.h"
#include "renderpanel/RenderDlg.h"
#include "shell/NoticesHost.h"
#include "shell/ServiceAddress.h"
#include "shell/VexaDlg.h"
#include "webpages/KtvListDlg.h"

int CShellPreview::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    return m_main.ShowMessageBox(m_main.m_hWnd, text, caption, type);
}

HWND CShellPreview::GetMainWnd() {
    return m_main.m_hWnd;
}

void CShellPreview::MaximiseMainWnd() {
    // Through the system command, so the skin's maximise button takes its restore look as well.
    if (m_main.m_hWnd != nullptr) m_main.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

bool CShellPreview::IsAdShown() {
    return m_hosts.notices.IsAdShown();
}

int CShellPreview::GetAdLinkKind() {
    return m_hosts.notices.GetAdLinkKind();
}

CString CShellPreview::GetAdLinkUrl() {
    return m_hosts.notices.GetAdLinkUrl();
}

void CShellPreview::RemoveAdEffect() {
    m_hosts.notices.RemoveAdEffect();
}

void CShellPreview::OpenInBrowser(const CString& url) {
    (void)shell::OpenServiceAddress(m_main.m_hWnd, url);
}

bool CShellPreview::KtvListExists() {
    return LiveWindow<CKtvListDlg>() != nullptr;
}

void CShellPreview::KtvListNavigate(const CString& url) {
    if (CKtvListDlg* page = LiveWindow<CKtvListDlg>()) (void)page->Navigate(url);
}

bool CShellPreview::TextEffectPanelExists() {
    return CTextEffectDlg::Exists();
}

void CShellPreview::OnTextMoved(const RECT& rect) {
    if (CTextEffectDlg::Exists())
        CTextEffectDlg::Instance(nullptr)->OnTextMoved(rect.left, rect.top, rect.right, rect.bottom);
}

bool CShellPreview::HostFrameExists() {
    return CMyHostDoubleFrameDll::Exists() != 0;
}

int CShellPreview::GetRecordSeconds() {
    return CRenderDlg::Exists() ? CRenderDlg::Instance()->GetElapsedSeconds() : 0;
}

void CShellPreview::MoveHostPip(int wasSmall) {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->MoveHostPip(wasSmall);
}

void CShellPreview::ShowPhotoDialog(const VideoFrameRef& frame) {
    CPhotoDlg dialog(frame, CRenderDlg::Exists() ? CRenderDlg::Instance() : nullptr, *this);
    (void)dialog.DoModal();
}

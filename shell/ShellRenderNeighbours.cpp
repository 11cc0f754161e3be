#include "shell/ShellRenderNeighbours.h"

#include "core/UserSettings.h"
#include "effects/EffectModuleWrappers.h"
#include "online/UrlConfig.h"
#include "platform/ui/WindowMessages.h"
#include "renderpanel/RenderDlg.h"
#include "shell/FrameLoop.h"
#include "shell/ServiceAddress.h"
#include "shell/ShellNeighbours.h"
#include "shell/VexaDlg.h"
#include "video/FrameNeighbours.h"
#include "video/MySourceVSCapDll.h"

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

bool CShellRenderNeighbours::HostFrameExists() {
    return CMyHostDoubleFrameDll::Exists() != 0;
}

bool CShellRenderNeighbours::CaptureModuleExists() {
    return CMySourceVSCapDll::Exists() != 0;
}

void CShellRenderNeighbours::CreateCaptureModule() {
    // The wrapper loads the module as it is made; a missing module was reported there.
    (void)CMySourceVSCapDll::Instance();
}

void CShellRenderNeighbours::SendCaptureUserFolder() {
    // Only a logged-in user has a folder of their own for the captures.
    UserSettings* settings = UserSettings::Instance();
    if (!CaptureModuleExists() || !settings->IsLoggedIn()) return;
    CMySourceVSCapDll::Instance()->SetUserName(CString(L"Users\\") + settings->GetUserNameCopy());
}

void CShellRenderNeighbours::CaptureOnKeyStart(const CString& keyText, int packedCode) {
    if (!CaptureModuleExists()) return;
    const auto onKeyStart = CMySourceVSCapDll::Instance()->GetExports().onKeyStart;
    if (onKeyStart != nullptr) onKeyStart(keyText.GetString(), packedCode);
}

void CShellRenderNeighbours::StartCapture() {
    if (!CaptureModuleExists()) return;
    const auto start = CMySourceVSCapDll::Instance()->GetExports().startCapture;
    if (start != nullptr) start();
}

void CShellRenderNeighbours::FastCapture() {
    if (!CaptureModuleExists()) return;
    const auto fast = CMySourceVSCapDll::Instance()->GetExports().fastCapture;
    if (fast != nullptr) fast();
}

void CShellRenderNeighbours::StopCapture() {
    if (!CaptureModuleExists()) return;
    // A module that cannot start has nothing to stop.
    const CMySourceVSCapDll::Exports& exports = CMySourceVSCapDll::Instance()->GetExports();
    if (exports.stopCapture != nullptr && exports.startCapture != nullptr) exports.stopCapture();
}

bool CShellRenderNeighbours::IsScreenCaptureRecording() {
    if (!CaptureModuleExists()) return false;
    const auto isRecording = CMySourceVSCapDll::Instance()->GetExports().isRecording;
    return isRecording != nullptr && isRecording() != 0;
}

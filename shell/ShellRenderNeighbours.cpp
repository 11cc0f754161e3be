#include "shell/ShellRenderNeighbours.h"

#include "audioui/MicDialogs.h"
#include "core/LiveWindow.h"
#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "effectpanels/SceneEffectDlg.h"
#include "effectpanels/TextEffectDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongSession.h"
#include "online/UrlConfig.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/PhotoDlg.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightMenuDlg.h"
#include "settingsui/SettingsDlg.h"
#include "shell/FrameLoop.h"
#include "shell/NoticesHost.h"
#include "shell/ServiceAddress.h"
#include "shell/SettingsWindowHost.h"
#include "shell/ShellNeighbours.h"
#include "shell/VexaDlg.h"
#include "video/FrameNeighbours.h"
#include "video/MySourceVSCapDll.h"
#include "webpages/KtvListDlg.h"
#include "webpages/MicInputTip.h"

CShellRenderNeighbours::~CShellRenderNeighbours() {
    if (m_deskLyricNeighbours) DestroyDesktopLyrics();
}

bool CShellRenderNeighbours::DesktopLyricsExists() {
    return desklyrics::Exists();
}

void CShellRenderNeighbours::CreateDesktopLyrics() {
    if (!m_deskLyricNeighbours)
        m_deskLyricNeighbours =
            std::make_unique<CShellDeskLyricNeighbours>(m_main.m_hWnd, m_hosts.song.SongSession());
    DeskLyricNeighbours::Install(m_deskLyricNeighbours.get());
    // The window sits on the desktop, owned by no window of the program.
    if (!desklyrics::Create(nullptr)) DestroyDesktopLyrics();
}

void CShellRenderNeighbours::DestroyDesktopLyrics() {
    desklyrics::Destroy();
    if (m_deskLyricNeighbours && &DeskLyricNeighbours::Get() == m_deskLyricNeighbours.get())
        DeskLyricNeighbours::Install(nullptr);
    m_deskLyricNeighbours.reset();
}

HWND CShellRenderNeighbours::GetMainWnd() {
    return m_main.m_hWnd;
}

void CShellRenderNeighbours::MaximiseMainWnd() {
    // Through the system command, so the skin's maximise button takes its restore look as well.
    if (m_main.m_hWnd != nullptr) m_main.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

bool CShellRenderNeighbours::IsAdShown() {
    return m_hosts.notices.IsAdShown();
}

int CShellRenderNeighbours::GetAdLinkKind() {
    return m_hosts.notices.GetAdLinkKind();
}

CString CShellRenderNeighbours::GetAdLinkUrl() {
    return m_hosts.notices.GetAdLinkUrl();
}

void CShellRenderNeighbours::RemoveAdEffect() {
    m_hosts.notices.RemoveAdEffect();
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

int CShellRenderNeighbours::ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption,
                                               UINT type) {
    return m_main.ShowMessageBox(parent != nullptr ? parent : m_main.m_hWnd, text, caption, type);
}

int CShellRenderNeighbours::GetRecordSeconds() {
    return CRenderDlg::Exists() ? CRenderDlg::Instance()->GetElapsedSeconds() : 0;
}

bool CShellRenderNeighbours::IsRecording() {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->IsRecording();
}

void CShellRenderNeighbours::StopRecording() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->StopRecording();
}

void CShellRenderNeighbours::MoveHostPip(int wasSmall) {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->MoveHostPip(wasSmall);
}

void CShellRenderNeighbours::ShowPhotoDialog(const VideoFrameRef& frame) {
    if (CRenderDlg::Exists()) {
        CRenderDlg::Instance()->ShowPhotoDialog(frame);
        return;
    }
    CPhotoDlg dialog(frame, nullptr);
    (void)dialog.DoModal();
}

void CShellRenderNeighbours::StopScreenCapture() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->EndScreenCapture();
}

void CShellRenderNeighbours::RunMicSetup() {
    (void)OpenMicSetup();
}

CString CShellRenderNeighbours::GetDownloadDecoderUrl() {
    const CString& configured = UrlConfig::Global().DownloadDecoderURL;
    return configured.IsEmpty() ? FrameNeighbours::DownloadDecoderUrl() : configured;
}

bool CShellRenderNeighbours::HostFrameExists() {
    return CMyHostDoubleFrameDll::Exists() != 0;
}

void CShellRenderNeighbours::SetHostPipRect(const RECT& rect) {
    // The rectangle's fields in memory order are the module's left, bottom distance, right and top
    // distance: the render panel keeps it counted from the frame's bottom edge.
    if (CMyHostDoubleFrameDll::Exists())
        CMyHostDoubleFrameDll::Instance()->SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

bool CShellRenderNeighbours::KtvListExists() {
    return LiveWindow<CKtvListDlg>() != nullptr;
}

void CShellRenderNeighbours::KtvListNavigate(const CString& url) {
    if (CKtvListDlg* page = LiveWindow<CKtvListDlg>()) (void)page->Navigate(url);
}

bool CShellRenderNeighbours::TextEffectPanelExists() {
    return CTextEffectDlg::Exists();
}

void CShellRenderNeighbours::OnTextMoved(const RECT& rect) {
    if (CTextEffectDlg::Exists())
        CTextEffectDlg::Instance(nullptr)->OnTextMoved(rect.left, rect.top, rect.right, rect.bottom);
}

void CShellRenderNeighbours::DisableAd() {
    m_main.SetAdEffectDisabled(1);
}

void CShellRenderNeighbours::SetLyricsHidden(bool hidden) {
    CSongSession& session = m_hosts.song.SongSession();
    if (session.IsRunning()) session.Feeds().SetCloseRequest(hidden);
}

bool CShellRenderNeighbours::IsScreenCaptureRecording() {
    if (CMySourceVSCapDll::Exists() == 0) return false;
    const auto isRecording = CMySourceVSCapDll::Instance()->GetExports().IsRecording;
    return isRecording != nullptr && isRecording() != 0;
}

bool CShellRenderNeighbours::RightPanelExists() {
    return LiveWindow<CRightDlg>() != nullptr;
}

int CShellRenderNeighbours::GetRightPage() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->GetVideoSource() : 0;
}

HWND CShellRenderNeighbours::GetRightPanelWnd() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->m_hWnd : nullptr;
}

void CShellRenderNeighbours::PostSelectCameraPage(int wParam) {
    if (HWND panel = GetRightPanelWnd())
        (void)::PostMessage(panel, rightpanel::WM_USER_SELECT_CAMERA_PAGE, static_cast<WPARAM>(wParam), 0);
}

void CShellRenderNeighbours::SendSelectCameraPage(int wParam) {
    if (HWND panel = GetRightPanelWnd())
        (void)::SendMessage(panel, rightpanel::WM_USER_SELECT_CAMERA_PAGE, static_cast<WPARAM>(wParam), 0);
}

void CShellRenderNeighbours::SendSwitchSource(int wParam) {
    if (HWND panel = GetRightPanelWnd())
        (void)::SendMessage(panel, rightpanel::WM_USER_SWITCH_SOURCE, static_cast<WPARAM>(wParam), 0);
}

void CShellRenderNeighbours::ClearSelectedEffects() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ClearSelectedEffects();
}

void CShellRenderNeighbours::ShowSoundTestOnce() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ShowSoundTestOnce();
}

HWND CShellRenderNeighbours::GetSettingsWnd() {
    return m_hosts.settings.GetSettingsWnd();
}

int CShellRenderNeighbours::GetSettingsTab() {
    if (CSettingsDlg::Exists() == 0 || CSettingsDlg::Instance()->m_hWnd == nullptr) return 0;
    return CSettingsDlg::Instance()->GetCurrentTab();
}

void CShellRenderNeighbours::ShowSettingsWnd(bool show) {
    const HWND settings = GetSettingsWnd();
    if (settings != nullptr) ::ShowWindow(settings, show ? SW_SHOW : SW_HIDE);
}

void CShellRenderNeighbours::CloseSettingsDialog() {
    m_hosts.settings.DestroySettingsDialog();
}

void CShellRenderNeighbours::ShowSettingsDialog() {
    // The main window opens it on the audio page.
    m_main.ShowSettingsDialog();
}

bool CShellRenderNeighbours::CreateHostFrame() {
    return CMyHostDoubleFrameDll::Instance()->IsLoaded() != 0;
}

void CShellRenderNeighbours::DeleteHostFrame() {
    CMyHostDoubleFrameDll::Release();
}

void CShellRenderNeighbours::ShowMicTip() {
    // The service's microphone help page, modal over the desktop.
    CMicInputTip tip(CWnd::FromHandle(::GetDesktopWindow()));
    (void)tip.DoModal();
}

#include "shell/ShellRenderRoles.h"

#include "audioui/MicDialogs.h"
#include "core/LiveWindow.h"
#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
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
#include "webpages/MicInputTip.h"

CShellRenderRoles::~CShellRenderRoles() {
    if (m_deskLyricNeighbours) DestroyDesktopLyrics();
}

bool CShellRenderRoles::DesktopLyricsExists() {
    return desklyrics::Exists();
}

void CShellRenderRoles::CreateDesktopLyrics() {
    if (!m_deskLyricNeighbours)
        m_deskLyricNeighbours =
            std::make_unique<CShellDeskLyricNeighbours>(m_main.m_hWnd, m_hosts.songSession);
    DeskLyricNeighbours::Install(m_deskLyricNeighbours.get());
    // The window sits on the desktop, owned by no window of the program.
    if (!desklyrics::Create(nullptr)) DestroyDesktopLyrics();
}

void CShellRenderRoles::DestroyDesktopLyrics() {
    desklyrics::Destroy();
    if (m_deskLyricNeighbours && &DeskLyricNeighbours::Get() == m_deskLyricNeighbours.get())
        DeskLyricNeighbours::Install(nullptr);
    m_deskLyricNeighbours.reset();
}

HWND CShellRenderRoles::GetMainWnd() {
    return m_main.m_hWnd;
}

void CShellRenderRoles::RemoveAdEffect() {
    m_hosts.notices.RemoveAdEffect();
}

void CShellRenderRoles::OpenInBrowser(const CString& url) {
    (void)shell::OpenServiceAddress(m_main.m_hWnd, url);
}

int CShellRenderRoles::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    return m_main.ShowMessageBox(m_main.m_hWnd, text, caption, type);
}

void CShellRenderRoles::MarkFeatureUsed(int feature) {
    m_main.MarkFeatureUsed(feature);
}

int CShellRenderRoles::ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption,
                                          UINT type) {
    return m_main.ShowMessageBox(parent != nullptr ? parent : m_main.m_hWnd, text, caption, type);
}

bool CShellRenderRoles::IsRecording() {
    return CRenderDlg::Exists() && CRenderDlg::Instance()->IsRecording();
}

void CShellRenderRoles::StopRecording() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->StopRecording();
}

void CShellRenderRoles::StopScreenCapture() {
    if (CRenderDlg::Exists()) CRenderDlg::Instance()->EndScreenCapture();
}

void CShellRenderRoles::RunMicSetup() {
    (void)OpenMicSetup();
}

CString CShellRenderRoles::GetDownloadDecoderUrl() {
    const CString& configured = UrlConfig::Global().DownloadDecoderURL;
    return configured.IsEmpty() ? FrameNeighbours::DownloadDecoderUrl() : configured;
}

bool CShellRenderRoles::HostFrameExists() {
    return CMyHostDoubleFrameDll::Exists() != 0;
}

void CShellRenderRoles::SetHostPipRect(const RECT& rect) {
    // The rectangle's fields in memory order are the module's left, bottom distance, right and top
    // distance: the render panel keeps it counted from the frame's bottom edge.
    if (CMyHostDoubleFrameDll::Exists())
        CMyHostDoubleFrameDll::Instance()->SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CShellRenderRoles::DisableAd() {
    m_main.SetAdEffectDisabled(1);
}

void CShellRenderRoles::SetLyricsHidden(bool hidden) {
    CSongSession& session = m_hosts.songSession;
    if (session.IsRunning()) session.Feeds().SetCloseRequest(hidden);
}

bool CShellRenderRoles::IsScreenCaptureRecording() {
    return CMySourceVSCapDll::IsRecordingNow();
}

bool CShellRenderRoles::RightPanelExists() {
    return LiveWindow<CRightDlg>() != nullptr;
}

int CShellRenderRoles::GetRightPage() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->GetVideoSource() : 0;
}

HWND CShellRenderRoles::GetRightPanelWnd() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->m_hWnd : nullptr;
}

void CShellRenderRoles::PostSelectCameraPage(int wParam) {
    if (HWND panel = GetRightPanelWnd())
        (void)::PostMessage(panel, rightpanel::WM_USER_SELECT_CAMERA_PAGE, static_cast<WPARAM>(wParam), 0);
}

void CShellRenderRoles::SendSelectCameraPage(int wParam) {
    if (HWND panel = GetRightPanelWnd())
        (void)::SendMessage(panel, rightpanel::WM_USER_SELECT_CAMERA_PAGE, static_cast<WPARAM>(wParam), 0);
}

void CShellRenderRoles::SendSwitchSource(int wParam) {
    if (HWND panel = GetRightPanelWnd())
        (void)::SendMessage(panel, rightpanel::WM_USER_SWITCH_SOURCE, static_cast<WPARAM>(wParam), 0);
}

void CShellRenderRoles::ClearSelectedEffects() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ClearSelectedEffects();
}

void CShellRenderRoles::ShowSoundTestOnce() {
    if (CRightDlg* panel = LiveWindow<CRightDlg>()) panel->ShowSoundTestOnce();
}

HWND CShellRenderRoles::GetSettingsWnd() {
    return m_hosts.settings.GetSettingsWnd();
}

int CShellRenderRoles::GetSettingsTab() {
    if (CSettingsDlg::Exists() == 0 || CSettingsDlg::Instance()->m_hWnd == nullptr) return 0;
    return CSettingsDlg::Instance()->GetCurrentTab();
}

void CShellRenderRoles::ShowSettingsWnd(bool show) {
    const HWND settings = GetSettingsWnd();
    if (settings != nullptr) ::ShowWindow(settings, show ? SW_SHOW : SW_HIDE);
}

void CShellRenderRoles::CloseSettingsDialog() {
    m_hosts.settings.DestroySettingsDialog();
}

void CShellRenderRoles::ShowSettingsDialog() {
    // The main window opens it on the audio page.
    m_main.ShowSettingsDialog();
}

bool CShellRenderRoles::CreateHostFrame() {
    return CMyHostDoubleFrameDll::Instance()->IsLoaded() != 0;
}

void CShellRenderRoles::DeleteHostFrame() {
    CMyHostDoubleFrameDll::Release();
}

void CShellRenderRoles::ShowMicTip() {
    // The service's microphone help page, modal over the desktop.
    CMicInputTip tip(CWnd::FromHandle(::GetDesktopWindow()));
    (void)tip.DoModal();
}

#include "shell/ShellPanelParts.h"

#include "core/LiveWindow.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "settingsui/SettingsDlg.h"
#include "shell/SettingsWindowHost.h"
#include "shell/VexaDlg.h"
#include "video/MySourceVSCapDll.h"

void CShellPanelParts::DisableAd() {
    if (CVexaDlg* main = LiveWindow<CVexaDlg>()) main->SetAdEffectDisabled(1);
}

bool CShellPanelParts::IsScreenCaptureRecording() {
    return CMySourceVSCapDll::IsRecordingNow();
}

HWND CShellPanelParts::GetSettingsWnd() {
    return m_settings.GetSettingsWnd();
}

int CShellPanelParts::GetSettingsTab() {
    if (CSettingsDlg::Exists() == 0 || CSettingsDlg::Instance()->m_hWnd == nullptr) return 0;
    return CSettingsDlg::Instance()->GetCurrentTab();
}

void CShellPanelParts::ShowSettingsWnd(bool show) {
    const HWND settings = GetSettingsWnd();
    if (settings != nullptr) ::ShowWindow(settings, show ? SW_SHOW : SW_HIDE);
}

void CShellPanelParts::CloseSettingsDialog() {
    m_settings.DestroySettingsDialog();
}

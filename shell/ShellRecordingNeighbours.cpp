#include "shell/ShellRecordingNeighbours.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightMenuDlgMessages.h"
#include "settingsui/SettingsDlg.h"
#include "shell/ShellNeighbours.h"
#include "shell/VexaDlg.h"

void CShellRecordingNeighbours::PressSourceTab(HWND panel) {
    const HWND bar = m_main.GetTabBar();
    // wParam 0 asks for the media-file page, where the recordings are listed.
    if (bar != nullptr && ::IsWindow(bar)) (void)::SendMessage(bar, tabbar::WM_USER_PRESS_SOURCE_TAB, 0, 0);
    IRecordingNeighbours::PressSourceTab(panel);
}

bool CShellRecordingNeighbours::IsMixerPageShown() {
    const HWND settings = m_shell.GetSettingsWnd();
    if (settings == nullptr || !::IsWindowVisible(settings) || CSettingsDlg::Exists() == 0) return false;
    return CSettingsDlg::Instance()->GetCurrentTab() == settingsid::kAudioTab;
}

void CShellRecordingNeighbours::CloseSettingsWindow() {
    m_shell.DestroySettingsDialog();
}

void CShellRecordingNeighbours::SetPendingUpload(const CString& path) {
    m_main.SetPendingUpload(path);
}

void CShellRecordingNeighbours::ClickLoginLabel() {
    const HWND label = m_main.GetLoginLabel().m_hWnd;
    if (label != nullptr && ::IsWindow(label)) (void)::SendMessage(label, WM_LBUTTONUP, 0, 0);
}

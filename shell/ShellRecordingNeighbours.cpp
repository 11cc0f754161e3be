#include "shell/ShellRecordingNeighbours.h"

#include "core/UserSettings.h"
#include "interfaces/PictureRecord.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightMenuDlgMessages.h"
#include "settingsui/SettingsDlg.h"
#include "shell/MainDlgMessages.h"
#include "shell/SettingsWindowHost.h"
#include "shell/VexaDlg.h"
#include "video/FrameOutput.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"

void CShellRecordingNeighbours::PressSourceTab(HWND panel) {
    const HWND bar = m_main.GetTabBar();
    // wParam 0 asks for the media-file page, where the recordings are listed.
    if (bar != nullptr && ::IsWindow(bar)) (void)::SendMessage(bar, tabbar::WM_USER_PRESS_SOURCE_TAB, 0, 0);
    if (panel != nullptr) (void)::PostMessage(panel, WM_USER_SHOW_RECORD_PROMPT, 0, 0);
}

void CShellRecordingNeighbours::RequestPhoto() {
    CFrameOutput::Instance()->RequestPhoto();
}

bool CShellRecordingNeighbours::IsMixerPageShown() {
    const HWND settings = m_settings.GetSettingsWnd();
    if (settings == nullptr || !::IsWindowVisible(settings) || CSettingsDlg::Exists() == 0) return false;
    return CSettingsDlg::Instance()->GetCurrentTab() == settingsid::kAudioTab;
}

void CShellRecordingNeighbours::CloseSettingsWindow() {
    m_settings.DestroySettingsDialog();
}

bool CShellRecordingNeighbours::IsLoggedIn() {
    return UserSettings::Instance()->IsLoggedIn() != 0;
}

void CShellRecordingNeighbours::SetPendingUpload(const CString& path) {
    m_main.SetPendingUpload(path);
}

void CShellRecordingNeighbours::ClickLoginLabel() {
    const HWND label = m_main.GetLoginLabel().m_hWnd;
    if (label != nullptr && ::IsWindow(label)) (void)::SendMessage(label, WM_LBUTTONUP, 0, 0);
}

void CShellRecordingNeighbours::UploadRecording(const CString& path) {
    if (m_main.m_hWnd != nullptr)
        (void)::SendMessage(m_main.m_hWnd, mainwnd::WM_USER_UPLOAD_RECORDING,
                            reinterpret_cast<WPARAM>(path.GetString()), 0);
}

HWND CShellRecordingNeighbours::GetMediaPlayerPanel() {
    return CMySourcePlayerDll::Exists() ? CMySourcePlayerDll::Instance()->GetPanel() : nullptr;
}

HWND CShellRecordingNeighbours::GetSlideShowPanel() {
    return CMySourceLanternDll::Exists() ? CMySourceLanternDll::Instance()->GetPanel() : nullptr;
}

HWND CShellRecordingNeighbours::GetPictureList() {
    const HWND panel = GetSlideShowPanel();
    return panel != nullptr ? ::GetDlgItem(panel, modules::kPictureListId) : nullptr;
}

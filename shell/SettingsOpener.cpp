// The shell's side of the settings window: it opens, finds and destroys the window for the main window, and
// gives the settings pages the main window (which closes the settings and whose close button the basic page
// sets) and the help page's address. UI thread.
#include "online/UrlConfig.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "settingsui/FoldersDlg.h"
#include "settingsui/SettingsDlg.h"
#include "settingsui/SettingsNeighbours.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"

namespace {

class MainWindowSettingsNeighbours final : public ISettingsNeighbours {
public:
    HWND MainWindow() override { return CVexaDlg::Exists() ? CVexaDlg::Instance()->m_hWnd : nullptr; }
    void SetMainCloseToMinimize(int closeMinimizes) override {
        if (CVexaDlg::Exists()) CVexaDlg::Instance()->SetCloseToMinimize(closeMinimizes != 0 ? TRUE : FALSE);
    }
    // The settings pages' folder picker; a cancelled pick keeps the folder's text.
    bool PickFolder(CWnd* parent, const CString& initial, CString& chosen) override {
        CFoldersDlg picker(parent, initial);
        if (picker.DoModal() != IDOK) return false;
        chosen = picker.GetFolderPath();
        return true;
    }
    CString HelpLinkUrl() override { return UrlConfig::Global().HelpURL12_10; }
};

MainWindowSettingsNeighbours g_settingsNeighbours;

}  // namespace

HWND CShellProgramNeighbours::ShowSettingsDialog() {
    settingspages::InstallNeighbours(&g_settingsNeighbours);
    if (CSettingsDlg::Exists() == 0 || CSettingsDlg::Instance()->m_hWnd == nullptr) {
        CSettingsDlg* settings = CSettingsDlg::Instance();
        if (!settings->Create(CWnd::FromHandle(::GetDesktopWindow()))) {
            CSettingsDlg::Release();
            return nullptr;
        }
        settings->ShowWindow(SW_SHOWNORMAL);
        return settings->m_hWnd;
    }
    CSettingsDlg* settings = CSettingsDlg::Instance();
    settings->ShowWindow(SW_HIDE);
    settings->ShowWindow(SW_SHOWNORMAL);
    return settings->m_hWnd;
}

HWND CShellProgramNeighbours::GetSettingsWnd() {
    return CSettingsDlg::Exists() != 0 ? CSettingsDlg::Instance()->m_hWnd : nullptr;
}

void CShellProgramNeighbours::DestroySettingsDialog() {
    if (CSettingsDlg::Exists() == 0) return;
    CSettingsDlg::Instance()->DestroyWindow();
    CSettingsDlg::Release();
}

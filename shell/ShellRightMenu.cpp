/*
 * Passes the render panel's requests about the tab bar window on to the main window, which docks
 * it, or to the tab bar dialog while that lives. ShowRightMenu stores the requested state in
 * rightMenuShown before docking, and IsRightMenuShown reads that flag back rather than asking the
 * window. Requests that need the bar itself do nothing while it is absent.
 */
#include "shell/ShellRightMenu.h"

#include "core/LiveWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightMenuDlg.h"
#include "shell/VexaDlg.h"

bool CShellRightMenu::IsRightMenuShown() {
    return rightMenuShown.load() != 0;
}

void CShellRightMenu::ShowRightMenu(bool show) {
    rightMenuShown = show ? 1 : 0;
    if (!show) {
        m_main.DockRightMenu(false);
        return;
    }
    // The docking places the window on its first showing; a window hidden since then is shown here.
    m_main.DockRightMenu(true);
    const HWND bar = m_main.GetTabBar();
    if (bar != nullptr) ::ShowWindow(bar, SW_SHOW);
}

void CShellRightMenu::DockRightMenu() {
    m_main.DockRightMenu(true);
}

void CShellRightMenu::PostRightMenuCommand(int id) {
    const HWND bar = m_main.GetTabBar();
    if (bar != nullptr) (void)::PostMessage(bar, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void CShellRightMenu::UpdateModeMenuItem() {
    m_main.UpdateModeMenuItem();
}

bool CShellRightMenu::RightMenuExists() {
    return LiveWindow<CRightMenuDlg>() != nullptr;
}

void CShellRightMenu::ShowMyMusicPage() {
    if (CRightMenuDlg* bar = LiveWindow<CRightMenuDlg>()) bar->ShowSourcePage();
}

void CShellRightMenu::OpenBeautyPage() {
    CRightMenuDlg* bar = LiveWindow<CRightMenuDlg>();
    if (bar == nullptr) return;
    // Set before the command goes out: SendMessage runs the handler to its end before returning,
    // so a value set afterwards would reach it too late.
    bar->beautyRequest = 1;
    (void)bar->SendMessage(WM_COMMAND, ID_TAB_EFFECTS, 0);
}

// CShellRightMenu: the right-hand menu panel as the render panel drives it, answered by the main window
// (which shows, hides and docks the tab bar window and keeps its mode menu item) and by the tab bar while it
// lives. UI thread.
#pragma once

#include "renderpanel/RightMenuHost.h"

class CVexaDlg;

class CShellRightMenu final : public IRightMenuHost {
public:
    // The main window is borrowed and outlives this object.
    explicit CShellRightMenu(CVexaDlg& mainWnd) : m_main(mainWnd) {}

    bool IsRightMenuShown() override;
    void ShowRightMenu(bool show) override;
    void DockRightMenu() override;
    void PostRightMenuCommand(int id) override;
    void UpdateModeMenuItem() override;
    bool RightMenuExists() override;
    void ShowMyMusicPage() override;
    void OpenBeautyPage() override;

private:
    CVexaDlg& m_main;
};

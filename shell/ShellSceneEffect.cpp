#include "shell/ShellSceneEffect.h"

#include "core/LiveWindow.h"
#include "effectpanels/SceneEffectDlg.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightDlg.h"
#include "shell/VexaDlg.h"

bool CShellSceneEffect::SceneEffectExists() {
    return LiveWindow<CSceneEffectDlg>() != nullptr;
}

bool CShellSceneEffect::IsSceneEffectVisible() {
    // A panel the desktop iconified is not in view: the render band's button brings it back.
    if (!SceneEffectExists()) return false;
    const HWND panel = CSceneEffectDlg::Instance()->m_hWnd;
    return ::IsWindowVisible(panel) && !::IsIconic(panel);
}

void CShellSceneEffect::ShowSceneEffectDocked() {
    m_main.ShowScenePanelDocked();
}

void CShellSceneEffect::CreateSceneEffect() {
    // The panel's parent is the right-hand panel; without it the window stands alone.
    CRightDlg* panel = LiveWindow<CRightDlg>();
    (void)CSceneEffectDlg::ShowPanel(panel);
    // The panel puts itself against the main window's edge, over a tab bar docked there: a new panel starts
    // docked at its place beside the tab bar.
    m_main.ShowScenePanelDocked();
}

void CShellSceneEffect::DestroySceneEffect() {
    CSceneEffectDlg::Release();
}

// The default tab bar of the main window: the real CRightMenuDlg with the right-hand panel inside.
#include "core/Logger.h"
#include "platform/mfc/CWnd.h"
#include "rightpanel/RightMenuDlg.h"
#include "shell/ShellNeighbours.h"

HWND IShellNeighbours::CreateTabBar(HWND owner) {
    CRightMenuDlg* bar = CRightMenuDlg::Instance(CWnd::FromHandle(owner));
    if (bar->m_hWnd == nullptr && !bar->Create(IDD_RIGHT_MENU, CWnd::FromHandle(owner))) {
        LOG_AT(LOG_ERROR, "The tab bar window could not be created.");
        CRightMenuDlg::Release();
        return nullptr;
    }
    return bar->m_hWnd;
}

void IShellNeighbours::DestroyTabBar() {
    if (!CRightMenuDlg::Exists()) return;
    CRightMenuDlg::Instance()->DestroyWindow();
    CRightMenuDlg::Release();
}

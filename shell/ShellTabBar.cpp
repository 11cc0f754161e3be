// The default tab bar of the main window: the real CRightMenuDlg with the right-hand panel inside, and the
// panel's neighbours that the shell answers while the bar lives.
#include <memory>

#include "core/Logger.h"
#include "platform/mfc/CWnd.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/ShellNeighbours.h"

namespace {

// The bar's close button is the render panel's song-list button, which the shell's neighbours reach.
class ShellRightNeighbours : public IRightNeighbours {
public:
    explicit ShellRightNeighbours(IShellNeighbours& shell) : m_shell(shell) {}
    void OnBtnKtvListB() override { m_shell.OnBtnKtvListB(); }

private:
    IShellNeighbours& m_shell;
};

std::unique_ptr<ShellRightNeighbours>& Installed() {
    static std::unique_ptr<ShellRightNeighbours> installed;
    return installed;
}

}  // namespace

HWND IShellNeighbours::CreateTabBar(HWND owner) {
    if (!Installed()) {
        Installed() = std::make_unique<ShellRightNeighbours>(*this);
        RightNeighbours::Install(Installed().get());
    }
    CRightMenuDlg* bar = CRightMenuDlg::Instance(CWnd::FromHandle(owner));
    if (bar->m_hWnd == nullptr && !bar->Create(IDD_RIGHT_MENU, CWnd::FromHandle(owner))) {
        LOG_AT(LOG_ERROR, "The tab bar window could not be created.");
        DestroyTabBar();
        return nullptr;
    }
    return bar->m_hWnd;
}

void IShellNeighbours::DestroyTabBar() {
    if (CRightMenuDlg::Exists()) {
        CRightMenuDlg::Instance()->DestroyWindow();
        CRightMenuDlg::Release();
    }
    if (Installed() && &RightNeighbours::Get() == Installed().get()) RightNeighbours::Install(nullptr);
    Installed().reset();
}

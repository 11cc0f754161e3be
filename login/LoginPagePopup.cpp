#include "login/LoginPagePopup.h"

#include "core/Logger.h"
#include "platform/ui/WindowState.h"
#include "webpages/LoginDlg.h"

namespace {

// The page's window, or null while it has none.
CLoginDlg* LivePage() {
    return CLoginDlg::Exists() && CLoginDlg::Instance()->m_hWnd != nullptr ? CLoginDlg::Instance() : nullptr;
}

}  // namespace

bool CLoginPagePopup::Exists() {
    return LivePage() != nullptr;
}

void CLoginPagePopup::Create(CWnd* label, const CRect& screenRect) {
    if (LivePage() != nullptr) return;
    CLoginDlg* page = CLoginDlg::Instance();
    if (!page->Create(IDD_LOGIN_PAGE, label)) {
        LOG_AT(LOG_WARNING, "The account pop-up could not be created.");
        CLoginDlg::Release();
        return;
    }
    page->SetWindowPos(nullptr, screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool CLoginPagePopup::IsVisible() {
    CLoginDlg* page = LivePage();
    return page != nullptr && page->IsWindowVisible() != FALSE;
}

void CLoginPagePopup::MoveAndShow(CPoint screenTopLeft) {
    if (CLoginDlg* page = LivePage())
        page->SetWindowPos(nullptr, screenTopLeft.x, screenTopLeft.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CLoginPagePopup::Hide() {
    if (CLoginDlg* page = LivePage()) page->ShowWindow(SW_HIDE);
}

CRect CLoginPagePopup::ScreenRect() {
    CRect rect(0, 0, 0, 0);
    if (CLoginDlg* page = LivePage()) page->GetWindowRect(&rect);
    return rect;
}

void CLoginPagePopup::Destroy() {
    if (CLoginDlg::Exists()) CLoginDlg::Release();
}

#include "shell/LoginPagePopup.h"

#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "platform/ui/WindowState.h"
#include "webpages/LoginDlg.h"

bool CLoginPagePopup::Exists() {
    return LiveWindow<CLoginDlg>() != nullptr;
}

void CLoginPagePopup::Create(CWnd* label, const CRect& screenRect) {
    if (LiveWindow<CLoginDlg>() != nullptr) return;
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
    CLoginDlg* page = LiveWindow<CLoginDlg>();
    return page != nullptr && page->IsWindowVisible() != FALSE;
}

void CLoginPagePopup::MoveAndShow(CPoint screenTopLeft) {
    if (CLoginDlg* page = LiveWindow<CLoginDlg>())
        page->SetWindowPos(nullptr, screenTopLeft.x, screenTopLeft.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CLoginPagePopup::Hide() {
    if (CLoginDlg* page = LiveWindow<CLoginDlg>()) page->ShowWindow(SW_HIDE);
}

CRect CLoginPagePopup::ScreenRect() {
    CRect rect(0, 0, 0, 0);
    if (CLoginDlg* page = LiveWindow<CLoginDlg>()) page->GetWindowRect(&rect);
    return rect;
}

void CLoginPagePopup::Destroy() {
    if (CLoginDlg::Exists()) CLoginDlg::Release();
}

#include "webpages/ShowADTcDlg.h"

#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"

namespace {

CWebPopupDlg::Settings AdSettings() {
    CWebPopupDlg::Settings s;
    s.templateId = IDD_SHOW_AD;
    s.skinFile = L"/GeneralRes/ShwoADTcSkin.ini";
    s.layoutSection = L"NotifyPagePosition";
    s.modeless = true;
    s.clearsLoadedAtStart = true;
    return s;
}

}  // namespace

CShowADTcDlg::CShowADTcDlg(CWnd* parent, const CString& pageUrl)
    : CWebPopupDlg(AdSettings(), parent, CString(), pageUrl) {}

RECT CShowADTcDlg::PlaceOnScreen(const RECT& screen, SIZE window) {
    const int width = screen.right - screen.left;
    const int height = screen.bottom - screen.top;
    return RECT{width - window.cx - 20, height - window.cy - 31, width - 20, height - 31};
}

void CShowADTcDlg::PlaceWindow() {
    RECT screen{};
    ::GetWindowRect(::GetDesktopWindow(), &screen);
    const RECT place = PlaceOnScreen(screen, MainWndSize());
    MoveWindow(&place);
}

void CShowADTcDlg::OnPageLoadedWhileHidden() {
    SetTimer(kLoadedTimer, kLoadedDelayMs);
}

void CShowADTcDlg::OnTimer(UINT_PTR id) {
    if (id != kLoadedTimer) {
        CWebPopupDlg::OnTimer(id);
        return;
    }
    KillTimer(kLoadedTimer);
    SetPageLoaded(true);
}

void CShowADTcDlg::OnSize(UINT type, int cx, int cy) {
    CWebPopupDlg::OnSize(type, cx, cy);
    PlaceBrowserBySection(L"MiniPagePosition");
}

void CShowADTcDlg::OnOK() {
    DestroyWindow();
}

void CShowADTcDlg::OnCancel() {
    DestroyWindow();
}

#include "webpages/MiniPageDlg.h"

#include "webpages/WebDialogNeighbours.h"

namespace {

CWebPopupDlg::Settings MiniPageSettings() {
    CWebPopupDlg::Settings s;
    s.templateId = IDD_MINI_PAGE;
    s.skinFile = L"/GeneralRes/MiniPageSkin.ini";
    s.layoutSection = L"MiniPagePosition";
    s.modeless = true;
    s.clearsLoadedAtStart = true;
    return s;
}

}  // namespace

CMiniPageDlg::CMiniPageDlg(CWnd* parent, const CString& title, const CString& pageUrl, int delayMs)
    : CWebPopupDlg(MiniPageSettings(), parent, title, pageUrl), m_delay(delayMs) {}

void CMiniPageDlg::PlaceWindow() {
    const SIZE size = MainWndSize();
    CentreOnScreen(size.cx, size.cy);
}

void CMiniPageDlg::OnPageLoadedWhileHidden() {
    SetTimer(kDelayTimer, static_cast<UINT>(m_delay > 0 ? m_delay : 0));
}

void CMiniPageDlg::OnTimer(UINT_PTR id) {
    if (id != kDelayTimer) {
        CWebPopupDlg::OnTimer(id);
        return;
    }
    KillTimer(kDelayTimer);
    SetPageLoaded(true);
}

void CMiniPageDlg::OnSize(UINT type, int cx, int cy) {
    CWebPopupDlg::OnSize(type, cx, cy);
    PlaceBrowserBySection(L"MiniPagePosition");
}

void CMiniPageDlg::BeforeDestroy() {
    if (m_hWnd != nullptr) KillTimer(kDelayTimer);
}

void CMiniPageDlg::PostNcDestroy() {
    WebDialogNeighbours::Get().MiniPageClosed();
    CWebPopupDlg::PostNcDestroy();
}

void CMiniPageDlg::OnOK() {
    DestroyWindow();
}

void CMiniPageDlg::OnCancel() {
    DestroyWindow();
}

#include "webpages/NotifyDlg.h"

#include "platform/ui/SystemMetrics.h"

namespace {

CWebPopupDlg::Settings NotifySettings() {
    CWebPopupDlg::Settings s;
    s.templateId = IDD_NOTIFY;
    s.skinFile = L"/GeneralRes/NotifyDlgSkin.ini";
    s.layoutSection = L"NotifyPagePosition";
    s.modeless = true;
    s.clearsLoadedAtStart = true;
    s.titleIsCaption = true;
    return s;
}

}  // namespace

CNotifyDlg::CNotifyDlg(CWnd* parent, const CString& title, const CString& pageUrl)
    : CWebPopupDlg(NotifySettings(), parent, title, pageUrl) {}

// The notice starts just below the work area and rises to 10 px above its bottom.
void CNotifyDlg::PlaceWindow() {
    const SIZE size = MainWndSize();
    const int workWidth = ::GetSystemMetrics(SM_CXMAXIMIZED);
    const int workHeight = ::GetSystemMetrics(SM_CYMAXIMIZED);
    const int x = workWidth - 10 - size.cx;
    m_targetTop = workHeight - 10 - size.cy;
    m_rect = RECT{x, workHeight, x + size.cx, workHeight + size.cy};
    MoveWindow(&m_rect);
    SetTimer(kSlideTimer, kSlideStepMs);
}

void CNotifyDlg::OnPageLoadedWhileHidden() {
    SetPageLoaded(true);
}

void CNotifyDlg::OnTimer(UINT_PTR id) {
    if (id != kSlideTimer) {
        CWebPopupDlg::OnTimer(id);
        return;
    }
    if (m_rect.top > m_targetTop) {
        m_rect.top -= kSlideStepPx;
        m_rect.bottom -= kSlideStepPx;
        MoveWindow(&m_rect);
    } else {
        KillTimer(kSlideTimer);
    }
}

void CNotifyDlg::OnCancel() {
    KillTimer(kSlideTimer);
    DestroyWindow();
}

CNotifyDlg* CNoticeOpener::Open(const CString& title, const CString& url, bool suppressed) {
    if (suppressed || (m_opened && url == m_lastUrl)) return nullptr;
    auto* notice = new CNotifyDlg(nullptr, title, url);
    if (!notice->Create(IDD_NOTIFY, nullptr)) {
        delete notice;
        return nullptr;
    }
    m_lastUrl = url;
    m_opened = true;
    notice->SetShowAllowed(true);
    return notice;
}

#include "webpages/PreviewDlg.h"

namespace {

CWebPopupDlg::Settings PreviewSettings() {
    CWebPopupDlg::Settings s;
    s.templateId = IDD_PREVIEW;
    s.skinFile = L"/GeneralRes/MiniPageSkin.ini";
    s.layoutSection = L"MiniPagePosition";
    s.titleIsCaption = true;
    return s;
}

}  // namespace

CPreviewDlg::CPreviewDlg(CWnd* parent, const CString& title, const CString& pageUrl, int width, int height)
    : CWebPopupDlg(PreviewSettings(), parent, title, pageUrl), m_width(width), m_height(height) {}

void CPreviewDlg::PlaceWindow() {
    CentreOnScreen(m_width, m_height);
}

void CPreviewDlg::OnPageLoadedWhileHidden() {
    SetPageLoaded(true);
}

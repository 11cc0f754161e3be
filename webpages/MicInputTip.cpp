#include "webpages/MicInputTip.h"

#include "online/UrlConfig.h"
#include "platform/ui/Window.h"

namespace {

CWebPopupDlg::Settings TipSettings() {
    CWebPopupDlg::Settings s;
    s.templateId = IDD_MIC_INPUT_TIP;
    s.skinFile = L"/GeneralRes/MictipDlg.txt";
    s.layoutSection = L"MiniPagePosition";
    return s;
}

CString TipPage(int pageChoice) {
    return pageChoice != 0 ? UrlConfig::Global().MICTIPTIPURL : UrlConfig::Global().MICTIPURL;
}

}  // namespace

CMicInputTip::CMicInputTip(CWnd* parent, int pageChoice)
    : CWebPopupDlg(TipSettings(), parent, CString(), TipPage(pageChoice)), m_pageChoice(pageChoice) {}

BOOL CMicInputTip::OnInitDialog() {
    CWebPopupDlg::OnInitDialog();
    AddLayout(SkinIniPath(), L"BT_OK", CWnd::FromHandle(::GetDlgItem(m_hWnd, IDOK)), FALSE);
    ApplyLayouts();
    return TRUE;
}

void CMicInputTip::PlaceWindow() {
    const SIZE size = MainWndSize();
    CentreOnScreen(size.cx, size.cy);
}

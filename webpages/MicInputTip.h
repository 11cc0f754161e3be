// CMicInputTip (template 310): the modal microphone tip with the service's page (MICTIPTIPURL when the
// page choice is non-zero, else MICTIPURL) above the "知道了" button (1, OK), centred on the screen. The
// render panel runs it with the desktop as parent. UI thread only.
#pragma once

#include "webpages/WebPopupDlg.h"

constexpr UINT IDD_MIC_INPUT_TIP = 310;

class CMicInputTip : public CWebPopupDlg {
public:
    explicit CMicInputTip(CWnd* parent, int pageChoice = 0);
    int PageChoice() const { return m_pageChoice; }

protected:
    BOOL OnInitDialog() override;
    void PlaceWindow() override;

private:
    int m_pageChoice;
};

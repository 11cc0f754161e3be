#include "shell/CloseVirtualCameraDlg.h"

#include "core/Paths.h"

namespace {

constexpr UINT kAutoAnswerMessage = WM_USER + 1;

CCloseVirtualCameraDlg::AutoAnswer& AutoAnswerSlot() {
    static CCloseVirtualCameraDlg::AutoAnswer answer;
    return answer;
}

}  // namespace

const CMessageTable& CCloseVirtualCameraDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CCloseVirtualCameraDlg>(&CBmpBkDlg::MessageTable())
            .Command(IDC_CLOSE_ALWAYS_ASK, &CCloseVirtualCameraDlg::OnCheckAlwaysAsk)
            .Command(IDOK, &CCloseVirtualCameraDlg::OnBtnOk)
            .Command(IDCANCEL, &CCloseVirtualCameraDlg::OnBtnCancel)
            .Message(kAutoAnswerMessage, &CCloseVirtualCameraDlg::OnAutoAnswer)
            .Build();
    return table;
}

CCloseVirtualCameraDlg::CCloseVirtualCameraDlg(CWnd* pParent)
    : CBmpBkDlg(IDD_CLOSE_VIRTUAL_CAMERA, pParent) {}

CCloseVirtualCameraDlg::~CCloseVirtualCameraDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

void CCloseVirtualCameraDlg::SetAutoAnswer(AutoAnswer answer) {
    AutoAnswerSlot() = std::move(answer);
}

CString CCloseVirtualCameraDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CCloseVirtualCameraDlg::SetLanguageTexts() {}

BOOL CCloseVirtualCameraDlg::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    if (AutoAnswerSlot()) PostMessage(kAutoAnswerMessage);
    return TRUE;
}

void CCloseVirtualCameraDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
}

void CCloseVirtualCameraDlg::OnCheckAlwaysAsk() {}

void CCloseVirtualCameraDlg::OnBtnOk() {
    OnOK();
}

void CCloseVirtualCameraDlg::OnBtnCancel() {
    OnCancel();
}

LRESULT CCloseVirtualCameraDlg::OnAutoAnswer(WPARAM, LPARAM) {
    const AutoAnswer answer = AutoAnswerSlot();
    if (answer) answer(*this);
    return 0;
}

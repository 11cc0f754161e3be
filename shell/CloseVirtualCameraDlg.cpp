#include "shell/CloseVirtualCameraDlg.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "platform/controls/Button.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Window.h"
#include "shell/DialogLook.h"

namespace {

constexpr int kIconX = 22;
constexpr int kIconY = 48;
constexpr COLORREF kIconKey = RGB(255, 0, 255);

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

BOOL CCloseVirtualCameraDlg::ConfirmExit() {
    if (UserSettings::Instance()->GetCloseOpenDlg() == 0) return TRUE;
    CCloseVirtualCameraDlg dlg(CWnd::FromHandle(::GetDesktopWindow()));
    return dlg.DoModal() == IDOK;
}

CString CCloseVirtualCameraDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// The template's texts are the prompt's only language.
void CCloseVirtualCameraDlg::SetLanguageTexts() {}

BOOL CCloseVirtualCameraDlg::OnInitDialog() {
    const CString skinFolder = GetSkinFolder();
    const CString skinIni = skinFolder + L"/GeneralRes/MiniPageSkin.ini";
    CBmpBkDlg::OnInitDialog();
    ShowProgramIcon();
    LoadBackground(skinIni);
    // A missing picture leaves the icon's place empty.
    (void)m_infoIcon.ReloadImage(skinFolder + L"/Images/IconInformation.bmp");
    SetLanguageTexts();
    CreateButtons(this, skinIni);
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    shell::MatchLabelsToBackground(*this, skinIni);
    if (UserSettings::Instance()->GetCloseOpenDlg() != 0) CheckDlgButton(IDC_CLOSE_ALWAYS_ASK, BST_CHECKED);
    // The program waits on this question, and it is owned by no window of ours: it comes over the topmost
    // ones too (the settings window sits at the centre of the screen, as the prompt does).
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Without a user (headless, no scripted answer) the box answers OK itself, so nothing waits forever.
    RequestAutoAnswer(*this, true);
    return TRUE;
}

void CCloseVirtualCameraDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
    CClientDC dc(this);
    m_infoIcon.DrawTransparent(&dc, kIconX, kIconY, kIconKey);
}

// The setting changes when the box is clicked, not on OK: a cancelled prompt keeps the new choice.
void CCloseVirtualCameraDlg::OnCheckAlwaysAsk() {
    const BOOL ticked = IsDlgButtonChecked(IDC_CLOSE_ALWAYS_ASK) == BST_CHECKED;
    UserSettings::Instance()->SetCloseOpenDlg(ticked ? 1 : 0);
}

void CCloseVirtualCameraDlg::OnBtnOk() {
    OnOK();
}

void CCloseVirtualCameraDlg::OnBtnCancel() {
    OnCancel();
}

LRESULT CCloseVirtualCameraDlg::OnAutoAnswer(WPARAM, LPARAM) {
    if (!RunAutoAnswer(*this)) {
        LOG_AT(LOG_INFO, "The exit prompt has no user to answer it: OK.");
        EndDialog(IDOK);
    }
    return 0;
}

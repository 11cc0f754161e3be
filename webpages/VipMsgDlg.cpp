#include "webpages/VipMsgDlg.h"

#include "core/Paths.h"
#include "coreui/InterfaceFont.h"
#include "interfaces/MainWindowMessages.h"
#include "online/UrlConfig.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "skin/ColorStatic.h"
#include "skin/SkinBackgroundColour.h"
#include "webpages/WebDialogNeighbours.h"

namespace {

constexpr COLORREF kIconKey = RGB(255, 0, 255);
constexpr int kTextIds[] = {1264, 1265, 1266};

}  // namespace

const CMessageTable& CVipMsgDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CVipMsgDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_VIP_MSG_LOGIN, &CVipMsgDlg::OnVipLogin)
                                           .Build();
    return table;
}

CVipMsgDlg::CVipMsgDlg(CWnd* parent) : CBmpBkDlg(IDD_VIP_MSG, parent) {}

CVipMsgDlg::~CVipMsgDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CVipMsgDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CVipMsgDlg::UpdateCaptionState() {
    Invalidate();
    CBmpBkDlg::UpdateCaptionState();
}

BOOL CVipMsgDlg::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/GeneralRes/VipMsgDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    AddButton(IDC_VIP_MSG_LOGIN, L"BT_VIPLOGIN", L"");
    m_iconLoaded = m_icon.ReloadImage(GetSkinFolder() + L"/Images/IconInformation.bmp") != FALSE;
    CreateButtons(this, ini);
    // The skin's picture is a plain button: the word is the button's own text.
    if (CSkinButton* login = GetButton(IDC_VIP_MSG_LOGIN)) login->SetWindowText(L"登录");
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    const COLORREF background = SkinBackgroundColour(ini.GetString());
    for (const int id : kTextIds) {
        auto* label = dynamic_cast<CColorStatic*>(GetWrapper(::GetDlgItem(m_hWnd, id)));
        if (label != nullptr && background != CLR_INVALID) label->SetBkColor(background);
    }
    return TRUE;
}

void CVipMsgDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
    CClientDC dc(this);
    if (m_iconLoaded) m_icon.DrawTransparent(&dc, kIconX, kIconY, kIconKey);
}

// "查看如何成为VIP": the help page opens beside the notice, which stays.
void CVipMsgDlg::OnOK() {
    WebDialogNeighbours::Get().OpenInBrowser(UrlConfig::Global().VIPHelp);
}

void CVipMsgDlg::OnVipLogin() {
    IWebDialogNeighbours& neighbours = WebDialogNeighbours::Get();
    if (neighbours.GetLoginDialogWnd() != nullptr) {
        neighbours.FocusLoginDialog();
    } else if (HWND main = neighbours.GetMainWnd()) {
        ::PostMessage(main, mainwnd::WM_USER_VIP_LOGIN, 0, 0);
    }
    EndDialog(IDOK);
}

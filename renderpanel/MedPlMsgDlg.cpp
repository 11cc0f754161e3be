/*
 * Builds the skinned notice and turns its two buttons into the modal result. OnInitDialog works in
 * a fixed order: its own statics are bound, the base is initialised, background and layouts
 * follow, and the text, font and size come last. The icon is no control; OnPaint draws it over the
 * background.
 */
#include "renderpanel/MedPlMsgDlg.h"

#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"

namespace {

// Pixels of this magenta in the icon are left out when OnPaint draws it.
constexpr COLORREF kIconKey = RGB(255, 0, 255);

}  // namespace

const CMessageTable& CMedPlMsgDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CMedPlMsgDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_NOTICE_DETAILS, &CMedPlMsgDlg::OnDetails)
                                           .Command(IDC_NOTICE_CLOSE, &CMedPlMsgDlg::OnClose)
                                           .Build();
    return table;
}

CMedPlMsgDlg::CMedPlMsgDlg(CWnd* parent) : CBmpBkDlg(IDD_MEDIA_PLAYER_NOTICE, parent) {}

CMedPlMsgDlg::~CMedPlMsgDlg() {
    // Done here, while the bitmap and the two text members bound to the dialog's controls still
    // exist.
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CMedPlMsgDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CMedPlMsgDlg::OnInitDialog() {
    // Bound before the skinned base wraps the dialog's statics, so these two keep their own look.
    (void)m_titleText.SubclassDlgItem(IDC_NOTICE_TITLE, this);
    (void)m_methodText.SubclassDlgItem(IDC_NOTICE_METHOD, this);
    const CString skinIni = GetSkinFolder() + L"/GeneralRes/MedPlMsgDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);
    (void)m_iconBitmap.ReloadImage(GetSkinFolder() + L"/Images/IconInformation.bmp");

    AddLayout(skinIni, L"CANCE_BT", CWnd::FromHandle(::GetDlgItem(m_hWnd, IDC_NOTICE_CLOSE)), FALSE);
    AddLayout(skinIni, L"METHOD_ST", &m_methodText, FALSE);
    AddLayout(skinIni, L"INSTALL_ST", &m_titleText, FALSE);
    CreateButtons(this, skinIni);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    m_titleText.SetTextColor(RGB(0, 0, 0));
    LOGFONTW font{};
    // Comes after the pass of ApplyFontToChildren over the children, so this font is the last one
    // the method text is given. Weight 700 is bold.
    font.lfHeight = 11;
    font.lfWeight = 700;
    wcscpy(font.lfFaceName, L"宋体");
    m_methodText.SetTextFont(&font);
    m_methodText.SetTextColor(RGB(0x50, 0x50, 0x50));
    m_methodText.SetWindowText(LoadResString(1035));

    SetWindowPos(&CWnd::wndTopMost, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOACTIVATE);
    // Centred after the size is set, since the position depends on it. SWP_NOMOVE above makes the
    // two zeros meaningless.
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    return TRUE;
}

void CMedPlMsgDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
    // The base has painted by now, so the icon lands on top. A client DC is not clipped to the
    // update region, so the whole icon is drawn at each paint.
    CClientDC dc(this);
    m_iconBitmap.DrawTransparent(&dc, 15, 41, kIconKey);
}

void CMedPlMsgDlg::OnDetails() {
    OnOK();
}

void CMedPlMsgDlg::OnClose() {
    OnCancel();
}

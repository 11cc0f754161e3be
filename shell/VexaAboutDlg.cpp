#include "shell/VexaAboutDlg.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/Version.h"
#include "coreui/InterfaceFont.h"
#include "online/UrlConfig.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/CWinApp.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Window.h"
#include "shell/DialogLook.h"
#include "shell/ServiceAddress.h"

bool g_bAboutDlgShowing = false;

namespace {

constexpr int kIconX = 22;
constexpr int kIconY = 48;

}  // namespace

const CMessageTable& CVexaAboutDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CVexaAboutDlg>(&CBmpBkDlg::MessageTable())
                                           .Message(kAutoAnswerMessage, &CVexaAboutDlg::OnAutoAnswer)
                                           .Message(WM_USER_LINK_CLICKED, &CVexaAboutDlg::OnLinkClicked)
                                           .Build();
    return table;
}

CVexaAboutDlg::CVexaAboutDlg(CWnd* pParent)
    : CBmpBkDlg(IDD_VEXA_ABOUT, pParent), m_homepageLink(nullptr, FALSE) {
    CWinApp* app = AfxGetApp();
    m_icon = ::LoadIcon(app != nullptr ? app->m_hInstance : nullptr, MAKEINTRESOURCEW(IDR_APP_ICON));
}

CVexaAboutDlg::~CVexaAboutDlg() {
    g_bAboutDlgShowing = false;
    if (m_hWnd != nullptr) DestroyWindow();
    if (m_icon != nullptr) ::DestroyIcon(m_icon);
}

CString CVexaAboutDlg::GetVersionText() {
    // The program's four version numbers, formatted as the application object formats them.
    CString version;
    version.Format(L"%u.%u.%u.%u", product::kVersionNumbers[0], product::kVersionNumbers[1],
                   product::kVersionNumbers[2], product::kVersionNumbers[3]);
    return version;
}

CString CVexaAboutDlg::FormatVersionLine(const CString& version) {
    CString line;
    line.Format(LoadResString(IDS_ABOUT_VERSION), version.GetString());
    return line;
}

CString CVexaAboutDlg::GetSkinFile() {
    // The general skin file, as the skin names it: on a file system that tells case apart, "Skin.ini" is
    // no file, and the box would get no frame skin.
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CVexaAboutDlg::SetLanguageTexts() {
    SetDlgItemText(IDC_ABOUT_VERSION, FormatVersionLine(GetVersionText()));
    SetWindowText(LoadResString(IDS_ABOUT_CAPTION));
    SetDlgItemText(IDC_ABOUT_SITE_LABEL, LoadResString(IDS_ABOUT_SITE));
    SetDlgItemText(IDOK, LoadResString(IDS_ABOUT_OK));
}

BOOL CVexaAboutDlg::OnInitDialog() {
    // The link is bound first, as a control bound with the dialog's data exchange: the skin leaves controls
    // with an object of their own alone and would otherwise wrap it as a plain label.
    // The link tells this box of a click, so that the address is checked and an empty one explained.
    m_homepageLink.m_notifyParent = TRUE;
    (void)m_homepageLink.SubclassDlgItem(IDC_ABOUT_HOMEPAGE, this);
    CBmpBkDlg::OnInitDialog();
    const CString skinIni = GetSkinFolder() + L"/GeneralRes/GeneralDlgSkin.ini";
    LoadBackground(skinIni);
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    // The link shows the home page's address only when it is one the box would open: the link's own
    // keyboard path opens its caption without asking this box.
    m_homepageUrl = UrlConfig::Global().HomepageURL;
    if (shell::IsWebAddress(m_homepageUrl)) SetDlgItemText(IDC_ABOUT_HOMEPAGE, m_homepageUrl);
    SetLanguageTexts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    shell::MatchLabelsToBackground(*this, skinIni);
    // Without a user (headless, no scripted answer) the box answers OK itself, so nothing waits forever.
    RequestAutoAnswer(*this, true);
    return TRUE;
}

void CVexaAboutDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
    if (m_icon == nullptr) return;
    CClientDC dc(this);
    ::DrawIconEx(dc.m_hDC, kIconX, kIconY, m_icon, 0, 0, 0, nullptr, DI_NORMAL);
}

LRESULT CVexaAboutDlg::OnAutoAnswer(WPARAM, LPARAM) {
    if (!RunAutoAnswer(*this)) {
        LOG_AT(LOG_INFO, "The about box has no user to answer it: OK.");
        EndDialog(IDOK);
    }
    return 0;
}

LRESULT CVexaAboutDlg::OnLinkClicked(WPARAM, LPARAM) {
    (void)shell::OpenServiceAddress(m_hWnd, m_homepageUrl);
    return 0;
}

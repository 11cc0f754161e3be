#include "webpages/ThirdPtLoginDlg.h"

#include <cwchar>
#include <memory>

#include "core/Paths.h"
#include "interfaces/MainWindowMessages.h"
#include "online/LoginState.h"
#include "online/UrlConfig.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "webpages/WebDialogMessages.h"
#include "webpages/WebDialogNeighbours.h"

namespace {

constexpr UINT kLoadingGif = 393;
constexpr int kBrowserTop = 30;

int ToInt(const CString& text) {
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

bool IsResultPath(const CString& path) {
    return path.Find(L"resultUserInfo") >= 0 || path.Find(L"kqoviInfo") >= 0;
}

}  // namespace

ThirdPtLoginMode ThirdPtLoginModeFor(int mode) {
    const UrlConfig& urls = UrlConfig::Global();
    switch (mode) {
        case 5:
            return {urls.QLogin, L"第三方登录平台", 546, 398};
        case 6:
            return {urls.ZrLogin, L"第三方登录平台", 671, 406};
        case 8:
            return {urls.ShowLogin, L"PelkShow帐号登录", 671, 470};
        default:
            return {urls.RegisterIE, L"注册帐号", 500, 390};
    }
}

WebFallbackCounter& CThirdPtLoginDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CThirdPtLoginDlg::CThirdPtLoginDlg()
    : CBmpBkDlg(IDD_THIRD_PT_LOGIN, nullptr),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/true, /*resetsCounter=*/true}, this) {}

CThirdPtLoginDlg::~CThirdPtLoginDlg() {
    m_host.Stop();
}

CString CThirdPtLoginDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CThirdPtLoginDlg::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/GeneralRes/ThirdPtLogin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    m_settings = ThirdPtLoginModeFor(m_mode);
    const UrlConfig& urls = UrlConfig::Global();
    m_trusted = TrustedAccountOrigins({urls.QLogin, urls.ZrLogin, urls.RegisterIE, urls.ShowLogin});
    SetWindowText(m_settings.title);
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    MoveWindow((desktop.right - desktop.left - m_settings.width) / 2,
               (desktop.bottom - desktop.top - m_settings.height) / 2, m_settings.width, m_settings.height,
               TRUE);
    CreateButtons(this, ini);
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_THIRD_PT_BROWSER)) ::DestroyWindow(placeholder);
    (void)m_host.Start(m_hWnd, RECT{0, 0, 0, 0}, IDC_THIRD_PT_BROWSER, m_settings.address,
                       m_settings.address);
    AddLayoutRect(CRect(0, 0, 0, 0), L"LTA", CWnd::FromHandle(m_host.Explorer().GetSafeHwnd()), TRUE);
    if (m_loading.SubclassDlgItem(IDC_THIRD_PT_LOADING, this) &&
        m_loading.LoadFromResource(MAKEINTRESOURCE(kLoadingGif), L"GIF")) {
        m_loading.SetBkColor(RGB(245, 245, 245));
        m_loading.MoveWindow(m_settings.width / 2 - 20, m_settings.height / 2 - 20, m_loading.GetWidth(),
                             m_loading.GetHeight(), TRUE);
        (void)m_loading.Draw();
    }
    PlaceBrowser();
    return TRUE;
}

// The browser has no size until the first good page; then it fills the window below the caption band.
void CThirdPtLoginDlg::PlaceBrowser() {
    const RECT rect = m_shown ? RECT{0, kBrowserTop, m_settings.width, m_settings.height} : RECT{0, 0, 0, 0};
    m_host.Explorer().MoveWindow(rect);
}

void CThirdPtLoginDlg::OnSize(UINT type, int cx, int cy) {
    CBmpBkDlg::OnSize(type, cx, cy);
    PlaceBrowser();
}

void CThirdPtLoginDlg::OnGoodPage(const CString& /*url*/) {
    if (m_shown) return;
    m_shown = true;
    PlaceBrowser();
    if (m_loading.m_hWnd != nullptr) {
        m_loading.ShowWindow(SW_HIDE);
        m_loading.Stop();
    }
}

void CThirdPtLoginDlg::OnNavigateCompleteSeen(const CString& url) {
    ReadResult(url);
}

bool CThirdPtLoginDlg::ElementText(const wchar_t* name, CString* text) {
    if (!m_host.Explorer().GetElementText(name, text)) return false;
    text->Trim();
    return true;
}

void CThirdPtLoginDlg::ReadResult(const CString& url) {
    WebOrigin origin;
    if (!ParseWebOrigin(url, &origin) || !IsResultPath(origin.path) || !IsFromTrustedOrigin(url, m_trusted))
        return;
    LoginState& login = LoginState::Global();
    login.loggedIn = 0;
    login.vip = 0;
    login.nickname.Empty();
    CString text;
    if (ElementText(L"stat", &text)) {
        if (!text.IsEmpty()) login.loggedIn = ToInt(text);
        if (login.loggedIn == 0) return;
    }
    CString vip;
    const bool hasVip = ElementText(L"isvip", &vip);
    if (ElementText(L"nickname", &text)) login.nickname = text;
    if (m_mode == kRegisterMode && ElementText(L"uid", &text)) login.account = text;
    if (hasVip && !vip.IsEmpty()) login.vip = ToInt(vip);
    if (login.loggedIn == 0) return;

    IWebDialogNeighbours& neighbours = WebDialogNeighbours::Get();
    const bool newAccount = m_mode == kRegisterMode && !login.account.IsEmpty();
    auto account = std::make_unique<CString>(newAccount ? login.account : CString(L"web"));
    if (HWND main = neighbours.GetMainWnd()) {
        (void)ui::PostOwnedLParam(main, mainwnd::WM_USER_LOGIN_OK, reinterpret_cast<WPARAM>(&login.nickname),
                                  std::move(account));
    }
    if (HWND loginDialog = neighbours.GetLoginDialogWnd()) {
        if (newAccount) {
            ::PostMessage(loginDialog, webmsg::kShowLogin, 0, 0);
        } else {
            ::PostMessage(loginDialog, webmsg::kPartnerLoginClosed, 0, 0);
        }
    }
}

// The close box brings the login dialog back.
void CThirdPtLoginDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE) {
        if (HWND loginDialog = WebDialogNeighbours::Get().GetLoginDialogWnd())
            ::PostMessage(loginDialog, webmsg::kPartnerLoginClosed, 1, 0);
    }
    CBmpBkDlg::OnSysCommand(id, lParam);
}

BOOL CThirdPtLoginDlg::DestroyWindow() {
    m_loading.Unload();
    m_host.Stop();
    return CBmpBkDlg::DestroyWindow();
}

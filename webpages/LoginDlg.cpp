#include "webpages/LoginDlg.h"

#include "core/Paths.h"
#include "core/UserSettings.h"
#include "interfaces/MainWindowMessages.h"
#include "online/LoginState.h"
#include "online/UrlConfig.h"
#include "platform/gdi/Regions.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "webpages/WebDialogNeighbours.h"

namespace {

constexpr UINT kLoadingGif = 393;
constexpr int kCorner = 5;
const wchar_t kDefaultUser[] = L"DeFault";

}  // namespace

WebFallbackCounter& CLoginDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CString CLoginDlg::StampedAddress(const CString& base, const SYSTEMTIME& time) {
    CString address;
    address.Format(L"%s?%4d%02d%02d%02d%02d%02d", base.GetString(), time.wYear, time.wMonth, time.wDay,
                   time.wHour, time.wMinute, time.wSecond);
    return address;
}

const CMessageTable& CLoginDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CLoginDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_LOGIN_PAGE_CLOSE, &CLoginDlg::OnBtnClose)
                                           .Build();
    return table;
}

CLoginDlg::CLoginDlg()
    : CBmpBkDlg(IDD_LOGIN_PAGE, nullptr),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/false, /*resetsCounter=*/true}, this) {}

CLoginDlg::~CLoginDlg() {
    m_host.Stop();
}

CString CLoginDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/RenderDlgRes.ini";
}

BOOL CLoginDlg::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/MainDlgRes/LoginDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    AddButton(IDC_LOGIN_PAGE_CLOSE, L"BT_CLOSE", L"");
    CreateButtons(this, ini);
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_LOGIN_PAGE_BROWSER)) ::DestroyWindow(placeholder);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const CString base = UrlConfig::Global().LoginReturn;
    m_trusted = TrustedAccountOrigins({base});
    m_pageUrl = StampedAddress(base, now);
    (void)m_host.Start(m_hWnd, RECT{0, 0, 0, 0}, IDC_LOGIN_PAGE_BROWSER, m_pageUrl, m_pageUrl);
    AddLayoutRect(CRect(0, 0, 0, 0), L"LTA", CWnd::FromHandle(m_host.Explorer().GetSafeHwnd()), TRUE);
    // The close button lies over the page's corner: the page leaves it alone.
    if (HWND browser = m_host.Explorer().GetSafeHwnd())
        ::SetWindowLong(browser, GWL_STYLE, ::GetWindowLong(browser, GWL_STYLE) | WS_CLIPSIBLINGS);
    if (m_loading.SubclassDlgItem(IDC_LOGIN_PAGE_LOADING, this) &&
        m_loading.LoadFromResource(MAKEINTRESOURCE(kLoadingGif), L"GIF")) {
        m_loading.SetBkColor(RGB(255, 255, 255));
        (void)m_loading.Draw();
    }
    // Without a service there is no page to wait for: the page area says so at once.
    if (m_host.ServiceNotConfigured()) {
        ShowPage();
        return TRUE;
    }
    PlaceBrowser();
    return TRUE;
}

// The client area less 2 px left, right and bottom and 5 px at the top.
RECT CLoginDlg::BrowserRect() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return RECT{client.left + 2, client.top + 5, client.right - 2, client.bottom - 2};
}

void CLoginDlg::PlaceBrowser() {
    m_host.Explorer().MoveWindow(m_shown ? BrowserRect() : RECT{0, 0, 0, 0});
}

void CLoginDlg::OnSize(UINT type, int cx, int cy) {
    CBmpBkDlg::OnSize(type, cx, cy);
    PlaceBrowser();
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The window takes ownership of the region.
    (void)::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, width + 1, height + 1, kCorner, kCorner), TRUE);
}

void CLoginDlg::OnPaint() {
    CBmpBkDlg::OnPaint();
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    CRgn outline;
    outline.CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1, kCorner,
                               kCorner);
    CBrush frame;
    frame.CreateSolidBrush(kLoginPageFrame);
    CClientDC dc(this);
    dc.FrameRgn(&outline, &frame, 1, 1);
}

void CLoginDlg::OnGoodPage(const CString& /*url*/) {
    ShowPage();
}

void CLoginDlg::ShowPage() {
    if (m_shown) return;
    m_shown = true;
    PlaceBrowser();
    if (m_loading.m_hWnd != nullptr) {
        m_loading.ShowWindow(SW_HIDE);
        m_loading.Stop();
    }
}

// Also a page that then fails signs out: the request itself is the user's choice.
void CLoginDlg::OnNavigateCompleteSeen(const CString& url) {
    if (url.Find(L"sout=1") >= 0 && IsFromTrustedOrigin(url, m_trusted)) SignOut();
}

void CLoginDlg::SignOut() {
    LoginState::Global().Clear();
    IWebDialogNeighbours& neighbours = WebDialogNeighbours::Get();
    neighbours.StopVideoFile();
    neighbours.SaveSelectedEffects();
    UserSettings* settings = UserSettings::Instance();
    (void)settings->Save();
    settings->SetLoggedIn(0);
    settings->SetUserName(kDefaultUser);
    settings->Load();
    neighbours.SwitchAccount(kDefaultUser);
    neighbours.ApplyLyricStyle();
    neighbours.ApplyCloseToMinimize();
    neighbours.RestoreSelectedEffects();
    HWND parent = ::GetParent(m_hWnd);
    HWND topLevel = parent != nullptr ? ::GetAncestor(parent, GA_ROOT) : nullptr;
    if (topLevel != nullptr) ::PostMessage(topLevel, mainwnd::WM_USER_LOGOUT_LOOK, 0, 0);
    if (HWND main = neighbours.GetMainWnd())
        ::PostMessage(main, mainwnd::WM_USER_SIGN_SHOW_CONFIG,
                      static_cast<WPARAM>(neighbours.PromotionButtonSwitch()), 0);
}

BOOL CLoginDlg::DestroyWindow() {
    m_loading.Unload();
    m_host.Stop();
    return CBmpBkDlg::DestroyWindow();
}

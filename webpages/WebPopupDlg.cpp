#include "webpages/WebPopupDlg.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/CExplorer.h"
#include "skin/SkinFile.h"

CWebPopupDlg::CWebPopupDlg(const Settings& settings, CWnd* parent, const CString& title,
                           const CString& pageUrl)
    : CBmpBkDlg(settings.templateId, parent),
      m_settings(settings),
      m_title(title),
      m_pageUrl(pageUrl),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/false, /*resetsCounter=*/false}, this) {}

CWebPopupDlg::~CWebPopupDlg() {
    m_host.Stop();
}

WebFallbackCounter& CWebPopupDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CString CWebPopupDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

CString CWebPopupDlg::SkinIniPath() const {
    return GetSkinFolder() + m_settings.skinFile;
}

void CWebPopupDlg::UpdateCaptionState() {
    Invalidate();
    CBmpBkDlg::UpdateCaptionState();
}

BOOL CWebPopupDlg::OnInitDialog() {
    const CString ini = SkinIniPath();
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    SetLanguageTexts();
    // The template's place-holder gives the control its id; the control itself replaces it.
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_WEB_POPUP_BROWSER)) ::DestroyWindow(placeholder);
    // Pop-up addresses come from downloaded configuration: only a web page is ever loaded.
    if (!web::IsWebAddress(m_pageUrl.ToUtf8())) {
        LOG_AT(LOG_ERROR, "Web pop-up refused a page that is not a web address: %s",
               m_pageUrl.ToUtf8().c_str());
        m_pageUrl = L"about:blank";
    }
    (void)m_host.Start(m_hWnd, RECT{0, 0, 0, 0}, IDC_WEB_POPUP_BROWSER, L"about:blank", m_pageUrl);
    if (m_settings.clearsLoadedAtStart) SetPageLoaded(false);
    PlaceWindow();
    AddLayout(ini, m_settings.layoutSection, CWnd::FromHandle(BrowserWnd()), TRUE);
    ApplyLayouts();
    CreateButtons(this, ini);
    if (m_settings.titleIsCaption) SetWindowText(m_title);
    return TRUE;
}

BOOL CWebPopupDlg::DestroyWindow() {
    BeforeDestroy();
    m_host.Stop();
    return CBmpBkDlg::DestroyWindow();
}

void CWebPopupDlg::PostNcDestroy() {
    CBmpBkDlg::PostNcDestroy();
    if (m_settings.modeless) delete this;
}

void CWebPopupDlg::SetShowAllowed(bool allowed) {
    m_allowed = allowed;
    ApplyShowRule();
}

void CWebPopupDlg::SetPageLoaded(bool loaded) {
    m_loaded = loaded;
    ApplyShowRule();
}

bool CWebPopupDlg::IsShownItself() const {
    return m_hWnd != nullptr && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CWebPopupDlg::ApplyShowRule() {
    if (m_hWnd == nullptr) return;
    if (!m_allowed || !m_loaded) {
        ShowWindow(SW_HIDE);
    } else if (!IsShownItself()) {
        ShowWindow(SW_SHOWNORMAL);
    }
}

// Pages after the site's installation: the pop-ups check no title; a hidden window takes the page as loaded.
bool CWebPopupDlg::WantsPageExamined(const CString& /*url*/) {
    if (!IsShownItself()) OnPageLoadedWhileHidden();
    return false;
}

SIZE CWebPopupDlg::MainWndSize() const {
    const CString ini = SkinIniPath();
    return SIZE{SkinReadInt(ini, L"MainWndPosition", L"Width", 0),
                SkinReadInt(ini, L"MainWndPosition", L"Height", 0)};
}

void CWebPopupDlg::CentreOnScreen(int width, int height) {
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int x = desktop.left + (desktop.right - desktop.left - width) / 2;
    const int y = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    MoveWindow(x, y, width, height, TRUE);
}

void CWebPopupDlg::PlaceBrowserBySection(const wchar_t* section) {
    const CString ini = SkinIniPath();
    const int top = SkinReadInt(ini, section, L"Top", 0);
    MoveBrowser(
        RECT{0, top, SkinReadInt(ini, section, L"Width", 0), top + SkinReadInt(ini, section, L"Height", 0)});
}

void CWebPopupDlg::MoveBrowser(const RECT& rect) {
    m_host.Explorer().MoveWindow(rect);
}

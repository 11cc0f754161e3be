#include "webpages/IEDialog2.h"

#include <memory>

#include "core/Paths.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

CIEDialog2::CIEDialog2(const CString& url, CWnd* parent)
    : CDialog(IDD_IE_DIALOG2, parent),
      m_url(url),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/true, /*resetsCounter=*/false}, this) {}

CIEDialog2::~CIEDialog2() {
    m_host.Stop();
}

WebFallbackCounter& CIEDialog2::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

BOOL CIEDialog2::OnInitDialog() {
    CDialog::OnInitDialog();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The template's place-holder gives the control its id; the control itself replaces it.
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_IE_DIALOG2_BROWSER)) ::DestroyWindow(placeholder);
    (void)m_host.Start(m_hWnd, client, IDC_IE_DIALOG2_BROWSER, L"about:blank", m_url);
    return TRUE;
}

void CIEDialog2::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    m_host.Explorer().MoveWindow(RECT{0, 0, cx, cy});
}

BOOL CIEDialog2::DestroyWindow() {
    m_host.Stop();
    return CDialog::DestroyWindow();
}

void CIEDialog2::SetShowAllowed(BOOL allowed) {
    m_showAllowed = allowed;
    ApplyShowRule();
}

void CIEDialog2::SetLoaded(BOOL loaded) {
    m_loaded = loaded;
    ApplyShowRule();
}

// The dialog's own visibility: the tab bar around it may be hidden meanwhile.
bool CIEDialog2::IsShownItself() const {
    return m_hWnd != nullptr && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CIEDialog2::ApplyShowRule() {
    if (m_hWnd == nullptr) return;
    if (!m_showAllowed || !m_loaded) {
        ShowWindow(SW_HIDE);
    } else if (!IsShownItself()) {
        ShowWindow(SW_SHOWNORMAL);
    }
}

bool CIEDialog2::WantsPageExamined(const CString& /*url*/) {
    // Once shown, the panel leaves its pages alone.
    if (IsShownItself()) return false;
    SetShowAllowed(TRUE);
    SetLoaded(TRUE);
    return true;
}

void CIEDialog2::OnBeforeNavigate(const CString& url, bool* cancel) {
    OneKeySetupLink link;
    if (!ParseOneKeySetupLink(url, &link)) return;
    *cancel = true;
    CString address;
    CString path;
    const CString folder = GetModuleDir();
    m_lastOneKey = OneKeySetupTarget(link, folder, &address, &path)
                       ? StartOneKeySetup(m_hWnd, link, address, path, folder)
                       : OneKeySetupResult::Nothing;
}

std::unique_ptr<CIEDialog2> MakeWebPanel(CWnd* parent, const CString& url, const RECT& rect) {
    auto panel = std::make_unique<CIEDialog2>(url, parent);
    if (!panel->Create(IDD_IE_DIALOG2, parent)) return nullptr;
    panel->MoveWindow(&rect);
    panel->SetShowAllowed(FALSE);
    return panel;
}

#include "webpages/EffectDownloadDlg.h"

#include <memory>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"

WebFallbackCounter& CEffectDownloadDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CEffectDownloadDlg::CEffectDownloadDlg(CWnd* parent)
    : CDialog(IDD_EFFECT_DOWNLOAD, parent),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/false, /*resetsCounter=*/false}, this) {}

CEffectDownloadDlg::~CEffectDownloadDlg() {
    m_host.Stop();
}

void CEffectDownloadDlg::SetDownloadTarget(HWND owner, const CString& pageUrl,
                                           const EffectDownloadTarget& target) {
    m_owner = owner;
    m_pageUrl = pageUrl;
    m_target = target;
    if (m_target.folder.GetLength() > 259) m_target.folder = m_target.folder.Left(259);
}

BOOL CEffectDownloadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RECT place{};
    HWND placeholder = ::GetDlgItem(m_hWnd, IDC_EFFECT_DOWNLOAD_BROWSER);
    if (placeholder != nullptr) {
        ::GetWindowRect(placeholder, &place);
        ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&place.left));
        ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&place.right));
        ::DestroyWindow(placeholder);
    } else {
        ::GetClientRect(m_hWnd, &place);
    }
    (void)m_host.Start(m_hWnd, place, IDC_EFFECT_DOWNLOAD_BROWSER, m_pageUrl, m_pageUrl);
    return TRUE;
}

BOOL CEffectDownloadDlg::DestroyWindow() {
    m_host.Stop();
    return CDialog::DestroyWindow();
}

// This page checks no title and has no error page.
bool CEffectDownloadDlg::WantsPageExamined(const CString& /*url*/) {
    return false;
}

void CEffectDownloadDlg::OnBeforeNavigate(const CString& url, bool* /*cancel*/) {
    auto record = std::make_unique<EffectItemRecord>();
    if (!ParseEffectDownloadLink(url, m_target, record.get()) || m_owner == nullptr) return;
    (void)::SendMessage(m_owner, WM_EFFECT_DOWNLOAD_REQUEST, 0, reinterpret_cast<LPARAM>(record.get()));
}

std::unique_ptr<CEffectDownloadDlg> MakeEffectDownloadPage(CWnd* parent, HWND owner, const CString& pageUrl,
                                                           const EffectDownloadTarget& target) {
    auto page = std::make_unique<CEffectDownloadDlg>(parent);
    page->SetDownloadTarget(owner, pageUrl, target);
    return page;
}

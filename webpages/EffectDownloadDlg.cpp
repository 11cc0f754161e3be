#include "webpages/EffectDownloadDlg.h"

#include <memory>

#include "core/Paths.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "skin/SkinFile.h"

WebFallbackCounter& CEffectDownloadDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CEffectDownloadDlg::CEffectDownloadDlg(CWnd* parent)
    : CBmpBkDlg(IDD_EFFECT_DOWNLOAD, parent),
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

CString CEffectDownloadDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CEffectDownloadDlg::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/GeneralRes/EffectDownloadSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    AddLayout(ini, L"BT_CANCEL", CWnd::FromHandle(::GetDlgItem(m_hWnd, IDCANCEL)), FALSE);
    // A skin without the size leaves the window at 0 by 0.
    const int width = SkinReadInt(ini, L"MainWndPosition", L"Width", 0);
    const int height = SkinReadInt(ini, L"MainWndPosition", L"Height", 0);
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    MoveWindow((desktop.right - desktop.left - width) / 2, (desktop.bottom - desktop.top - height) / 2, width,
               height, TRUE);
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_EFFECT_DOWNLOAD_BROWSER)) ::DestroyWindow(placeholder);
    (void)m_host.Start(m_hWnd, RECT{0, 0, 0, 0}, IDC_EFFECT_DOWNLOAD_BROWSER, m_pageUrl, m_pageUrl);
    if (m_browserWnd.Attach(m_host.Explorer().GetSafeHwnd()))
        AddLayout(ini, L"MiniPagePosition", &m_browserWnd, TRUE);
    ApplyLayouts();
    CreateButtons(this, ini);
    return TRUE;
}

BOOL CEffectDownloadDlg::DestroyWindow() {
    (void)RemoveLayout(&m_browserWnd);
    (void)m_browserWnd.Detach();
    m_host.Stop();
    return CBmpBkDlg::DestroyWindow();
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

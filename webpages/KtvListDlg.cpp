#include "webpages/KtvListDlg.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "online/ServiceNotConfigured.h"
#include "online/ServiceSettings.h"
#include "online/UrlConfig.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

WebFallbackCounter& CKtvListDlg::Counter() {
    static WebFallbackCounter counter;
    return counter;
}

CKtvListDlg::CKtvListDlg(CWnd* parent)
    : CBmpBkDlg(IDD_KTV_LIST, parent),
      m_host(Counter(), CWebPageHost::Rules{/*emptyTitleFails=*/true, /*resetsCounter=*/true}, this),
      m_rules(UrlConfig::Global().KtvLstURL) {}

CKtvListDlg::~CKtvListDlg() {
    m_host.Stop();
}

CString CKtvListDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CKtvListDlg::OnInitDialog() {
    m_refreshLink.m_openOnClick = FALSE;
    (void)m_refreshLink.SubclassDlgItem(IDC_KTV_LIST_REFRESH, this);
    CBmpBkDlg::OnInitDialog();
    // The page paints under its children, as the transparent link needs; the skinned layout keeps the
    // browser's rectangle out of that paint.
    ModifyStyle(WS_CLIPCHILDREN, 0);
    LoadBackground(GetSkinFolder() + L"/RightDlgRes/KTVIEDlgSkin.ini");
    m_rules.SetHomePages(GetServiceUrl(ServiceServer::PartnerKtv, KtvListRules::kPartnerIndexPath),
                         GetServiceUrl(ServiceServer::SongListStatistics, KtvListRules::kStatisticsPath));
    // Started with "-m", the page opens on the score list; the right-hand panel clears the flag later.
    m_homeUrl = startKtvMode != 0 ? UrlConfig::Global().KtvLstPingFenURL : UrlConfig::Global().KtvLstURL;
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_KTV_LIST_BROWSER)) ::DestroyWindow(placeholder);
    // The browser has no size until a page has loaded without error; the offline notice shows meanwhile.
    (void)m_host.Start(m_hWnd, RECT{0, 0, 0, 0}, IDC_KTV_LIST_BROWSER, m_homeUrl, m_homeUrl);
    if (m_browserWnd.Attach(m_host.Explorer().GetSafeHwnd()))
        AddLayoutRect(CRect(0, 0, 0, 0), L"LTA", &m_browserWnd, TRUE);
    m_laidOut = false;
    m_loaded = true;
    PlaceBrowser();
    if (m_host.ServiceNotConfigured()) {
        // Nothing to connect to: the notice says so, and offers no reconnection.
        SetDlgItemText(static_cast<int>(IDC_KTV_LIST_NOTICE), LoadResString(IDS_SERVICE_NOT_CONFIGURED));
        for (const UINT id : {IDC_KTV_LIST_REFRESH, IDC_KTV_LIST_RECONNECT}) {
            if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::ShowWindow(control, SW_HIDE);
        }
    }
    return TRUE;
}

void CKtvListDlg::PlaceBrowser() {
    RECT rect{0, 0, 0, 0};
    if (m_laidOut) ::GetClientRect(m_hWnd, &rect);
    m_host.Explorer().MoveWindow(rect);
}

// The skinned layout stretches the browser over the page; until a good page it is put back to no size.
void CKtvListDlg::OnSize(UINT type, int cx, int cy) {
    CBmpBkDlg::OnSize(type, cx, cy);
    PlaceBrowser();
}

BOOL CKtvListDlg::DestroyWindow() {
    (void)RemoveLayout(&m_browserWnd);
    (void)m_browserWnd.Detach();
    m_host.Stop();
    return CBmpBkDlg::DestroyWindow();
}

BOOL CKtvListDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_LBUTTONDOWN && msg->hwnd != nullptr &&
        msg->hwnd == ::GetDlgItem(m_hWnd, IDC_KTV_LIST_REFRESH)) {
        Navigate(m_homeUrl);
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

int CKtvListDlg::Navigate(const CString& url) {
    m_host.Explorer().Navigate(url);
    return 0;
}

void CKtvListDlg::GoBack() {
    if (m_rules.AtHome()) return;
    CString current = m_host.Explorer().GetLocationURL();
    const int hash = current.ReverseFind(L'#');
    if (hash >= 0) current = current.Left(hash);
    if (current == UrlConfig::Global().KtvLstURL) return;
    if (IKtvListNeighbours* neighbours = KtvListNeighbours()) neighbours->SetGoingBack(true);
    m_host.Explorer().GoBack();
}

void CKtvListDlg::RefreshPage() {
    if (m_laidOut && m_loaded) {
        m_host.Explorer().Refresh();
        return;
    }
    Navigate(m_homeUrl);
    m_loaded = true;
}

void CKtvListDlg::OnGoodPage(const CString& /*url*/) {
    if (m_laidOut) return;
    m_laidOut = true;
    PlaceBrowser();
    for (const UINT id : {IDC_KTV_LIST_REFRESH, IDC_KTV_LIST_NOTICE, IDC_KTV_LIST_RECONNECT}) {
        if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::ShowWindow(control, SW_HIDE);
    }
}

void CKtvListDlg::OnFailedPage(const CString& /*url*/, bool fellBack) {
    if (fellBack) m_loaded = false;
}

void CKtvListDlg::OnBeforeNavigate(const CString& url, bool* cancel) {
    const CString anchor = m_rules.OnBeforeNavigate(url);
    if (anchor.IsEmpty()) return;
    IKtvListNeighbours* neighbours = KtvListNeighbours();
    if (neighbours == nullptr) return;
    if (neighbours->IsGoingBack()) {
        neighbours->SetSelectLastSong(TRUE);
        return;
    }
    // The page shows and takes input: visible, and its window not disabled under a modal box.
    const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
    const bool shown = ::IsWindowVisible(m_hWnd) && root != nullptr && ::IsWindowEnabled(root);
    // A page that keeps asking is told no each time; the log says it a few times.
    const bool log = m_refusalsLogged < kRefusalsLogged;
    switch (m_songGate.Judge(m_host.Explorer().IsUserNavigation(), shown, GetTickCount())) {
        case SongAddGate::Verdict::Added:
            m_refusalsLogged = 0;
            neighbours->AddToMySongs(anchor, 0);
            neighbours->SetSelectLastSong(TRUE);
            return;
        case SongAddGate::Verdict::NotByUser:
            if (log)
                LOG_AT(LOG_WARNING,
                       "The song library page asked to add a song without the user's click; refused.");
            break;
        case SongAddGate::Verdict::NotShown:
            if (log)
                LOG_AT(LOG_WARNING,
                       "The song library page asked to add a song while it was not shown; refused.");
            break;
        case SongAddGate::Verdict::TooFast:
            if (log)
                LOG_AT(LOG_WARNING, "The song library page asked to add more than %d songs in %d s; refused.",
                       static_cast<int>(SongAddGate::kMaxSongs),
                       static_cast<int>(SongAddGate::kWindowMs / 1000));
            break;
    }
    // Refused: the page stays where it is.
    if (log) ++m_refusalsLogged;
    *cancel = true;
}

void CKtvListDlg::OnEnterDown() {
    (void)m_host.Explorer().RunPageFunction(L"searchKey");
}

void CKtvListDlg::OnNavigateCompleteSeen(const CString& /*url*/) {
    if (IKtvListNeighbours* neighbours = KtvListNeighbours()) neighbours->SetGoingBack(false);
}

CKtvListDlg* MakeSongLibraryPage(CWnd* parent, const RECT& rect) {
    CKtvListDlg* page = CKtvListDlg::Instance(parent);
    if (page->m_hWnd == nullptr && !page->Create(IDD_KTV_LIST, parent)) {
        CKtvListDlg::Release();
        return nullptr;
    }
    page->MoveWindow(&rect);
    page->ShowWindow(SW_HIDE);
    return page;
}

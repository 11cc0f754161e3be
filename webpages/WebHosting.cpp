#include "webpages/WebHosting.h"

#include <cwchar>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "online/ServiceNotConfigured.h"

bool IsFailedPageTitle(const CString& title, bool emptyFails) {
    if (title.IsEmpty()) return emptyFails;
    static const wchar_t* const kMarks[] = {L"无法找到网页", L"无网络连接", L"无法显示", L"404"};
    for (const wchar_t* mark : kMarks) {
        if (title.Find(mark) >= 0) return true;
    }
    return false;
}

CString WebErrorPagePath() {
    return GetModuleDir() + L"/error.html";
}

bool IsLoadablePageAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    for (const wchar_t* scheme : {L"http://", L"https://", L"file://", L"about:"}) {
        const int length = static_cast<int>(std::wcslen(scheme));
        if (lower.Left(length) == scheme && lower.GetLength() > length) return true;
    }
    return address.GetLength() > 1 && address[0] == L'/';
}

CWebPageHost::CWebPageHost(WebFallbackCounter& counter, Rules rules, IWebPageEvents* events)
    : m_counter(counter), m_rules(rules), m_events(events) {}

CWebPageHost::~CWebPageHost() {
    Stop();
}

bool CWebPageHost::Start(HWND parent, const RECT& rect, UINT id, const CString& firstAddress,
                         const CString& pageAddress) {
    m_pageAddress = pageAddress;
    m_notConfigured = !IsLoadablePageAddress(pageAddress);
    if (m_notConfigured) {
        const CString notice = LoadResString(IDS_SERVICE_NOT_CONFIGURED);
        return m_explorer.Create(parent, rect, id, this, notice.GetString());
    }
    if (!m_explorer.Create(parent, rect, id, this)) return false;
    if (m_explorer.HasBrowser()) m_explorer.Navigate(firstAddress);
    return true;
}

void CWebPageHost::Stop() {
    m_explorer.Destroy();
}

void CWebPageHost::OnBeforeNavigate2(const CString& url, bool* cancel) {
    if (m_events != nullptr) m_events->OnBeforeNavigate(url, cancel);
}

void CWebPageHost::OnNavigateComplete2(const CString& url) {
    Examine(url);
    if (m_events != nullptr) m_events->OnNavigateCompleteSeen(url);
}

void CWebPageHost::Examine(const CString& url) {
    if (!m_siteInstalled) {
        // The first page only carries the site: install it, then load the page under it.
        CWebCtrlInterFace site;
        site.SetNoScroll();
        site.SetContextMenuMode(1);
        m_explorer.InstallSite(site);
        m_siteInstalled = true;
        m_explorer.Navigate(m_pageAddress);
        return;
    }
    if (m_events != nullptr && !m_events->WantsPageExamined(url)) return;
    if (IsFailedPageTitle(m_explorer.GetLocationName(), m_rules.emptyTitleFails)) {
        const bool fallBack = m_counter.value > 0;
        if (fallBack) {
            --m_counter.value;
            m_explorer.Navigate(WebErrorPagePath());
        }
        if (m_events != nullptr) m_events->OnFailedPage(url, fallBack);
        return;
    }
    if (m_rules.resetsCounter) m_counter.value = WebFallbackCounter::kAfterGoodPage;
    if (m_events != nullptr) m_events->OnGoodPage(url);
}

void CWebPageHost::OnNewWindow2(const CString& url, bool* cancel) {
    if (m_events != nullptr && m_events->OnNewWindow(url)) *cancel = true;
}

void CWebPageHost::OnEnterDown() {
    if (m_events != nullptr) m_events->OnEnterDown();
}

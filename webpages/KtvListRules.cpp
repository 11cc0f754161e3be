#include "webpages/KtvListRules.h"

namespace {

IKtvListNeighbours* g_neighbours = nullptr;

}  // namespace

void SetKtvListNeighbours(IKtvListNeighbours* neighbours) {
    g_neighbours = neighbours;
}

IKtvListNeighbours* KtvListNeighbours() {
    return g_neighbours;
}

void KtvListRules::SetHomePages(const CString& partnerIndex, const CString& statistics) {
    m_partnerIndex = partnerIndex;
    m_statistics = statistics;
}

CString KtvListRules::BeforeLastAmpersand(const CString& text) {
    const int amp = text.ReverseFind(L'&');
    return amp >= 0 ? text.Left(amp) : CString();
}

CString KtvListRules::OnBeforeNavigate(const CString& url) {
    CString copy = url;
    copy.Replace(L"%20", L" ");
    copy.Replace(L"%26", L"&");
    int anchor = copy.Find(L"#VexaMTV");
    if (anchor < 0) anchor = copy.Find(L"#roziVUV");
    if (anchor >= 0) return copy.Mid(anchor);

    const bool homePage = (!m_partnerIndex.IsEmpty() && copy.Find(m_partnerIndex) >= 0) ||
                          (!m_statistics.IsEmpty() && copy.Find(m_statistics) >= 0);
    if (!m_away && homePage) {
        m_atHome = true;
        m_lastUrl = copy;
        return CString();
    }
    m_atHome = false;
    m_away = true;
    if (BeforeLastAmpersand(copy) == BeforeLastAmpersand(m_songListUrl)) {
        m_atHome = true;
        m_away = false;
    }
    m_lastUrl = copy;
    return CString();
}

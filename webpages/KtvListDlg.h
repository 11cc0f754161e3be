// CKtvListDlg (template 209): the tab bar's song-library page. It hosts the service's song library in the
// browser control (the common hosting scheme, an empty title counting as failed, the counter reset after a
// good page), offers Back, Refresh and Enter-to-search, and watches the navigations: an address carrying a
// song anchor ("#VexaMTV" or "#roziVUV") adds that song to the user's list through the right-hand panel
// (IKtvListNeighbours), unless the tab bar is going back, when the user's own click on the shown page made
// the navigation and not too many songs came just before (SongAddGate); other anchors are refused and logged.
// Until the first good page the browser has no size and the offline notice with its "刷新" link shows. The
// page is skinned ("KTVIEDlgSkin.ini" gives its background); its home is the score list instead of the song
// list when the program was started with "-m". One page per process (Instance); the tab bar makes it with
// MakeSongLibraryPage. UI thread only.
#pragma once

#include <memory>

#include "core/WindowSingleton.h"
#include "platform/mfc/CWnd.h"
#include "skin/BmpBkDlg.h"
#include "skin/StaticLink.h"
#include "webpages/KtvListRules.h"
#include "webpages/SongAddGate.h"
#include "webpages/WebHosting.h"

constexpr UINT IDD_KTV_LIST = 209;
constexpr UINT IDC_KTV_LIST_BROWSER = 1240;
constexpr UINT IDC_KTV_LIST_REFRESH = 1432;
constexpr UINT IDC_KTV_LIST_RECONNECT = 1433;
constexpr UINT IDC_KTV_LIST_NOTICE = 1434;

class CKtvListDlg : public CBmpBkDlg, public WindowSingleton<CKtvListDlg>, private IWebPageEvents {
    friend class WindowSingleton<CKtvListDlg>;

public:
    // The page of this process: made on first use with parent (later calls return it as it is).
    static CKtvListDlg* Instance(CWnd* parent = nullptr) { return WindowSingleton::Instance(parent); }

    // The browser's Navigate; returns 0.
    int Navigate(const CString& url);
    // The tab bar's Back: nothing at home; otherwise the browser goes back unless its page (up to its last
    // "#") is the song list itself, with the tab bar's going-back flag set.
    void GoBack();
    // The tab bar's refresh: the browser's Refresh once a page shows and was requested, else the home page.
    void RefreshPage();

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CString GetSkinFile() override;
    // The template's texts are the page's only language.
    void SetLanguageTexts() override {}

    const CString& HomeUrl() const { return m_homeUrl; }
    bool IsLaidOut() const { return m_laidOut; }
    bool IsLoaded() const { return m_loaded; }
    // No service is configured for the song list: the notice says so and no browser was started.
    bool ServiceNotConfigured() const { return m_host.ServiceNotConfigured(); }
    const KtvListRules& Rules() const { return m_rules; }
    CWebPageHost& Host() { return m_host; }
    // The page class's fall-back counter.
    static WebFallbackCounter& Counter();

protected:
    explicit CKtvListDlg(CWnd* parent);
    ~CKtvListDlg() override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void PlaceBrowser();
    void OnGoodPage(const CString& url) override;
    void OnFailedPage(const CString& url, bool fellBack) override;
    void OnBeforeNavigate(const CString& url, bool* cancel) override;
    void OnEnterDown() override;
    void OnNavigateCompleteSeen(const CString& url) override;

    CWebPageHost m_host;
    // The browser's window, bound so that the skinned layout may keep it (a temporary object would not last).
    CWnd m_browserWnd;
    // Does not open a link itself: a press on it goes home (PreTranslateMessage).
    CStaticLink m_refreshLink;
    CString m_homeUrl;
    KtvListRules m_rules;
    SongAddGate m_songGate;
    static constexpr int kRefusalsLogged = 3;
    int m_refusalsLogged = 0;  // refused anchors logged since the last song added
    bool m_laidOut = false;
    bool m_loaded = false;
};

// The song-library page as the tab bar makes it: the page of this process on parent, placed at rect and
// hidden until its tab is chosen. Null when the page cannot be made.
CKtvListDlg* MakeSongLibraryPage(CWnd* parent, const RECT& rect);

// How a dialog hosts a page of the service: the browser control made at its place, the client site installed
// on the first completed navigation (then the page loaded again under it), and every later page checked by
// its title, with the fall-back to our error page while the dialog class's counter lasts. The dialogs that
// host pages own one CWebPageHost and tell it their differences (the first address, whether an empty title
// fails, whether a good page resets the counter) and hear of good pages and of the control's other events. UI
// thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/web/CExplorer.h"

// The fall-back counter of one dialog class: process-wide, 10 at start; 3 again after a good page in the
// classes that reset it.
struct WebFallbackCounter {
    static constexpr int kAtStart = 10;
    static constexpr int kAfterGoodPage = 3;
    int value = kAtStart;
};

// True when a page's title marks it as failed: it holds one of the browser's failure texts or "404"; an empty
// title only when emptyFails.
bool IsFailedPageTitle(const CString& title, bool emptyFails);

// Our error page: "error.html" in the program folder.
CString WebErrorPagePath();

// True when a page can be loaded from address: a web address, a local file or an "about:" page. While no
// service is configured its pages' addresses are empty, or only the query a dialog added.
bool IsLoadablePageAddress(const CString& address);

// What a hosting dialog hears from its page host.
class IWebPageEvents {
public:
    virtual ~IWebPageEvents() = default;
    // A completed navigation after the site was installed; false leaves it unexamined (CIEDialog2 once
    // shown).
    virtual bool WantsPageExamined(const CString& /*url*/) { return true; }
    // The page passed the title check.
    virtual void OnGoodPage(const CString& /*url*/) {}
    // The page failed; fellBack tells whether the error page was requested instead.
    virtual void OnFailedPage(const CString& /*url*/, bool /*fellBack*/) {}
    virtual void OnBeforeNavigate(const CString& /*url*/, bool* /*cancel*/) {}
    // True keeps a new window from opening in the system's browser.
    virtual bool OnNewWindow(const CString& /*url*/) { return false; }
    virtual void OnEnterDown() {}
    // Every completed navigation, after the site's installation or the examination.
    virtual void OnNavigateCompleteSeen(const CString& /*url*/) {}
};

class CWebPageHost : private IExplorerEvents {
public:
    struct Rules {
        bool emptyTitleFails = false;
        bool resetsCounter = true;
    };

    CWebPageHost(WebFallbackCounter& counter, Rules rules, IWebPageEvents* events);
    ~CWebPageHost() override;
    CWebPageHost(const CWebPageHost&) = delete;
    CWebPageHost& operator=(const CWebPageHost&) = delete;

    // Makes the control in parent at rect (client coordinates) and navigates to firstAddress; the site's
    // installation then loads pageAddress. False when the control's window cannot be made. Without a browser
    // (no display) the control shows its notice and nothing is navigated. A page address that cannot be
    // loaded means no service is configured: the control then starts no browser and says so.
    bool Start(HWND parent, const RECT& rect, UINT id, const CString& firstAddress,
               const CString& pageAddress);
    // Start found no service configured for the page.
    bool ServiceNotConfigured() const { return m_notConfigured; }
    // Tells the browser to quit and takes the control away (the dialog's DestroyWindow).
    void Stop();

    CExplorer& Explorer() { return m_explorer; }
    bool HasBrowser() const { return m_explorer.HasBrowser(); }
    bool SiteInstalled() const { return m_siteInstalled; }
    const CString& PageAddress() const { return m_pageAddress; }
    void SetPageAddress(const CString& url) { m_pageAddress = url; }

private:
    void OnBeforeNavigate2(const CString& url, bool* cancel) override;
    void OnNavigateComplete2(const CString& url) override;
    void Examine(const CString& url);
    void OnNewWindow2(const CString& url, bool* cancel) override;
    void OnEnterDown() override;

    WebFallbackCounter& m_counter;
    Rules m_rules;
    IWebPageEvents* m_events;
    CExplorer m_explorer;
    CString m_pageAddress;
    bool m_siteInstalled = false;
    bool m_notConfigured = false;
};

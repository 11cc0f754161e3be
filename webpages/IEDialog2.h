// CIEDialog2 (template 171): the plain child panel of the right-hand tab bar that shows the service's web
// panel page and hands one-key setup links to the downloader program. It stays hidden until both its flags
// are set: the owner's permission (SetShowAllowed) and a loaded page (SetLoaded, or the first examined page).
// Its only neighbour is its parent; the tab bar makes it with MakeWebPanel. UI thread only.
#pragma once

#include "platform/mfc/CDialog.h"
#include "webpages/OneKeySetup.h"
#include "webpages/WebHosting.h"

constexpr UINT IDD_IE_DIALOG2 = 171;
constexpr UINT IDC_IE_DIALOG2_BROWSER = 1101;

class CIEDialog2 : public CDialog, private IWebPageEvents {
public:
    CIEDialog2(const CString& url, CWnd* parent);
    ~CIEDialog2() override;

    // Store their flag; afterwards the dialog is hidden unless both are set, and shown when both are set and
    // it is not visible yet.
    void SetShowAllowed(BOOL allowed);
    void SetLoaded(BOOL loaded);
    BOOL IsShowAllowed() const { return m_showAllowed; }
    BOOL IsLoaded() const { return m_loaded; }

    BOOL DestroyWindow() override;

    CWebPageHost& Host() { return m_host; }
    // The dialog class's fall-back counter.
    static WebFallbackCounter& Counter();
    // What the last one-key setup link did (Nothing before any).
    OneKeySetupResult LastOneKeySetup() const { return m_lastOneKey; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void ApplyShowRule();
    bool IsShownItself() const;
    bool WantsPageExamined(const CString& url) override;
    void OnBeforeNavigate(const CString& url, bool* cancel) override;

    CString m_url;
    CWebPageHost m_host;
    BOOL m_showAllowed = FALSE;
    BOOL m_loaded = FALSE;
    OneKeySetupResult m_lastOneKey = OneKeySetupResult::Nothing;
};

// The web panel as the tab bar makes it: created on parent with UrlConfig's PelkWebURL, placed at rect (the
// skin's "ST_ZUNRA" entry) and kept hidden until its page has loaded. Null when the dialog cannot be made.
std::unique_ptr<CIEDialog2> MakeWebPanel(CWnd* parent, const CString& url, const RECT& rect);

// CLoginDlg (template 147): the small account pop-up that the login label opens under itself while a user
// is logged in. It shows the service's user-information page (LoginReturn with a time stamp, so that no
// cache answers) in a window with rounded corners and a blue frame, and signs the user out of the program
// when a page of the account server navigates to an address holding "sout=1" (pages of any other origin are
// ignored). One per process, created by the label with the label as parent. UI thread only.
#pragma once

#include <vector>

#include "core/WindowSingleton.h"
#include "platform/base/WinTypes.h"
#include "skin/BmpBkDlg.h"
#include "skin/PictureEx.h"
#include "webpages/AccountOrigin.h"
#include "webpages/WebHosting.h"

constexpr UINT IDD_LOGIN_PAGE = 147;
constexpr UINT IDC_LOGIN_PAGE_BROWSER = 1363;
constexpr UINT IDC_LOGIN_PAGE_LOADING = 1473;
constexpr int IDC_LOGIN_PAGE_CLOSE = 65377;
constexpr COLORREF kLoginPageFrame = RGB(48, 116, 171);

class CLoginDlg : public CBmpBkDlg, public WindowSingleton<CLoginDlg>, private IWebPageEvents {
    friend class WindowSingleton<CLoginDlg>;

public:
    static WebFallbackCounter& Counter();

    // base + "?" + year (4 digits), month, day, hour, minute and second (2 digits each).
    static CString StampedAddress(const CString& base, const SYSTEMTIME& time);

    // Clears the login values, hands the panel and the settings back to the user "DeFault" and tells the
    // main window.
    void SignOut();

    const CString& PageUrl() const { return m_pageUrl; }
    bool IsPageShown() const { return m_shown; }
    CWebPageHost& Host() { return m_host; }
    CPictureEx& Loading() { return m_loading; }

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

protected:
    CLoginDlg();
    ~CLoginDlg() override;
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;

private:
    RECT BrowserRect() const;
    void PlaceBrowser();
    // The page area takes the loading picture's place.
    void ShowPage();
    void OnGoodPage(const CString& url) override;
    void OnNavigateCompleteSeen(const CString& url) override;

    CString m_pageUrl = L"about:blank";
    CWebPageHost m_host;
    CPictureEx m_loading;
    bool m_shown = false;
    std::vector<WebOrigin> m_trusted;
};

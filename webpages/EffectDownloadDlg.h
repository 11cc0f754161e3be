// CEffectDownloadDlg (template 327, "更多下载"): the modal window that shows the service's catalogue of
// downloadable effects. The page reaches the program only by navigating: a download link
// (EffectDownloadLink.h) becomes one request sent to the owner (the right-hand panel) as WM_USER+800 with the
// record in lParam; the owner copies it before it returns. The hosting follows the common scheme without a
// title check or error page. The window is skinned: its size and the places of the page and the cancel button
// come from "EffectDownloadSkin.ini". UI thread only.
#pragma once

#include "platform/mfc/CWnd.h"
#include "skin/BmpBkDlg.h"
#include "webpages/EffectDownloadLink.h"
#include "webpages/WebHosting.h"

constexpr UINT IDD_EFFECT_DOWNLOAD = 327;
constexpr UINT IDC_EFFECT_DOWNLOAD_BROWSER = 1431;
// Sent to the owner with the request record in lParam.
constexpr UINT WM_EFFECT_DOWNLOAD_REQUEST = 0x0400 + 800;

class CEffectDownloadDlg : public CBmpBkDlg, private IWebPageEvents {
public:
    explicit CEffectDownloadDlg(CWnd* parent = nullptr);
    ~CEffectDownloadDlg() override;

    // The owner that receives the requests, the catalogue page's address and the opening request's folder,
    // target page and category. Before the dialog opens.
    void SetDownloadTarget(HWND owner, const CString& pageUrl, const EffectDownloadTarget& target);

    BOOL DestroyWindow() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    CWebPageHost& Host() { return m_host; }
    // The page class's fall-back counter (unused: this page has no error page).
    static WebFallbackCounter& Counter();

protected:
    BOOL OnInitDialog() override;

private:
    bool WantsPageExamined(const CString& url) override;
    void OnBeforeNavigate(const CString& url, bool* cancel) override;

    CWebPageHost m_host;
    // The browser's window, bound so that the skinned layout may keep it (a temporary object would not last).
    CWnd m_browserWnd;
    HWND m_owner = nullptr;
    CString m_pageUrl;
    EffectDownloadTarget m_target;
};

// The catalogue window as the right-hand panel opens it (modal: DoModal on the result); the lead wires the
// panel's WM_USER+8 to it.
std::unique_ptr<CEffectDownloadDlg> MakeEffectDownloadPage(CWnd* parent, HWND owner, const CString& pageUrl,
                                                           const EffectDownloadTarget& target);

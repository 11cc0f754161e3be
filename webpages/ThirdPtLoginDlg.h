// CThirdPtLoginDlg (template 390): the web dialog in which a user logs in through a partner site or
// registers a new account. The login dialog sets its mode (the table in ThirdPtLoginMode) and creates it;
// the service's pages do the work, the dialog watches for the result page, reads the login result out of
// its elements "stat", "isvip", "nickname" and "uid" into the login values and tells the main window
// (WM_USER+10087) and the login dialog (WM_USER+10090 for a new account, WM_USER+10089 otherwise). Only a
// page of the account server's origin (AccountOrigin.h) is read: another site could otherwise log the
// program in and grant membership. One per process. UI thread only.
#pragma once

#include <vector>

#include "core/WindowSingleton.h"
#include "skin/BmpBkDlg.h"
#include "skin/PictureEx.h"
#include "webpages/AccountOrigin.h"
#include "webpages/WebHosting.h"

constexpr UINT IDD_THIRD_PT_LOGIN = 390;
constexpr UINT IDC_THIRD_PT_BROWSER = 1269;
constexpr UINT IDC_THIRD_PT_LOADING = 1554;

struct ThirdPtLoginMode {
    CString address;
    CString title;
    int width = 0;
    int height = 0;
};

// The mode's page, title and window size: 5 the messaging account, 6 the microblog account, 7 (and any
// unknown mode) the registration, 8 the partner's show account.
ThirdPtLoginMode ThirdPtLoginModeFor(int mode);

class CThirdPtLoginDlg : public CBmpBkDlg, public WindowSingleton<CThirdPtLoginDlg>, private IWebPageEvents {
    friend class WindowSingleton<CThirdPtLoginDlg>;

public:
    static constexpr int kRegisterMode = 7;

    static WebFallbackCounter& Counter();

    // Before Create.
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    bool IsPageShown() const { return m_shown; }
    const ThirdPtLoginMode& ModeSettings() const { return m_settings; }
    CWebPageHost& Host() { return m_host; }
    CPictureEx& Loading() { return m_loading; }

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

    // Reads the login result when url is a result page of the account server; the main window and the
    // login dialog are told as the result says.
    void ReadResult(const CString& url);

protected:
    CThirdPtLoginDlg();
    ~CThirdPtLoginDlg() override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;

private:
    void PlaceBrowser();
    void OnGoodPage(const CString& url) override;
    void OnNavigateCompleteSeen(const CString& url) override;
    // The trimmed text of an element; false when the page has none.
    bool ElementText(const wchar_t* name, CString* text);

    int m_mode = kRegisterMode;
    ThirdPtLoginMode m_settings;
    CWebPageHost m_host;
    CPictureEx m_loading;
    bool m_shown = false;
    std::vector<WebOrigin> m_trusted;
};

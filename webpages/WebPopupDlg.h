// CWebPopupDlg: what the service's web pop-ups (the mini page, the notice, the advertisement, the preview and
// the microphone tip) share. The window is created hidden behind a blank page; when the blank page has
// loaded the client site goes in (no scroll bars, no context menu) and the real page is requested; a later
// page that completes while the window is hidden runs the member's "page loaded" step (at once, after a
// delay, or nothing). The show rule: the window is visible exactly when its opener allowed it
// (SetShowAllowed) and its page has loaded (SetPageLoaded). Modeless members delete themselves after their
// window is gone. UI thread only.
#pragma once

#include "platform/mfc/CDialog.h"
#include "skin/BmpBkDlg.h"
#include "webpages/WebHosting.h"

constexpr UINT IDC_WEB_POPUP_BROWSER = 1270;

class CWebPopupDlg : public CBmpBkDlg, protected IWebPageEvents {
public:
    struct Settings {
        UINT templateId = 0;
        // Below the skin folder, for instance "/GeneralRes/MiniPageSkin.ini".
        const wchar_t* skinFile = L"";
        // The skin section that lays the browser out.
        const wchar_t* layoutSection = L"MiniPagePosition";
        // Modeless windows delete their object in PostNcDestroy.
        bool modeless = false;
        // The window starts with "page loaded" false (the opener's allowance alone does not show it).
        bool clearsLoadedAtStart = false;
        // The window's caption is the title.
        bool titleIsCaption = false;
    };

    CWebPopupDlg(const Settings& settings, CWnd* parent, const CString& title, const CString& pageUrl);
    ~CWebPopupDlg() override;

    // Store their flag, then apply the show rule: hidden unless both are set; shown normally when both are
    // set and the window is not visible yet.
    void SetShowAllowed(bool allowed);
    void SetPageLoaded(bool loaded);
    bool IsShowAllowed() const { return m_allowed; }
    bool IsPageLoaded() const { return m_loaded; }

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    void UpdateCaptionState() override;
    BOOL DestroyWindow() override;

    const CString& PageUrl() const { return m_pageUrl; }
    const CString& Title() const { return m_title; }
    CWebPageHost& Host() { return m_host; }
    HWND BrowserWnd() { return m_host.Explorer().GetSafeHwnd(); }
    // The full path of the member's skin file.
    CString SkinIniPath() const;
    // The pop-ups' fall-back counter (their pages have no title check, so it stays untouched).
    static WebFallbackCounter& Counter();

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    // Where the window goes (the member's row of the table).
    virtual void PlaceWindow() = 0;
    // A page completed while the window was hidden.
    virtual void OnPageLoadedWhileHidden() {}
    // Before the window goes: the member's timers.
    virtual void BeforeDestroy() {}
    // The browser to (0, Top), Width by Height of the skin section.
    void PlaceBrowserBySection(const wchar_t* section);
    // The browser's place in client coordinates.
    void MoveBrowser(const RECT& rect);
    // Window size of [MainWndPosition].
    SIZE MainWndSize() const;
    void CentreOnScreen(int width, int height);
    bool IsShownItself() const;

    const Settings m_settings;

private:
    void ApplyShowRule();
    bool WantsPageExamined(const CString& url) override;

    CString m_title;
    CString m_pageUrl;
    CWebPageHost m_host;
    bool m_allowed = false;
    bool m_loaded = false;
};

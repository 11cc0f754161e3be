// CVexaAboutDlg: the about box: the application icon, "QOVI <version> 版" and a link to the product's home
// page (UrlConfig's HomepageURL; the link opens only http and https addresses, and an empty address shows the
// "service not configured" box). The main window runs it modally from its system menu and its own menu;
// g_bAboutDlgShowing keeps a second box from the menu away while one shows. UI thread.
#pragma once

#include "platform/gdi/Icons.h"
#include "skin/AutoAnswered.h"
#include "skin/BmpBkDlg.h"
#include "skin/StaticLink.h"

constexpr UINT IDD_VEXA_ABOUT = 342;
constexpr int IDC_ABOUT_VERSION = 1192;
constexpr int IDC_ABOUT_SITE_LABEL = 1193;
constexpr int IDC_ABOUT_HOMEPAGE = 1194;
constexpr UINT IDS_ABOUT_CAPTION = 611;
constexpr UINT IDS_ABOUT_VERSION = 612;
constexpr UINT IDS_ABOUT_SITE = 613;
constexpr UINT IDS_ABOUT_OK = 544;
// The application's icon resource.
constexpr UINT IDR_APP_ICON = 5;

// Set by the main window before it shows a box from its menu; the box's destructor clears it.
extern bool g_bAboutDlgShowing;

class CVexaAboutDlg : public CBmpBkDlg, public CAutoAnswered<CVexaAboutDlg> {
public:
    explicit CVexaAboutDlg(CWnd* pParent);
    ~CVexaAboutDlg() override;

    // Without an automatic answer (CAutoAnswered) the box waits for the user on a display, and answers IDOK
    // itself (with an Info line) where there is none.

    // The application's version text, "6.2.0.1".
    static CString GetVersionText();
    // String 612 formatted with a version text.
    static CString FormatVersionLine(const CString& version);

    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;

    CStaticLink& GetHomepageLink() { return m_homepageLink; }
    // The address the link opens, as configured when the box came up (empty without a service).
    const CString& GetHomepageUrl() const { return m_homepageUrl; }
    HICON GetIcon() const { return m_icon; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;

private:
    LRESULT OnAutoAnswer(WPARAM wParam, LPARAM lParam);
    LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);

    HICON m_icon = nullptr;
    CStaticLink m_homepageLink;
    CString m_homepageUrl;
};

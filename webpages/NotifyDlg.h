// CNotifyDlg (template 235): a notice of the service that slides up at the bottom right of the work area,
// 15 px every 100 ms (timer 100) from just below it to 10 px above its bottom edge, captioned with its title.
// The main window opens it modeless on the desktop (one per notice address) and allows it; it shows as soon
// as its page has loaded. UI thread only.
#pragma once

#include "webpages/WebPopupDlg.h"

constexpr UINT IDD_NOTIFY = 235;

class CNotifyDlg : public CWebPopupDlg {
public:
    static constexpr UINT_PTR kSlideTimer = 100;
    static constexpr UINT kSlideStepMs = 100;
    static constexpr int kSlideStepPx = 15;

    CNotifyDlg(CWnd* parent, const CString& title, const CString& pageUrl);
    int TargetTop() const { return m_targetTop; }
    const RECT& SlideRect() const { return m_rect; }

protected:
    void PlaceWindow() override;
    void OnPageLoadedWhileHidden() override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;

private:
    int m_targetTop = 0;
    RECT m_rect{};
};

// The opener's rule for notices: a notice address is opened once in a row. The main window keeps one.
class CNoticeOpener {
public:
    // Opens and allows a notice unless suppressed or the address equals the last one opened (the first
    // notice opens whatever its address, an empty one too); the notice (which deletes itself) or null.
    CNotifyDlg* Open(const CString& title, const CString& url, bool suppressed);
    const CString& LastUrl() const { return m_lastUrl; }

private:
    CString m_lastUrl;
    bool m_opened = false;
};

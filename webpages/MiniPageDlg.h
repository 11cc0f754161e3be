// CMiniPageDlg (template 263): the service's mini home page, centred on the screen. The main window opens it
// modeless on the desktop and allows it; it shows "delay" milliseconds after its page has loaded (timer
// 1001). At most one exists at a time: the main window's flag, cleared through the neighbours when the
// window goes. UI thread only.
#pragma once

#include "webpages/WebPopupDlg.h"

constexpr UINT IDD_MINI_PAGE = 263;

class CMiniPageDlg : public CWebPopupDlg {
public:
    static constexpr UINT_PTR kDelayTimer = 1001;

    CMiniPageDlg(CWnd* parent, const CString& title, const CString& pageUrl, int delayMs);
    int Delay() const { return m_delay; }

protected:
    void PlaceWindow() override;
    void OnPageLoadedWhileHidden() override;
    void BeforeDestroy() override;
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;

private:
    int m_delay;
};

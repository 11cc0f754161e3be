// CShowADTcDlg (template 313): the service's advertisement at the bottom right of the screen. The main window
// opens it modeless with itself as parent, allows it and shows it at once; its page counts as loaded 2000 ms
// after it completed (timer 1002). UI thread only.
#pragma once

#include "webpages/WebPopupDlg.h"

constexpr UINT IDD_SHOW_AD = 313;

class CShowADTcDlg : public CWebPopupDlg {
public:
    static constexpr UINT_PTR kLoadedTimer = 1002;
    static constexpr UINT kLoadedDelayMs = 2000;

    CShowADTcDlg(CWnd* parent, const CString& pageUrl);

    // The window's rectangle on a screen of the given size, for a window of the given size.
    static RECT PlaceOnScreen(const RECT& screen, SIZE window);

protected:
    void PlaceWindow() override;
    void OnPageLoadedWhileHidden() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override;
    void OnCancel() override;
};

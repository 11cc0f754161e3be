// CPreviewDlg (template 322): a modal window with a page of the service, centred on the screen at the size
// its opener gives and captioned with the title: the help page of the main window and the effect pages'
// previews. It shows as soon as its page has loaded. UI thread only.
#pragma once

#include "webpages/WebPopupDlg.h"

constexpr UINT IDD_PREVIEW = 322;

class CPreviewDlg : public CWebPopupDlg {
public:
    CPreviewDlg(CWnd* parent, const CString& title, const CString& pageUrl, int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

protected:
    void PlaceWindow() override;
    void OnPageLoadedWhileHidden() override;

private:
    int m_width;
    int m_height;
};

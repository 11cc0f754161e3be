// CTuiguangDlg (template 397): the promotion tip that hangs below the main window's promotion button. It
// loads TuiguangViptip at once, shows the loading animation until the first good page and then the browser
// inset by 2 px (5 px at the top); failed pages fall back to our error page while its own counter lasts.
// It hides itself when the cursor leaves it and the button above it (timer 11, 70 ms). One per process,
// made with no parent on first use, hidden and shown many times, destroyed with the main window. Not
// skinned. UI thread only.
#pragma once

#include "core/WindowSingleton.h"
#include "platform/mfc/CDialog.h"
#include "skin/PictureEx.h"
#include "webpages/WebHosting.h"

constexpr UINT IDD_TUIGUANG = 397;
constexpr UINT IDC_TUIGUANG_BROWSER = 1555;
constexpr UINT IDC_TUIGUANG_PICTURE = 1473;

class CTuiguangDlg : public CDialog, public WindowSingleton<CTuiguangDlg>, private IWebPageEvents {
    friend class WindowSingleton<CTuiguangDlg>;

public:
    static constexpr UINT_PTR kHoverTimer = 11;
    static constexpr UINT kHoverMs = 70;

    // The process-wide fall-back counter of the promotion.
    static WebFallbackCounter& Counter();

    // The height of the button's rectangle above the window: the cursor may rest there too.
    void SetAnchorHeight(int height) { m_anchorHeight = height; }
    int AnchorHeight() const { return m_anchorHeight; }
    bool IsPageShown() const { return m_shown; }
    bool IsHoverTimerRunning() const { return m_hoverTimer != 0; }
    CWebPageHost& Host() { return m_host; }
    CPictureEx& Picture() { return m_picture; }
    const CString& PageUrl() const { return m_pageUrl; }

    BOOL DestroyWindow() override;

protected:
    CTuiguangDlg();
    ~CTuiguangDlg() override;
    BOOL OnInitDialog() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnGoodPage(const CString& url) override;
    void StopHoverTimer();

    CString m_pageUrl = L"about:blank";
    CWebPageHost m_host;
    CPictureEx m_picture;
    bool m_shown = false;
    UINT_PTR m_hoverTimer = 0;
    int m_anchorHeight = 0;
};

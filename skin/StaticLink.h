// CStaticLink: a hyperlink label. It draws its text in the link colour with the control's font underlined,
// shows the hand cursor, and on a click opens its link in the browser, or, with the notify flag, posts
// WM_USER_LINK_CLICKED to its parent instead. Without a link of its own it tries the string-table entry of
// its control id, then its caption; when nothing opens it beeps. UI thread.
#pragma once

#include "platform/mfc/CButton.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/ui/WindowMessages.h"

// Posted to the parent of a notifying link on a click (wParam and lParam 0).
constexpr UINT WM_USER_LINK_CLICKED = WM_USER + 1987;

class CStaticLink : public CStatic {
public:
    explicit CStaticLink(const wchar_t* link = nullptr, BOOL autoDelete = FALSE);
    ~CStaticLink() override;

    // The link font from this LOGFONT in place of the control's own font underlined.
    void CreateLinkFont(const LOGFONTW* font);
    // The candidates in order (the stored link, the control id's string, the caption); FALSE, with a beep,
    // when none opens, and at once when opening on a click is off.
    BOOL OpenLink();
    // Opens an address in the browser; FALSE for an empty one or one the desktop refuses.
    static BOOL ShellOpen(const CString& link);
    // The colours of a text static (style type 0 to 2): the link font and colour on its dialog's ground
    // (light on a dark one), the static's own fill left out; null for other statics, which keep their
    // parent's colours.
    HBRUSH CtlColor(CDC* dc);

    const CString& GetLink() const { return m_link; }

    COLORREF m_textColor = 0xFF0000;
    // The link's colour where its dialog's ground is dark and m_textColor would not read on it.
    COLORREF m_lightTextColor = RGB(150, 205, 255);
    BYTE m_underline = TRUE;
    BYTE m_openOnClick = TRUE;
    BYTE m_notifyParent = FALSE;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnNcHitTest(CPoint point) override;
    UINT OnGetDlgCode() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKillFocus(CWnd* newFocus) override;
    void PostNcDestroy() override;

private:
    void DrawFocus();

    CString m_link;
    CFont m_linkFont;
    BOOL m_autoDelete;
};

// CStaticText: a label that looks like a link (its own colour, the control's font at 12 pixels, the hand
// cursor, a focus rectangle) but does nothing when clicked. UI thread.
#pragma once

#include "platform/mfc/CButton.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"

class CStaticText : public CStatic {
public:
    explicit CStaticText(const wchar_t* text = nullptr, BOOL autoDelete = FALSE);

    // As the link's: text statics only (style type 0 to 2), null for the others.
    HBRUSH CtlColor(CDC* dc);

    COLORREF m_textColor = 0xFF0000;
    // Its colour where the dialog's ground is dark and m_textColor would not read on it.
    COLORREF m_lightTextColor = RGB(150, 205, 255);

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

    CString m_text;
    CFont m_font;
    BOOL m_autoDelete;
};

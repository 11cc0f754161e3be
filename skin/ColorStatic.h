// CColorStatic: the text label of every skinned dialog (the skinned dialog base puts it on each text static)
// and the caption of the list controls. It fills its client area with its background colour and draws its
// own copy of the text in its text colour (a grey when disabled), aligned by the static's style. Setting the
// same text again draws nothing; SetWindowText changes the text drawn while the window text keeps its
// creation value. UI thread.
#pragma once

#include <memory>

#include "platform/mfc/CButton.h"
#include "platform/mfc/CGdiObject.h"

class CColorStatic : public CStatic {
public:
    CColorStatic();
    ~CColorStatic() override;

    CColorStatic& SetTextColor(COLORREF colour);
    // The first call makes the control's own font; later calls change nothing.
    void SetTextFont(const LOGFONTW* font);
    CColorStatic& SetBkColor(COLORREF colour);

    const CString& GetText() const { return m_text; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBkColor() const { return m_background; }

protected:
    // Whether the client area is filled before the text is drawn.
    virtual BOOL FillsBackground() const { return TRUE; }
    // The font borrowed when none was set.
    virtual HFONT BorrowFont() const;
    // The colour filled under the text: the one set, else the dialog's colour for statics, else the default.
    COLORREF SurfaceColour(CDC& dc) const;

    void OnPaint() override;
    void OnEnable(BOOL enable) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    COLORREF m_textColor = 0;
    COLORREF m_disabledColor;
    COLORREF m_background = 0xF5F5F5;
    CString m_text;
    HFONT m_font = nullptr;
    std::unique_ptr<CFont> m_ownFont;
    BOOL m_customBackground = FALSE;
};

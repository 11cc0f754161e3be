// CStaticColorText: a bold coloured label on a filled background (the control's font at 12 pixels, bold),
// drawn through the colours its parent asks it for. Text statics only (style type 0 to 2). UI thread.
#pragma once

#include "platform/mfc/CButton.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"

class CStaticColorText : public CStatic {
public:
    CStaticColorText& SetTextColor(COLORREF colour);
    // The fill behind the text; unset, the text stands on its dialog's ground (light grey elsewhere).
    CStaticColorText& SetBackgroundColor(COLORREF colour);
    // Null for statics that are not text statics, which keep their parent's colours.
    HBRUSH CtlColor(CDC* dc);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    COLORREF m_textColor = 0;
    CFont m_boldFont;
    COLORREF m_background = 0xF5F5F5;
    bool m_backgroundSet = false;
};

// CBitmapStatic: a picture file shown whole at the control's top-left corner with a line of text printed on
// it. The picture is read afresh at every paint, so a changed file shows at the next one; a missing file
// leaves the control undrawn. UI thread.
#pragma once

#include <memory>

#include "platform/mfc/CButton.h"
#include "platform/mfc/CGdiObject.h"

class CBitmapStatic : public CStatic {
public:
    CBitmapStatic();
    ~CBitmapStatic() override;

    void SetText(const CString& text) { m_text = text; }
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetTextX(int x) { m_textX = x; }
    void SetTextY(int y) { m_textY = y; }
    void SetBitmapPath(const CString& path) { m_bitmapPath = path; }
    // Replaces the font the text is printed in.
    void SetTextFont(const LOGFONTW* font);

protected:
    void OnPaint() override;

private:
    CString m_text;
    int m_textX = 8;
    int m_textY = 1;
    CString m_bitmapPath;
    COLORREF m_textColor = 0;
    std::unique_ptr<CFont> m_font;
};

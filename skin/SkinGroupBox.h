// CSkinGroupBox: the skinned group box that the skinned dialog base puts on every BS_GROUPBOX: a one-pixel
// frame with cut corners in the skin's line colour and the caption in its text colour, set into a gap of the
// top line. SetWindowText changes the caption drawn while the window text keeps its creation value. UI
// thread.
#pragma once

#include "platform/mfc/CButton.h"

class CSkinGroupBox : public CButton {
public:
    // Reads [GroupBox] TextColor and LineColor; always TRUE.
    BOOL LoadSkin(const wchar_t* iniFile);

    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetLineColor() const { return m_lineColor; }
    const CString& GetCaption() const { return m_caption; }

protected:
    void OnPaint() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_textColor = 0xFFFFFF;
    COLORREF m_lineColor = 0xFFFFFF;
    CString m_caption;
};

// CSkinCheckbox: the skinned automatic check box that the skinned dialog base puts on every BS_AUTOCHECKBOX.
// It draws the [Buttons] CheckButton picture's look for its state and its caption beside it in the skin's
// text colours; a click, or the space bar, toggles the check and sends WM_COMMAND to the parent. Without a
// picture the platform's look stays. UI thread.
#pragma once

#include "skin/SkinCheckMark.h"

class CSkinCheckbox : public CSkinCheckMark {
public:
    CSkinCheckbox();

    // Reads the [Buttons] text colours and the CheckButton picture; FALSE when there is no picture.
    BOOL LoadSkin(const wchar_t* iniFile);
    // Fills the caption's area in this colour.
    CSkinCheckbox& SetBkColor(COLORREF colour);

    COLORREF GetNormalTextColor() const { return m_normalText; }
    COLORREF GetDisabledTextColor() const { return m_disabledText; }

protected:
    void OnPaint() override;
    BOOL CompleteClick() override;

private:
    COLORREF m_normalText;
    COLORREF m_disabledText = 0xA49C90;
    COLORREF m_background = 0xF5F5F5;
    BOOL m_fillBackground = FALSE;
};

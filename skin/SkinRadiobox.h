// CSkinRadiobox: the skinned automatic radio button that the skinned dialog base puts on every
// BS_AUTORADIOBUTTON. It draws the [Buttons] RadioButton picture's look (magenta is transparent) and its
// caption; a click lets the platform's automatic radio clear the rest of the group, then checks this button,
// so every button of the group answers BM_GETCHECK rightly, and the parent hears of the click once. Without
// a picture the platform's look stays. UI thread.
#pragma once

#include "skin/SkinCheckMark.h"

class CSkinRadiobox : public CSkinCheckMark {
public:
    CSkinRadiobox();

    // Reads the RadioButton picture; FALSE when there is none.
    BOOL LoadSkin(const wchar_t* iniFile);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL CompleteClick() override;

private:
    COLORREF m_normalText;
};

// CSkinHeaderCtrl: a list's column header painted from one picture cut in three (left edge, tiled middle,
// right edge) and held exactly as tall as that picture, so the list's rows start below it. Titles are drawn
// left-aligned in one colour whatever the column's format. UI thread.
#pragma once

#include "platform/mfc/CHeaderCtrl.h"
#include "skin/MyBitmap.h"

class CSkinHeaderCtrl : public CHeaderCtrl {
public:
    // Reads [HeaderCtrl] HeaderCtrlBmp (its file-name part, beside the ini), HeaderCtrlStart and
    // HeaderCtrlEnd (1 each by default); FALSE when the picture is missing.
    BOOL LoadSkin(const wchar_t* iniFile);
    int GetSkinHeight() const { return m_height; }
    int GetLeftWidth() const { return m_left.Width(); }
    int GetMiddleWidth() const { return m_middle.Width(); }
    int GetRightWidth() const { return m_right.Width(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    CMyBitmap m_left;
    CMyBitmap m_middle;
    CMyBitmap m_right;
    int m_height = 0;
};

// CSkinComboBox: the combo box of a skinned dialog. The platform control paints itself first; the skin then
// draws its drop-down button from a three-state picture (normal, hot, pressed: each a third of the picture's
// width) and a flat one-pixel frame in the [ComboBox] colours. A combo box whose skin names no loadable
// button picture is left with its plain look. UI thread.
#pragma once

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CGdiObject.h"
#include "skin/MyBitmap.h"
#include "skin/SkinEditFrame.h"

class CSkinComboBox : public CComboBox {
public:
    CSkinComboBox();

    // Reads the [ComboBox] colours and its Button picture (found beside the ini by its file name); FALSE
    // when the value is empty or the picture does not load.
    BOOL LoadSkin(const wchar_t* iniFile);

    // The text colour of the edit part (a drop-down combo's typed text).
    void SetEditTextColor(COLORREF colour) { m_editTextColor = colour; }
    COLORREF GetEditTextColor() const { return m_editTextColor; }

    int GetButtonWidth() const { return m_buttonWidth; }
    BOOL IsHot() const { return m_hot; }
    BOOL IsDropped() const { return m_dropped; }
    // The button's place in the window: the window shrunk by 2 on every side, its right button-width part.
    CRect GetButtonRect() const;
    // The picture's source x for the current state: pressed wins over hot.
    int GetButtonSourceX() const;
    COLORREF GetBackgroundColor() const;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnNcPaint() override;
    void OnEnable(BOOL enable) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    LRESULT OnReflectedCtlColor(WPARAM wParam, LPARAM lParam);
    void OnDropDown();
    void OnCloseUp();
    void RecreateBrush();
    void PaintFrame(CDC* dc);

    SkinEditColors m_colors;
    CBrush m_background;
    CPen m_framePen;
    CMyBitmap m_button;
    int m_buttonWidth = 0;
    BOOL m_hot = FALSE;
    BOOL m_dropped = FALSE;
    BOOL m_trackPending = TRUE;
    COLORREF m_editTextColor = 0;
};

// CSkinEdit: the edit box of a skinned dialog. It paints a flat one-pixel frame in the [Edit] frame colour
// over its non-client area and fills itself with the normal background, or the disabled one while it is
// disabled or read-only; the I-beam cursor shows over the whole control. UI thread.
#pragma once

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CGdiObject.h"
#include "skin/SkinEditFrame.h"

class CSkinEdit : public CEdit {
public:
    CSkinEdit();

    // Reads the [Edit] colours; missing keys give the defaults, so it always succeeds.
    BOOL LoadSkin(const wchar_t* iniFile);

    COLORREF GetFrameColor() const { return m_colors.frame; }
    COLORREF GetNormalColor() const { return m_colors.normal; }
    COLORREF GetDisableColor() const { return m_colors.disabled; }
    // The background the control's state asks for now.
    COLORREF GetBackgroundColor() const;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnNcPaint() override;
    void OnEnable(BOOL enable) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    LRESULT OnReflectedCtlColor(WPARAM wParam, LPARAM lParam);
    void RecreateBrush();

    SkinEditColors m_colors;
    CBrush m_background;
    CPen m_framePen;
};

// CSkinCheckMark: what the skinned check box and radio button share: a picture of four looks (unchecked,
// checked, each enabled and disabled) drawn beside the caption, the checked state kept in the object and
// answered to BM_GETCHECK / BM_SETCHECK, and the hover and press machine of the skinned push button, where a
// completed click tells the parent with a sent WM_COMMAND. UI thread.
#pragma once

#include <memory>

#include "platform/mfc/CButton.h"
#include "skin/MyBitmap.h"

class CSkinCheckMark : public CButton {
public:
    ~CSkinCheckMark() override;

    // The look of the picture for a state: 2 × disabled + checked.
    static int CellIndex(BOOL checked, BOOL disabled) { return (disabled ? 2 : 0) + (checked ? 1 : 0); }
    BOOL HasPicture() const { return m_picture.GetSafeHandle() != nullptr; }
    int GetStoredCheck() const { return m_check; }
    BOOL IsHovered() const { return m_hover; }
    BOOL IsPressed() const { return m_pressed; }

protected:
    CSkinCheckMark() = default;

    // Loads the picture named by the [Buttons] key from the ini's own folder; FALSE when the key is empty or
    // the file cannot be loaded.
    BOOL LoadPicture(const wchar_t* iniFile, const wchar_t* key);
    // The picture cell of the present state.
    CRect CurrentCell();
    // Where the caption goes: the client rectangle right of the picture.
    CRect TextRect() const;
    // The parent repaints the strip under the control's first 14 pixels, where the picture may have changed.
    void RefreshParentStrip();
    // What a completed click changes before the parent is told; FALSE when the default processing already
    // told the parent.
    virtual BOOL CompleteClick() = 0;
    void SendClick();

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnEnable(BOOL enable) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKillFocus(CWnd* newFocus) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_check = 0;
    BOOL m_hover = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_enabled = TRUE;
    CMyBitmap m_picture;

private:
    BOOL PointInRegion(CPoint point) const;
    void Refresh(BOOL erase);

    // Cleared when the object goes: a parent may delete the control while handling its click.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// CSkinButton: the push button of every skinned window, painted entirely from a picture strip
// (CStateBitmap) that its owner hands it. The look follows the mouse, the focus and the active flag of its
// window; the state (the strip's row) advances on each press, and each state may have its own caption or
// tool-tip text. A click sends WM_COMMAND (BN_CLICKED) to the parent. UI thread.
#pragma once

#include <memory>

#include "platform/base/Collections.h"
#include "platform/mfc/CButton.h"
#include "skin/StateBitmap.h"

class CSkinButton : public CButton {
public:
    CSkinButton();
    ~CSkinButton() override;

    // The strip is borrowed; TRUE when it is not null.
    BOOL SetStateBitmap(CStateBitmap* strip);
    CStateBitmap* GetStateBitmap() const { return m_strip; }
    void SetTexts(const CStringArray& texts);
    // An empty array leaves the previous tips in force.
    void SetToolTips(const CStringArray& tips, BOOL activate);
    // When there is one tip per state the tool text becomes the current state's; the number of tips.
    int UpdateStateTip();
    // The text the tool tip shows now, and whether it is active.
    const CString& GetToolText() const { return m_toolText; }
    BOOL IsToolTipActive() const { return m_toolTipActive; }

    void SetState(int state);
    int GetState() const;
    int GetStateCount() const;
    void SetActive(BOOL active);
    BOOL EnableButton(BOOL enable);
    // Draws the current look and caption into pDC (the window DC when null).
    void Redraw(CDC* pDC);
    // The strip column the button shows now.
    int GetLookColumn() const;
    BOOL IsHovered() const { return m_hover; }
    BOOL IsPressed() const { return m_pressed; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKillFocus(CWnd* newFocus) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnEnable(BOOL enable) override;
    void OnCaptureChanged(CWnd* wnd) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    bool CanDraw() const { return m_strip != nullptr && m_strip->IsLoaded(); }
    void DrawButtonText(CDC* dc, const CRect& client);
    void SendClick();

    CStateBitmap* m_strip = nullptr;
    BOOL m_hover = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_focus = FALSE;
    BOOL m_enabled = TRUE;
    BOOL m_active = TRUE;
    CStringArray m_texts;
    CStringArray m_tips;
    CString m_toolText;
    BOOL m_toolTipActive = FALSE;
    HCURSOR m_cursor = nullptr;
    // Cleared when the object goes: a parent may delete the button while handling its click.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

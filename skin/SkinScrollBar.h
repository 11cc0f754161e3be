// CSkinScrollBar: a horizontal scroll-bar control painted from four pictures (left and right arrow, thumb,
// back) with its own mouse handling: a press beside the thumb pages (the arrows are part of those areas), a
// drag moves the thumb between the arrows. The parent hears WM_HSCROLL as from the plain control. Vertical
// bars are not skinned and paint nothing. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CScrollBar.h"
#include "skin/MyBitmap.h"

class CSkinScrollBar : public CScrollBar {
public:
    // Reads [HScrollBar] LeftArrow, RightArrow, Thumb and Back (each value's file-name part, beside the ini)
    // and takes the back picture's height. FALSE for a vertical bar or when a picture is missing.
    BOOL LoadSkin(const wchar_t* iniFile);
    BOOL IsLoaded() const { return m_loaded; }
    BOOL IsDragging() const { return m_dragging; }

    void GetThumbRect(CRect* out);
    // Where the thumb is drawn; (-1, -1) until the first paint.
    CPoint GetThumbPosition() const { return m_thumbPosition; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void Notify(UINT code, int position, BOOL post);

    CPoint m_thumbPosition{-1, -1};
    CPoint m_dragOffset;
    BOOL m_dragging = FALSE;
    BOOL m_vertical = FALSE;
    BOOL m_loaded = FALSE;
    CMyBitmap m_leftArrow;
    CMyBitmap m_rightArrow;
    CMyBitmap m_thumb;
    CMyBitmap m_back;
};

// CSkinVScrollStatic and CSkinHScrollStatic: the picture-drawn vertical and horizontal scroll bars that the
// skinned lists put beside themselves on their parent. A bar owns no scroll range: it reads the list's own
// scroll position and limit, and scrolls the list with WM_VSCROLL / WM_HSCROLL steps or LVM_SCROLL. Both are
// drawn from one square picture of 6 x 6 cells (arrows, thumb body and grip in three looks, the track). UI
// thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CListCtrl.h"
#include "skin/MyBitmap.h"

// What the two bars share, written along the bar: "position" is y for the vertical bar and x for the
// horizontal one.
class CSkinScrollStaticBase : public CStatic {
public:
    // The list this bar scrolls (borrowed). skinnedList tells the horizontal drag to scroll the list by
    // pixels with LVM_SCROLL instead of sending it the thumb's place.
    void SetList(CListCtrl* list, BOOL skinnedList = TRUE) {
        m_list = list;
        m_skinnedList = skinnedList;
    }
    CListCtrl* GetList() const { return m_list; }

    // Reads [ListCtrl] ScrollBar of the ini (its file-name part, beside the ini); FALSE when the value is
    // empty, the picture cannot be loaded or is not square.
    BOOL LoadSkin(const wchar_t* iniFile);
    BOOL IsLoaded() const { return m_loaded; }
    int GetArrowSize() const { return m_arrowSize; }
    BOOL IsDragging() const { return m_dragging; }

    void GetThumbRect(CRect* out);
    void ClampThumb();
    // The thumb from the list's scroll position; then clamped and repainted.
    void UpdateThumb();
    // Null paints through the window's own DC.
    void Paint(CDC* pDC);

protected:
    explicit CSkinScrollStaticBase(BOOL vertical) : m_vertical(vertical) {}

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    // Presses at a point of the bar as a button press on the arrows or the track does, without the thumb.
    void PressAt(CPoint point);
    void Step(UINT code);
    void StopTimers();

    int Along(CPoint point) const { return m_vertical ? point.y : point.x; }
    int Length() const;
    // Content and visible length of the list along the bar, in pixels.
    int ContentLength() const;
    int VisibleLength() const;
    int ScrollBarKind() const;
    CRect FirstArrow() const;
    CRect SecondArrow() const;
    BOOL PointerIn(const CRect& rect) const;
    CPoint Pointer() const;

    const BOOL m_vertical;
    CListCtrl* m_list = nullptr;
    BOOL m_skinnedList = TRUE;
    BOOL m_loaded = FALSE;
    BOOL m_dragging = FALSE;
    BOOL m_mouseDown = FALSE;
    int m_thumbPos = 0;
    int m_dragOffset = 0;
    CMyBitmap m_track;
    CMyBitmap m_skin;
    int m_arrowSize = 0;
};

class CSkinVScrollStatic : public CSkinScrollStaticBase {
public:
    CSkinVScrollStatic() : CSkinScrollStaticBase(TRUE) {}

    // The arrow size when the bar has a window and the list can scroll vertically, else 0.
    int GetBarWidth() const;
    int GetThumbTop() const { return m_thumbPos; }

    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    // As a press on the arrows or the track at (x, y); the extended list's auto-scroll uses it.
    void ClickAt(int x, int y) { PressAt(CPoint(x, y)); }
    // Kills the repeat timers and lets go of the mouse.
    void StopRepeat();

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
};

class CSkinHScrollStatic : public CSkinScrollStaticBase {
public:
    CSkinHScrollStatic() : CSkinScrollStaticBase(FALSE) {}

    // The arrow size when the bar has a window, the list can scroll sideways and its window is narrower
    // than its columns, else 0.
    int GetBarHeight() const;
    int GetThumbLeft() const { return m_thumbPos; }

    void LineLeft();
    void LineRight();
    void PageLeft();
    void PageRight();
};

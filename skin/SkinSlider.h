// CSkinSlider: the picture-drawn slider that dialogs embed and that the skinned dialog base puts on every
// trackbar. Beside its base it tells the parent of the user's hand: WM_NOTIFY NM_RELEASEDCAPTURE on the
// press, on every move while the thumb is dragged, and on the release. UI thread.
#pragma once

#include "skin/BitmapSlider.h"

class CSkinSlider : public CBitmapSlider {
public:
    BOOL IsPressed() const { return m_pressed; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void NotifyParent();

    BOOL m_pressed = FALSE;
};

#include "skin/SkinSlider.h"

#include "platform/controls/CommonControls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

void CSkinSlider::NotifyParent() {
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    NMHDR header{};
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    header.code = NM_RELEASEDCAPTURE;
    ::SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CSkinSlider::OnLButtonDown(UINT flags, CPoint point) {
    CBitmapSlider::OnLButtonDown(flags, point);
    m_pressed = TRUE;
    NotifyParent();
}

void CSkinSlider::OnMouseMove(UINT flags, CPoint point) {
    CBitmapSlider::OnMouseMove(flags, point);
    if (IsDragging()) NotifyParent();
}

void CSkinSlider::OnLButtonUp(UINT flags, CPoint point) {
    CBitmapSlider::OnLButtonUp(flags, point);
    m_pressed = FALSE;
    NotifyParent();
}

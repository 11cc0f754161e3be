#include "skin/ParentBackground.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

void FillParentBackground(CWnd* control, CDC* dc, const CRect& rect) {
    if (control == nullptr || dc == nullptr) return;
    LRESULT brush = 0;
    if (HWND parent = ::GetParent(control->m_hWnd))
        brush = ::SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->m_hDC),
                              reinterpret_cast<LPARAM>(control->m_hWnd));
    ::FillRect(*dc, &rect, brush != 0 ? reinterpret_cast<HBRUSH>(brush) : GetSysColorBrush(COLOR_BTNFACE));
}

#include "skin/ParentBackground.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "skin/BmpBkDlg.h"

namespace {

CBmpBkDlg* SkinnedParent(CWnd* control) {
    const HWND parent = ::GetParent(control->m_hWnd);
    return parent != nullptr ? dynamic_cast<CBmpBkDlg*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

// The parent's brush for statics; about names the control asked for, or none (no reflection to it).
HBRUSH StaticBrush(CWnd* control, CDC* dc, HWND about) {
    const HWND parent = ::GetParent(control->m_hWnd);
    if (parent == nullptr) return nullptr;
    return reinterpret_cast<HBRUSH>(::SendMessage(
        parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->m_hDC), reinterpret_cast<LPARAM>(about)));
}

// Paints the dialog's ground under rect when brush is the dialog's own surface brush.
bool PaintGroundFor(CWnd* control, CBmpBkDlg* dialog, CDC* dc, const CRect& rect, HBRUSH brush) {
    if (dialog == nullptr || brush == nullptr || brush != dialog->GetSurfaceBrush()) return false;
    CRect area = rect;
    control->ClientToScreen(&area);
    dialog->ScreenToClient(&area);
    return dialog->PaintGround(dc, area, rect.TopLeft()) != FALSE;
}

}  // namespace

void FillParentBackground(CWnd* control, CDC* dc, const CRect& rect) {
    if (control == nullptr || dc == nullptr) return;
    const HBRUSH brush = StaticBrush(control, dc, control->m_hWnd);
    if (PaintGroundFor(control, SkinnedParent(control), dc, rect, brush)) return;
    ::FillRect(*dc, &rect, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

BOOL PaintDialogGround(CWnd* control, CDC* dc, const CRect& rect, BOOL askAboutControl) {
    if (control == nullptr || dc == nullptr) return FALSE;
    CBmpBkDlg* dialog = SkinnedParent(control);
    if (dialog == nullptr) return FALSE;
    const HBRUSH brush = StaticBrush(control, dc, askAboutControl ? control->m_hWnd : nullptr);
    return PaintGroundFor(control, dialog, dc, rect, brush) ? TRUE : FALSE;
}

bool IsDarkGround(COLORREF colour) {
    if (colour == CLR_INVALID) return false;
    // Perceived lightness (ITU-R BT.601 weights) on 0-255.
    const int light = (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
    return light < 110;
}

COLORREF FillLabelGround(CWnd& label, CDC* dc, COLORREF ink, COLORREF lightInk) {
    if (dc == nullptr) return ink;
    CRect client;
    label.GetClientRect(&client);
    // The ground just painted is what the text will stand on; a picture may be darker there than the
    // dialog's surface colour says.
    const COLORREF ground = !client.IsRectEmpty() && PaintDialogGround(&label, dc, client, FALSE)
                                ? dc->GetPixel(client.right - 1, client.bottom - 1)
                                : DialogGroundColour(&label, dc);
    return IsDarkGround(ground) && IsDarkGround(ink) ? lightInk : ink;
}

COLORREF DialogGroundColour(CWnd* control, CDC* dc) {
    if (control == nullptr || dc == nullptr) return CLR_INVALID;
    if (CBmpBkDlg* dialog = SkinnedParent(control); dialog != nullptr && dialog->GetSurfaceBrush() != nullptr)
        return dialog->GetSurfaceColour();
    const HBRUSH brush = StaticBrush(control, dc, nullptr);
    LOGBRUSH description{};
    if (brush == nullptr || ::GetObjectW(brush, sizeof(description), &description) == 0 ||
        description.lbStyle != BS_SOLID)
        return CLR_INVALID;
    return description.lbColor;
}

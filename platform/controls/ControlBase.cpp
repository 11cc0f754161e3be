/*
 * Shared plumbing for control windows: default message answers, notifications to the parent,
 * colours, fonts, scroll arithmetic and small drawing helpers. A control passes messages to
 * Default, where flags in m_common decide which are answered here and which go on to
 * DefWindowProc. Notify, Command and CtlColor all send synchronously to the window that Parent
 * picks, so the parent's handler has finished before they return. The free functions keep no state
 * and work on the DC or scroll metrics they are given.
 */
#include "platform/controls/ControlBase.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {

LRESULT ControlBase::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            if (!(m_common & kKeepsFont)) break;
            // Just the handle is stored. A null wParam makes Font() fall back to the stock GUI
            // font.
            m_font = reinterpret_cast<HFONT>(wParam);
            if (static_cast<BOOL>(lParam)) Redraw();
            return 0;
        case WM_GETFONT:
            if (!(m_common & kReportsFont)) break;
            return reinterpret_cast<LRESULT>(Font());
        case WM_ENABLE:
            if (!(m_common & kRedrawsOnEnable)) break;
            Redraw();
            return 0;
        case WM_ERASEBKGND:
            if (!(m_common & kPaintsOwnBackground)) break;
            // Nonzero reports the background as erased, which keeps DefWindowProc from filling it
            // with the class brush.
            return 1;
        default:
            break;
    }
    return DefWindowProc(m_hwnd, message, wParam, lParam);
}

// An explicit notify target takes precedence over the real parent window.
HWND ControlBase::Parent() const {
    if (m_notifyTarget != nullptr) return m_notifyTarget;
    return GetParent(m_hwnd);
}

int ControlBase::Id() const {
    return GetDlgCtrlID(m_hwnd);
}

DWORD ControlBase::Style() const {
    return static_cast<DWORD>(GetWindowLong(m_hwnd, GWL_STYLE));
}

CRect ControlBase::Client() const {
    CRect rect;
    GetClientRect(m_hwnd, &rect);
    return rect;
}

// Overwrites all three header fields. The header may be the first member of a larger record such
// as NMCUSTOMDRAW, which the parent reaches by casting lParam. With no parent the result is 0, the
// same value as CDRF_DODEFAULT.
LRESULT ControlBase::Notify(UINT code, NMHDR* header) const {
    header->hwndFrom = m_hwnd;
    header->idFrom = static_cast<UINT_PTR>(Id());
    header->code = code;
    HWND parent = Parent();
    if (parent == nullptr) return 0;
    return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT ControlBase::Notify(UINT code) const {
    NMHDR header;
    return Notify(code, &header);
}

void ControlBase::Command(WORD code) const {
    HWND parent = Parent();
    if (parent == nullptr) return;
    // The id goes in the low word and the code in the high word: id 1000 with code 1 gives
    // 0x000103E8. Ids above 16 bits are truncated.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), code),
                reinterpret_cast<LPARAM>(m_hwnd));
}

HBRUSH ControlBase::CtlColor(UINT message, HDC hdc, int fallbackColour) const {
    // Colours are set before the parent is asked, so its handler can replace them on the same DC.
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(m_hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(hdc, GetSysColor(fallbackColour));
    HWND parent = Parent();
    LRESULT brush = 0;
    if (parent != nullptr) {
        brush = SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hwnd));
    }
    if (brush == 0) return GetSysColorBrush(fallbackColour);
    return reinterpret_cast<HBRUSH>(brush);
}

HFONT ControlBase::Font() const {
    return m_font != nullptr ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void ControlBase::Redraw() const {
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

DcTextScope::DcTextScope(HDC hdc, HFONT font) : m_hdc(hdc), m_oldFont(SelectObject(hdc, font)) {}

// The DC must outlive this scope, since the previous font is selected back into it here.
DcTextScope::~DcTextScope() {
    SelectObject(m_hdc, m_oldFont);
}

// Yields no value for codes the caller did not take, which differs from a target equal to the
// current position. With pos 5, page 10 and min 0, SB_PAGEUP computes -5 and returns 0.
std::optional<int> ScrollTarget(int code, int thumbPos, const ScrollMetrics& metrics, ScrollCodes taken) {
    std::optional<int> target;
    switch (code) {
        case SB_LINEUP:
        case SB_LINEDOWN:
            if (taken & kScrollLines)
                target = metrics.pos + (code == SB_LINEUP ? -metrics.line : metrics.line);
            break;
        case SB_PAGEUP:
        case SB_PAGEDOWN:
            if (taken & kScrollPages)
                target = metrics.pos + (code == SB_PAGEUP ? -metrics.page : metrics.page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            if (taken & kScrollThumb) target = thumbPos;
            break;
        case SB_TOP:
        case SB_BOTTOM:
            if (taken & kScrollEnds) target = code == SB_TOP ? metrics.min : metrics.max;
            break;
        default:
            break;
    }
    if (!target) return std::nullopt;
    // std::clamp needs low <= high, so a range with max below min collapses to min.
    return std::clamp(*target, metrics.min, std::max(metrics.min, metrics.max));
}

void DrawEdge3d(HDC hdc, const RECT& rect, bool sunken) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF topLeft = sunken ? dark : light;
    const COLORREF bottomRight = sunken ? light : dark;
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    gdi::FillSolidRect(hdc, {rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    gdi::FillSolidRect(hdc, {rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    // Drawn after the top and left edges, so the top-right and bottom-left corner pixels take this
    // colour.
    gdi::FillSolidRect(hdc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    gdi::FillSolidRect(hdc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

// Measures the font currently selected into the DC, so select the control's font first. If
// measuring leaves the size at zero, 16 is used.
int TextHeight(HDC hdc) {
    SIZE size{};
    GetTextExtentPoint32(hdc, L"Ag", 2, &size);
    return size.cy > 0 ? static_cast<int>(size.cy) : 16;
}

}  // namespace ui::controls

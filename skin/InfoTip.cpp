/*
 * Shows a text in a layered pop-up window cut to the shape of a balloon. Show stores the text and
 * the position, then Layout measures the text, sets the window's region, places the window and
 * starts the hide timer. OnPaint builds the same outline again through MakeBalloonRegion, so the
 * painted frame follows the window's edge. Create has to succeed first: without a window, Show
 * only stores its arguments.
 */
#include "skin/InfoTip.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/AfxWndClass.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowRole.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr COLORREF kUnusedKey = 0x9A9A9A;
constexpr int kPadX = 8;
constexpr int kPadY = 10;
constexpr int kPointerHeight = 5;
constexpr int kExtraHeight = 25;

}  // namespace

CInfoTip::CInfoTip() : m_className(AfxRegisterWndClass(0, nullptr, nullptr, nullptr)) {}

CInfoTip::~CInfoTip() {
    // Destroyed here, while the object is still a CInfoTip, so that its own OnDestroy can stop the
    // timer.
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CInfoTip::Create(CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr || m_className == nullptr) return FALSE;
    const BOOL created = CreateEx(0, m_className, L"", WS_POPUP, 0, 0, 0, 0, parent->m_hWnd, nullptr);
    if (!created) return FALSE;
    ui::SetPopupRole(m_hWnd, ui::PopupRole::ToolTip);
    // The layered style has to be set first, since SetLayeredWindowAttributes fails on a window
    // without it. With LWA_ALPHA alone the colour key is ignored.
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, kUnusedKey, kAlpha, LWA_ALPHA);
    m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return created;
}

CInfoTip& CInfoTip::SetTextColor(COLORREF colour) {
    m_textColor = colour;
    return *this;
}

void CInfoTip::Show(const CString& text, const CPoint* at) {
    if (at != nullptr) {
        m_position = *at;
    } else {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        m_position = CPoint(cursor.x, cursor.y);
    }
    m_text = text;
    if (m_hWnd != nullptr) Layout();
}

void CInfoTip::RelayEvent(const MSG* msg) {
    if (msg == nullptr || m_hWnd == nullptr) return;
    switch (msg->message) {
        case WM_NCLBUTTONDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            ShowWindow(SW_HIDE);
            break;
        default:
            break;
    }
}

// A text measuring 100 by 16 gives w = 116 and h = 36: the body spans y 5 to 36, and the pointer
// rises from x 36 to 48 at y 5 to its tip at (42, 0). The caller owns the returned region.
HRGN CInfoTip::MakeBalloonRegion(CDC* dc, CSize* size) const {
    HGDIOBJ oldFont = dc->SelectObject(m_font);
    CRect text(0, 0, 0, 0);
    dc->DrawText(m_text, &text, DT_CALCRECT);
    dc->SelectObject(oldFont);
    text.InflateRect(kPadX, kPadY);
    const int w = text.Width(), h = text.Height();
    HRGN region = ::CreateRoundRectRgn(0, kPointerHeight, w, h, 3, 3);
    const POINT pointer[] = {{w / 2 - 10, kPointerHeight}, {w / 2 - 16, 0}, {w / 2 - 22, kPointerHeight}};
    HRGN tip = ::CreatePolygonRgn(pointer, 3, ALTERNATE);
    ::CombineRgn(region, region, tip, RGN_OR);
    ::DeleteObject(tip);
    *size = CSize(w, h);
    return region;
}

void CInfoTip::Layout() {
    CSize size;
    CDC* dc = GetWindowDC();
    HRGN region = MakeBalloonRegion(dc, &size);
    ReleaseDC(dc);
    // The window owns the region from here on.
    ::SetWindowRgn(m_hWnd, region, TRUE);
    // The extra height lies below the region, so it stays invisible; SWP_NOACTIVATE leaves the
    // focus in the dialog.
    SetWindowPos(&CWnd::wndTop, m_position.x + 5, m_position.y + 2, size.cx, size.cy + kExtraHeight,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // A burst of Show calls hides 1.5 s after its first.
    if (m_hideTimer == 0) m_hideTimer = SetTimer(kHideTimer, kHideMs);
}

void CInfoTip::OnPaint() {
    CPaintDC dc(this);
    CSize size;
    // This region stays ours to delete, unlike the one SetWindowRgn takes over.
    HRGN region = MakeBalloonRegion(&dc, &size);
    HBRUSH body = ::CreateSolidBrush(kBodyColor);
    HBRUSH frame = ::CreateSolidBrush(kFrameColor);
    ::FillRgn(dc.m_hDC, region, body);
    ::FrameRgn(dc.m_hDC, region, frame, 1, 1);
    ::DeleteObject(body);
    ::DeleteObject(frame);
    ::DeleteObject(region);
    CRect text;
    GetClientRect(&text);
    text.left = kPadX;
    text.top = 13;
    HGDIOBJ oldFont = dc.SelectObject(m_font);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_text, &text, 0);
    dc.SelectObject(oldFont);
}

void CInfoTip::OnTimer(UINT_PTR id) {
    if (id == kHideTimer && m_hideTimer != 0) {
        KillTimer(kHideTimer);
        ShowWindow(SW_HIDE);
        // Back to zero, so that the next Show starts a new timer.
        m_hideTimer = 0;
    }
    CWnd::OnTimer(id);
}

void CInfoTip::OnDestroy() {
    if (m_hideTimer != 0) {
        KillTimer(kHideTimer);
        m_hideTimer = 0;
    }
    CWnd::OnDestroy();
}

#include "skin/ColorStatic.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "skin/ParentBackground.h"

CColorStatic::CColorStatic() : m_disabledColor(GetSysColor(COLOR_GRAYTEXT)) {}

CColorStatic::~CColorStatic() = default;

CColorStatic& CColorStatic::SetTextColor(COLORREF colour) {
    m_textColor = colour;
    return *this;
}

void CColorStatic::SetTextFont(const LOGFONTW* font) {
    if (m_ownFont != nullptr || font == nullptr) return;
    auto created = std::make_unique<CFont>();
    if (!created->CreateFontIndirect(font)) return;
    m_ownFont = std::move(created);
    m_font = static_cast<HFONT>(m_ownFont->GetSafeHandle());
}

CColorStatic& CColorStatic::SetBkColor(COLORREF colour) {
    m_background = colour;
    m_customBackground = TRUE;
    return *this;
}

HFONT CColorStatic::BorrowFont() const {
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

void CColorStatic::OnPaint() {
    CPaintDC dc(this);
    if (m_text.IsEmpty()) GetWindowText(m_text);
    CRect client;
    GetClientRect(&client);
    // Without a colour of its own the label stands on its dialog's ground, picture and all.
    if (FillsBackground() && (m_customBackground || !PaintDialogGround(this, &dc, client)))
        dc.FillSolidRect(&client, SurfaceColour(dc));
    dc.SetBkMode(TRANSPARENT);
    if (m_font == nullptr) m_font = BorrowFont();
    HGDIOBJ oldFont = m_font != nullptr ? dc.SelectObject(static_cast<HGDIOBJ>(m_font)) : nullptr;
    dc.SetTextColor((GetStyle() & WS_DISABLED) == 0 ? m_textColor : m_disabledColor);
    const DWORD style = GetStyle();
    UINT format = (style & 0xC) != 0 ? 0 : DT_WORDBREAK;
    if (style & 0x2)
        format |= DT_RIGHT;
    else if (style & 0x1)
        format |= DT_CENTER;
    dc.DrawText(m_text, &client, format);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
}

COLORREF CColorStatic::SurfaceColour(CDC& dc) const {
    if (m_customBackground) return m_background;
    // Without a colour of its own the label takes the one its dialog gives its statics, so that it sits on
    // the dialog's surface without a band of another shade. A dialog that states none (the system face) or
    // a brush that is no single colour leaves the label's default.
    const HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return m_background;
    const auto brush = reinterpret_cast<HBRUSH>(::SendMessage(
        parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush == nullptr || brush == GetSysColorBrush(COLOR_BTNFACE)) return m_background;
    LOGBRUSH description{};
    if (::GetObjectW(brush, sizeof(description), &description) == 0 || description.lbStyle != BS_SOLID)
        return m_background;
    return description.lbColor;
}

void CColorStatic::OnEnable(BOOL enable) {
    if (enable)
        ModifyStyle(WS_DISABLED, 0);
    else
        ModifyStyle(0, WS_DISABLED);
    Invalidate(TRUE);
    UpdateWindow();
}

LRESULT CColorStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SETTEXT) return CStatic::DefWindowProc(message, wParam, lParam);
    const CString text = lParam != 0 ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
    if (text == m_text) return 0;
    m_text = text;
    Invalidate(TRUE);
    UpdateWindow();
    if (CWnd* parent = GetParent()) {
        CRect area;
        GetWindowRect(&area);
        parent->ScreenToClient(&area);
        parent->InvalidateRect(&area, TRUE);
        parent->UpdateWindow();
    }
    // Only the text drawn changes: the window text keeps its creation value.
    return 0;
}

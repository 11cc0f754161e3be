#include "skin/SkinEdit.h"

#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

CSkinEdit::CSkinEdit() {
    // The frame stays unpainted black until a skin names its colour.
    m_colors.frame = 0;
    RecreateBrush();
    m_framePen.CreatePen(PS_SOLID, 1, m_colors.frame);
}

BOOL CSkinEdit::LoadSkin(const wchar_t* iniFile) {
    m_colors.Read(iniFile, L"Edit");
    RecreateBrush();
    m_framePen.DeleteObject();
    m_framePen.CreatePen(PS_SOLID, 1, m_colors.frame);
    return TRUE;
}

COLORREF CSkinEdit::GetBackgroundColor() const {
    return m_colors.Background(m_hWnd != nullptr ? GetStyle() : 0);
}

void CSkinEdit::RecreateBrush() {
    m_background.DeleteObject();
    m_background.CreateSolidBrush(GetBackgroundColor());
}

const CMessageTable& CSkinEdit::MessageTable() {
    // A disabled or read-only edit asks its parent with WM_CTLCOLORSTATIC, an editable one with
    // WM_CTLCOLOREDIT; both come back here.
    static const CMessageTable table =
        CMessageTable::Builder<CSkinEdit>(&CEdit::MessageTable())
            .Message(kReflectedMessageBase + WM_CTLCOLOREDIT, &CSkinEdit::OnReflectedCtlColor)
            .Message(kReflectedMessageBase + WM_CTLCOLORSTATIC, &CSkinEdit::OnReflectedCtlColor)
            .Build();
    return table;
}

LRESULT CSkinEdit::OnReflectedCtlColor(WPARAM wParam, LPARAM) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), GetBackgroundColor());
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background.GetSafeHandle()));
}

void CSkinEdit::OnPaint() {
    Default();
    // The platform's edit draws its border's sunken line inside the client area; the skin's flat look has
    // the background there. The frame is painted again too, since a parent that repaints over its children
    // does not ask them for their non-client area.
    if ((GetStyle() & WS_BORDER) != 0 || (GetExStyle() & WS_EX_CLIENTEDGE) != 0) {
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        const COLORREF back = GetBackgroundColor();
        dc.FillSolidRect(client.left, client.top, client.Width(), 1, back);
        dc.FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, back);
        dc.FillSolidRect(client.left, client.top, 1, client.Height(), back);
        dc.FillSolidRect(client.right - 1, client.top, 1, client.Height(), back);
    }
    OnNcPaint();
}

void CSkinEdit::OnNcPaint() {
    CWindowDC dc(this);
    CRect window, client;
    GetSkinEditRects(this, &window, &client);
    DrawSkinEditFrame(&dc, window, client, &m_framePen, &m_background);
}

void CSkinEdit::OnEnable(BOOL enable) {
    CEdit::OnEnable(enable);
    RecreateBrush();
    OnNcPaint();
    Invalidate();
}

BOOL CSkinEdit::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
}

#include "skin/SkinEdit.h"

#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowMessages.h"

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

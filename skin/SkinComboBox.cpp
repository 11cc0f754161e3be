#include "skin/SkinComboBox.h"

#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowMessages.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kPathLimit = 1000;
constexpr DWORD kHoverTimeMs = 10;

}  // namespace

CSkinComboBox::CSkinComboBox() {
    RecreateBrush();
    m_framePen.CreatePen(PS_SOLID, 1, m_colors.frame);
}

BOOL CSkinComboBox::LoadSkin(const wchar_t* iniFile) {
    m_colors.Read(iniFile, L"ComboBox");
    CString value = SkinReadString(iniFile, L"ComboBox", L"Button");
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    m_button.DeleteObject();
    // Only the file name counts: the picture sits beside the ini whatever folder the value names.
    if (!m_button.LoadImage(GetFileFolder(iniFile) + L"/" + GetFileTitlePart(value, TRUE), 0)) return FALSE;
    m_buttonWidth = m_button.Width() / 3;
    RecreateBrush();
    m_framePen.DeleteObject();
    m_framePen.CreatePen(PS_SOLID, 1, m_colors.frame);
    return TRUE;
}

COLORREF CSkinComboBox::GetBackgroundColor() const {
    return m_colors.Background(m_hWnd != nullptr ? GetStyle() : 0);
}

void CSkinComboBox::RecreateBrush() {
    m_background.DeleteObject();
    m_background.CreateSolidBrush(GetBackgroundColor());
}

CRect CSkinComboBox::GetButtonRect() const {
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    rect.DeflateRect(2, 2);
    rect.left = rect.right - m_buttonWidth;
    return rect;
}

int CSkinComboBox::GetButtonSourceX() const {
    if (m_dropped) return 2 * m_buttonWidth;
    if (m_hot) return m_buttonWidth;
    return 0;
}

const CMessageTable& CSkinComboBox::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSkinComboBox>(&CComboBox::MessageTable())
            .Message(kReflectedMessageBase + WM_CTLCOLOREDIT, &CSkinComboBox::OnReflectedCtlColor)
            .Message(kReflectedMessageBase + WM_CTLCOLORLISTBOX, &CSkinComboBox::OnReflectedCtlColor)
            .ReflectCommand(CBN_DROPDOWN, &CSkinComboBox::OnDropDown)
            .ReflectCommand(CBN_CLOSEUP, &CSkinComboBox::OnCloseUp)
            .Build();
    return table;
}

LRESULT CSkinComboBox::OnReflectedCtlColor(WPARAM wParam, LPARAM) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), GetBackgroundColor());
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background.GetSafeHandle()));
}

HBRUSH CSkinComboBox::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    const HBRUSH brush = CComboBox::OnCtlColor(dc, wnd, ctlColor);
    if (ctlColor == CTLCOLOR_EDIT && dc != nullptr) dc->SetTextColor(m_editTextColor);
    return brush;
}

void CSkinComboBox::PaintFrame(CDC* dc) {
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    CRect inside = window;
    inside.DeflateRect(3, 2);
    DrawSkinEditFrame(dc, window, inside, &m_framePen, &m_background);
}

void CSkinComboBox::OnPaint() {
    CPaintDC dc(this);
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const CRect button = GetButtonRect();
    const int sourceX = GetButtonSourceX();
    const CRect source(sourceX, 0, sourceX + m_buttonWidth, m_button.Height());
    m_button.Draw(&dc, button.left, button.top, &source);
    PaintFrame(&dc);
}

void CSkinComboBox::OnNcPaint() {
    CWindowDC dc(this);
    CRect window, client;
    GetSkinEditRects(this, &window, &client);
    DrawSkinEditFrame(&dc, window, client, &m_framePen, &m_background);
}

void CSkinComboBox::OnEnable(BOOL enable) {
    CComboBox::OnEnable(enable);
    RecreateBrush();
    OnNcPaint();
    Invalidate(FALSE);
}

void CSkinComboBox::OnMouseMove(UINT, CPoint point) {
    if (m_trackPending) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = kHoverTimeMs;
        ::TrackMouseEvent(&track);
        m_trackPending = FALSE;
    }
    const CRect button = GetButtonRect();
    if (button.PtInRect(point)) {
        if (!m_hot) {
            m_hot = TRUE;
            InvalidateRect(&button, FALSE);
        }
    } else if (m_hot) {
        // Repainted too, so that the hot look does not linger after the pointer left the button.
        m_hot = FALSE;
        InvalidateRect(&button, FALSE);
    }
}

void CSkinComboBox::OnMouseLeave() {
    m_trackPending = TRUE;
    if (m_hot) {
        m_hot = FALSE;
        const CRect button = GetButtonRect();
        InvalidateRect(&button, FALSE);
    }
}

void CSkinComboBox::OnMouseHover(UINT, CPoint) {}

void CSkinComboBox::OnLButtonDown(UINT flags, CPoint point) {
    ReleaseCapture();
    CComboBox::OnLButtonDown(flags, point);
}

void CSkinComboBox::OnDropDown() {
    m_dropped = TRUE;
    const CRect button = GetButtonRect();
    InvalidateRect(&button, TRUE);
}

void CSkinComboBox::OnCloseUp() {
    m_dropped = FALSE;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(cursor)) {
        m_hot = TRUE;
        SetCapture();
    } else {
        m_hot = FALSE;
    }
    CRect button = GetButtonRect();
    button.InflateRect(1, 1);
    InvalidateRect(&button, TRUE);
}

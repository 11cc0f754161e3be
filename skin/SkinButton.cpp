/*
 * Runs a push button drawn from a borrowed picture strip, which must stay valid while the button
 * holds it. Input handlers only change the hover, press and state values and then call Redraw,
 * which rereads focus and enabling from the window, picks the strip column and draws picture and
 * caption through a CMemDC. A press advances the strip's state; the release sends the click to the
 * parent, and the space bar takes the same two steps. Until a loaded strip is set, painting is
 * left to the default processing.
 */
#include "skin/SkinButton.h"

#include <optional>

#include "core/BitmapFunctions.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MemDC.h"

CSkinButton::CSkinButton() : m_cursor(GetHandCursor()) {}

// OnLButtonUp holds its own reference to this flag, so it can still read false there once the
// object is gone.
CSkinButton::~CSkinButton() {
    *m_alive = false;
}

const CMessageTable& CSkinButton::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CSkinButton>(&CButton::MessageTable())
                                           .Message(WM_SETTEXT, &CSkinButton::OnSetText)
                                           .Build();
    return table;
}

BOOL CSkinButton::SetStateBitmap(CStateBitmap* strip) {
    m_strip = strip;
    return strip != nullptr;
}

void CSkinButton::SetTexts(const CStringArray& texts) {
    m_texts.Copy(texts);
}

void CSkinButton::SetToolTips(const CStringArray& tips, BOOL activate) {
    if (tips.GetSize() == 0) return;
    m_tips.Copy(tips);
    // Starts with the first tip whatever the strip's state; UpdateStateTip then picks the one for
    // the current state.
    m_toolText = m_tips[0];
    m_toolTipActive = activate;
}

int CSkinButton::UpdateStateTip() {
    const int count = static_cast<int>(m_tips.GetSize());
    if (m_strip != nullptr && count == m_strip->GetStateCount()) m_toolText = m_tips[m_strip->GetState()];
    return count;
}

void CSkinButton::SetState(int state) {
    if (m_strip != nullptr) m_strip->SetState(state);
    Redraw(nullptr);
}

int CSkinButton::GetState() const {
    return m_strip != nullptr ? m_strip->GetState() : -1;
}

int CSkinButton::GetStateCount() const {
    return m_strip != nullptr ? m_strip->GetStateCount() : -1;
}

void CSkinButton::SetActive(BOOL active) {
    m_active = active;
    if (m_hWnd != nullptr) Invalidate(TRUE);
}

BOOL CSkinButton::EnableButton(BOOL enable) {
    EnableWindow(enable);
    Redraw(nullptr);
    return TRUE;
}

// The order of the tests decides: disabled wins over everything, and the pressed look needs the
// pointer over the button. A held button with the focus whose pointer has moved off (m_pressed
// set, m_hover clear) therefore shows STATE_LOOK_NORMAL.
int CSkinButton::GetLookColumn() const {
    if (!m_enabled) return STATE_LOOK_DISABLED;
    if (m_hover && m_pressed) return STATE_LOOK_PRESSED;
    if (m_hover) return STATE_LOOK_HOVER;
    if (m_focus || m_active) return STATE_LOOK_NORMAL;
    return STATE_LOOK_INACTIVE;
}

void CSkinButton::Redraw(CDC* pDC) {
    if (m_hWnd == nullptr || !CanDraw()) return;
    // GetLookColumn works from these two stored values, so they are refreshed before each drawing;
    // the focus handlers below do nothing themselves.
    m_focus = ::GetFocus() == m_hWnd;
    m_enabled = (GetStyle() & WS_DISABLED) == 0;

    CRect client;
    GetClientRect(&client);
    CRect cell;
    m_strip->GetCellSize(&cell);
    // The window takes the height of a strip cell and keeps its width. A button 30 pixels high
    // with a 24-pixel cell shrinks to 24, and the parent repaints the 6 rows set free at the
    // bottom.
    if (client.Height() != cell.Height() && cell.Height() > 0) {
        CRect old;
        GetWindowRect(&old);
        const int oldHeight = client.Height();
        SetWindowPos(nullptr, 0, 0, client.Width(), cell.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The parent repaints the strip the button no longer covers.
        if (CWnd* parent = GetParent(); parent != nullptr && oldHeight > cell.Height()) {
            old.top += cell.Height();
            parent->ScreenToClient(&old);
            parent->InvalidateRect(&old, TRUE);
        }
        GetClientRect(&client);
    }

    // Declared before memory, so that memory is destroyed first, while the window DC it was built
    // on is still open.
    std::optional<CClientDC> windowDc;
    if (pDC == nullptr) windowDc.emplace(this);
    CDC* target = pDC != nullptr ? pDC : &*windowDc;
    if (target->m_hDC == nullptr) return;
    CMemDC memory(target, &client);
    m_strip->DrawState(&memory, client, GetLookColumn());
    DrawButtonText(&memory, client);
}

void CSkinButton::DrawButtonText(CDC* dc, const CRect& client) {
    CString text;
    GetWindowText(text);
    const int count = m_strip->GetStateCount();
    // State captions count only when there is exactly one per state: a three-state strip with two
    // texts shows the window text instead.
    if (count > 1 && m_texts.GetSize() == count) text = m_texts[m_strip->GetState()];
    if (text.IsEmpty()) return;
    CRect rect = client;
    rect.top += 1;
    rect.left += 1;
    if (m_hover && m_pressed) rect.OffsetRect(0, 1);
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ oldFont = font != nullptr ? dc->SelectObject(static_cast<HGDIOBJ>(font)) : nullptr;
    dc->SetTextColor(m_enabled ? m_strip->GetNormalTextColor() : m_strip->GetDisableTextColor());
    dc->SetBkMode(TRANSPARENT);
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask for both; with neither
    // bit or both set the caption is centred.
    const DWORD align = GetStyle() & BS_CENTER;
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (align == BS_RIGHT) format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    if (align == BS_LEFT) format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    dc->DrawText(text, &rect, format);
    if (oldFont != nullptr) dc->SelectObject(oldFont);
}

void CSkinButton::SendClick() {
    // Sent, not posted: the parent's handler has run to its end when this returns, and the button
    // may no longer exist.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinButton::OnPaint() {
    if (!CanDraw()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    Redraw(&dc);
}

BOOL CSkinButton::OnEraseBkgnd(CDC* dc) {
    if (!CanDraw()) return static_cast<BOOL>(Default());
    // Erasing draws the complete button instead of clearing it, so no bare background shows before
    // OnPaint.
    Redraw(dc);
    return FALSE;
}

void CSkinButton::OnMouseMove(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        if (!m_hover) {
            m_hover = TRUE;
            Redraw(nullptr);
            // The capture keeps mouse moves coming after the pointer has left the button; without
            // it the branch below would not see a point outside.
            SetCapture();
        }
    } else if (m_hover) {
        m_hover = FALSE;
        Redraw(nullptr);
        // While the button is held the capture stays, so that a release outside still reaches
        // OnLButtonUp, which gives it up.
        if (!m_pressed) ReleaseCapture();
    }
}

void CSkinButton::OnLButtonDown(UINT, CPoint) {
    m_pressed = TRUE;
    m_hover = TRUE;
    // The state moves on before the click is sent, so a parent handling BN_CLICKED already reads
    // the new one from GetState.
    if (m_strip != nullptr) m_strip->SetState(m_strip->GetState() + 1);
    Redraw(nullptr);
    SetFocus();
}

void CSkinButton::OnLButtonUp(UINT, CPoint) {
    // A release whose press began elsewhere is ignored.
    if (!m_pressed) return;
    // Capture and hover are given up before the command goes out, so a parent that opens a dialog
    // in its handler does not do so with the mouse still captured here.
    ReleaseCapture();
    m_pressed = FALSE;
    if (m_hover) {
        m_hover = FALSE;
        Redraw(nullptr);
        // This copy keeps the flag itself alive past the object. It must be tested before m_hWnd,
        // which cannot be read once the object is deleted.
        const std::shared_ptr<bool> alive = m_alive;
        SendClick();
        // The parent may have destroyed the button, and its object, while handling the command.
        if (!*alive || m_hWnd == nullptr) return;
    } else {
        Redraw(nullptr);
    }
    UpdateStateTip();
}

void CSkinButton::OnLButtonDblClk(UINT, CPoint) {
    // The second press of a double click arrives here instead of at OnLButtonDown, so its click is
    // sent at once. m_pressed stays clear, the release that follows is ignored, and the state does
    // not advance.
    SendClick();
}

void CSkinButton::OnSetFocus(CWnd*) {}

void CSkinButton::OnKillFocus(CWnd*) {}

void CSkinButton::OnKeyDown(UINT key, UINT, UINT) {
    // The point is unused by the press and release handlers, and the press sets m_hover itself, so
    // the key clicks wherever the pointer is.
    if (key == VK_SPACE) OnLButtonDown(0, CPoint(0, 0));
}

void CSkinButton::OnKeyUp(UINT key, UINT, UINT) {
    if (key == VK_SPACE) OnLButtonUp(0, CPoint(0, 0));
}

void CSkinButton::OnEnable(BOOL enable) {
    // The style has to change before Redraw, which reads WS_DISABLED from it.
    if (enable)
        ModifyStyle(WS_DISABLED, 0);
    else
        ModifyStyle(0, WS_DISABLED);
    Redraw(nullptr);
}

void CSkinButton::OnCaptureChanged(CWnd*) {}

BOOL CSkinButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_cursor == nullptr) return CButton::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(m_cursor);
    return TRUE;
}

LRESULT CSkinButton::OnSetText(WPARAM wParam, LPARAM lParam) {
    CWnd::DefWindowProc(WM_SETTEXT, wParam, lParam);
    Redraw(nullptr);
    return 0;
}

LRESULT CSkinButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Focus cues are never drawn by the system on a skinned button.
    if (message == WM_UPDATEUISTATE) return 0;
    return CButton::DefWindowProc(message, wParam, lParam);
}

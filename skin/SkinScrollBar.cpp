/*
 * Paints a horizontal scroll bar from pictures and turns mouse input into scroll positions and
 * WM_HSCROLL messages for the parent. Range, page and position stay in the underlying scroll-bar
 * control; this code adds the place of the drawn thumb, where a negative coordinate tells the next
 * paint to work it out from the control. A press on the thumb starts a drag that lasts until the
 * button is released, while a press beside it pages once. Nothing is painted until LoadSkin has
 * succeeded.
 */
#include "skin/SkinScrollBar.h"

#include <algorithm>

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kPathLimit = 999;

// An empty value fails before the old picture is freed, so that picture stays in its object.
// Longer values are cut to kPathLimit characters before the file name is taken from them.
BOOL LoadPart(CMyBitmap& picture, const wchar_t* iniFile, const wchar_t* key) {
    CString value = SkinReadString(iniFile, L"HScrollBar", key);
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    picture.DeleteObject();
    // Only the file name counts: the picture sits beside the ini whatever folder the value names.
    return picture.LoadImage(GetFileFolder(iniFile) + L"/" + GetFileTitlePart(value, TRUE), 0);
}

}  // namespace

BOOL CSkinScrollBar::LoadSkin(const wchar_t* iniFile) {
    // Cleared first, so that each early return leaves the bar unskinned and OnPaint draws nothing.
    m_loaded = FALSE;
    m_vertical = (GetStyle() & SBS_VERT) != 0;
    if (m_vertical) return FALSE;
    if (!LoadPart(m_leftArrow, iniFile, L"LeftArrow") || !LoadPart(m_rightArrow, iniFile, L"RightArrow") ||
        !LoadPart(m_thumb, iniFile, L"Thumb") || !LoadPart(m_back, iniFile, L"Back"))
        return FALSE;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), m_back.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    m_loaded = TRUE;
    return TRUE;
}

void CSkinScrollBar::GetThumbRect(CRect* out) {
    if (out == nullptr) return;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info{};
    GetScrollInfo(&info, SIF_ALL);
    // The position runs from nMin to nMax - nPage + 1, and span is the length of that run. With a
    // range of 0 to 99 and a page of 20, span is 80. A 212-pixel bar with 16-pixel arrows and a
    // 20-pixel thumb has 160 pixels of room, so position 40 puts the thumb at 16 + 40 * 160 / 80 =
    // 96.
    const int span = info.nMax - info.nMin - static_cast<int>(info.nPage) + 1;
    const int room = client.Width() - m_leftArrow.Width() - m_rightArrow.Width() - m_thumb.Width();
    // A range no larger than its page leaves nothing to travel: the thumb stays at the left end.
    const int x = m_leftArrow.Width() + client.left + (span > 0 ? (info.nPos - info.nMin) * room / span : 0);
    out->SetRect(x, 0, x + m_thumb.Width(), m_thumb.Height());
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The control handles the message first, so the repaint requested below reads the new range
    // and position.
    const LRESULT result = CScrollBar::WindowProc(message, wParam, lParam);
    // A position the owner sets moves the drawn thumb, except under the user's hand.
    if ((message == SBM_SETPOS || message == SBM_SETSCROLLINFO || message == SBM_SETRANGE ||
         message == SBM_SETRANGEREDRAW) &&
        !m_dragging && m_loaded) {
        m_thumbPosition = CPoint(-1, -1);
        Invalidate(FALSE);
    }
    return result;
}

void CSkinScrollBar::OnPaint() {
    CPaintDC dc(this);
    if (!m_loaded) return;
    CRect rect;
    GetClientRect(&rect);
    rect.bottom = rect.top + m_back.Height();
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap canvas;
    if (!canvas.CreateCompatibleBitmap(&dc, rect.Width(), rect.Height())) return;
    CBitmap* old = mem.SelectObject(&canvas);
    CBrush back;
    if (back.CreatePatternBrush(&m_back)) {
        const CRect area(0, 0, rect.Width(), rect.Height());
        mem.FillRect(&area, &back);
    }
    m_leftArrow.Draw(&mem, 0, 0);
    m_rightArrow.Draw(&mem, rect.Width() - m_rightArrow.Width(), 0);
    // Coordinates that are already set are used as they are. This lets a dragged thumb follow the
    // pointer by pixels instead of jumping between scroll positions.
    if (m_thumbPosition.x < 0 || m_thumbPosition.y < 0) {
        CRect thumb;
        GetThumbRect(&thumb);
        m_thumbPosition = thumb.TopLeft();
    }
    m_thumb.Draw(&mem, m_thumbPosition.x, m_thumbPosition.y);
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, SRCCOPY);
    // The canvas has to leave the memory DC before it is destroyed, because a bitmap cannot be
    // deleted while it is selected.
    mem.SelectObject(old);
}

// A sent message returns after the parent has handled it, a posted one is queued. Paging sends;
// dragging posts, so mouse moves do not wait for the parent to scroll.
void CSkinScrollBar::Notify(UINT code, int position, BOOL post) {
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    const WPARAM wParam = MAKEWPARAM(code, position);
    const LPARAM lParam = reinterpret_cast<LPARAM>(m_hWnd);
    if (post) {
        ::PostMessage(parent, WM_HSCROLL, wParam, lParam);
    } else {
        ::SendMessage(parent, WM_HSCROLL, wParam, lParam);
    }
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
    SCROLLINFO info{};
    GetScrollInfo(&info, SIF_ALL);
    CRect thumb;
    GetThumbRect(&thumb);
    if (thumb.PtInRect(point)) {
        m_dragging = TRUE;
        // Remembers which pixel of the thumb was grabbed, so the thumb does not jump to the
        // pointer on the first move.
        m_dragOffset = CPoint(point.x - thumb.left, point.y - thumb.top);
        SetCapture();
        return;
    }
    UINT code = SB_LEFT;
    if (point.x < thumb.left) {
        info.nPos = std::max(info.nMin, info.nPos - static_cast<int>(info.nPage));
    } else if (point.x >= thumb.right) {
        info.nPos += static_cast<int>(info.nPage);
        code = SB_RIGHT;
    }
    info.fMask = SIF_ALL;
    SetScrollInfo(&info, FALSE);
    // Setting the position limits it to the range, so it is read back before the parent hears of
    // it. With 0 to 99, a page of 20 and position 70, paging right asks for 90 and gets 80.
    GetScrollInfo(&info, SIF_ALL);
    Notify(code, info.nPos, FALSE);
    // Measured after the parent has handled the message, so a position it set in response is the
    // one drawn.
    GetThumbRect(&thumb);
    m_thumbPosition = thumb.TopLeft();
    Invalidate(FALSE);
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) return;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info{};
    GetScrollInfo(&info, SIF_ALL);
    const int left = m_leftArrow.Width() + client.left;
    const int room = client.Width() - m_leftArrow.Width() - m_rightArrow.Width() - m_thumb.Width();
    // Without room to travel the position stays where it is.
    if (room > 0) info.nPos = (point.x - m_dragOffset.x - left) * (info.nMax - info.nMin) / room + info.nMin;
    const int right = client.Width() + client.left - m_rightArrow.Width() - m_thumb.Width();
    // The drawn thumb is held between the arrows. In a 212-pixel bar with 16-pixel arrows and a
    // 20-pixel thumb, x stays within 16 and 176 wherever the pointer goes.
    m_thumbPosition.x = std::max(left, std::min(point.x - m_dragOffset.x, right));
    // y is still -1 when a drag begins before a paint has placed the thumb; 0 is the top that
    // GetThumbRect uses.
    if (m_thumbPosition.y < 0) m_thumbPosition.y = 0;
    info.fMask = SIF_ALL;
    SetScrollInfo(&info, FALSE);
    GetScrollInfo(&info, SIF_ALL);
    Notify(SB_THUMBTRACK, info.nPos, TRUE);
    Invalidate(FALSE);
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint) {
    m_dragging = FALSE;
    ReleaseCapture();
}

// Empty on purpose of effect: the second press of a double click neither pages nor starts a drag,
// and the plain control's own handling does not run.
void CSkinScrollBar::OnLButtonDblClk(UINT, CPoint) {}

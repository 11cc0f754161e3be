/*
 * Keeps a position inside a range, draws it as a thumb on a channel and moves it by mouse, keys or
 * TBM_ messages. Handle turns mouse messages into a coordinate along the channel; PosOf and
 * PixelOf convert between that and a position, and Oriented swaps the axes so that one set of sums
 * serves both directions. A press starts either a drag or a timed page repeat, and EndMouse closes
 * both. User moves call SetPos first and Scroll second, so a parent that reads TBM_GETPOS in its
 * scroll handler gets the new position.
 */
#include "platform/controls/Trackbar.h"

#include <algorithm>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"

namespace ui::controls {
namespace {

constexpr int kThumbBreadth = 11;  // along the channel
constexpr int kChannelInset = 8;   // from each end of the window to the channel's first and last position
// One ID serves the first delay and the repeats: setting it again replaces the running interval
// instead of adding a second timer.
constexpr UINT_PTR kRepeatTimer = kControlTimerBase + 1;
constexpr UINT kRepeatFirstMs = 300;
constexpr UINT kRepeatMs = 100;

class Trackbar final : public ControlBase {
public:
    explicit Trackbar(HWND hwnd) : ControlBase(hwnd, kKeepsFont | kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE:
                // Without this a dialog would take the arrow keys to move between its controls.
                return DLGC_WANTARROWS;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_LBUTTONDOWN:
                OnPress(Along(lParam));
                return 0;
            case WM_MOUSEMOVE:
                if (m_dragging) DragTo(Along(lParam));
                // Kept up to date outside a drag too, because the page repeat aims at the latest
                // pointer place, not at the place of the press.
                m_pointer = Along(lParam);
                return 0;
            case WM_LBUTTONUP:
                OnRelease();
                return 0;
            case WM_CAPTURECHANGED:
                // lParam is the window that gains the capture. When another window takes it in
                // mid-drag or mid-page, the mouse state ends here, as no button-up will arrive.
                if ((m_dragging || m_paging) && reinterpret_cast<HWND>(lParam) != Hwnd()) EndMouse(false);
                return 0;
            case WM_TIMER:
                if (wParam == kRepeatTimer) OnRepeat();
                return 0;
            case WM_KEYDOWN:
                OnKey(static_cast<int>(wParam));
                return 0;
            case WM_KEYUP:
                // Ends a keyboard move the way a mouse release ends a drag; other keys send
                // nothing.
                if (IsMoveKey(static_cast<int>(wParam))) Scroll(TB_ENDTRACK, 0);
                return 0;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                Redraw();
                return 0;
            case TBM_GETPOS:
                return m_pos;
            case TBM_GETRANGEMIN:
                return m_min;
            case TBM_GETRANGEMAX:
                return m_max;
            case TBM_SETPOS:
                SetPos(static_cast<int>(lParam), wParam != 0);
                return 0;
            case TBM_SETRANGE:
                // The words are sign-extended, so -100..100 fits in one message. Ends beyond 16
                // bits need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
                SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), wParam != 0);
                return 0;
            case TBM_SETRANGEMIN:
                // The position is clamped after each single end. Going from 0..100 to 200..300 by
                // the minimum first passes through 200..100, which pins the position at 200.
                SetRange(static_cast<int>(lParam), m_max, wParam != 0);
                return 0;
            case TBM_SETRANGEMAX:
                SetRange(m_min, static_cast<int>(lParam), wParam != 0);
                return 0;
            case TBM_SETPAGESIZE: {
                const int old = m_page;
                m_page = static_cast<int>(lParam);
                return old;
            }
            case TBM_GETPAGESIZE:
                return m_page;
            case TBM_SETLINESIZE: {
                const int old = m_line;
                m_line = static_cast<int>(lParam);
                return old;
            }
            case TBM_GETLINESIZE:
                return m_line;
            case TBM_SETTICFREQ:
                // At least 1, because TBM_GETNUMTICS divides by it and the tic loop in Paint steps
                // by it.
                m_ticFrequency = std::max(1, static_cast<int>(wParam));
                Redraw();
                return 0;
            case TBM_CLEARTICS:
                return 0;
            case TBM_GETNUMTICS:
                // Counts the tic at the minimum as well: 0..100 at a frequency of 10 gives 11, and
                // 0..10 at 4 gives 3 (0, 4 and 8).
                return (Style() & TBS_NOTICKS) ? 0 : (m_max - m_min) / m_ticFrequency + 1;
            case TBM_SETSEL:
                m_selStart = static_cast<short>(LOWORD(lParam));
                m_selEnd = static_cast<short>(HIWORD(lParam));
                if (wParam) Redraw();
                return 0;
            case TBM_SETSELSTART:
                m_selStart = static_cast<int>(lParam);
                if (wParam) Redraw();
                return 0;
            case TBM_SETSELEND:
                m_selEnd = static_cast<int>(lParam);
                if (wParam) Redraw();
                return 0;
            case TBM_GETSELSTART:
                return m_selStart;
            case TBM_GETSELEND:
                return m_selEnd;
            case TBM_CLEARSEL:
                m_selStart = m_selEnd = 0;
                if (wParam) Redraw();
                return 0;
            case TBM_GETTHUMBRECT:
                if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = ThumbRect();
                return 0;
            case TBM_GETCHANNELRECT:
                if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = ChannelRect();
                return 0;
            case TBM_SETTHUMBLENGTH:
                m_thumbLength = static_cast<int>(wParam);
                Redraw();
                return 0;
            case TBM_GETTHUMBLENGTH:
                // Gives the length in use, which differs from the stored one when TBS_FIXEDLENGTH
                // is not set.
                return ThumbLength();
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool Vertical() const { return (Style() & TBS_VERT) != 0; }
    // Signed extraction matters: during a capture the pointer may be left of or above the window,
    // which gives negative coordinates.
    int Along(LPARAM lParam) const { return Vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }
    int Length() const { return Vertical() ? Client().Height() : Client().Width(); }
    int Breadth() const { return Vertical() ? Client().Width() : Client().Height(); }
    int ThumbLength() const {
        // A stored length counts only together with TBS_FIXEDLENGTH; otherwise the thumb follows
        // the window, 22 pixels for a breadth of 30.
        if (m_thumbLength > 0 && (Style() & TBS_FIXEDLENGTH)) return m_thumbLength;
        return std::max(4, Breadth() - 8);
    }
    int First() const { return kChannelInset; }
    // The last pixel itself, not one past it: a length of 200 gives 191. In a window too short for
    // both insets it falls back to First, so the span is zero and not negative.
    int Last() const { return std::max(First(), Length() - kChannelInset - 1); }

    // The pixel of a position along the channel and back (rounded to the nearest position).
    int PixelOf(int pos) const {
        // An empty or inverted range puts the thumb at the start and keeps a zero divisor out of
        // the division below.
        if (m_max <= m_min) return First();
        // 64 bits, so that the product with a large range does not overflow. With First 8 and Last
        // 191 the span is 183, and position 50 of 0..100 lies at 8 + 91 = 99.
        const long long span = Last() - First();
        return First() + static_cast<int>(span * (pos - m_min) / (m_max - m_min));
    }
    int PosOf(int pixel) const {
        const int span = Last() - First();
        if (span <= 0 || m_max <= m_min) return m_min;
        // Pixels beyond the channel count as its ends, so a drag past the window stops at the
        // minimum or maximum.
        const long long offset = std::clamp(pixel - First(), 0, span);
        const long long range = m_max - m_min;
        // Half the span is added before dividing, which rounds to the nearest position: pixel 99
        // of the span 183 gives (91 * 100 + 91) / 183 = 50.
        return m_min + static_cast<int>((offset * range + span / 2) / span);
    }

    // Takes distances along and across the channel and returns client coordinates; the second
    // value of each pair is exclusive.
    CRect Oriented(int along0, int along1, int across0, int across1) const {
        return Vertical() ? CRect(across0, along0, across1, along1) : CRect(along0, across0, along1, across1);
    }
    RECT ThumbRect() const {
        const int centre = PixelOf(m_pos);
        const int across = (Breadth() - ThumbLength()) / 2;
        // The extra 1 makes the exclusive end cover the centre pixel: a centre at 99 gives 94 to
        // 105, which is 11 pixels.
        return Oriented(centre - kThumbBreadth / 2, centre + kThumbBreadth / 2 + 1, across,
                        across + ThumbLength());
    }
    RECT ChannelRect() const {
        const int across = Breadth() / 2 - 2;
        return Oriented(First() - 2, Last() + 3, across, across + 4);
    }

    // SendMessage returns after the parent has handled the code, so the parent may call back into
    // this control, or change its state, before the caller goes on.
    void Scroll(WORD code, int pos) const {
        HWND parent = Parent();
        if (parent == nullptr) return;
        // The position travels in 16 bits, so 70000 arrives as 4464. TBM_GETPOS returns it whole.
        SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(Hwnd()));
    }

    // Tells the parent nothing, which keeps TBM_SETPOS silent; the mouse and key paths call Scroll
    // themselves.
    void SetPos(int pos, bool redraw) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. An inverted range yields m_min.
        pos = std::clamp(pos, m_min, std::max(m_min, m_max));
        if (pos == m_pos) return;
        m_pos = pos;
        if (redraw) Redraw();
    }
    void SetRange(int minPos, int maxPos, bool redraw) {
        m_min = minPos;
        m_max = maxPos;
        // A page size of zero or less is replaced by a fifth of the new range, at least 1: 0..50
        // gives 10. A positive one is kept.
        if (m_page <= 0) m_page = std::max(1, (m_max - m_min) / 5);
        m_pos = std::clamp(m_pos, m_min, std::max(m_min, m_max));
        if (redraw) Redraw();
    }

    void OnPress(int along) {
        SetFocus(Hwnd());
        SetCapture(Hwnd());
        m_pointer = along;
        const CRect thumb = ThumbRect();
        const int thumbStart = Vertical() ? thumb.top : thumb.left;
        const int thumbEnd = Vertical() ? thumb.bottom : thumb.right;
        if (along >= thumbStart && along < thumbEnd) {
            m_dragging = true;
            // Remembers how far from the thumb's centre it was caught, so the thumb does not jump
            // under the pointer. Caught at 102 with the centre at 99, a move to 110 is read as
            // pixel 107.
            m_grab = along - PixelOf(m_pos);
            Redraw();
            return;
        }
        m_paging = true;
        // The first step comes at once; the timer then waits longer before the second than between
        // later ones, so a short click makes one step.
        PageTowardsPointer();
        SetTimer(Hwnd(), kRepeatTimer, kRepeatFirstMs, nullptr);
    }

    void PageTowardsPointer() {
        const int target = PosOf(m_pointer);
        if (target < m_pos) {
            // Stops at the pointer instead of jumping over it: from 10 with a page of 20 and a
            // target of 45 the steps are 30 and 45. After that nothing is sent until the pointer
            // moves on.
            SetPos(std::max(target, m_pos - m_page), true);
            Scroll(TB_PAGEUP, 0);
        } else if (target > m_pos) {
            SetPos(std::min(target, m_pos + m_page), true);
            Scroll(TB_PAGEDOWN, 0);
        }
    }

    void OnRepeat() {
        // Catches a timer message left over after paging ended, or a timer that OnPress set after
        // the parent had already ended the paging.
        if (!m_paging) {
            KillTimer(Hwnd(), kRepeatTimer);
            return;
        }
        // Set before paging, because the parent may end the mouse action from within Scroll; a
        // timer set afterwards would undo the KillTimer in EndMouse.
        SetTimer(Hwnd(), kRepeatTimer, kRepeatMs, nullptr);
        PageTowardsPointer();
    }

    void DragTo(int along) {
        const int pos = PosOf(along - m_grab);
        if (pos != m_pos) SetPos(pos, true);
        // Sent for each mouse move of a drag, even when the position stays the same.
        Scroll(TB_THUMBTRACK, m_pos);
    }

    void OnRelease() {
        // A release whose press did not start here must not send TB_ENDTRACK.
        if (!m_dragging && !m_paging) return;
        EndMouse(true);
    }

    // Ends a drag or a page repeat; the parent hears where the thumb ended and that the mouse let go.
    void EndMouse(bool released) {
        const bool wasDragging = m_dragging;
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise enter EndMouse a
        // second time.
        m_dragging = false;
        m_paging = false;
        KillTimer(Hwnd(), kRepeatTimer);
        if (released && GetCapture() == Hwnd()) ReleaseCapture();
        Redraw();
        if (wasDragging) Scroll(TB_THUMBPOSITION, m_pos);
        Scroll(TB_ENDTRACK, 0);
        Notify(NM_RELEASEDCAPTURE);
    }

    static bool IsMoveKey(int key) {
        return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
               key == VK_NEXT || key == VK_HOME || key == VK_END;
    }

    // Steps may overshoot, since SetPos clamps them. The code goes to the parent even at the end
    // of the range, where the position no longer changes.
    void OnKey(int key) {
        switch (key) {
            case VK_LEFT:
            case VK_UP:
                SetPos(m_pos - m_line, true);
                Scroll(TB_LINEUP, 0);
                break;
            case VK_RIGHT:
            case VK_DOWN:
                SetPos(m_pos + m_line, true);
                Scroll(TB_LINEDOWN, 0);
                break;
            case VK_PRIOR:
                SetPos(m_pos - m_page, true);
                Scroll(TB_PAGEUP, 0);
                break;
            case VK_NEXT:
                SetPos(m_pos + m_page, true);
                Scroll(TB_PAGEDOWN, 0);
                break;
            case VK_HOME:
                SetPos(m_min, true);
                Scroll(TB_TOP, 0);
                break;
            case VK_END:
                SetPos(m_max, true);
                Scroll(TB_BOTTOM, 0);
                break;
            default:
                break;
        }
    }

    // Asks the parent about one part; true when the control should draw it itself.
    bool ItemStage(NMCUSTOMDRAW& draw, DWORD_PTR part, const RECT& rect) {
        // Parts are announced only if the parent asked for it at the start of this paint;
        // otherwise the control draws them.
        if (!(m_drawAnswer & CDRF_NOTIFYITEMDRAW)) return true;
        draw.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.dwItemSpec = part;
        draw.rc = rect;
        draw.uItemState = (part == TBCD_THUMB && m_dragging) ? CDIS_SELECTED : 0;
        return !(Notify(NM_CUSTOMDRAW, &draw.hdr) & CDRF_SKIPDEFAULT);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        // Without a DC there is nothing to end; after this point each way out must call EndPaint.
        if (hdc == nullptr) return;
        const CRect client = Client();
        NMCUSTOMDRAW draw;
        draw.hdc = hdc;
        draw.rc = client;
        draw.dwDrawStage = CDDS_PREPAINT;
        draw.uItemState = GetFocus() == Hwnd() ? CDIS_FOCUS : 0;
        m_drawAnswer = Notify(NM_CUSTOMDRAW, &draw.hdr);
        // The parent has painted the whole control, so not even the background is drawn.
        if (m_drawAnswer & CDRF_SKIPDEFAULT) {
            EndPaint(Hwnd(), &ps);
            return;
        }
        HBRUSH back = CtlColor(WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE);
        FillRect(hdc, &client, back);
        const RECT channel = ChannelRect();
        if (ItemStage(draw, TBCD_CHANNEL, channel)) {
            gdi::FillSolidRect(hdc, channel, GetSysColor(COLOR_WINDOW));
            DrawEdge3d(hdc, channel, true);
        }
        // After the channel and before the thumb, so that the thumb covers what lies beneath it.
        if (!(Style() & TBS_NOTICKS) && (Style() & TBS_AUTOTICKS) && m_max > m_min) {
            const RECT tics = Oriented(First(), Last() + 1, Breadth() - 4, Breadth() - 1);
            if (ItemStage(draw, TBCD_TICS, tics)) {
                const COLORREF colour = GetSysColor(COLOR_BTNTEXT);
                for (int pos = m_min; pos <= m_max; pos += m_ticFrequency) {
                    const int p = PixelOf(pos);
                    gdi::FillSolidRect(hdc, Oriented(p, p + 1, Breadth() - 4, Breadth() - 1), colour);
                }
            }
        }
        if (!(Style() & TBS_NOTHUMB)) {
            const RECT thumb = ThumbRect();
            if (ItemStage(draw, TBCD_THUMB, thumb)) {
                gdi::FillSolidRect(hdc, thumb, GetSysColor(m_dragging ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
                DrawEdge3d(hdc, thumb, false);
            }
        }
        if (m_drawAnswer & CDRF_NOTIFYPOSTPAINT) {
            draw.dwDrawStage = CDDS_POSTPAINT;
            // ItemStage has left the last part and its rectangle in the shared record, so both are
            // set back to the whole control.
            draw.dwItemSpec = 0;
            draw.rc = client;
            Notify(NM_CUSTOMDRAW, &draw.hdr);
        }
        EndPaint(Hwnd(), &ps);
    }

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_page = 20;
    int m_line = 1;
    int m_ticFrequency = 1;
    int m_selStart = 0;
    int m_selEnd = 0;
    // 0 means no length was set.
    int m_thumbLength = 0;
    bool m_dragging = false;
    bool m_paging = false;
    int m_grab = 0;
    int m_pointer = 0;
    // Parent's answer to CDDS_PREPAINT of the current paint; it must be stored before the first
    // ItemStage call, which reads it.
    LRESULT m_drawAnswer = 0;
};

}  // namespace

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<Trackbar>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls

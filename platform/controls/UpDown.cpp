/*
 * Runs the spin window as a message-driven state machine around one position, m_pos. Mouse
 * presses, repeat ticks and arrow keys all meet in Step, which takes in the buddy's text, asks the
 * parent, moves, writes the text back and reports the result. The UDM_ messages read or set the
 * same fields directly, without asking or notifying the parent. A press lasts from OnPress to
 * EndPress, and m_pressed links the two with the timer and the mouse capture. UpDownProc gives
 * ControlProc the UpDown type to run.
 */
#include "platform/controls/UpDown.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"

namespace ui::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = kControlTimerBase + 1;
// The first tick of a held arrow comes after 500 ms and the later ones 100 ms apart, so a short
// click makes a single step.
constexpr UINT kRepeatFirstMs = 500;
constexpr UINT kRepeatMs = 100;
constexpr int kBuddyWidth = 16;

class UpDown final : public ControlBase {
public:
    explicit UpDown(HWND hwnd) : ControlBase(hwnd, kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_CREATE:
                // The buddy becomes the window just before this one in the Z order. With none
                // there SetBuddy stores null, and the spin runs without a buddy.
                if (Style() & UDS_AUTOBUDDY) SetBuddy(GetWindow(Hwnd(), GW_HWNDPREV));
                return 0;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                OnPress(lParam);
                return 0;
            // Moving the pointer off the arrow neither stops nor reverses the repeat, because the
            // direction is fixed when the button goes down.
            case WM_MOUSEMOVE:
                return 0;
            case WM_LBUTTONUP:
                if (m_pressed != 0) {
                    // EndPress runs before ReleaseCapture because it clears m_pressed. The
                    // WM_CAPTURECHANGED that the release causes then finds 0, and the parent gets
                    // one SB_ENDSCROLL instead of two.
                    EndPress();
                    ReleaseCapture();
                }
                return 0;
            case WM_CAPTURECHANGED:
                // Losing the capture to another window ends the press as a button release would;
                // otherwise the arrow would go on repeating with no WM_LBUTTONUP to stop it.
                if (m_pressed != 0 && reinterpret_cast<HWND>(lParam) != Hwnd()) EndPress();
                return 0;
            case WM_TIMER:
                // A tick still queued when the press ended finds m_pressed at 0 and is dropped.
                if (wParam == kRepeatTimer && m_pressed != 0) {
                    // Setting the same timer id replaces the 500 ms delay with 100 ms. This comes
                    // before Step, since a press that ends during the step kills the timer, and
                    // setting it afterwards would start it again.
                    SetTimer(Hwnd(), kRepeatTimer, kRepeatMs, nullptr);
                    Step(m_pressed);
                }
                return 0;
            case WM_KEYDOWN:
                if (wParam == VK_UP || wParam == VK_RIGHT) Step(1);
                if (wParam == VK_DOWN || wParam == VK_LEFT) Step(-1);
                return 0;
            case UDM_SETRANGE:
                // The short casts keep the sign, so a word of 0xFFF6 becomes -10. The upper end is
                // in the low word here, whereas UDM_SETRANGE32 takes the lower end first.
                m_upper = static_cast<short>(LOWORD(lParam));
                m_lower = static_cast<short>(HIWORD(lParam));
                m_pos = Clamp(m_pos);
                return 0;
            case UDM_GETRANGE:
                return MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
            case UDM_SETRANGE32:
                m_lower = static_cast<int>(wParam);
                m_upper = static_cast<int>(lParam);
                m_pos = Clamp(m_pos);
                return 0;
            case UDM_GETRANGE32:
                if (wParam != 0) *reinterpret_cast<int*>(wParam) = m_lower;
                if (lParam != 0) *reinterpret_cast<int*>(lParam) = m_upper;
                return 0;
            case UDM_SETPOS:
            case UDM_SETPOS32: {
                const int old = m_pos;
                // The 16-bit form uses only the low word, sign-extended. A value out of range is
                // clamped, not refused: 150 in a range of 0 to 100 becomes 100.
                m_pos = Clamp(message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam))
                                                    : static_cast<int>(lParam));
                ShowInBuddy();
                return old;
            }
            case UDM_GETPOS: {
                // Text that can't be read leaves m_pos as it was, so the low word holds the last
                // good position and the high word is 1.
                const bool error = !ReadBuddy();
                return MAKELONG(static_cast<WORD>(m_pos), error ? 1 : 0);
            }
            case UDM_GETPOS32: {
                const bool error = !ReadBuddy();
                if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
                return m_pos;
            }
            case UDM_SETBUDDY: {
                HWND old = m_buddy;
                SetBuddy(reinterpret_cast<HWND>(wParam));
                return reinterpret_cast<LRESULT>(old);
            }
            case UDM_GETBUDDY:
                return reinterpret_cast<LRESULT>(m_buddy);
            case UDM_SETBASE: {
                const int old = m_base;
                // A base other than 10 or 16 changes nothing and returns 0, which can't be
                // mistaken for an earlier base.
                if (wParam != 10 && wParam != 16) return 0;
                m_base = static_cast<int>(wParam);
                ShowInBuddy();
                return old;
            }
            case UDM_GETBASE:
                return m_base;
            case UDM_SETACCEL:
                // Only the first record counts and its nSec is ignored, so the step size doesn't
                // grow while an arrow is held. The floor of 1 keeps a zero increment from freezing
                // the position.
                if (wParam > 0 && lParam != 0)
                    m_increment = std::max<UINT>(1, reinterpret_cast<const UDACCEL*>(lParam)[0].nInc);
                return TRUE;
            case UDM_GETACCEL:
                if (wParam > 0 && lParam != 0) *reinterpret_cast<UDACCEL*>(lParam) = {0, m_increment};
                return 1;
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
    // The ends may be stored either way round. std::clamp needs them in ascending order, so range
    // checks go through Low and High and not the raw fields.
    int Low() const { return std::min(m_lower, m_upper); }
    int High() const { return std::max(m_lower, m_upper); }
    int Clamp(int pos) const { return std::clamp(pos, Low(), High()); }

    // Stores the buddy and, with an alignment style, lays out both windows. Each such call takes
    // another 16 pixels from the buddy it is given, and the previous buddy doesn't get its width
    // back.
    void SetBuddy(HWND buddy) {
        m_buddy = buddy;
        if (buddy == nullptr || !(Style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
        // The spin takes its place at the buddy's edge, and the buddy gives up that width.
        RECT rect;
        GetWindowRect(buddy, &rect);
        POINT corner{rect.left, rect.top};
        // MoveWindow places a child in its parent's client coordinates, while GetWindowRect
        // reports screen ones.
        ScreenToClient(GetParent(buddy), &corner);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const int buddyWidth = std::max(0, width - kBuddyWidth);
        // Right alignment wins when both styles are set. A buddy at x 10 and 80 wide shrinks to
        // 64, and the spin goes to x 74.
        if (Style() & UDS_ALIGNRIGHT) {
            MoveWindow(buddy, corner.x, corner.y, buddyWidth, height, TRUE);
            MoveWindow(Hwnd(), corner.x + buddyWidth, corner.y, kBuddyWidth, height, TRUE);
        } else {
            MoveWindow(buddy, corner.x + kBuddyWidth, corner.y, buddyWidth, height, TRUE);
            MoveWindow(Hwnd(), corner.x, corner.y, kBuddyWidth, height, TRUE);
        }
    }

    // The buddy's number becomes the position when it reads as one in range; false otherwise.
    bool ReadBuddy() {
        if (m_buddy == nullptr || !(Style() & UDS_SETBUDDYINT)) return true;
        wchar_t text[64] = {};
        GetWindowText(m_buddy, text, 64);
        std::wstring digits;
        for (const wchar_t* p = text; *p != 0; ++p) {
            // Commas are dropped wherever they stand, so the grouped text that ShowInBuddy writes,
            // such as 1,234, reads back as 1234.
            if (*p != L',') digits.push_back(*p);
        }
        wchar_t* end = nullptr;
        const long value = std::wcstol(digits.c_str(), &end, m_base);
        // The empty test is needed because wcstol would give 0 for it with nothing left over. A
        // non-zero *end means trailing characters, as in 12a with base 10.
        if (digits.empty() || end == nullptr || *end != 0 || value < Low() || value > High()) return false;
        m_pos = static_cast<int>(value);
        return true;
    }

    void ShowInBuddy() {
        if (m_buddy == nullptr || !(Style() & UDS_SETBUDDYINT)) return;
        wchar_t text[32] = {};
        if (m_base == 16) {
            std::swprintf(text, 32, L"0x%04X", static_cast<unsigned>(m_pos));
        } else {
            std::swprintf(text, 32, L"%d", m_pos);
            if (!(Style() & UDS_NOTHOUSANDS) && std::abs(m_pos) >= 1000) {
                std::wstring grouped = text;
                const size_t digitsStart = grouped[0] == L'-' ? 1 : 0;
                // Works from the right so that an insertion doesn't shift the places still to
                // come: 1234567 gets commas at 4 and then 1, giving 1,234,567. Stopping above
                // digitsStart keeps -123456 from becoming -,123,456.
                for (int i = static_cast<int>(grouped.size()) - 3; i > static_cast<int>(digitsStart);
                     i -= 3) {
                    grouped.insert(static_cast<size_t>(i), 1, L',');
                }
                std::wcsncpy(text, grouped.c_str(), 31);
            }
        }
        SetWindowText(m_buddy, text);
    }

    // One step towards the upper end (direction 1) or the lower end (-1) after the parent agreed.
    void Step(int direction) {
        // Picks up a number typed into the buddy, so the step starts from what the user sees. If
        // it can't be read, the step starts from the old m_pos.
        ReadBuddy();
        const int towardsUpper = m_upper >= m_lower ? 1 : -1;
        // With the initial range of 100 to 0 the upper end is the smaller number, so the up arrow
        // gives a delta of -1 and moves 40 to 39.
        const int delta = direction * towardsUpper * static_cast<int>(m_increment);
        NMUPDOWN info;
        info.iPos = m_pos;
        info.iDelta = delta;
        if (Notify(UDN_DELTAPOS, &info.hdr) != 0 || !IsWindow(Hwnd())) return;
        // The delta is read back from info, so the parent can change the step size by writing
        // iDelta in its handler.
        int next = m_pos + info.iDelta;
        if (next > High() || next < Low()) {
            if (Style() & UDS_WRAP) {
                // Wrapping lands exactly on the opposite end and drops the excess: in 0 to 10, a
                // step of 5 from 9 gives 0, not 3.
                next = next > High() ? Low() : High();
            } else {
                next = Clamp(next);
            }
        }
        const bool moved = next != m_pos;
        m_pos = next;
        // The buddy is rewritten only on a real change, but the scroll message below goes out even
        // when the position stays at an end.
        if (moved) ShowInBuddy();
        Scroll(SB_THUMBPOSITION, m_pos);
    }

    void Scroll(int code, int pos) const {
        if (HWND parent = Parent()) {
            SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL,
                        MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                        reinterpret_cast<LPARAM>(Hwnd()));
        }
    }

    void OnPress(LPARAM lParam) {
        const CRect client = Client();
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        // Up is the top half (the right half of a horizontal spin).
        m_pressed = Horizontal() ? (x >= client.Width() / 2 ? 1 : -1) : (y < client.Height() / 2 ? 1 : -1);
        SetCapture(Hwnd());
        Redraw();
        Step(m_pressed);
        // The parent runs its own code during Step, so the press may be over by now. A timer
        // started then would have no EndPress left to kill it.
        if (IsWindow(Hwnd()) && m_pressed != 0) SetTimer(Hwnd(), kRepeatTimer, kRepeatFirstMs, nullptr);
    }

    void EndPress() {
        m_pressed = 0;
        KillTimer(Hwnd(), kRepeatTimer);
        Redraw();
        Scroll(SB_ENDSCROLL, m_pos);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        const COLORREF arrow = GetSysColor(IsWindowEnabled(Hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        for (int half = 0; half < 2; ++half) {
            // Direction has the same values as m_pressed, and the halves split where OnPress
            // splits them, so the sunken half is the one being held.
            const int direction = half == 0 ? 1 : -1;
            CRect part = client;
            if (Horizontal()) {
                if (half == 0) {
                    part.left = client.Width() / 2;
                } else {
                    part.right = client.Width() / 2;
                }
            } else if (half == 0) {
                part.bottom = client.Height() / 2;
            } else {
                part.top = client.Height() / 2;
            }
            gdi::FillSolidRect(hdc, part, GetSysColor(COLOR_BTNFACE));
            DrawEdge3d(hdc, part, m_pressed == direction);
            const int cx = (part.left + part.right) / 2;
            const int cy = (part.top + part.bottom) / 2;
            // Three one-pixel strips build the arrow. Going up they are 1, 3 and 5 pixels wide
            // from the top; in a horizontal spin they are 5, 3 and 1 high towards the tip.
            for (int row = 0; row < 3; ++row) {
                if (Horizontal()) {
                    const int column = direction > 0 ? cx - 1 + row : cx + 1 - row;
                    gdi::FillSolidRect(hdc, {column, cy - 2 + row, column + 1, cy + 3 - row}, arrow);
                } else {
                    const int line = direction > 0 ? cy - 1 + row : cy + 1 - row;
                    gdi::FillSolidRect(hdc, {cx - row, line, cx + row + 1, line + 1}, arrow);
                }
            }
        }
        EndPaint(Hwnd(), &ps);
    }

    int m_lower = 100;
    int m_upper = 0;
    // Kept between Low and High by each path that sets it.
    int m_pos = 0;
    int m_base = 10;
    UINT m_increment = 1;
    // 1 while the up half is held, -1 for the down half and 0 when no press is active.
    int m_pressed = 0;
    HWND m_buddy = nullptr;
};

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<UpDown>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls

/*
 * Draws and runs a progress bar whose whole state is a low and high bound, a position, a step and
 * two colours. Messages arrive through Handle, which answers setters with the previous value.
 * Position changes go through SetPos, and range changes through SetRange; both clamp the position
 * and ask for a redraw, and Paint later works out the bar's length from the stored numbers.
 */
#include "platform/controls/Progress.h"

#include <algorithm>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Painting.h"

namespace ui::controls {
namespace {

class Progress final : public ControlBase {
public:
    explicit Progress(HWND hwnd) : ControlBase(hwnd, kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                Paint();
                return 0;
            case PBM_SETRANGE: {
                const LRESULT old = MAKELONG(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
                // Each half of lParam is widened through short, so a word of 0xFFFF arrives as -1
                // and not as 65535.
                SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
                return old;
            }
            case PBM_SETRANGE32: {
                // The returned pair holds just the low 16 bits of each bound; PBM_GETRANGE with a
                // PBRANGE gives them in full.
                const LRESULT old = MAKELONG(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
                SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
                return old;
            }
            case PBM_GETRANGE:
                if (lParam != 0) *reinterpret_cast<PBRANGE*>(lParam) = {m_low, m_high};
                return wParam ? m_low : m_high;
            case PBM_SETPOS:
                return SetPos(static_cast<int>(wParam));
            case PBM_DELTAPOS:
                return SetPos(m_pos + static_cast<int>(wParam));
            case PBM_SETSTEP: {
                const int old = m_step;
                m_step = static_cast<int>(wParam);
                return old;
            }
            case PBM_GETSTEP:
                return m_step;
            case PBM_STEPIT: {
                // Stepping past the end wraps round to the start, as a busy indicator would.
                int next = m_pos + m_step;
                // With range 0 to 100, position 95 and step 10, next is 105 and becomes 0 + 5 = 5.
                // SetPos clamps whatever still lies outside after a very large step.
                if (next > m_high) next = m_low + (next - m_high);
                if (next < m_low) next = m_high - (m_low - next);
                return SetPos(next);
            }
            case PBM_GETPOS:
                return m_pos;
            case PBM_SETBARCOLOR: {
                const COLORREF old = m_bar;
                m_bar = static_cast<COLORREF>(lParam);
                Redraw();
                return static_cast<LRESULT>(old);
            }
            case PBM_GETBARCOLOR:
                return static_cast<LRESULT>(m_bar);
            case PBM_SETBKCOLOR: {
                const COLORREF old = m_back;
                m_back = static_cast<COLORREF>(lParam);
                Redraw();
                return static_cast<LRESULT>(old);
            }
            case PBM_GETBKCOLOR:
                return static_cast<LRESULT>(m_back);
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    void SetRange(int low, int high) {
        m_low = low;
        m_high = high;
        // std::clamp needs its lower bound not above its upper one, so a reversed range such as 50
        // to 10 pins the position at 50.
        m_pos = std::clamp(m_pos, m_low, std::max(m_low, m_high));
        Redraw();
    }
    LRESULT SetPos(int pos) {
        const int old = m_pos;
        m_pos = std::clamp(pos, m_low, std::max(m_low, m_high));
        if (m_pos != old) Redraw();
        return old;
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        gdi::FillSolidRect(hdc, client, m_back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : m_back);
        CRect inner = client;
        inner.DeflateRect(1, 1);
        // An empty or reversed range draws no bar, which also keeps the divisions below from
        // dividing by zero.
        if (m_high > m_low && inner.Width() > 0 && inner.Height() > 0) {
            const long long done = m_pos - m_low;
            const long long range = m_high - m_low;
            CRect bar = inner;
            if (Style() & PBS_VERTICAL) {
                // The bar grows upwards from the bottom edge. With a height of 98 and position 50
                // of 100, it takes 98 * 50 / 100 = 49 pixels. The product is 64-bit because done
                // is long long.
                bar.top = inner.bottom - static_cast<int>(inner.Height() * done / range);
            } else {
                bar.right = inner.left + static_cast<int>(inner.Width() * done / range);
            }
            gdi::FillSolidRect(hdc, bar, m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar);
        }
        DrawEdge3d(hdc, client, true);
        EndPaint(Hwnd(), &ps);
    }

    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_back = CLR_DEFAULT;
};

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<Progress>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls

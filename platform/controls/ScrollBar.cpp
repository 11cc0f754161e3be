#include "platform/controls/ScrollBar.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

struct ScrollValues {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
};

// Applies the parts of info named by its mask and keeps the values consistent.
void ApplyScrollInfo(ScrollValues& values, const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        values.min = info.nMin;
        values.max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE) values.page = info.nPage;
    const long long size = static_cast<long long>(values.max) - values.min + 1;
    if (values.page > size) values.page = static_cast<UINT>(size);
    if (info.fMask & SIF_POS) values.pos = info.nPos;
    const long long top = static_cast<long long>(values.max) - std::max<long long>(values.page, 1) + 1;
    values.pos =
        static_cast<int>(std::clamp<long long>(values.pos, values.min, std::max<long long>(top, values.min)));
}

void ReadScrollInfo(const ScrollValues& values, SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        info.nMin = values.min;
        info.nMax = values.max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = values.page;
    if (info.fMask & SIF_POS) info.nPos = values.pos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = values.trackPos;
}

// The values of every window's own bars, kept beside the windows; entries of windows that died are dropped
// as the table grows.
class WindowBars {
public:
    static WindowBars& Get() {
        static WindowBars bars;
        return bars;
    }
    template <typename Action>
    auto With(HWND hwnd, int bar, Action action) {
        std::lock_guard lock(m_mutex);
        if (m_bars.size() > m_nextSweep) Sweep();
        return action(m_bars[hwnd][bar == SB_VERT ? 1 : 0]);
    }

private:
    void Sweep() {
        for (auto it = m_bars.begin(); it != m_bars.end();)
            it = IsWindow(it->first) ? std::next(it) : m_bars.erase(it);
        m_nextSweep = std::max<size_t>(64, m_bars.size() * 2);
    }
    std::mutex m_mutex;
    std::map<HWND, ScrollValues[2]> m_bars;
    size_t m_nextSweep = 64;
};

constexpr int kMinThumb = 8;
constexpr UINT_PTR kRepeatTimer = kControlTimerBase + 1;

class ScrollBarControl final : public ControlBase {
public:
    explicit ScrollBarControl(HWND hwnd) : ControlBase(hwnd, kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                Paint();
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                OnPress(Along(lParam));
                return 0;
            case WM_MOUSEMOVE:
                m_pointer = Along(lParam);
                if (m_dragging) DragTo(m_pointer);
                return 0;
            case WM_LBUTTONUP:
                if (m_dragging || m_repeating != 0) {
                    EndMouse();
                    ReleaseCapture();
                }
                return 0;
            case WM_CAPTURECHANGED:
                if ((m_dragging || m_repeating != 0) && reinterpret_cast<HWND>(lParam) != Hwnd()) EndMouse();
                return 0;
            case WM_TIMER:
                if (wParam == kRepeatTimer && m_repeating != 0) Repeat();
                return 0;
            case SBM_SETPOS: {
                const int old = m_values.pos;
                SCROLLINFO info;
                info.fMask = SIF_POS;
                info.nPos = static_cast<int>(wParam);
                ApplyScrollInfo(m_values, info);
                if (lParam) Redraw();
                return old;
            }
            case SBM_GETPOS:
                return m_values.pos;
            case SBM_SETRANGE:
            case SBM_SETRANGEREDRAW: {
                SCROLLINFO info;
                info.fMask = SIF_RANGE;
                info.nMin = static_cast<int>(wParam);
                info.nMax = static_cast<int>(lParam);
                ApplyScrollInfo(m_values, info);
                if (message == SBM_SETRANGEREDRAW) Redraw();
                return m_values.pos;
            }
            case SBM_GETRANGE:
                if (wParam != 0) *reinterpret_cast<int*>(wParam) = m_values.min;
                if (lParam != 0) *reinterpret_cast<int*>(lParam) = m_values.max;
                return 0;
            case SBM_SETSCROLLINFO:
                if (lParam == 0) return 0;
                ApplyScrollInfo(m_values, *reinterpret_cast<const SCROLLINFO*>(lParam));
                if (wParam) Redraw();
                return m_values.pos;
            case SBM_GETSCROLLINFO:
                if (lParam == 0) return FALSE;
                ReadScrollInfo(m_values, *reinterpret_cast<SCROLLINFO*>(lParam));
                return TRUE;
            case SBM_ENABLE_ARROWS:
                EnableWindow(Hwnd(), wParam != ESB_DISABLE_BOTH);
                return TRUE;
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool Vertical() const { return (Style() & SBS_VERT) != 0; }
    int Along(LPARAM lParam) const { return Vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }
    int Length() const { return Vertical() ? Client().Height() : Client().Width(); }
    int Arrow() const {
        const int breadth = Vertical() ? Client().Width() : Client().Height();
        return std::min(breadth, Length() / 2);
    }
    int Track() const { return std::max(0, Length() - 2 * Arrow()); }
    int ThumbSize() const {
        const long long size = static_cast<long long>(m_values.max) - m_values.min + 1;
        if (m_values.page == 0) return std::min(Track(), std::max(kMinThumb, Arrow()));
        return std::min<int>(
            Track(), std::max<long long>(kMinThumb, Track() * static_cast<long long>(m_values.page) / size));
    }
    int Scrollable() const {
        return std::max(0,
                        m_values.max - m_values.min + 1 - static_cast<int>(std::max<UINT>(m_values.page, 1)));
    }
    int ThumbStartFor(int pos) const {
        const int room = Track() - ThumbSize();
        if (Scrollable() <= 0 || room <= 0) return Arrow();
        return Arrow() + static_cast<int>(static_cast<long long>(room) * (pos - m_values.min) / Scrollable());
    }
    int PosForThumbStart(int start) const {
        const int room = Track() - ThumbSize();
        if (room <= 0) return m_values.min;
        const long long offset = std::clamp(start - Arrow(), 0, room);
        return m_values.min + static_cast<int>((offset * Scrollable() + room / 2) / room);
    }
    CRect Oriented(int a0, int a1) const {
        const CRect c = Client();
        return Vertical() ? CRect(0, a0, c.Width(), a1) : CRect(a0, 0, a1, c.Height());
    }

    void Scroll(int code, int pos) const {
        HWND parent = Parent();
        if (parent == nullptr) return;
        SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(Hwnd()));
    }

    // Which code a press at a point repeats: an arrow or the track on either side of the thumb.
    int CodeAt(int along) const {
        if (along < Arrow()) return SB_LINEUP;
        if (along >= Length() - Arrow()) return SB_LINEDOWN;
        const int start = ThumbStartFor(m_values.pos);
        if (along < start) return SB_PAGEUP;
        if (along >= start + ThumbSize()) return SB_PAGEDOWN;
        return -1;
    }

    void OnPress(int along) {
        SetCapture(Hwnd());
        m_pointer = along;
        const int code = CodeAt(along);
        if (code < 0) {
            m_dragging = true;
            m_grab = along - ThumbStartFor(m_values.pos);
            m_values.trackPos = m_values.pos;
            return;
        }
        m_repeating = code + 1;
        Scroll(code, 0);
        SetTimer(Hwnd(), kRepeatTimer, 300, nullptr);
    }

    void Repeat() {
        const int code = m_repeating - 1;
        // A page repeat stops once the thumb has reached the pointer.
        if ((code == SB_PAGEUP || code == SB_PAGEDOWN) && CodeAt(m_pointer) != code) return;
        SetTimer(Hwnd(), kRepeatTimer, 100, nullptr);
        Scroll(code, 0);
    }

    void DragTo(int along) {
        m_values.trackPos = PosForThumbStart(along - m_grab);
        Scroll(SB_THUMBTRACK, m_values.trackPos);
    }

    void EndMouse() {
        KillTimer(Hwnd(), kRepeatTimer);
        if (m_dragging) {
            m_dragging = false;
            Scroll(SB_THUMBPOSITION, m_values.trackPos);
        }
        m_repeating = 0;
        Scroll(SB_ENDSCROLL, 0);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        HBRUSH track = CtlColor(WM_CTLCOLORSCROLLBAR, hdc, COLOR_SCROLLBAR);
        FillRect(hdc, &client, track);
        const CRect first = Oriented(0, Arrow());
        const CRect last = Oriented(Length() - Arrow(), Length());
        for (const CRect& arrow : {first, last}) {
            gdi::FillSolidRect(hdc, arrow, GetSysColor(COLOR_BTNFACE));
            DrawEdge3d(hdc, arrow, false);
        }
        if (IsWindowEnabled(Hwnd()) && Scrollable() > 0) {
            const int start = ThumbStartFor(m_dragging ? m_values.trackPos : m_values.pos);
            const CRect thumb = Oriented(start, start + ThumbSize());
            gdi::FillSolidRect(hdc, thumb, GetSysColor(COLOR_BTNFACE));
            DrawEdge3d(hdc, thumb, false);
        }
        EndPaint(Hwnd(), &ps);
    }

    ScrollValues m_values;
    bool m_dragging = false;
    int m_repeating = 0;  // the repeated code + 1, 0 when none
    int m_grab = 0;
    int m_pointer = 0;
};

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ScrollBarControl>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls

using ui::controls::ApplyScrollInfo;
using ui::controls::ReadScrollInfo;
using ui::controls::ScrollValues;
using ui::controls::WindowBars;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (info == nullptr) return 0;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    const int pos = WindowBars::Get().With(hwnd, bar, [&](ScrollValues& values) {
        ApplyScrollInfo(values, *info);
        return values.pos;
    });
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (info == nullptr) return FALSE;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
    WindowBars::Get().With(hwnd, bar, [&](ScrollValues& values) {
        ReadScrollInfo(values, *info);
        return 0;
    });
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(hwnd, bar, &info)) return 0;
    return info.nPos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    if (!IsWindow(hwnd)) return FALSE;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
    if (minPos != nullptr) *minPos = info.nMin;
    if (maxPos != nullptr) *maxPos = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(show ? (style | bits) : (style & ~bits)));
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == static_cast<UINT>(SB_CTL))
        return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    return TRUE;
}

BOOL InitializeFlatSB(HWND hwnd) {
    return IsWindow(hwnd);
}

LONG UninitializeFlatSB(HWND /*hwnd*/) {
    return 0;
}

BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    return EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
}

BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    return ShowScrollBar(hwnd, bar, show);
}

int FlatSB_GetScrollPos(HWND hwnd, int bar) {
    return GetScrollPos(hwnd, bar);
}

int FlatSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    return SetScrollPos(hwnd, bar, pos, redraw);
}

BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    return GetScrollInfo(hwnd, bar, info);
}

int FlatSB_SetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info, BOOL redraw) {
    return SetScrollInfo(hwnd, bar, info, redraw);
}

BOOL FlatSB_GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    return GetScrollRange(hwnd, bar, minPos, maxPos);
}

int FlatSB_SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    return SetScrollRange(hwnd, bar, minPos, maxPos, redraw);
}

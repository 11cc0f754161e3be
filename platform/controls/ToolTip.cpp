#include "platform/controls/ToolTip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"

namespace ui::controls {
namespace {

constexpr UINT_PTR kShowTimer = kControlTimerBase + 1;
constexpr UINT_PTR kPopTimer = kControlTimerBase + 2;
constexpr int kPadding = 4;
constexpr int kCursorGap = 20;
constexpr const wchar_t* kRelayTipProp = L"VexaToolTipRelay";
constexpr const wchar_t* kRelayPrevProp = L"VexaToolTipRelayPrevious";

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::wstring text;
    bool callback = false;
    LPARAM param = 0;
};

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE;
}

// The window procedure put in front of a TTF_SUBCLASS tool's own: hands its mouse messages to the tooltip.
LRESULT RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetProp(hwnd, kRelayPrevProp));
    auto tip = reinterpret_cast<HWND>(GetProp(hwnd, kRelayTipProp));
    if (IsMouseMessage(message) && tip != nullptr && IsWindow(tip)) {
        // The tip must learn when the pointer leaves the tool for another window.
        if (message == WM_MOUSEMOVE) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            TrackMouseEvent(&track);
        }
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        GetCursorPos(&msg.pt);
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemoveProp(hwnd, kRelayPrevProp);
        RemoveProp(hwnd, kRelayTipProp);
    }
    return previous != nullptr ? CallWindowProc(previous, hwnd, message, wParam, lParam)
                               : DefWindowProc(hwnd, message, wParam, lParam);
}

class ToolTip final : public ControlBase {
public:
    explicit ToolTip(HWND hwnd) : ControlBase(hwnd, kFontMessages | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                Paint();
                return 0;
            case WM_NCHITTEST:
                return HTTRANSPARENT;
            case WM_TIMER:
                OnTimer(wParam);
                return 0;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                Hide();
                return 0;
            case TTM_ADDTOOLW:
                return lParam != 0 && AddTool(*reinterpret_cast<const TOOLINFO*>(lParam)) ? TRUE : FALSE;
            case TTM_DELTOOLW:
                if (lParam != 0) DeleteTool(*reinterpret_cast<const TOOLINFO*>(lParam));
                return 0;
            case TTM_SETTOOLINFOW:
                if (lParam != 0) SetToolInfo(*reinterpret_cast<const TOOLINFO*>(lParam), true);
                return 0;
            case TTM_GETTOOLINFOW: {
                if (lParam == 0) return FALSE;
                auto* info = reinterpret_cast<TOOLINFO*>(lParam);
                const int index = FindTool(info->hwnd, info->uId);
                if (index < 0) return FALSE;
                Fill(index, *info);
                return TRUE;
            }
            case TTM_NEWTOOLRECTW:
                if (lParam != 0) {
                    const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
                    const int index = FindTool(info->hwnd, info->uId);
                    if (index >= 0) m_tools[static_cast<size_t>(index)].rect = info->rect;
                }
                return 0;
            case TTM_UPDATETIPTEXTW:
                if (lParam != 0) SetToolInfo(*reinterpret_cast<const TOOLINFO*>(lParam), false);
                return 0;
            case TTM_GETTEXTW: {
                if (lParam == 0) return 0;
                auto* info = reinterpret_cast<TOOLINFO*>(lParam);
                const int index = FindTool(info->hwnd, info->uId);
                if (index < 0 || info->lpszText == nullptr) return 0;
                const std::wstring text = TextOf(index);
                const size_t room = wParam > 0 ? static_cast<size_t>(wParam) : 80;
                const size_t count = std::min(text.size(), room - 1);
                std::copy_n(text.begin(), count, info->lpszText);
                info->lpszText[count] = L'\0';
                return static_cast<LRESULT>(count);
            }
            case TTM_GETTOOLCOUNT:
                return static_cast<LRESULT>(m_tools.size());
            case TTM_ENUMTOOLSW:
                if (lParam == 0 || wParam >= m_tools.size()) return FALSE;
                Fill(static_cast<int>(wParam), *reinterpret_cast<TOOLINFO*>(lParam));
                return TRUE;
            case TTM_GETCURRENTTOOLW:
                if (m_shown < 0) return FALSE;
                if (lParam != 0) Fill(m_shown, *reinterpret_cast<TOOLINFO*>(lParam));
                return TRUE;
            case TTM_HITTESTW: {
                if (lParam == 0) return FALSE;
                auto* hit = reinterpret_cast<TTHITTESTINFO*>(lParam);
                const int index = ToolAt(hit->hwnd, hit->pt);
                if (index < 0) return FALSE;
                Fill(index, hit->ti);
                return TRUE;
            }
            case TTM_WINDOWFROMPOINT:
                return lParam != 0 ? reinterpret_cast<LRESULT>(
                                         WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)))
                                   : 0;
            case TTM_ACTIVATE:
                m_active = wParam != 0;
                if (!m_active) Hide();
                return 0;
            case TTM_SETDELAYTIME:
                SetDelay(wParam, static_cast<short>(LOWORD(lParam)));
                return 0;
            case TTM_GETDELAYTIME:
                return Delay(wParam);
            case TTM_RELAYEVENT:
                if (lParam != 0) Relay(*reinterpret_cast<const MSG*>(lParam));
                return 0;
            case TTM_TRACKACTIVATE:
                if (wParam && lParam != 0) {
                    const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
                    const int index = FindTool(info->hwnd, info->uId);
                    m_tracking = index >= 0;
                    if (index >= 0) Show(index);
                } else {
                    m_tracking = false;
                    Hide();
                }
                return 0;
            case TTM_TRACKPOSITION:
                m_trackPoint = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (m_tracking && m_shown >= 0) Place(m_shown);
                return 0;
            case TTM_SETTIPBKCOLOR:
                m_back = static_cast<COLORREF>(wParam);
                Redraw();
                return 0;
            case TTM_GETTIPBKCOLOR:
                return static_cast<LRESULT>(Back());
            case TTM_SETTIPTEXTCOLOR:
                m_textColour = static_cast<COLORREF>(wParam);
                Redraw();
                return 0;
            case TTM_GETTIPTEXTCOLOR:
                return static_cast<LRESULT>(TextColour());
            case TTM_SETMAXTIPWIDTH: {
                const int old = m_maxWidth;
                m_maxWidth = static_cast<int>(lParam);
                return old;
            }
            case TTM_GETMAXTIPWIDTH:
                return m_maxWidth;
            case TTM_SETMARGIN:
                if (lParam != 0) m_margin = *reinterpret_cast<const RECT*>(lParam);
                return 0;
            case TTM_GETMARGIN:
                if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = m_margin;
                return 0;
            case TTM_POP:
                Hide();
                return 0;
            case TTM_POPUP:
                if (m_hover >= 0) Show(m_hover);
                return 0;
            case TTM_UPDATE:
                if (m_shown >= 0) Place(m_shown);
                return 0;
            case TTM_GETBUBBLESIZE: {
                if (lParam == 0) return 0;
                const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
                const int index = FindTool(info->hwnd, info->uId);
                if (index < 0) return 0;
                const SIZE size = BubbleSize(TextOf(index));
                return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
            }
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    COLORREF Back() const { return m_back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : m_back; }
    COLORREF TextColour() const {
        return m_textColour == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : m_textColour;
    }

    int Delay(WPARAM which) const {
        const int initial = m_initial >= 0 ? m_initial : static_cast<int>(GetDoubleClickTime());
        switch (which) {
            case TTDT_AUTOPOP:
                return m_autopop >= 0 ? m_autopop : initial * 10;
            case TTDT_RESHOW:
                return m_reshow >= 0 ? m_reshow : initial / 5;
            default:
                return initial;
        }
    }
    void SetDelay(WPARAM which, int ms) {
        switch (which) {
            case TTDT_AUTOMATIC:
                m_initial = ms;
                m_autopop = ms >= 0 ? ms * 10 : -1;
                m_reshow = ms >= 0 ? ms / 5 : -1;
                break;
            case TTDT_AUTOPOP:
                m_autopop = ms;
                break;
            case TTDT_RESHOW:
                m_reshow = ms;
                break;
            case TTDT_INITIAL:
                m_initial = ms;
                break;
            default:
                break;
        }
    }

    int FindTool(HWND hwnd, UINT_PTR id) const {
        for (size_t i = 0; i < m_tools.size(); ++i) {
            if (m_tools[i].hwnd == hwnd && m_tools[i].id == id) return static_cast<int>(i);
        }
        return -1;
    }

    void Apply(Tool& tool, const TOOLINFO& info, bool everything) {
        if (everything) {
            tool.flags = info.uFlags;
            tool.rect = info.rect;
            tool.hinst = info.hinst;
            tool.param = info.lParam;
        }
        tool.callback = info.lpszText == LPSTR_TEXTCALLBACK;
        tool.text = (!tool.callback && info.lpszText != nullptr && !IsResourceId(info.lpszText))
                        ? info.lpszText
                        : L"";
    }

    static bool IsResourceId(LPCWSTR text) { return (reinterpret_cast<std::uintptr_t>(text) >> 16) == 0; }

    bool AddTool(const TOOLINFO& info) {
        Tool tool;
        tool.hwnd = info.hwnd;
        tool.id = info.uId;
        Apply(tool, info, true);
        m_tools.push_back(tool);
        if (info.uFlags & TTF_SUBCLASS) {
            HWND target = (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
            if (target != nullptr && IsWindow(target) && GetProp(target, kRelayTipProp) == nullptr) {
                SetProp(target, kRelayTipProp, reinterpret_cast<HANDLE>(Hwnd()));
                const LONG_PTR previous =
                    SetWindowLongPtr(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayProc));
                SetProp(target, kRelayPrevProp, reinterpret_cast<HANDLE>(previous));
            }
        }
        return true;
    }

    void DeleteTool(const TOOLINFO& info) {
        const int index = FindTool(info.hwnd, info.uId);
        if (index < 0) return;
        if (index == m_shown) Hide();
        m_tools.erase(m_tools.begin() + index);
        auto shift = [index](int& value) {
            if (value == index) {
                value = -1;
            } else if (value > index) {
                --value;
            }
        };
        shift(m_shown);
        shift(m_hover);
    }

    void SetToolInfo(const TOOLINFO& info, bool everything) {
        const int index = FindTool(info.hwnd, info.uId);
        if (index < 0) return;
        Apply(m_tools[static_cast<size_t>(index)], info, everything);
        if (index == m_shown) Place(index);
    }

    void Fill(int index, TOOLINFO& info) const {
        const Tool& tool = m_tools[static_cast<size_t>(index)];
        info.uFlags = tool.flags;
        info.hwnd = tool.hwnd;
        info.uId = tool.id;
        info.rect = tool.rect;
        info.hinst = tool.hinst;
        info.lParam = tool.param;
        if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACK && !IsResourceId(info.lpszText)) {
            const size_t count = std::min<size_t>(tool.text.size(), 79);
            std::copy_n(tool.text.begin(), count, info.lpszText);
            info.lpszText[count] = L'\0';
        }
    }

    // The tool's text, asked of its window for callback tools.
    std::wstring TextOf(int index) {
        const Tool tool = m_tools[static_cast<size_t>(index)];
        if (!tool.callback) return tool.text;
        NMTTDISPINFO info;
        info.hdr.hwndFrom = Hwnd();
        info.hdr.idFrom = tool.id;
        info.hdr.code = TTN_GETDISPINFOW;
        info.uFlags = tool.flags;
        info.lParam = tool.param;
        if (tool.hwnd != nullptr) SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
        if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACK && !IsResourceId(info.lpszText))
            return info.lpszText;
        return info.szText;
    }

    LRESULT NotifyTool(int index, UINT code) {
        if (index < 0 || index >= static_cast<int>(m_tools.size())) return 0;
        const Tool& tool = m_tools[static_cast<size_t>(index)];
        NMHDR header{Hwnd(), tool.id, code};
        return tool.hwnd != nullptr
                   ? SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header))
                   : 0;
    }

    // The tool under a point of a window's client area.
    int ToolAt(HWND hwnd, POINT point) const {
        for (size_t i = 0; i < m_tools.size(); ++i) {
            const Tool& tool = m_tools[i];
            if (tool.flags & TTF_IDISHWND) {
                if (reinterpret_cast<HWND>(tool.id) == hwnd) return static_cast<int>(i);
            } else if (tool.hwnd == hwnd && CRect(tool.rect).PtInRect(point)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void Relay(const MSG& msg) {
        if (!m_active) return;
        switch (msg.message) {
            case WM_MOUSEMOVE: {
                const int index = ToolAt(msg.hwnd, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
                if (index == m_hover) return;
                m_hover = index;
                const bool wasShown = m_shown >= 0 && !m_tracking;
                if (!m_tracking) Hide();
                if (index < 0) {
                    KillTimer(Hwnd(), kShowTimer);
                    return;
                }
                SetTimer(Hwnd(), kShowTimer,
                         static_cast<UINT>(std::max(1, Delay(wasShown ? TTDT_RESHOW : TTDT_INITIAL))),
                         nullptr);
                return;
            }
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP:
            case WM_MOUSELEAVE:
                KillTimer(Hwnd(), kShowTimer);
                if (msg.message == WM_MOUSELEAVE) m_hover = -1;
                if (!m_tracking) Hide();
                return;
            default:
                return;
        }
    }

    void OnTimer(WPARAM id) {
        KillTimer(Hwnd(), id);
        if (id == kShowTimer && m_hover >= 0) Show(m_hover);
        if (id == kPopTimer && !m_tracking) Hide();
    }

    SIZE BubbleSize(const std::wstring& text) {
        HDC dc = GetDC(Hwnd());
        RECT measure{0, 0, m_maxWidth > 0 ? m_maxWidth : 10000, 0};
        {
            DcTextScope font(dc, Font());
            UINT format = DT_CALCRECT | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
            if (Style() & TTS_NOPREFIX) format |= DT_NOPREFIX;
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, format);
        }
        ReleaseDC(Hwnd(), dc);
        return {measure.right - measure.left + 2 * kPadding + m_margin.left + m_margin.right + 2,
                measure.bottom - measure.top + 2 * kPadding + m_margin.top + m_margin.bottom + 2};
    }

    // Sizes and places the bubble for a tool and shows it.
    void Place(int index) {
        m_text = TextOf(index);
        if (m_text.empty() || !IsWindow(Hwnd())) {
            HideWindow();
            return;
        }
        const Tool& tool = m_tools[static_cast<size_t>(index)];
        const SIZE size = BubbleSize(m_text);
        POINT at{};
        if (m_tracking && (tool.flags & TTF_TRACK)) {
            at = m_trackPoint;
            if (!(tool.flags & TTF_ABSOLUTE)) at.y += 2;
        } else if (tool.flags & TTF_CENTERTIP) {
            RECT rect = tool.rect;
            HWND owner = tool.hwnd;
            if (tool.flags & TTF_IDISHWND) {
                owner = reinterpret_cast<HWND>(tool.id);
                GetClientRect(owner, &rect);
            }
            POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
            MapWindowPoints(owner, nullptr, corners, 2);
            at = {(corners[0].x + corners[1].x - size.cx) / 2, corners[1].y + 2};
        } else {
            GetCursorPos(&at);
            at.y += kCursorGap;
        }
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(0, screenWidth - size.cx));
        at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(0, screenHeight - size.cy));
        SetWindowPos(Hwnd(), HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Redraw();
    }

    void Show(int index) {
        if (!m_active && !m_tracking) return;
        if (m_shown >= 0 && m_shown != index) Hide();
        m_shown = index;
        NotifyTool(index, TTN_SHOW);
        if (!IsWindow(Hwnd()) || m_shown != index) return;
        Place(index);
        if (!m_tracking)
            SetTimer(Hwnd(), kPopTimer, static_cast<UINT>(std::max(1, Delay(TTDT_AUTOPOP))), nullptr);
    }

    void HideWindow() {
        if (IsWindowVisible(Hwnd()))
            SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Hide() {
        KillTimer(Hwnd(), kPopTimer);
        if (m_shown < 0) return;
        const int shown = m_shown;
        m_shown = -1;
        HideWindow();
        NotifyTool(shown, TTN_POP);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        gdi::FillSolidRect(hdc, client, Back());
        gdi::ScopedObject<HBRUSH> frame(CreateSolidBrush(TextColour()));
        FrameRect(hdc, &client, frame.Get());
        DcTextScope font(hdc, Font());
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, TextColour());
        CRect text = client;
        text.DeflateRect(kPadding + 1, kPadding + 1);
        text.left += m_margin.left;
        text.top += m_margin.top;
        UINT format = m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
        if (Style() & TTS_NOPREFIX) format |= DT_NOPREFIX;
        DrawText(hdc, m_text.c_str(), static_cast<int>(m_text.size()), &text, format);
        EndPaint(Hwnd(), &ps);
    }

    std::vector<Tool> m_tools;
    std::wstring m_text;
    bool m_active = true;
    bool m_tracking = false;
    int m_shown = -1;
    int m_hover = -1;
    POINT m_trackPoint{};
    int m_initial = -1;
    int m_autopop = -1;
    int m_reshow = -1;
    int m_maxWidth = -1;
    RECT m_margin{};
    COLORREF m_back = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
};

}  // namespace

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ToolTip>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls

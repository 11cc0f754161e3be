/*
 * Gives windows their default frame: its size, hit testing, painting, caption buttons, and moving
 * or sizing by mouse. ReadFrame copies what is needed from the window record under the lock, and
 * the geometry, hit test and painting then work from that copy without it. DefNonClientProc turns
 * presses on the frame into WM_SYSCOMMAND, which shows the window in another state or enters
 * MoveSizeLoop, a message loop of its own that runs until the drag ends. A caption button acts on
 * release, so its press is remembered per thread in between.
 */
#include "platform/ui/NonClient.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextLayout.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

// A copy of the window's frame data at one moment. When alive is false the other fields are just
// their defaults.
struct FrameInfo {
    bool alive = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Four thicknesses measured inward from the window's edges, not a rectangle with a position.
    RECT frame{};
    SIZE size{};  // the window's
    bool active = false;
    bool ownFrame = false;  // the program draws the frame, never the display's window manager
};

// Copies rather than returning the record, so that callers can draw and send messages without
// holding the lock.
FrameInfo ReadFrame(HWND hwnd) {
    UiLock lock;
    UiState& state = lock.State();
    FrameInfo info;
    WindowRecord* record = state.FindWindowRecord(hwnd);
    if (!record) return info;
    info.alive = true;
    info.style = record->style;
    info.exStyle = record->exStyle;
    info.frame = record->frame;
    info.size = SIZE{record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    info.active = record->ncActive;
    info.ownFrame = record->ownFrame;
    return info;
}

bool Inside(const RECT& r, POINT p) {
    // The right and bottom edges are outside, so neighbouring rectangles share no point: a range
    // of 0 to 10 holds 9 but not 10.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool HasCaption(DWORD style) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Testing for either one would
    // give a window with a plain border a caption.
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The default frame of the window: with the caption and border that no window manager draws when the
// program draws the frame itself.
RECT FrameOf(const FrameInfo& info) {
    return ui::detail::DefaultFrame(info.style, info.exStyle, !info.ownFrame);
}

// The border under the caption bar: the frame without the caption's height.
int BorderOf(const FrameInfo& info) {
    // The left side is used because the top also holds the caption height.
    return FrameOf(info).left;
}

struct CaptionButton {
    RECT rect;  // window coordinates
    LRESULT hit;
};

// The caption bar and its buttons (right to left: close, maximise, minimise), in window coordinates.
RECT CaptionRect(const FrameInfo& info) {
    const int border = BorderOf(info);
    // With a border of 4, a caption of 20 and a width of 300 this is left 4, top 4, right 296,
    // bottom 24.
    return RECT{border, border, info.size.cx - border, border + GetSystemMetrics(SM_CYCAPTION)};
}

// Both HitTest and PaintDefaultFrame take the buttons from here, so what is drawn and what can be
// clicked agree. The order, right to left, matters to the painter, which ends the title at the
// last entry.
std::vector<CaptionButton> CaptionButtons(const FrameInfo& info) {
    std::vector<CaptionButton> buttons;
    if (!HasCaption(info.style) || !(info.style & WS_SYSMENU)) return buttons;
    const RECT bar = CaptionRect(info);
    // Squares with 2 pixels free above and below. A bar 20 high ending at 296 gives 16-pixel
    // buttons: close from 278 to 294, maximise from 260 to 276, minimise from 242 to 258.
    const int size = (bar.bottom - bar.top) - 4;
    int right = bar.right - 2;
    const auto add = [&](LRESULT hit) {
        buttons.push_back({RECT{right - size, bar.top + 2, right, bar.top + 2 + size}, hit});
        right -= size + 2;
    };
    add(HTCLOSE);
    // Either style brings both buttons.
    if (info.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        add(HTMAXBUTTON);
        add(HTMINBUTTON);
    }
    return buttons;
}

// Tests from the inside out: client area, sizing edges, caption with its buttons, then the border
// for whatever is left. The first match wins, so the order decides where areas overlap.
LRESULT HitTest(HWND hwnd, POINT screen) {
    const FrameInfo info = ReadFrame(hwnd);
    if (!info.alive) return HTNOWHERE;
    RECT window{};
    GetWindowRect(hwnd, &window);
    if (!Inside(window, screen)) return HTNOWHERE;
    // The frame and button rectangles are in window coordinates, so the screen point is moved
    // there first.
    const POINT p{screen.x - window.left, screen.y - window.top};
    const RECT client{info.frame.left, info.frame.top, info.size.cx - info.frame.right,
                      info.size.cy - info.frame.bottom};
    if (Inside(client, p)) return HTCLIENT;
    // A maximised or minimised window offers no sizing edges; its border falls through to the
    // tests below.
    const bool sizable = (info.style & WS_THICKFRAME) && !(info.style & (WS_MAXIMIZE | WS_MINIMIZE));
    if (sizable) {
        const int edge = GetSystemMetrics(SM_CXFRAME);
        // Corners reach further along an edge than the edge is thick, which makes them easier to
        // grab. With an edge of 4 and a corner of 20, the point (10, 2) is on the top edge and
        // within 20 of the left, so it gives HTTOPLEFT; (50, 2) gives HTTOP in a wide window.
        const int corner = GetSystemMetrics(SM_CYCAPTION);
        const bool left = p.x < edge;
        const bool right = p.x >= info.size.cx - edge;
        const bool top = p.y < edge;
        const bool bottom = p.y >= info.size.cy - edge;
        const bool nearLeft = p.x < corner;
        const bool nearRight = p.x >= info.size.cx - corner;
        const bool nearTop = p.y < corner;
        const bool nearBottom = p.y >= info.size.cy - corner;
        if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
        if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
        if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if (HasCaption(info.style) && Inside(CaptionRect(info), p)) {
        // Buttons come before the icon and the caption, since they lie inside the same bar.
        for (const CaptionButton& button : CaptionButtons(info)) {
            if (Inside(button.rect, p)) return button.hit;
        }
        const RECT bar = CaptionRect(info);
        // The left end of the bar, as wide as a small icon plus a 2-pixel margin, stands for the
        // system menu.
        if ((info.style & WS_SYSMENU) && p.x < bar.left + 2 + GetSystemMetrics(SM_CXSMICON)) return HTSYSMENU;
        return HTCAPTION;
    }
    return HTBORDER;
}

// The brush lives for this one fill; it must be deleted here or each repaint would leak a GDI
// object.
void FillBox(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Paints from back to front: border colour over the whole window, outline, client edge, caption
// bar, title, buttons. Later steps cover earlier ones, so their order matters.
void PaintDefaultFrame(HWND hwnd) {
    const FrameInfo info = ReadFrame(hwnd);
    const RECT& f = info.frame;
    // With no thickness on any side there is nothing to paint, as when the display draws the
    // caption and DefaultFrame gave an empty frame.
    if (!info.alive || (f.left <= 0 && f.top <= 0 && f.right <= 0 && f.bottom <= 0)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    const int w = info.size.cx;
    const int h = info.size.cy;
    // Cuts the client area out of the clip region, so that filling the whole window below leaves
    // its contents alone.
    ExcludeClipRect(dc, f.left, f.top, w - f.right, h - f.bottom);
    const RECT whole{0, 0, w, h};
    FillBox(dc, whole, GetSysColor(info.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
    FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (info.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) {
        const int edge = (info.exStyle & WS_EX_CLIENTEDGE) ? 2 : 1;
        // A ring just outside the client area. With the client starting at 6 and an edge of 2 it
        // starts at 4.
        const RECT around{f.left - edge, f.top - edge, w - f.right + edge, h - f.bottom + edge};
        FrameRect(dc, &around, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    if (HasCaption(info.style)) {
        const RECT bar = CaptionRect(info);
        FillBox(dc, bar, GetSysColor(info.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        wchar_t title[256] = {};
        // Reads the stored title without sending WM_GETTEXT, so painting does not call into the
        // window procedure. Longer titles are cut to 255 characters.
        InternalGetWindowText(hwnd, title, 256);
        const std::vector<CaptionButton> buttons = CaptionButtons(info);
        // The last button is the leftmost one, so the title stops 4 pixels before it, or 4 pixels
        // before the bar's end without buttons.
        RECT text{bar.left + 4, bar.top, buttons.empty() ? bar.right - 4 : buttons.back().rect.left - 4,
                  bar.bottom};
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(info.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        // The old font goes back before the DC is released.
        SelectObject(dc, oldFont);
        const COLORREF glyph = GetSysColor(COLOR_BTNTEXT);
        for (const CaptionButton& button : buttons) {
            const RECT& r = button.rect;
            FillBox(dc, r, GetSysColor(COLOR_BTNFACE));
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            const int s = r.right - r.left;
            // The glyph takes the middle half of the button: a 16-pixel button leaves 4 on each
            // side and 8 for the glyph.
            const int x0 = r.left + s / 4;
            const int x1 = r.right - s / 4;
            const int y0 = r.top + s / 4;
            const int y1 = r.bottom - s / 4;
            if (button.hit == HTCLOSE) {
                // Draws the cross row by row, two pixels wide per stroke: one stroke runs right
                // from x0 while the other runs left from x1.
                for (int i = 0; i < x1 - x0; ++i) {
                    FillBox(dc, RECT{x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, glyph);
                    FillBox(dc, RECT{x1 - i - 2, y0 + i, x1 - i, y0 + i + 1}, glyph);
                }
            } else if (button.hit == HTMAXBUTTON) {
                const RECT box{x0, y0, x1, y1};
                FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT));
                // The thicker top line makes the box look like a window with a caption.
                FillBox(dc, RECT{x0, y0, x1, y0 + 2}, glyph);
            } else {
                FillBox(dc, RECT{x0, y1 - 2, x1, y1}, glyph);
            }
        }
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace

// Fills in the default limits, then lets the window change them through WM_GETMINMAXINFO.
MINMAXINFO ui::detail::QueryMinMax(HWND hwnd) {
    const FrameInfo info = ReadFrame(hwnd);
    const RECT work = ui::CurrentBackend().WorkArea();
    const int border = BorderOf(info);
    MINMAXINFO mmi{};
    // A maximised window is larger than the work area by its border on each side and starts that
    // much outside, so the borders hang over the edge. A work area of 1920 by 1040 with a border
    // of 4 gives 1928 by 1048 at (-4, -4).
    mmi.ptMaxSize = POINT{work.right - work.left + 2 * border, work.bottom - work.top + 2 * border};
    mmi.ptMaxPosition = POINT{-border, -border};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * border,
                               GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * border};
    // The procedure writes straight into this local structure, which works because SendMessage
    // does not return before the message is handled.
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

namespace {

// Keeps one side of the rectangle within the limits by moving the edge being dragged.
void Limit(LONG& low, LONG& high, bool lowMoves, LONG minimum, LONG maximum) {
    LONG length = high - low;
    length = std::max(length, minimum);
    // If the window set a maximum below its minimum, the minimum wins.
    length = std::min(length, std::max(maximum, minimum));
    if (lowMoves) {
        // The edge that is not dragged stays put: low 100, high 150 and a minimum of 120 move low
        // to 30 while high stays at 150.
        low = high - length;
    } else {
        high = low + length;
    }
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Places the window at a screen rectangle (a child's rectangle is kept in its parent's client coordinates).
void PlaceAt(HWND hwnd, const RECT& screen, bool move) {
    POINT corner{screen.left, screen.top};
    if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(hwnd), &corner);
    // For a pure move SWP_NOSIZE makes the width and height given here count for nothing.
    SetWindowPos(hwnd, nullptr, corner.x, corner.y, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
}

// The loop of SC_MOVE and SC_SIZE: edge is 0 for a move, else the WMSZ_ edge dragged.
void MoveSizeLoop(HWND hwnd, WPARAM edge) {
    const bool move = edge == 0;
    POINT start{};
    // Each step is worked out from this starting point and the original rectangle, not from the
    // previous step. A drag held back by a limit therefore lines up with the pointer again when it
    // returns.
    GetCursorPos(&start);
    RECT original{};
    GetWindowRect(hwnd, &original);
    // The limits are asked for once per drag; a move does not need them.
    const MINMAXINFO limits = move ? MINMAXINFO{} : ui::detail::QueryMinMax(hwnd);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    // With the capture, mouse messages keep coming when the pointer is outside the window. The
    // loop also ends when the capture goes to another window or is released.
    SetCapture(hwnd);
    RECT current = original;
    bool cancel = false;
    const auto track = [&] {
        POINT at{};
        GetCursorPos(&at);
        const LONG dx = at.x - start.x;
        const LONG dy = at.y - start.y;
        RECT proposed = original;
        if (move) {
            ui::detail::ShiftRect(proposed, dx, dy);
        } else {
            const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
            const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
            const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
            const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
            if (left) proposed.left += dx;
            if (right) proposed.right += dx;
            if (top) proposed.top += dy;
            if (bottom) proposed.bottom += dy;
            // The left flag tells Limit which edge is dragged, so that reaching a limit does not
            // push the opposite edge.
            Limit(proposed.left, proposed.right, left, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
            Limit(proposed.top, proposed.bottom, top, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
        }
        // The window may change the proposed rectangle in place, so it is compared and used after
        // the call. The handler may also destroy the window, hence the IsWindow check.
        SendMessage(hwnd, move ? WM_MOVING : WM_SIZING, move ? 0 : edge, reinterpret_cast<LPARAM>(&proposed));
        if (!SameRect(proposed, current) && IsWindow(hwnd)) {
            PlaceAt(hwnd, proposed,
                    move && (proposed.right - proposed.left) == (current.right - current.left) &&
                        (proposed.bottom - proposed.top) == (current.bottom - current.top));
            current = proposed;
        }
    };
    MSG msg;
    bool done = false;
    while (!done && IsWindow(hwnd) && GetCapture() == hwnd) {
        // Takes messages for all windows of the thread, not just the dragged one, so that the
        // others keep working during the drag.
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            // This loop has taken WM_QUIT out of the queue, so it is posted again for the outer
            // message loop, which would otherwise run on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        switch (msg.message) {
            case WM_MOUSEMOVE:
                track();
                break;
            case WM_LBUTTONUP:
                // The button may come up at a place no WM_MOUSEMOVE reported, so the final
                // position is applied first.
                track();
                done = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // Escape puts the original rectangle back, Return keeps the current one.
                if (msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
                    cancel = true;
                    done = true;
                } else if (msg.wParam == static_cast<WPARAM>(VK_RETURN)) {
                    done = true;
                }
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                break;  // the loop owns the mouse and the keys
            default:
                // Painting, timers and other messages go on as usual while dragging.
                DispatchMessage(&msg);
                break;
        }
    }
    // Releases the capture if the window still holds it; otherwise this would take it from another
    // window.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!IsWindow(hwnd)) return;
    if (cancel && !SameRect(current, original)) PlaceAt(hwnd, original, false);
    // A living window gets this after each way out of the loop, including quit and lost capture,
    // so it pairs with WM_ENTERSIZEMOVE.
    SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// The caption button pressed and not yet released (its window and hit code), on this thread.
thread_local HWND t_pressedWindow = nullptr;
thread_local LRESULT t_pressedButton = 0;

// Gives 0 for a hit code that is not a caption button; the press handler uses that to tell buttons
// from the rest of the frame.
WPARAM CommandOfButton(HWND hwnd, LRESULT hit) {
    switch (hit) {
        case HTCLOSE:
            return SC_CLOSE;
        case HTMINBUTTON:
            return SC_MINIMIZE;
        case HTMAXBUTTON:
            return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
        default:
            return 0;
    }
}

}  // namespace

// Grows a client rectangle to the window rectangle around it. With a frame of 4 and 24 at the top,
// a client area of (0, 0, 200, 100) becomes (-4, -24, 204, 104). The menu flag has no effect.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL /*menu*/, DWORD exStyle) {
    if (!rect) return FALSE;
    const RECT frame = ui::detail::DefaultFrame(style, exStyle);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

namespace ui::detail {

RECT DefaultFrame(DWORD style, DWORD exStyle, bool decorated) {
    // When the display draws captions, a top-level window with a caption has no frame of its own
    // inside its rectangle. Child windows and windows without a caption keep theirs.
    if (decorated && !(style & WS_CHILD) && HasCaption(style) && CurrentBackend().DecoratesCaptions())
        return RECT{};
    int border = 0;
    // The widest kind is tested first because styles overlap: a sizable window with a caption also
    // has the WS_DLGFRAME and WS_BORDER bits.
    if (style & WS_THICKFRAME) {
        border = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        border = GetSystemMetrics(SM_CXBORDER);
    }
    // The sunken edge adds to the border; with both edge styles the client edge's 2 pixels count
    // and the static edge is ignored.
    if (exStyle & WS_EX_CLIENTEDGE) {
        border += 2;
    } else if (exStyle & WS_EX_STATICEDGE) {
        border += 1;
    }
    RECT frame{border, border, border, border};
    if (HasCaption(style)) frame.top += GetSystemMetrics(SM_CYCAPTION);
    return frame;
}

// The handled flag, not the result, tells the caller whether the message was dealt with, since 0
// is also a valid answer.
LRESULT DefNonClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
        case WM_NCCALCSIZE: {
            const FrameInfo info = ReadFrame(hwnd);
            const RECT frame = FrameOf(info);
            auto* rect = reinterpret_cast<RECT*>(lParam);  // rgrc[0] leads NCCALCSIZE_PARAMS
            if (!rect) return 0;
            rect->left += frame.left;
            rect->top += frame.top;
            // The left edge has already moved in, so a window narrower than its frame gets an
            // empty client area instead of an inverted one. Width 5 with borders of 4 gives left 4
            // and right 4, not 1.
            rect->right = std::max(rect->left, rect->right - frame.right);
            rect->bottom = std::max(rect->top, rect->bottom - frame.bottom);
            return 0;
        }
        case WM_NCHITTEST:
            // The macros keep the sign, which matters for screen positions left of or above the
            // origin.
            return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_NCPAINT:
            PaintDefaultFrame(hwnd);
            return 0;
        case WM_NCACTIVATE: {
            {
                UiLock lock;
                UiState& state = lock.State();
                // Stored before painting because PaintDefaultFrame reads ncActive back from the
                // record, and takes the lock itself to do so.
                if (WindowRecord* record = state.FindWindowRecord(hwnd)) record->ncActive = wParam != FALSE;
            }
            PaintDefaultFrame(hwnd);
            return TRUE;
        }
        case WM_NCLBUTTONDOWN: {
            const LRESULT hit = static_cast<LRESULT>(wParam);
            if (hit == HTCAPTION) {
                // The hit code sits in the low four bits, which WM_SYSCOMMAND masks off before
                // comparing the command.
                SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            } else if (hit >= HTSIZEFIRST && hit <= HTSIZELAST) {
                // The sizing hit codes and the WMSZ_ edges run in the same order: HTLEFT (10)
                // becomes 1, HTBOTTOMRIGHT (17) becomes 8.
                SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTSIZEFIRST + 1),
                            lParam);
            } else if (CommandOfButton(hwnd, hit)) {
                // Nothing happens yet; the command follows if the button comes up over the same
                // caption button of this window.
                t_pressedWindow = hwnd;
                t_pressedButton = hit;
            }
            return 0;
        }
        case WM_NCLBUTTONUP: {
            const bool same = t_pressedWindow == hwnd && t_pressedButton == static_cast<LRESULT>(wParam);
            // Cleared before the command is sent, since that may close the window or handle
            // further messages.
            t_pressedWindow = nullptr;
            t_pressedButton = 0;
            if (same)
                SendMessage(hwnd, WM_SYSCOMMAND, CommandOfButton(hwnd, static_cast<LRESULT>(wParam)), lParam);
            return 0;
        }
        case WM_NCLBUTTONDBLCLK: {
            const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
            // Double-clicking the caption switches between maximised and restored, for windows
            // that can be maximised.
            if (static_cast<LRESULT>(wParam) == HTCAPTION && (style & WS_MAXIMIZEBOX)) {
                SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            } else if (static_cast<LRESULT>(wParam) == HTSYSMENU) {
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            }
            return 0;
        }
        case WM_NCRBUTTONUP:
            // The caption's own menu does not exist here; elsewhere the frame asks for the context menu.
            if (static_cast<LRESULT>(wParam) != HTCAPTION && static_cast<LRESULT>(wParam) != HTSYSMENU)
                SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
            return 0;
        case WM_RBUTTONUP: {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // This message carries client coordinates while WM_CONTEXTMENU carries screen
            // coordinates.
            ClientToScreen(hwnd, &at);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(at.x, at.y));
            return 0;
        }
        case WM_KEYUP:
            // The menu key asks for the context menu at no point (-1, -1).
            if (wParam == static_cast<WPARAM>(VK_APPS))
                SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(-1));
            return 0;
        case WM_CONTEXTMENU:
            // Unanswered, the question goes up to the parent.
            if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
                // wParam still names the window first clicked, so an ancestor that answers knows
                // where the question came from.
                if (HWND parent = GetParent(hwnd)) return SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
            }
            return 0;
        case WM_NCMOUSEMOVE:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP:
        case WM_NCMBUTTONDBLCLK:
            return 0;
        case WM_SYSCOMMAND: {
            // The low four bits carry the edge or hit code: SC_SIZE + 8 splits into SC_SIZE here
            // and edge 8 below.
            const WPARAM command = wParam & 0xFFF0;
            if (command == SC_MINIMIZE) {
                // An owned window whose owner has left the screen meanwhile (a window manager iconifies a
                // window's group one by one) is already gone with it and comes back with it.
                const HWND owner = GetWindow(hwnd, GW_OWNER);
                if (owner == nullptr || (IsWindowVisible(owner) && !IsIconic(owner)))
                    ShowWindow(hwnd, SW_MINIMIZE);
            } else if (command == SC_MAXIMIZE) {
                ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            } else if (command == SC_RESTORE) {
                ShowWindow(hwnd, SW_RESTORE);
            } else if ((command == SC_MOVE || command == SC_SIZE) && !IsZoomed(hwnd) && !IsIconic(hwnd)) {
                // Only the mouse drags here (no keyboard moving): the left button must be down.
                const WPARAM edge = wParam & 0x000F;
                // The high bit means the button is down now.
                const bool buttonDown = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
                if (buttonDown && command == SC_MOVE) {
                    POINT at{};
                    GetCursorPos(&at);
                    // The display's window manager is asked to do the move first; the loop here
                    // runs if it declines.
                    if (!CurrentBackend().MoveByWindowManager(hwnd, at)) MoveSizeLoop(hwnd, 0);
                }
                if (buttonDown && command == SC_SIZE && edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT)
                    MoveSizeLoop(hwnd, edge);
            }
            return 0;
        }
        case WM_GETMINMAXINFO:
            // The defaults that QueryMinMax filled in stand.
            return 0;
        default:
            *handled = false;
            return 0;
    }
}

}  // namespace ui::detail

namespace ui {

// Switches between a frame drawn by the program and the default one. The flag changes under the
// lock; the window is resized and the display told after it is released.
void SetFrameDrawnByProgram(HWND hwnd, BOOL drawn) {
    RECT grow{};
    {
        detail::UiLock lock(hwnd);
        detail::WindowRecord* record = lock.Window();
        // Asking for the state the window already has does nothing, not even a notice to the
        // display.
        if (!record || record->ownFrame == static_cast<bool>(drawn)) return;
        record->ownFrame = drawn != FALSE;
        const bool topLevel = record->parent == lock.State().Desktop();
        // Until now the display drew this window's caption outside its rectangle. The frame now
        // has to fit inside, so its thickness is noted for growing the window.
        if (drawn && topLevel && HasCaption(record->style) && CurrentBackend().DecoratesCaptions())
            grow = detail::DefaultFrame(record->style, record->exStyle, false);
    }
    RECT window;
    if ((grow.left | grow.top | grow.right | grow.bottom) != 0 && GetWindowRect(hwnd, &window)) {
        // Growing by the frame keeps the client area's size: 400 by 300 with a frame of 4 and 24
        // at the top becomes 408 by 328.
        SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left + grow.left + grow.right,
                     window.bottom - window.top + grow.top + grow.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CurrentBackend().WindowChanged(hwnd);
}

BOOL IsFrameDrawnByProgram(HWND hwnd) {
    detail::UiLock lock(hwnd);
    // A dead window gives FALSE.
    return lock.Window() != nullptr && lock.Window()->ownFrame;
}

}  // namespace ui

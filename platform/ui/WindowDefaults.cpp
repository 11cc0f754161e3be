// The window system's default message handling, its hooks into retrieval and translation, and the last step
// of window creation.
#include <algorithm>
#include <mutex>

#include "platform/gdi/Shapes.h"
#include "platform/ui/Backend.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;

namespace ui::detail {

namespace {

HWND ParentOfChild(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
}

}  // namespace

LRESULT DefWindowProcSystem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND: {
            const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
            if (!brush) return 0;
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!pos) return 0;
            if (!(pos->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
            // WM_SIZE gives the client area's new size, also when only the frame around it changed.
            if (!(pos->flags & SWP_NOCLIENTSIZE)) {
                const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
                const WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                    : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                            : SIZE_RESTORED;
                RECT client{};
                GetClientRect(hwnd, &client);
                SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
            }
            return 0;
        }
        case WM_DROPFILES:
            // A drop that no handler took is released here, so it does not stay in the drop table.
            DragFinish(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SETCURSOR: {
            // A parent may choose the cursor for its children.
            if (HWND parent = ParentOfChild(hwnd)) {
                if (SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            }
            const short hit = static_cast<short>(LOWORD(lParam));
            if (hit == HTCLIENT) {
                if (const auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR))) {
                    SetCursor(cursor);
                    return TRUE;
                }
                return FALSE;
            }
            // The frame's edges and corners show the arrows of the way they size.
            if (hit >= HTSIZEFIRST && hit <= HTSIZELAST) {
                static const LPCWSTR kSizing[] = {IDC_SIZEWE,   IDC_SIZEWE, IDC_SIZENS,   IDC_SIZENWSE,
                                                  IDC_SIZENESW, IDC_SIZENS, IDC_SIZENESW, IDC_SIZENWSE};
                SetCursor(LoadCursor(nullptr, kSizing[hit - HTSIZEFIRST]));
                return TRUE;
            }
            if (hit != HTNOWHERE && hit != HTERROR && hit != HTTRANSPARENT) {
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            return FALSE;
        }
        case WM_SETICON: {
            if (wParam != ICON_SMALL && wParam != ICON_BIG) return 0;
            HICON old = nullptr;
            {
                UiLock lock(hwnd);
                WindowRecord* w = lock.Window();
                if (!w) return 0;
                HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
                old = slot;
                slot = reinterpret_cast<HICON>(lParam);
            }
            ui::CurrentBackend().IconChanged(hwnd);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON: {
            UiLock lock(hwnd);
            const WindowRecord* w = lock.Window();
            if (!w) return 0;
            // ICON_SMALL2 asks for the small icon, or the big one when there is none.
            const HICON icon = wParam == ICON_BIG     ? w->bigIcon
                               : wParam == ICON_SMALL ? w->smallIcon
                                                      : (w->smallIcon ? w->smallIcon : w->bigIcon);
            return reinterpret_cast<LRESULT>(icon);
        }
        case WM_MOUSEACTIVATE: {
            if (HWND parent = ParentOfChild(hwnd)) {
                if (const LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam))
                    return answer;
            }
            return MA_ACTIVATE;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            if (HWND parent = ParentOfChild(hwnd)) return SendMessage(parent, message, wParam, lParam);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
                const HWND focus = GetFocus();
                if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
            }
            return 0;
        default:
            return DefNonClientProc(hwnd, message, wParam, lParam, handled);
    }
}

void OnMessageRetrieved(UiState& state, const MSG& msg) {
    BYTE* keys = state.Input().syncKeys;
    const auto press = [&](int vk, bool down) {
        BYTE& key = keys[vk & 0xFF];
        if (down) {
            if (!(key & 0x80)) key ^= 0x01;
            key |= 0x80;
        } else {
            key &= static_cast<BYTE>(~0x80);
        }
    };
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            press(static_cast<int>(msg.wParam), true);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            press(static_cast<int>(msg.wParam), false);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            press(VK_LBUTTON, true);
            break;
        case WM_LBUTTONUP:
            press(VK_LBUTTON, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            press(VK_RBUTTON, true);
            break;
        case WM_RBUTTONUP:
            press(VK_RBUTTON, false);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            press(VK_MBUTTON, true);
            break;
        case WM_MBUTTONUP:
            press(VK_MBUTTON, false);
            break;
        default:
            break;
    }
}

wchar_t CharOfKey(int vk, bool shift, bool ctrl, bool capsLock) {
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return static_cast<wchar_t>(vk - 'A' + 1);
        return static_cast<wchar_t>((shift != capsLock) ? vk : vk + ('a' - 'A'));
    }
    if (ctrl) return 0;
    // The digit row of the common layout.
    if (vk >= '0' && vk <= '9') return shift ? L")!@#$%^&*("[vk - '0'] : static_cast<wchar_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE:
            return L' ';
        case VK_RETURN:
            return L'\r';
        case VK_BACK:
            return L'\b';
        case VK_TAB:
            return L'\t';
        case VK_ESCAPE:
            return 0x1B;
        default:
            return 0;
    }
}

BOOL TranslateKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
        return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP ? TRUE : FALSE;
    }
    // The modifiers as the queue's messages left them, up to this key: what the display holds now may
    // already be a later key's (typing runs ahead of the thread that translates it), so GetKeyState, which
    // counts keys held on the display, would shift the wrong letter.
    BYTE keys[256];
    GetKeyboardState(keys);
    const bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    const bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
    const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
    const wchar_t ch = CharOfKey(static_cast<int>(msg.wParam), shift, ctrl, caps);
    if (ch)
        PostMessage(msg.hwnd, msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch),
                    msg.lParam);
    return TRUE;
}

void FinishCreation(HWND hwnd) {
    bool activate = false;
    {
        UiLock lock(hwnd);
        detail::UiState& state = lock.State();
        WindowRecord* record = lock.Window();
        if (!record) return;
        const bool topLevel = record->parent == state.Desktop();
        if (topLevel && !(record->exStyle & WS_EX_TOPMOST)) {
            // A new top-level window goes to the top of the windows that are not topmost.
            WindowRecord* desktop = state.Find(state.Desktop());
            auto& siblings = desktop->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            auto it = std::find_if(siblings.begin(), siblings.end(), [&](HWND h) {
                WindowRecord* r = state.FindWindowRecord(h);
                return !r || !(r->exStyle & WS_EX_TOPMOST);
            });
            siblings.insert(it, hwnd);
        }
        if (IsShown(state, *record)) {
            Invalidate(state, *record, nullptr, true, true);
            if (HasFrame(*record)) MarkFrameForPaint(state, *record);
        }
        activate = topLevel && (record->style & WS_VISIBLE) && !(record->exStyle & WS_EX_NOACTIVATE);
    }
    if (activate) SetActiveWindow(hwnd);
}

}  // namespace ui::detail

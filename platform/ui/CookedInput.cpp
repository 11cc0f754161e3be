#include "platform/ui/CookedInput.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiState.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::detail {

namespace {

using Kind = RawInput::Kind;

int VirtualKeyOfButton(int button) {
    switch (button) {
        case 0:
            return VK_LBUTTON;
        case 1:
            return VK_RBUTTON;
        default:
            return VK_MBUTTON;
    }
}

UINT DownMessage(int button) {
    switch (button) {
        case 0:
            return WM_LBUTTONDOWN;
        case 1:
            return WM_RBUTTONDOWN;
        default:
            return WM_MBUTTONDOWN;
    }
}

// The MK_ flags of the buttons and modifier keys down now.
WPARAM KeyFlags(const InputState& input) {
    WPARAM keys = 0;
    if (input.asyncKeys[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
    if (input.asyncKeys[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
    if (input.asyncKeys[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
    if (input.asyncKeys[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
    if (input.asyncKeys[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
    return keys;
}

// Sets a key's async state; whether it was down before.
bool SetKey(InputState& input, int vk, bool down) {
    BYTE& key = input.asyncKeys[vk & 0xFF];
    const bool wasDown = (key & 0x80) != 0;
    if (down) {
        if (!wasDown) key ^= 0x01;
        key |= 0x80;
    } else {
        key &= static_cast<BYTE>(~0x80);
    }
    return wasDown;
}

DWORD ThreadOf(UiState& state, HWND hwnd) {
    WindowRecord* record = state.FindWindowRecord(hwnd);
    return record ? record->threadId : 0;
}

// The thread whose window the input is meant for, as things stand when it is queued; 0 for none.
DWORD Receiver(UiState& state, const RawInput& raw) {
    const InputState& input = state.Input();
    const auto first = [&](std::initializer_list<HWND> windows) -> DWORD {
        for (HWND hwnd : windows) {
            if (const DWORD thread = ThreadOf(state, hwnd)) return thread;
        }
        return 0;
    };
    switch (raw.kind) {
        case Kind::Move:
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            // The window that tracks the pointer learns that it left, even when nothing of ours is under it.
            return first({input.capture, WindowAtPoint(state, raw.screen), input.trackWindow});
        case Kind::Wheel:
            return first({input.focus, input.capture, WindowAtPoint(state, raw.screen)});
        case Kind::Activate:
        case Kind::Deactivate:
        case Kind::Place:
            return first({raw.window});
        default:
            return first({input.focus, input.active, input.capture});
    }
}

// Under the lock: into the receiving thread's queue. While the thread that got the last input has not cooked
// it all, what follows goes there too: the input stays in order, and its target is decided on the state that
// thread's handlers leave (a capture taken on a button press holds for the moves behind it). Input that no
// window of ours is meant for goes to the last receiver as well, which forgets the window under the pointer
// and ends the mouse tracking; with no receiver at all it is dropped.
void Route(UiState& state, const RawInput& raw) {
    InputState& input = state.Input();
    std::shared_ptr<ThreadQueue> last = input.inputThread ? state.QueueOf(input.inputThread) : nullptr;
    std::shared_ptr<ThreadQueue> queue = last && !last->input.empty() ? last : nullptr;
    if (!queue) {
        const DWORD thread = Receiver(state, raw);
        queue = thread ? state.QueueOf(thread) : last;
    }
    if (!queue) {
        if (raw.kind == Kind::Move) input.mouseWindow = nullptr;
        return;
    }
    input.inputThread = queue->threadId;
    // Only the display's latest word on a window's place matters: one still waiting gives way to it.
    if (raw.kind == Kind::Place) {
        std::erase_if(queue->input, [&](const RawInput& waiting) {
            return waiting.kind == Kind::Place && waiting.window == raw.window;
        });
    }
    queue->input.push_back(raw);
    queue->Wake();
}

RawInput MouseInput(Kind kind, const InputState& input) {
    RawInput raw;
    raw.kind = kind;
    raw.screen = input.cursorPos;
    raw.keys = KeyFlags(input);
    raw.time = sys::Clock::NowMs();
    return raw;
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// The window mouse input goes to: the capture window, else the enabled window under the pointer. Input for a
// window that is disabled (or whose ancestors are) is dropped.
HWND MouseTarget(UiState& state, POINT screen, HWND* capture) {
    *capture = state.Input().capture;
    if (*capture && state.FindWindowRecord(*capture)) return *capture;
    *capture = nullptr;
    const HWND over = WindowAtPoint(state, screen);
    WindowRecord* record = state.FindWindowRecord(over);
    return record && IsEnabledChain(state, *record) ? over : nullptr;
}

// Whether the input belongs to another thread's window; if so it goes on to that thread. Under the lock.
bool HandedOn(UiState& state, HWND target, const RawInput& raw) {
    const DWORD thread = ThreadOf(state, target);
    if (!thread || thread == GetCurrentThreadId()) return false;
    if (std::shared_ptr<ThreadQueue> queue = state.QueueOf(thread)) {
        queue->input.push_front(raw);
        queue->Wake();
    }
    return true;
}

// Where on the window the pointer is (WM_NCHITTEST); the capture window takes everything as client area.
LRESULT HitTest(HWND target, HWND capture, POINT screen) {
    if (capture) return HTCLIENT;
    return SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

// Posts a mouse message: the client form with client coordinates, or for the rest of the window its
// non-client form (WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN ...: the same order, 0x160 lower) with the hit-test code
// and screen coordinates. Nowhere and error hits post nothing.
void PostMouse(HWND target, UINT message, LRESULT hit, const RawInput& raw) {
    if (hit == HTCLIENT) {
        PostMessage(target, message, raw.keys, ClientPoint(target, raw.screen));
    } else if (hit != HTNOWHERE && hit != HTERROR && hit != HTTRANSPARENT) {
        constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
        PostMessage(target, message - kNonClientOffset, static_cast<WPARAM>(hit),
                    MAKELPARAM(raw.screen.x, raw.screen.y));
    }
}

void CookMove(const RawInput& raw) {
    HWND leave = nullptr;
    HWND hover = nullptr;
    UINT hoverTime = 0;
    HWND target = nullptr;
    HWND capture = nullptr;
    {
        UiLock lock;
        detail::UiState& state = lock.State();
        target = MouseTarget(state, raw.screen, &capture);
        if (HandedOn(state, target, raw)) return;
        InputState& input = state.Input();
        const HWND over = WindowAtPoint(state, raw.screen);
        input.mouseWindow = over;
        if (input.trackWindow && input.trackWindow != over) {
            if (input.trackFlags & TME_LEAVE) leave = input.trackWindow;
            input.trackWindow = nullptr;
            input.trackFlags = 0;
        } else if (input.trackWindow && (input.trackFlags & TME_HOVER)) {
            hover = input.trackWindow;  // moving restarts the rest period
            hoverTime = input.hoverTime;
        }
    }
    if (leave) {
        StopHoverTimer(leave);
        PostMessage(leave, WM_MOUSELEAVE, 0, 0);
    }
    if (hover) ArmHoverTimer(hover, hoverTime);
    if (!target) return;
    const LRESULT hit = HitTest(target, capture, raw.screen);
    if (!capture) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    }
    PostMouse(target, WM_MOUSEMOVE, hit, raw);
}

void CookButtonDown(const RawInput& raw) {
    HWND target = nullptr;
    HWND capture = nullptr;
    {
        UiLock lock;
        target = MouseTarget(lock.State(), raw.screen, &capture);
        if (!target || HandedOn(lock.State(), target, raw)) return;
    }
    UINT message = DownMessage(raw.code);
    const LRESULT hit = HitTest(target, capture, raw.screen);
    if (!capture) {
        const HWND top = GetAncestor(target, GA_ROOT);
        const LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                        MAKELPARAM(static_cast<WORD>(hit), message));
        if (how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT && GetActiveWindow() != top) {
            SetActiveWindow(top);
        }
        if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<WORD>(hit), message));
    }
    const bool classDoubles = (GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    {
        UiLock lock;
        InputState& input = lock.State().Input();
        const bool isDouble =
            classDoubles && !input.lastDownWasDouble && input.lastDownMessage == message &&
            input.lastDownWindow == target && raw.time - input.lastDownTime <= GetDoubleClickTime() &&
            std::abs(raw.screen.x - input.lastDownPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(raw.screen.y - input.lastDownPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        input.lastDownMessage = message;
        input.lastDownWindow = target;
        input.lastDownPos = raw.screen;
        input.lastDownTime = raw.time;
        input.lastDownWasDouble = isDouble;
        // The double-click message follows the down message's number by two.
        if (isDouble) message += 2;
    }
    PostMouse(target, message, hit, raw);
}

void CookButtonUp(const RawInput& raw) {
    HWND target = nullptr;
    HWND capture = nullptr;
    {
        UiLock lock;
        target = MouseTarget(lock.State(), raw.screen, &capture);
        if (!target || HandedOn(lock.State(), target, raw)) return;
    }
    PostMouse(target, DownMessage(raw.code) + 1, HitTest(target, capture, raw.screen), raw);
}

void CookWheel(const RawInput& raw) {
    HWND target = nullptr;
    {
        UiLock lock;
        target = lock.State().Input().focus;
        HWND capture = nullptr;
        if (!target) target = MouseTarget(lock.State(), raw.screen, &capture);
        if (!target || HandedOn(lock.State(), target, raw)) return;
    }
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(raw.keys, static_cast<WORD>(static_cast<short>(raw.code))),
                MAKELPARAM(raw.screen.x, raw.screen.y));
}

// Keys and typed characters go to the focus window, or the active window when nothing has the focus, or
// with neither to the window holding the capture (a menu opened while no window of ours was active).
HWND KeyTarget(const RawInput& raw) {
    UiLock lock;
    const InputState& input = lock.State().Input();
    const HWND target = input.focus ? input.focus : input.active ? input.active : input.capture;
    return HandedOn(lock.State(), target, raw) ? nullptr : target;
}

void CookKey(const RawInput& raw) {
    const HWND target = KeyTarget(raw);
    if (!target) return;
    const bool down = raw.kind == Kind::KeyDown;
    // Repeat count 1, a made-up scan code, bit 30 the previous state, bit 31 the transition.
    DWORD lParam = 1u | (static_cast<DWORD>(raw.code & 0xFF) << 16);
    if (raw.wasDown) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    if (raw.alt) lParam |= 1u << 29;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (raw.alt && !raw.ctrl) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    PostMessage(target, message, static_cast<WPARAM>(raw.code), static_cast<LPARAM>(lParam));
}

void CookChar(const RawInput& raw) {
    if (const HWND target = KeyTarget(raw)) PostMessage(target, WM_CHAR, static_cast<WPARAM>(raw.code), 1);
}

// Focus and place changes of a window belong to the window's thread; like the other input they wait behind
// what was queued before them.
bool OnWindowThread(const RawInput& raw) {
    UiLock lock;
    return lock.State().FindWindowRecord(raw.window) && !HandedOn(lock.State(), raw.window, raw);
}

void CookActivation(const RawInput& raw) {
    if (!OnWindowThread(raw)) return;
    if (raw.kind == Kind::Activate) {
        if (GetActiveWindow() != raw.window && IsWindowEnabled(raw.window)) {
            // The display activates the window: its backend learns that the activation is the display's own.
            {
                UiLock lock;
                lock.State().Input().displayActivation = raw.window;
            }
            SetActiveWindow(raw.window);
            UiLock lock;
            lock.State().Input().displayActivation = nullptr;
        }
    } else if (GetActiveWindow() == raw.window) {
        SetActiveWindow(nullptr);
    }
}

void CookPlace(const RawInput& raw) {
    if (!OnWindowThread(raw)) return;
    RECT now{};
    GetWindowRect(raw.window, &now);
    // The display may be told any size by any of its clients: the window grows no larger than it may be
    // made (the screen, or what its WM_GETMINMAXINFO allows), unless it is that large already.
    const MINMAXINFO limits = QueryMinMax(raw.window);
    const LONG widest = std::max(limits.ptMaxTrackSize.x, now.right - now.left);
    const LONG tallest = std::max(limits.ptMaxTrackSize.y, now.bottom - now.top);
    RECT r = raw.rect;
    r.right = r.left + std::min(r.right - r.left, widest);
    r.bottom = r.top + std::min(r.bottom - r.top, tallest);
    if (now.left == r.left && now.top == r.top && now.right == r.right && now.bottom == r.bottom) return;
    SetWindowPos(raw.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RawInput WindowInput(Kind kind, HWND hwnd, const InputState& input) {
    RawInput raw;
    raw.kind = kind;
    raw.window = hwnd;
    raw.screen = input.cursorPos;
    raw.time = sys::Clock::NowMs();
    return raw;
}

}  // namespace

void QueueActivation(HWND hwnd, bool active) {
    UiLock lock;
    Route(lock.State(), WindowInput(active ? Kind::Activate : Kind::Deactivate, hwnd, lock.State().Input()));
}

void QueueWindowPlace(HWND hwnd, const RECT& rect) {
    UiLock lock;
    RawInput raw = WindowInput(Kind::Place, hwnd, lock.State().Input());
    raw.rect = rect;
    Route(lock.State(), raw);
}

void QueuePointerMove(POINT screen) {
    UiLock lock;
    InputState& input = lock.State().Input();
    input.cursorPos = screen;
    Route(lock.State(), MouseInput(Kind::Move, input));
}

void QueueButton(int button, bool down) {
    UiLock lock;
    InputState& input = lock.State().Input();
    SetKey(input, VirtualKeyOfButton(button), down);
    RawInput raw = MouseInput(down ? Kind::ButtonDown : Kind::ButtonUp, input);
    raw.code = button;
    Route(lock.State(), raw);
}

void QueueWheel(int delta) {
    UiLock lock;
    RawInput raw = MouseInput(Kind::Wheel, lock.State().Input());
    raw.code = delta;
    Route(lock.State(), raw);
}

void QueueKey(int virtualKey, bool down) {
    UiLock lock;
    InputState& input = lock.State().Input();
    RawInput raw;
    raw.kind = down ? Kind::KeyDown : Kind::KeyUp;
    raw.code = virtualKey;
    raw.wasDown = SetKey(input, virtualKey, down);
    raw.alt = (input.asyncKeys[VK_MENU] & 0x80) != 0 || virtualKey == VK_MENU;
    raw.ctrl = (input.asyncKeys[VK_CONTROL] & 0x80) != 0;
    raw.screen = input.cursorPos;
    raw.time = sys::Clock::NowMs();
    Route(lock.State(), raw);
}

void ReleaseKeysNotDown(const bool (&down)[256]) {
    std::vector<int> stale;
    {
        UiLock lock;
        const InputState& input = lock.State().Input();
        // The mouse buttons (below VK_BACK) follow the pointer's own events.
        for (int vk = VK_BACK; vk < 256; ++vk)
            if ((input.asyncKeys[vk] & 0x80) && !down[vk]) stale.push_back(vk);
    }
    for (const int vk : stale) QueueKey(vk, false);
}

void QueueChar(wchar_t ch) {
    UiLock lock;
    RawInput raw;
    raw.kind = Kind::Char;
    raw.code = static_cast<int>(ch);
    raw.screen = lock.State().Input().cursorPos;
    raw.time = sys::Clock::NowMs();
    Route(lock.State(), raw);
}

bool CookNextInput() {
    RawInput raw;
    {
        UiLock lock;
        std::shared_ptr<ThreadQueue> queue = lock.State().QueueOf(GetCurrentThreadId());
        if (!queue || queue->input.empty()) return false;
        raw = queue->input.front();
        queue->input.pop_front();
    }
    switch (raw.kind) {
        case Kind::Move:
            CookMove(raw);
            break;
        case Kind::ButtonDown:
            CookButtonDown(raw);
            break;
        case Kind::ButtonUp:
            CookButtonUp(raw);
            break;
        case Kind::Wheel:
            CookWheel(raw);
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            CookKey(raw);
            break;
        case Kind::Char:
            CookChar(raw);
            break;
        case Kind::Activate:
        case Kind::Deactivate:
            CookActivation(raw);
            break;
        case Kind::Place:
            CookPlace(raw);
            break;
    }
    return true;
}

void CookWaitingInput() {
    while (CookNextInput()) {
    }
}

void DropWaitingInput() {
    UiLock lock;
    if (std::shared_ptr<ThreadQueue> queue = lock.State().QueueOf(GetCurrentThreadId())) queue->input.clear();
}

}  // namespace ui::detail

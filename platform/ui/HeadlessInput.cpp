#include "platform/ui/HeadlessInput.h"

#include <cstdlib>
#include <mutex>

#include "platform/sys/Clock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::InputState;
using ui::detail::UiState;

namespace ui::headless {

namespace {

int VirtualKeyOf(Button button) {
    switch (button) {
        case Button::Left:
            return VK_LBUTTON;
        case Button::Right:
            return VK_RBUTTON;
        default:
            return VK_MBUTTON;
    }
}

UINT DownMessage(Button button) {
    switch (button) {
        case Button::Left:
            return WM_LBUTTONDOWN;
        case Button::Right:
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

struct Pointer {
    POINT screen{};
    HWND capture = nullptr;
    WPARAM keys = 0;
};

Pointer ReadPointer() {
    UiState& state = UiState::Get();
    std::lock_guard lock(state.Mutex());
    const InputState& input = state.Input();
    return Pointer{input.cursorPos, input.capture, KeyFlags(input)};
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// The window mouse input goes to: the capture window, else the enabled window under the pointer.
HWND MouseTarget(const Pointer& pointer) {
    if (pointer.capture && IsWindow(pointer.capture)) return pointer.capture;
    const HWND over = WindowFromPoint(pointer.screen);
    if (!over) return nullptr;
    // Input for a window that is disabled (or whose ancestors are) is dropped.
    UiState& state = UiState::Get();
    std::lock_guard lock(state.Mutex());
    ui::detail::WindowRecord* record = state.FindWindowRecord(over);
    return record && ui::detail::IsEnabledChain(state, *record) ? over : nullptr;
}

// Where on the window the pointer is (WM_NCHITTEST); the capture window takes everything as client area.
LRESULT HitTest(HWND target, const Pointer& pointer) {
    if (pointer.capture) return HTCLIENT;
    return SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(pointer.screen.x, pointer.screen.y));
}

// Posts a mouse message: the client form with client coordinates, or for the rest of the window its
// non-client form (WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN ...: the same order, 0x160 lower) with the hit-test code
// and screen coordinates. Nowhere and error hits post nothing.
void PostMouse(HWND target, UINT message, LRESULT hit, const Pointer& pointer) {
    if (hit == HTCLIENT) {
        PostMessage(target, message, pointer.keys, ClientPoint(target, pointer.screen));
    } else if (hit != HTNOWHERE && hit != HTERROR && hit != HTTRANSPARENT) {
        constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
        PostMessage(target, message - kNonClientOffset, static_cast<WPARAM>(hit),
                    MAKELPARAM(pointer.screen.x, pointer.screen.y));
    }
}

void SetKey(int vk, bool down, bool* wasDown) {
    UiState& state = UiState::Get();
    std::lock_guard lock(state.Mutex());
    BYTE& key = state.Input().asyncKeys[vk & 0xFF];
    *wasDown = (key & 0x80) != 0;
    if (down) {
        if (!*wasDown) key ^= 0x01;
        key |= 0x80;
    } else {
        key &= static_cast<BYTE>(~0x80);
    }
}

}  // namespace

void MouseMove(int x, int y) {
    const POINT screen{x, y};
    const HWND over = WindowFromPoint(screen);
    HWND leave = nullptr;
    HWND hover = nullptr;
    UINT hoverTime = 0;
    {
        UiState& state = UiState::Get();
        std::lock_guard lock(state.Mutex());
        InputState& input = state.Input();
        input.cursorPos = screen;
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
        ui::detail::StopHoverTimer(leave);
        PostMessage(leave, WM_MOUSELEAVE, 0, 0);
    }
    if (hover) ui::detail::ArmHoverTimer(hover, hoverTime);
    const Pointer pointer = ReadPointer();
    const HWND target = MouseTarget(pointer);
    if (!target) return;
    const LRESULT hit = HitTest(target, pointer);
    if (!pointer.capture) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    }
    PostMouse(target, WM_MOUSEMOVE, hit, pointer);
}

void MouseDown(Button button) {
    bool wasDown = false;
    SetKey(VirtualKeyOf(button), true, &wasDown);
    Pointer pointer = ReadPointer();
    const HWND target = MouseTarget(pointer);
    if (!target) return;
    UINT message = DownMessage(button);
    const LRESULT hit = HitTest(target, pointer);
    if (!pointer.capture) {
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
        UiState& state = UiState::Get();
        std::lock_guard lock(state.Mutex());
        InputState& input = state.Input();
        const std::uint64_t now = sys::Clock::NowMs();
        const bool isDouble =
            classDoubles && !input.lastDownWasDouble && input.lastDownMessage == message &&
            input.lastDownWindow == target && now - input.lastDownTime <= GetDoubleClickTime() &&
            std::abs(pointer.screen.x - input.lastDownPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(pointer.screen.y - input.lastDownPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        input.lastDownMessage = message;
        input.lastDownWindow = target;
        input.lastDownPos = pointer.screen;
        input.lastDownTime = now;
        input.lastDownWasDouble = isDouble;
        // The double-click message follows the down message's number by two.
        if (isDouble) message += 2;
    }
    PostMouse(target, message, hit, pointer);
}

void MouseUp(Button button) {
    bool wasDown = false;
    SetKey(VirtualKeyOf(button), false, &wasDown);
    const Pointer pointer = ReadPointer();
    const HWND target = MouseTarget(pointer);
    if (!target) return;
    PostMouse(target, DownMessage(button) + 1, HitTest(target, pointer), pointer);
}

void Click(Button button) {
    MouseDown(button);
    MouseUp(button);
}

void MouseWheel(int delta) {
    const Pointer pointer = ReadPointer();
    HWND target = GetFocus();
    if (!target) target = MouseTarget(pointer);
    if (!target) return;
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(pointer.keys, static_cast<WORD>(static_cast<short>(delta))),
                MAKELPARAM(pointer.screen.x, pointer.screen.y));
}

namespace {

void PostKey(int virtualKey, bool down) {
    bool wasDown = false;
    SetKey(virtualKey, down, &wasDown);
    HWND target = GetFocus();
    const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0 || virtualKey == VK_MENU;
    if (!target) target = GetActiveWindow();
    if (!target) return;
    // Repeat count 1, a made-up scan code, bit 30 the previous state, bit 31 the transition.
    DWORD lParam = 1u | (static_cast<DWORD>(virtualKey & 0xFF) << 16);
    if (wasDown) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    if (alt) lParam |= 1u << 29;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    if (alt && !ctrl) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    PostMessage(target, message, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(lParam));
}

}  // namespace

void KeyDown(int virtualKey) {
    PostKey(virtualKey, true);
}

void KeyUp(int virtualKey) {
    PostKey(virtualKey, false);
}

void PressKey(int virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void TypeText(const std::wstring& text) {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target) return;
    for (wchar_t ch : text) PostMessage(target, WM_CHAR, static_cast<WPARAM>(ch), 1);
}

void ResetInput() {
    UiState& state = UiState::Get();
    std::lock_guard lock(state.Mutex());
    InputState& input = state.Input();
    const HWND focus = input.focus;
    const HWND active = input.active;
    input = InputState{};
    input.focus = focus;
    input.active = active;
}

}  // namespace ui::headless

#include "platform/ui/HeadlessInput.h"

#include "platform/ui/CookedInput.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/UiState.h"

namespace ui::headless {

namespace {

int ButtonNumber(Button button) {
    switch (button) {
        case Button::Left:
            return 0;
        case Button::Right:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

// Each call queues its input as a device would and cooks what waits for the calling thread at once, so that a
// test on the windows' thread sees the messages queued when the call returns.

void MouseMove(int x, int y) {
    detail::QueuePointerMove(POINT{x, y});
    detail::CookWaitingInput();
}

void MouseDown(Button button) {
    detail::QueueButton(ButtonNumber(button), true);
    detail::CookWaitingInput();
}

void MouseUp(Button button) {
    detail::QueueButton(ButtonNumber(button), false);
    detail::CookWaitingInput();
}

void Click(Button button) {
    MouseDown(button);
    MouseUp(button);
}

void MouseWheel(int delta) {
    detail::QueueWheel(delta);
    detail::CookWaitingInput();
}

void KeyDown(int virtualKey) {
    detail::ReportInjectedKey(virtualKey, true);
    detail::QueueKey(virtualKey, true);
    detail::CookWaitingInput();
}

void KeyUp(int virtualKey) {
    detail::ReportInjectedKey(virtualKey, false);
    detail::QueueKey(virtualKey, false);
    detail::CookWaitingInput();
}

void PressKey(int virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void TypeText(const std::wstring& text) {
    for (wchar_t ch : text) detail::QueueChar(ch);
    detail::CookWaitingInput();
}

bool DropFiles(int x, int y, const std::vector<std::wstring>& files) {
    return ui::DropFiles(POINT{x, y}, std::vector<CString>(files.begin(), files.end()));
}

void ResetInput() {
    detail::DropWaitingInput();
    detail::UiLock lock;
    detail::InputState& input = lock.State().Input();
    const HWND focus = input.focus;
    const HWND active = input.active;
    input = detail::InputState{};
    input.focus = focus;
    input.active = active;
}

}  // namespace ui::headless

// Message loops: the thread's main loop, the pre-translate hook every loop runs before dispatching (the class
// library puts its PreTranslateMessage walk there; a hook that returns TRUE has consumed the message), and
// nested loops for modal work (modal dialogs, popup menus) that run until ended. Call on the thread whose
// queue they pump.
#pragma once

#include <atomic>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

namespace ui {

using PreTranslateHook = BOOL (*)(MSG* msg);
// Process-wide; returns the previous hook.
PreTranslateHook SetPreTranslateHook(PreTranslateHook hook);
// Runs the hook on a message; FALSE when there is none or it did not consume the message.
BOOL PreTranslate(MSG* msg);

// Get, pre-translate, translate and dispatch until WM_QUIT; returns its exit code.
int RunMessageLoop();

// A nested loop: Run pumps the calling thread's messages until End is called (from a handler on that thread
// or from any other thread) and returns End's result. When WM_QUIT arrives it posts the quit again for the
// loop below and returns -1. End before Run makes Run return at once.
class ModalLoop {
public:
    ModalLoop() = default;
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    INT_PTR Run();
    void End(INT_PTR result);
    bool IsRunning() const { return m_running.load(); }

private:
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_ended{false};
    std::atomic<DWORD> m_threadId{0};
    std::atomic<INT_PTR> m_result{0};
};

}  // namespace ui

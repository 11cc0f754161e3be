#include "platform/ui/MessageLoop.h"

#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiLock.h"
#include "platform/ui/WindowMessages.h"

namespace ui {

namespace {

std::atomic<PreTranslateHook> g_preTranslateHook{nullptr};

}  // namespace

PreTranslateHook SetPreTranslateHook(PreTranslateHook hook) {
    return g_preTranslateHook.exchange(hook);
}

BOOL PreTranslate(MSG* msg) {
    const PreTranslateHook hook = g_preTranslateHook.load();
    if (!hook) return FALSE;
    detail::CheckUnlocked("the pre-translation hook");
    return hook(msg);
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return -1;
        if (!PreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

INT_PTR ModalLoop::Run() {
    m_threadId = GetCurrentThreadId();
    m_running = true;
    MSG msg;
    while (!m_ended) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the loop below this one as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_running = false;
            return -1;
        }
        if (got == -1) break;
        if (!PreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    m_running = false;
    return m_result;
}

void ModalLoop::End(INT_PTR result) {
    m_result = result;
    m_ended = true;
    // From another thread the loop may be asleep in GetMessage: an empty thread message wakes it.
    const DWORD threadId = m_threadId;
    if (m_running && threadId != 0 && threadId != GetCurrentThreadId()) {
        PostThreadMessage(threadId, WM_NULL, 0, 0);
    }
}

}  // namespace ui

#include "platform/ui/MessagePayload.h"

#include "platform/ui/UiError.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

namespace ui {

BOOL PostMessageWithPayload(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDisposer dispose) {
    // A payload needs one receiver that frees it: never the whole desktop.
    if (hwnd == HWND_BROADCAST) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return detail::PostToWindow(hwnd, message, wParam, lParam, dispose);
}

BOOL PostThreadMessageWithPayload(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam,
                                  PayloadDisposer dispose) {
    return detail::PostToThread(threadId, message, wParam, lParam, dispose);
}

}  // namespace ui

// Posting heap data with a message. A payload is posted with a disposer; ownership then follows the message:
// - the post fails (dead window, thread without queue): the caller keeps the data (the call says so);
// - the message reaches its window's procedure through DispatchMessage: the handler owns the data and frees
// it
//   (AdoptPayload); the disposer does not run;
// - the message is dropped (its window died, the queue ended with its thread, it was dispatched to a window
// that
//   died after retrieval, or it was retrieved and never dispatched when the queue ends): the disposer runs
//   once.
// A thread message (no window) is owned by the code that retrieves it. Payload messages never cross
// processes. Any thread may post.
#pragma once

#include <memory>

#include "platform/base/WinTypes.h"

namespace ui {

using PayloadDisposer = void (*)(WPARAM wParam, LPARAM lParam);

// PostMessage / PostThreadMessage with a disposer for the heap data that wParam and/or lParam point to.
[[nodiscard]] BOOL PostMessageWithPayload(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          PayloadDisposer dispose);
[[nodiscard]] BOOL PostThreadMessageWithPayload(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam,
                                                PayloadDisposer dispose);

// Posts a T* in wParam (with lParam alongside) / in lParam (with wParam alongside). Returns null when the
// message was posted, or gives the data back when the post failed, so that dropping the result frees it.
template <class T>
std::unique_ptr<T> PostOwnedWParam(HWND hwnd, UINT message, std::unique_ptr<T> data, LPARAM lParam = 0) {
    const auto dispose = [](WPARAM w, LPARAM) { delete reinterpret_cast<T*>(w); };
    if (PostMessageWithPayload(hwnd, message, reinterpret_cast<WPARAM>(data.get()), lParam, dispose)) {
        data.release();
    }
    return data;
}

template <class T>
std::unique_ptr<T> PostOwnedLParam(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> data) {
    const auto dispose = [](WPARAM, LPARAM l) { delete reinterpret_cast<T*>(l); };
    if (PostMessageWithPayload(hwnd, message, wParam, reinterpret_cast<LPARAM>(data.get()), dispose)) {
        data.release();
    }
    return data;
}

template <class T>
std::unique_ptr<T> PostThreadOwnedLParam(DWORD threadId, UINT message, WPARAM wParam,
                                         std::unique_ptr<T> data) {
    const auto dispose = [](WPARAM, LPARAM l) { delete reinterpret_cast<T*>(l); };
    if (PostThreadMessageWithPayload(threadId, message, wParam, reinterpret_cast<LPARAM>(data.get()),
                                     dispose)) {
        data.release();
    }
    return data;
}

// The receiving handler's side: takes ownership of the T* a payload message carries.
template <class T>
std::unique_ptr<T> AdoptPayload(WPARAM value) {
    return std::unique_ptr<T>(reinterpret_cast<T*>(value));
}
template <class T>
std::unique_ptr<T> AdoptPayload(LPARAM value) {
    return std::unique_ptr<T>(reinterpret_cast<T*>(value));
}

}  // namespace ui

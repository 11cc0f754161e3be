/*
 * Keeps timers as records in the queue of the thread that owns them, where a window and an id
 * together name one timer. SetTimer stores an absolute due time on sys::Clock and wakes the queue;
 * no timer procedure is called here. Both functions hold the UiLock for the whole call.
 */
#include "platform/ui/Timer.h"

#include <algorithm>
#include <mutex>

#include "platform/sys/Clock.h"
#include "platform/sys/Thread.h"
#include "platform/ui/UiError.h"
#include "platform/ui/UiState.h"

using ui::detail::ThreadQueue;
using ui::detail::TimerRecord;
using ui::detail::UiLock;
using ui::detail::UiState;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    UiLock lock;
    UiState& state = lock.State();
    std::shared_ptr<ThreadQueue> queue;
    if (hwnd) {
        ui::detail::WindowRecord* record = state.FindWindowRecord(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Past this check the current thread's queue is also the window's, the one KillTimer finds
        // through the window's threadId.
        if (record->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    queue = state.CurrentQueue();
    auto& timers = queue->timers;
    if (!hwnd) {
        // Without a window, a passed id counts only if it names a live thread timer: 7 with no
        // such timer is dropped and the counter supplies the id.
        const bool existing = id != 0 && std::any_of(timers.begin(), timers.end(), [&](const TimerRecord& t) {
                                  return !t.hwnd && t.id == id;
                              });
        if (!existing) {
            do {
                id = queue->nextThreadTimerId++;
                // Skips 0 when the counter wraps, because 0 tells the caller of failure; the loop
                // then passes over ids still in use.
                if (id == 0) id = queue->nextThreadTimerId++;
            } while (std::any_of(timers.begin(), timers.end(),
                                 [&](const TimerRecord& t) { return !t.hwnd && t.id == id; }));
        }
    }
    // A period of 0 becomes 10 ms.
    const UINT elapse = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const std::uint64_t due = sys::Clock::NowMs() + elapse;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const TimerRecord& t) { return t.hwnd == hwnd && t.id == id; });
    // Re-arming changes the record in place, so the period restarts from now and the pair stays
    // unique.
    if (it != timers.end()) {
        it->elapse = elapse;
        it->due = due;
        it->proc = proc;
    } else {
        timers.push_back({hwnd, id, elapse, due, proc});
    }
    queue->Wake();  // a thread waiting in GetMessage recomputes its time-out
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    UiLock lock;
    UiState& state = lock.State();
    DWORD threadId = GetCurrentThreadId();
    if (hwnd) {
        ui::detail::WindowRecord* record = state.FindWindowRecord(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        threadId = record->threadId;
    }
    std::shared_ptr<ThreadQueue> queue = state.QueueOf(threadId);
    if (!queue) return FALSE;
    auto& timers = queue->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const TimerRecord& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

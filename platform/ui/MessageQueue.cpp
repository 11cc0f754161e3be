#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/CookedInput.h"
#include "platform/ui/OutsideRequests.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/UiError.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"

using ui::detail::Deferred;
using ui::detail::PostedMessage;
using ui::detail::RetrievedPayload;
using ui::detail::SentMessage;
using ui::detail::ThreadQueue;
using ui::detail::TimerRecord;
using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

// The message sent by another thread that this thread's procedure is handling now (InSendMessage).
thread_local SentMessage* t_incoming = nullptr;
// The posted message this thread retrieved last, when another process posted it: its dispatch is handled as
// a request from outside (OutsideRequests.h). Retrieval and dispatch follow each other in every loop.
thread_local std::optional<MSG> t_retrievedFromOutside;
thread_local LONG t_lastMessageTime = 0;

HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// Messages whose parameters point at the sender's memory: they can only be sent, never posted.
bool IsSendOnly(UINT message) {
    switch (message) {
        case WM_CREATE:
        case WM_NCCREATE:
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_COPYDATA:
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_NCCALCSIZE:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
            return true;
        default:
            return false;
    }
}

bool InRange(UINT message, UINT minFilter, UINT maxFilter) {
    return (minFilter == 0 && maxFilter == 0) || (message >= minFilter && message <= maxFilter);
}

// Whether a message range lets mouse or key messages through, and so whether raw input is cooked for it.
bool AdmitsInput(UINT minFilter, UINT maxFilter) {
    if (minFilter == 0 && maxFilter == 0) return true;
    const auto overlaps = [&](UINT first, UINT last) { return minFilter <= last && maxFilter >= first; };
    return overlaps(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK) || overlaps(WM_KEYFIRST, WM_MOUSELAST);
}

bool WindowMatches(HWND messageWindow, HWND filter) {
    if (!filter) return true;
    if (filter == kThreadMessagesOnly) return messageWindow == nullptr;
    return messageWindow == filter;
}

DWORD WaitTime(std::uint64_t due, std::uint64_t now) {
    if (due == UINT64_MAX) return INFINITE;
    if (due <= now) return 0;
    return static_cast<DWORD>(std::min<std::uint64_t>(due - now, INFINITE - 1));
}

// Calls the window's current procedure on this thread; 0 when the window is gone.
LRESULT CallProcOf(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        UiLock lock;
        UiState& state = lock.State();
        WindowRecord* record = state.Find(hwnd);
        if (!record) return 0;
        // The roots (the desktop, the message root) have no procedure of their own: the default one
        // answers for them, outside the lock like any procedure, since it may send on and look up windows.
        if (!record->isRoot) proc = record->proc;
    }
    ui::detail::CheckUnlocked("a window procedure");
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs the messages other threads sent to this thread, in the order they were sent.
void ProcessIncomingSends(const std::shared_ptr<ThreadQueue>& queue) {
    UiState& state = UiState::Get();
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        bool deliver = false;
        {
            UiLock lock;
            if (queue->sent.empty()) return;
            sent = queue->sent.front();
            queue->sent.pop_front();
            sent->state = SentMessage::State::Running;
            WindowRecord* record = state.FindWindowRecord(sent->hwnd);
            deliver = record && record->threadId == queue->threadId;
        }
        LRESULT result = 0;
        if (deliver) {
            SentMessage* const outer = t_incoming;
            t_incoming = sent.get();
            const ui::detail::MessageOriginScope origin(sent->fromOutside);
            result =
                sent->call ? sent->call() : CallProcOf(sent->hwnd, sent->message, sent->wParam, sent->lParam);
            t_incoming = outer;
        }
        UiLock lock;
        if (deliver) {
            UiState::Complete(*sent, result);
        } else {
            UiState::Drop(*sent);
        }
    }
}

// QS_ flags of what waits in the queue now, windows waiting for WM_PAINT included. Under the lock.
UINT PresentKinds(UiState& state, const ThreadQueue& queue, std::uint64_t now) {
    UINT present = queue.Status(now);
    if (ui::detail::FindWindowToPaint(state, queue.threadId, nullptr)) present |= QS_PAINT;
    return present;
}

enum class Retrieved { Message, Quit, Nothing, BadFilter };

Retrieved Retrieve(MSG* out, HWND filter, UINT minFilter, UINT maxFilter, UINT removeFlags, bool wait) {
    UiState& state = UiState::Get();
    std::shared_ptr<ThreadQueue> queue;
    {
        UiLock lock;
        queue = state.CurrentQueue();
    }
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    for (;;) {
        ProcessIncomingSends(queue);
        Deferred deferred;
        DWORD waitMs = INFINITE;
        bool cook = false;
        {
            UiLock lock;
            if (!queue->alive) {
                // A handler ended this thread's queue: go on with a new one.
                queue = state.CurrentQueue();
                continue;
            }
            if (filter && filter != kThreadMessagesOnly) {
                WindowRecord* record = state.FindWindowRecord(filter);
                if (!record || record->threadId != queue->threadId) {
                    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                    return Retrieved::BadFilter;
                }
            }
            auto& posted = queue->posted;
            for (auto it = posted.begin(); it != posted.end();) {
                if (!WindowMatches(it->msg.hwnd, filter) || !InRange(it->msg.message, minFilter, maxFilter)) {
                    ++it;
                    continue;
                }
                if (it->msg.hwnd && !state.FindWindowRecord(it->msg.hwnd)) {
                    deferred.Dispose(it->dispose, it->msg.wParam, it->msg.lParam);
                    it = posted.erase(it);
                    continue;
                }
                *out = it->msg;
                out->lPrivate = 0;
                if (remove) {
                    // A window message keeps its payload until DispatchMessage hands it to the window; a
                    // thread message's payload goes to whoever retrieves it.
                    if (it->dispose && it->msg.hwnd) {
                        if (queue->nextToken == 0) ++queue->nextToken;
                        const DWORD token = queue->nextToken++;
                        queue->retrieved.push_back({token, it->msg.wParam, it->msg.lParam, it->dispose});
                        out->lPrivate = token;
                    }
                    if (it->fromOutside) {
                        t_retrievedFromOutside = *out;
                    } else {
                        t_retrievedFromOutside.reset();
                    }
                    posted.erase(it);
                    ui::detail::OnMessageRetrieved(state, *out);
                }
                t_lastMessageTime = static_cast<LONG>(out->time);
                return Retrieved::Message;
            }
            if (queue->quitPosted) {
                *out = MSG{};
                out->message = WM_QUIT;
                out->wParam = static_cast<WPARAM>(static_cast<INT_PTR>(queue->quitCode));
                out->time = GetTickCount();
                if (remove) queue->quitPosted = false;
                t_lastMessageTime = static_cast<LONG>(out->time);
                return Retrieved::Quit;
            }
            // Raw input is cooked after the posted messages, one input at a time, so that what the handlers
            // of one input change (capture, focus, activation) holds for the next.
            cook =
                !queue->input.empty() && filter != kThreadMessagesOnly && AdmitsInput(minFilter, maxFilter);
            if (!cook) {
                // WM_PAINT stays until the window's update region is validated.
                if (filter != kThreadMessagesOnly && InRange(WM_PAINT, minFilter, maxFilter)) {
                    if (HWND paint = ui::detail::FindWindowToPaint(state, queue->threadId, filter)) {
                        *out = MSG{};
                        out->hwnd = paint;
                        out->message = WM_PAINT;
                        out->time = GetTickCount();
                        t_lastMessageTime = static_cast<LONG>(out->time);
                        return Retrieved::Message;
                    }
                }
                const std::uint64_t now = sys::Clock::NowMs();
                std::uint64_t nextDue = UINT64_MAX;
                if (InRange(WM_TIMER, minFilter, maxFilter)) {
                    TimerRecord* due = nullptr;
                    for (TimerRecord& timer : queue->timers) {
                        if (!WindowMatches(timer.hwnd, filter)) continue;
                        nextDue = std::min(nextDue, timer.due);
                        if (timer.due <= now && (!due || timer.due < due->due)) due = &timer;
                    }
                    if (due) {
                        *out = MSG{};
                        out->hwnd = due->hwnd;
                        out->message = WM_TIMER;
                        out->wParam = due->id;
                        out->lParam = reinterpret_cast<LPARAM>(due->proc);
                        out->time = static_cast<DWORD>(now);
                        if (remove) due->due = now + due->elapse;
                        t_lastMessageTime = static_cast<LONG>(out->time);
                        return Retrieved::Message;
                    }
                }
                if (!wait) return Retrieved::Nothing;
                waitMs = WaitTime(nextDue, now);
            }
        }
        deferred.Run();
        if (cook) {
            ui::detail::CookNextInput();
            continue;
        }
        WaitForSingleObject(queue->wakeEvent, waitMs);
    }
}

bool AwaitReply(const std::shared_ptr<SentMessage>& sent, const std::shared_ptr<ThreadQueue>& self,
                const std::shared_ptr<ThreadQueue>& target, UINT flags,
                std::optional<std::uint64_t> timeoutMs, LRESULT* result);

// Sends and waits; false when the message was not handled (dead window, time-out, dropped).
bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
          std::optional<std::uint64_t> timeoutMs, LRESULT* result) {
    *result = 0;
    UiState& state = UiState::Get();
    std::shared_ptr<SentMessage> sent;
    std::shared_ptr<ThreadQueue> self;
    std::shared_ptr<ThreadQueue> target;
    if (ui::detail::IsRemoteHandle(hwnd)) {
        {
            UiLock lock;
            self = state.CurrentQueue();
        }
        sent = ui::detail::StartRemoteSend(hwnd, message, wParam, lParam, self);
        if (!sent) return false;
    } else {
        UiLock lock;
        WindowRecord* record = state.Find(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (!record->isRoot && record->threadId != GetCurrentThreadId()) {
            target = state.QueueOf(record->threadId);
            if (!target) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return false;
            }
            self = state.CurrentQueue();
            sent = std::make_shared<SentMessage>();
            sent->hwnd = hwnd;
            sent->message = message;
            sent->wParam = wParam;
            sent->lParam = lParam;
            sent->sender = self;
            target->sent.push_back(sent);
            target->Wake();
        }
    }
    if (!sent) {
        *result = CallProcOf(hwnd, message, wParam, lParam);
        return true;
    }
    return AwaitReply(sent, self, target, flags, timeoutMs, result);
}

// Waits for a sent record to complete, answering messages sent to this thread meanwhile (unless
// SMTO_BLOCK); target is the queue the record waits in, null when it went to another process.
bool AwaitReply(const std::shared_ptr<SentMessage>& sent, const std::shared_ptr<ThreadQueue>& self,
                const std::shared_ptr<ThreadQueue>& target, UINT flags,
                std::optional<std::uint64_t> timeoutMs, LRESULT* result) {
    const std::uint64_t deadline = timeoutMs ? sys::Clock::NowMs() + *timeoutMs : 0;
    for (;;) {
        if (!(flags & SMTO_BLOCK)) ProcessIncomingSends(self);
        DWORD waitMs = INFINITE;
        {
            UiLock lock;
            if (sent->state == SentMessage::State::Done) {
                *result = sent->result;
                if (sent->dropped) SetLastError(sent->failure ? sent->failure : ERROR_INVALID_WINDOW_HANDLE);
                return !sent->dropped;
            }
            if (timeoutMs) {
                const std::uint64_t now = sys::Clock::NowMs();
                if (now >= deadline) {
                    if (target && sent->state == SentMessage::State::Queued) {
                        auto& queued = target->sent;
                        queued.erase(std::remove(queued.begin(), queued.end(), sent), queued.end());
                    }
                    sent->state = SentMessage::State::Abandoned;
                    SetLastError(ERROR_TIMEOUT);
                    return false;
                }
                waitMs = WaitTime(deadline, now);
            }
        }
        WaitForSingleObject(self->wakeEvent, waitMs);
    }
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> list;
    UiLock lock;
    UiState& state = lock.State();
    if (WindowRecord* desktop = state.Find(state.Desktop())) list = desktop->children;
    return list;
}

}  // namespace

namespace ui::detail {

namespace {

std::mutex& PointerMessagesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<UINT>& PointerMessages() {
    static std::set<UINT> messages;
    return messages;
}

}  // namespace

bool CarriesPointer(UINT message) {
    // WM_DROPFILES names a drop of this process: only the drag-and-drop bridge makes it.
    if (IsSendOnly(message) || message == WM_NOTIFY || message == WM_HELP || message == WM_DROPFILES)
        return true;
    std::lock_guard lock(PointerMessagesMutex());
    return PointerMessages().count(message) != 0;
}

namespace {

std::shared_ptr<SentMessage> QueueFromOutside(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              std::shared_ptr<ThreadQueue> notify, std::shared_ptr<void> data,
                                              std::function<LRESULT()> call) {
    UiLock lock(hwnd);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    std::shared_ptr<ThreadQueue> queue = record ? state.QueueOf(record->threadId) : nullptr;
    if (!queue) return nullptr;
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = std::move(notify);
    sent->data = std::move(data);
    sent->call = std::move(call);
    sent->fromOutside = true;
    queue->sent.push_back(sent);
    queue->Wake();
    return sent;
}

}  // namespace

std::shared_ptr<SentMessage> QueueSendFromOutside(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                  std::shared_ptr<ThreadQueue> notify,
                                                  std::shared_ptr<void> data) {
    return QueueFromOutside(hwnd, message, wParam, lParam, std::move(notify), std::move(data), nullptr);
}

std::shared_ptr<SentMessage> QueueCallFromOutside(HWND hwnd, std::function<LRESULT()> call,
                                                  std::shared_ptr<ThreadQueue> notify) {
    return QueueFromOutside(hwnd, WM_NULL, 0, 0, std::move(notify), nullptr, std::move(call));
}

namespace {

// Called under the UI lock, which guards every queue.
void QueuePosted(ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 PayloadDisposer dispose, bool fromOutside = false) {
    PostedMessage posted;
    posted.fromOutside = fromOutside;
    posted.msg.hwnd = hwnd;
    posted.msg.message = message;
    posted.msg.wParam = wParam;
    posted.msg.lParam = lParam;
    posted.msg.time = GetTickCount();
    posted.dispose = dispose;
    queue.posted.push_back(posted);
    queue.Wake();
}

}  // namespace

bool CallRemote(HWND hwnd, ui::wire::CallKind kind, int argument, const std::string& name, LRESULT* result) {
    *result = 0;
    std::shared_ptr<ThreadQueue> self;
    {
        UiLock lock;
        self = lock.State().CurrentQueue();
    }
    const std::shared_ptr<SentMessage> sent = StartRemoteCall(hwnd, kind, argument, name, self);
    if (!sent) return false;
    return AwaitReply(sent, self, nullptr, 0, kRemoteCallTimeoutMs, result);
}

BOOL PostToThread(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam, PayloadDisposer dispose) {
    UiLock lock;
    UiState& state = lock.State();
    // Posting to oneself is a queue call of this thread, which makes its queue; another thread must have one.
    std::shared_ptr<ThreadQueue> queue =
        threadId == GetCurrentThreadId() ? state.CurrentQueue() : state.QueueOf(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    QueuePosted(*queue, nullptr, message, wParam, lParam, dispose);
    return TRUE;
}

BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDisposer dispose) {
    if (!hwnd) return PostToThread(GetCurrentThreadId(), message, wParam, lParam, dispose);
    if (IsSendOnly(message)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (hwnd == HWND_BROADCAST) {
        if (dispose) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        for (HWND window : TopLevelWindows()) PostToWindow(window, message, wParam, lParam, nullptr);
        return TRUE;
    }
    if (IsRemoteHandle(hwnd)) {
        // A disposer cannot run in another process: heap data never leaves this one.
        if (dispose) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return PostToRemote(hwnd, message, wParam, lParam);
    }
    UiLock lock(hwnd);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    std::shared_ptr<ThreadQueue> queue = record ? state.QueueOf(record->threadId) : nullptr;
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    QueuePosted(*queue, hwnd, message, wParam, lParam, dispose);
    return TRUE;
}

BOOL PostFromOutside(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiLock lock(hwnd);
    WindowRecord* record = lock.Window();
    std::shared_ptr<ThreadQueue> queue = record ? lock.State().QueueOf(record->threadId) : nullptr;
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    QueuePosted(*queue, hwnd, message, wParam, lParam, nullptr, true);
    return TRUE;
}

}  // namespace ui::detail

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ui::detail::PostToWindow(hwnd, message, wParam, lParam, nullptr);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return ui::detail::PostToThread(threadId, message, wParam, lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
    UiLock lock;
    UiState& state = lock.State();
    std::shared_ptr<ThreadQueue> queue = state.CurrentQueue();
    queue->quitPosted = true;
    queue->quitCode = exitCode;
    queue->Wake();
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ui::detail::CheckUnlocked("SendMessage");
    if (hwnd == HWND_BROADCAST) {
        for (HWND window : TopLevelWindows()) SendMessage(window, message, wParam, lParam);
        return 0;
    }
    LRESULT result = 0;
    Send(hwnd, message, wParam, lParam, SMTO_NORMAL, std::nullopt, &result);
    return result;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result) {
    ui::detail::CheckUnlocked("SendMessageTimeout");
    LRESULT value = 0;
    const bool handled = Send(hwnd, message, wParam, lParam, flags, timeoutMs, &value);
    if (result) *result = static_cast<DWORD_PTR>(value);
    return handled ? TRUE : FALSE;
}

BOOL InSendMessage() {
    return t_incoming != nullptr;
}

BOOL ReplyMessage(LRESULT result) {
    if (!t_incoming) return FALSE;
    UiLock lock;
    UiState::Complete(*t_incoming, result);
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    switch (Retrieve(msg, hwnd, minFilter, maxFilter, PM_REMOVE, true)) {
        case Retrieved::Message:
            return msg->message == WM_QUIT ? FALSE : TRUE;  // also a WM_QUIT posted as such
        case Retrieved::Quit:
            return FALSE;
        default:
            return -1;
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Retrieved r = Retrieve(msg, hwnd, minFilter, maxFilter, removeFlags, false);
    return (r == Retrieved::Message || r == Retrieved::Quit) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    return msg ? ui::detail::TranslateKey(*msg) : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    UiState& state = UiState::Get();
    std::optional<RetrievedPayload> payload;
    bool deliver = false;
    TIMERPROC timerProc = nullptr;
    {
        UiLock lock;
        const DWORD tid = GetCurrentThreadId();
        std::shared_ptr<ThreadQueue> queue = state.QueueOf(tid);
        if (msg->lPrivate != 0) {
            if (queue) {
                auto& retrieved = queue->retrieved;
                auto it = std::find_if(retrieved.begin(), retrieved.end(),
                                       [&](const RetrievedPayload& p) { return p.token == msg->lPrivate; });
                if (it != retrieved.end()) {
                    payload = *it;
                    retrieved.erase(it);
                }
            }
            // Dispatched once already, or never retrieved here: its payload has an owner already.
            if (!payload) return 0;
        }
        WindowRecord* record = state.FindWindowRecord(msg->hwnd);
        deliver = record && record->threadId == tid;
        if (msg->message == WM_TIMER && msg->lParam != 0) {
            // Only a procedure armed by one of this thread's timers is ever called.
            const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
            const bool armed =
                queue && std::any_of(queue->timers.begin(), queue->timers.end(), [&](const TimerRecord& t) {
                    return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc;
                });
            if (armed && (deliver || !msg->hwnd)) timerProc = proc;
            deliver = false;
        }
    }
    const MSG* outside = t_retrievedFromOutside ? &*t_retrievedFromOutside : nullptr;
    const ui::detail::MessageOriginScope origin(
        outside != nullptr && outside->hwnd == msg->hwnd && outside->message == msg->message &&
        outside->wParam == msg->wParam && outside->lParam == msg->lParam && outside->time == msg->time);
    if (timerProc) {
        ui::detail::CheckUnlocked("a timer procedure");
        timerProc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!deliver) {
        if (payload) {
            ui::detail::CheckUnlocked("a payload disposer");
            payload->dispose(payload->wParam, payload->lParam);
        }
        return 0;
    }
    SentMessage* const outer = t_incoming;
    t_incoming = nullptr;
    const LRESULT result = CallProcOf(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    t_incoming = outer;
    return result;
}

LONG GetMessageTime() {
    return t_lastMessageTime;
}

DWORD GetQueueStatus(UINT flags) {
    UiLock lock;
    UiState& state = lock.State();
    const UINT present = PresentKinds(state, *state.CurrentQueue(), sys::Clock::NowMs()) & flags;
    return static_cast<DWORD>(MAKELONG(present, present));
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    if (waitAll || count + 1 > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    UiState& state = UiState::Get();
    std::shared_ptr<ThreadQueue> queue;
    {
        UiLock lock;
        queue = state.CurrentQueue();
    }
    std::vector<HANDLE> all(handles, handles + count);
    all.push_back(queue->wakeEvent);
    const bool timed = milliseconds != INFINITE;
    const std::uint64_t deadline = sys::Clock::NowMs() + (timed ? milliseconds : 0);
    for (;;) {
        DWORD waitMs = INFINITE;
        {
            UiLock lock;
            const std::uint64_t now = sys::Clock::NowMs();
            if (PresentKinds(state, *queue, now) & wakeMask) return WAIT_OBJECT_0 + count;
            if (timed) waitMs = WaitTime(deadline, now);
            if (wakeMask & QS_TIMER) waitMs = std::min(waitMs, WaitTime(queue->NextDue(), now));
        }
        const DWORD r = WaitForMultipleObjects(count + 1, all.data(), FALSE, waitMs);
        if (r == WAIT_FAILED || r < WAIT_OBJECT_0 + count ||
            (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count)) {
            return r;
        }
        if (r == WAIT_TIMEOUT && timed && sys::Clock::NowMs() >= deadline) {
            UiLock lock;
            return (PresentKinds(state, *queue, sys::Clock::NowMs()) & wakeMask) ? WAIT_OBJECT_0 + count
                                                                                 : WAIT_TIMEOUT;
        }
    }
}

namespace ui {

DWORD WaitAnsweringSentMessages(HANDLE handle) {
    bool hasQueue = false;
    {
        UiLock lock;
        hasQueue = UiState::Get().QueueOf(GetCurrentThreadId()) != nullptr;
    }
    if (!hasQueue) return WaitForSingleObject(handle, INFINITE);
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + 1) return r;
        // The thread-messages filter answers the sent messages and leaves everything else where it is.
        MSG msg;
        PeekMessage(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_NOREMOVE);
    }
}

}  // namespace ui

BOOL WaitMessage() {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT) != WAIT_FAILED;
}

UINT RegisterWindowMessage(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UiLock lock;
    UiState& state = lock.State();
    return state.RegisterMessage(text::ToUpper(name));
}

namespace ui {

void MarkPointerMessage(UINT message) {
    std::lock_guard lock(ui::detail::PointerMessagesMutex());
    ui::detail::PointerMessages().insert(message);
}

void DestroyThreadMessageQueue() {
    Deferred deferred;
    {
        UiLock lock;
        UiState& state = lock.State();
        state.DestroyQueue(GetCurrentThreadId(), deferred);
    }
    deferred.Run();
}

}  // namespace ui

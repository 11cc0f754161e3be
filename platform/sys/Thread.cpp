#include "platform/sys/Thread.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

#include "platform/base/LastError.h"
#include "platform/sys/KernelObject.h"

using sys::detail::KernelObject;
using sys::detail::ObjectKind;
using sys::detail::WaitHub;

namespace {

class ThreadObject final : public KernelObject {
public:
    ThreadObject() : KernelObject(ObjectKind::Thread) {}

    bool IsWaitable() const override { return true; }
    bool IsReady(DWORD) override { return m_ended; }
    bool TryTake(DWORD, bool*) override { return m_ended; }

    // Set by the thread itself as it starts; CreateThread waits for it.
    std::atomic<DWORD> m_id{0};
    // With the hub's lock held.
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

struct ThreadStart {
    std::shared_ptr<ThreadObject> object;
    LPTHREAD_START_ROUTINE routine;
    void* parameter;
};

class ThreadAttributes {
public:
    ThreadAttributes() { ::pthread_attr_init(&m_attributes); }
    ~ThreadAttributes() { ::pthread_attr_destroy(&m_attributes); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    pthread_attr_t* Get() { return &m_attributes; }

private:
    pthread_attr_t m_attributes{};
};

thread_local DWORD t_threadId = 0;
std::atomic<sys::ThreadEndHook> g_threadEndHook{nullptr};

// A forked child's only thread is a new kernel thread: it must not keep the id cached by its parent's thread.
const int g_forgetIdInChild = ::pthread_atfork(nullptr, nullptr, [] { t_threadId = 0; });

void* ThreadMain(void* argument) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    // The thread holds its object until it has ended, so that a handle closed early does not take it away.
    const std::shared_ptr<ThreadObject> object = std::move(start->object);
    object->m_id.store(GetCurrentThreadId());
    object->m_id.notify_all();

    const DWORD exitCode = start->routine(start->parameter);
    start.reset();

    if (const sys::ThreadEndHook hook = g_threadEndHook.load()) hook();
    // As on Windows, the thread's mutexes are abandoned before its handle is signalled.
    sys::detail::AbandonMutexesOfThisThread();
    {
        auto lock = WaitHub::Lock();
        object->m_exitCode = exitCode;
        object->m_ended = true;
        WaitHub::Wake(*object);
    }
    return nullptr;
}

}  // namespace

HANDLE CreateThread(void*, std::size_t stackSize, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD flags, DWORD* threadId) {
    if (!routine || (flags & CREATE_SUSPENDED) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    ThreadAttributes attributes;
    // Detached: nobody joins; the object, not the pthread, carries the end and the exit code.
    ::pthread_attr_setdetachstate(attributes.Get(), PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        ::pthread_attr_setstacksize(attributes.Get(), std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
    }
    auto start = std::make_unique<ThreadStart>(ThreadStart{object, routine, parameter});
    pthread_t thread{};
    const int err = ::pthread_create(&thread, attributes.Get(), ThreadMain, start.get());
    if (err != 0) {
        SetLastErrorFromErrno(err);
        return nullptr;
    }
    start.release();  // the thread owns it now
    object->m_id.wait(0);
    if (threadId) *threadId = object->m_id.load();
    return sys::detail::InsertHandle(std::move(object));
}

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) t_threadId = static_cast<DWORD>(::gettid());
    return t_threadId;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto object = sys::detail::ObjectFromHandle<ThreadObject>(thread, ObjectKind::Thread);
    if (!object) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = WaitHub::Lock();
    *exitCode = object->m_exitCode;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int) {
    return sys::detail::ObjectFromHandle<ThreadObject>(thread, ObjectKind::Thread) ? TRUE : FALSE;
}

namespace sys {
void SetThreadEndHook(ThreadEndHook hook) {
    g_threadEndHook.store(hook);
}
}  // namespace sys

/*
 * Implements events, mutexes, waits and the interlocked operations on top of a process-wide wait
 * hub. Each waitable object offers a look (IsReady), a take (TryTake) and a give-back (Untake),
 * and the waits combine these under the hub's lock. Setting an event or releasing a mutex changes
 * the state and wakes the hub under that same lock. Unnamed objects keep their state in the
 * process; named ones map it from shared memory, and since changes made by other processes do not
 * wake this hub, waits on them poll. A thread-local list records owned mutexes, so that a thread's
 * end can abandon them.
 */
#include "platform/sys/Sync.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/KernelObject.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/OsHandles.h"
#include "platform/sys/Thread.h"

using sys::detail::HubWaiter;
using sys::detail::InsertHandle;
using sys::detail::KernelObject;
using sys::detail::MappedRegion;
using sys::detail::ObjectFromHandle;
using sys::detail::ObjectKind;
using sys::detail::SharedObjectHold;
using sys::detail::WaitHub;

namespace {

// How often a wait on objects that other processes can change looks at them again.
constexpr std::uint64_t kExternalPollMs = 4;

// An event's state, in shared memory for a named event: what a peer process sees under the name.
struct EventState {
    std::uint32_t signalled;
    std::uint32_t manualReset;
};

// A named mutex's state in shared memory: set while some thread owns it, so that a taker finding it set knows
// the owner died holding it.
struct MutexState {
    std::uint32_t held;
};

// An event whose state word lies either in the object itself or in a shared mapping. m_state
// points to whichever applies, so the methods need no case for named events.
class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool initialState)
        : KernelObject(ObjectKind::Event),
          m_local{initialState ? 1u : 0u, manualReset ? 1u : 0u},
          m_state(&m_local),
          m_manualReset(manualReset) {}

    // The reset mode is read from the shared state, so it is the stored mode that counts and not
    // what this opener asked for. The member order matters: m_view must be set before m_state
    // takes its address, and m_state before m_manualReset reads through it.
    EventObject(std::unique_ptr<SharedObjectHold> hold, MappedRegion view)
        : KernelObject(ObjectKind::Event),
          m_hold(std::move(hold)),
          m_view(std::move(view)),
          m_state(static_cast<EventState*>(m_view.Address())),
          m_manualReset(m_state->manualReset != 0) {}

    bool IsWaitable() const override { return true; }
    bool IsExternal() const override { return m_hold != nullptr; }
    bool IsReady(DWORD) override { return Signalled().load() != 0; }
    // For an auto-reset event, testing and clearing are one atomic exchange. If two processes try
    // at once, only one gets the 1 back and the other goes on waiting. A manual-reset event is
    // only read and stays signalled.
    bool TryTake(DWORD, bool*) override {
        if (m_manualReset) return Signalled().load() != 0;
        return Signalled().exchange(0) != 0;
    }
    // Puts back the signal an auto-reset take consumed; a manual-reset take changed nothing, so
    // there is nothing to restore.
    void Untake(DWORD) override {
        if (!m_manualReset) Signalled().store(1);
    }

    // With the hub's lock held.
    void SetSignalled(bool signalled) { Signalled().store(signalled ? 1 : 0); }

private:
    // The hub's lock covers only this process, so access to the word has to be atomic for peers
    // that map the same memory.
    std::atomic_ref<std::uint32_t> Signalled() { return std::atomic_ref<std::uint32_t>(m_state->signalled); }

    std::unique_ptr<SharedObjectHold> m_hold;
    MappedRegion m_view;
    EventState m_local{};
    EventState* m_state;
    const bool m_manualReset;
};

class MutexObject;

// The mutexes a thread owns, so that its end can abandon them.
class OwnedMutexes {
public:
    ~OwnedMutexes() { AbandonAll(); }
    // Entries are weak, so being listed here does not keep a mutex alive after its last handle is
    // closed.
    void Add(std::weak_ptr<MutexObject> mutex) { m_mutexes.push_back(std::move(mutex)); }
    // Two weak pointers are the same mutex when neither orders before the other. This compares
    // ownership without locking, so it also works for expired entries.
    void Remove(const std::weak_ptr<MutexObject>& mutex) {
        std::erase_if(m_mutexes, [&](const std::weak_ptr<MutexObject>& owned) {
            return !owned.owner_before(mutex) && !mutex.owner_before(owned);
        });
    }
    void AbandonAll();

private:
    std::vector<std::weak_ptr<MutexObject>> m_mutexes;
};

// Each thread touches only its own list and needs no lock for it. This requires that the tid given
// to TryTake and Release is the calling thread's own id.
thread_local OwnedMutexes t_ownedMutexes;

// A mutex that counts nested takes by its owner. m_owner settles ownership among this process's
// threads; for a named mutex, the lock of the shared hold settles it between processes.
class MutexObject final : public KernelObject, public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject() : KernelObject(ObjectKind::Mutex) {}

    MutexObject(std::unique_ptr<SharedObjectHold> hold, MappedRegion view)
        : KernelObject(ObjectKind::Mutex),
          m_hold(std::move(hold)),
          m_view(std::move(view)),
          m_shared(static_cast<MutexState*>(m_view.Address())) {}

    bool IsWaitable() const override { return true; }
    bool IsExternal() const override { return m_hold != nullptr; }
    // Knows only this process's owner. A named mutex held by another process still looks ready
    // here, and only TryTake finds out.
    bool IsReady(DWORD tid) override { return m_owner == 0 || m_owner == tid; }

    bool TryTake(DWORD tid, bool* abandoned) override {
        // A nested take only raises the count: after two takes, the first release leaves it at 1
        // and the mutex still owned.
        if (m_owner == tid) {
            ++m_count;
            return true;
        }
        if (m_owner != 0) return false;
        if (m_hold) {
            if (!m_hold->TryLockObject()) return false;
            // The mark is written only after the lock is won. Finding it already 1 means that the
            // last holder lost the lock without passing through Release.
            if (std::atomic_ref<std::uint32_t>(m_shared->held).exchange(1) != 0) m_abandoned = true;
        }
        *abandoned = m_abandoned;
        // Cleared once reported, so an abandonment inside this process is told to the next taker
        // and not to those after it.
        m_abandoned = false;
        m_owner = tid;
        m_count = 1;
        t_ownedMutexes.Add(weak_from_this());
        return true;
    }

    void Untake(DWORD tid) override { Release(tid); }

    // With the hub's lock held; false when tid does not own the mutex.
    bool Release(DWORD tid) {
        if (m_owner != tid || m_count == 0) return false;
        if (--m_count == 0) {
            m_owner = 0;
            if (m_hold) {
                // The mark has to be cleared before unlocking. In the other order, another process
                // could take the lock in between, see the old 1 and report an abandonment that
                // never happened, and this store would then erase its mark.
                std::atomic_ref<std::uint32_t>(m_shared->held).store(0);
                m_hold->UnlockObject();
            }
            t_ownedMutexes.Remove(weak_from_this());
        }
        return true;
    }

    // With the hub's lock held, on the owning thread as it ends. The shared "held" mark stays, so that
    // another process taking the mutex next learns that it was abandoned.
    void Abandon(DWORD tid) {
        // The thread's list is not touched here, because AbandonAll is walking it and clears it
        // afterwards.
        if (m_owner != tid) return;
        m_owner = 0;
        m_count = 0;
        m_abandoned = true;
        if (m_hold) m_hold->UnlockObject();
    }

private:
    std::unique_ptr<SharedObjectHold> m_hold;
    MappedRegion m_view;
    MutexState* m_shared = nullptr;
    // Zero means that no thread of this process owns the mutex. Owner, count and abandoned flag
    // are all guarded by the hub's lock.
    DWORD m_owner = 0;
    DWORD m_count = 0;
    bool m_abandoned = false;
};

void OwnedMutexes::AbandonAll() {
    // A second call on the same thread finds the list empty and ends here, so the explicit call
    // and the list's destructor can both run.
    if (m_mutexes.empty()) return;
    const DWORD tid = GetCurrentThreadId();
    std::vector<std::shared_ptr<MutexObject>> owned;  // released after the hub's lock
    {
        auto lock = WaitHub::Lock();
        for (const std::weak_ptr<MutexObject>& weak : m_mutexes) {
            // A mutex whose last reference is gone cannot be locked from its weak entry and is
            // skipped.
            if (std::shared_ptr<MutexObject> mutex = weak.lock()) {
                mutex->Abandon(tid);
                WaitHub::Wake(*mutex);
                owned.push_back(std::move(mutex));
            }
        }
        m_mutexes.clear();
    }
}

// Opens or creates a named event or mutex: the object over the small state that lies in shared memory.
template <class Object, class State>
std::shared_ptr<Object> OpenNamedSyncObject(LPCWSTR name, ObjectKind kind, SharedObjectHold::Kind sharedKind,
                                            bool create, const State& initialState, bool* existed) {
    const std::string sharedName = sys::SharedObjectName(name);
    if (sharedName.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    // Builds the object from its shared hold and a mapping of its state. It is handed to
    // OpenNamedObject as the way to make one, and returns null with nothing left open if a step
    // fails.
    auto make = [&]() -> std::shared_ptr<KernelObject> {
        const std::string_view initialBytes(reinterpret_cast<const char*>(&initialState),
                                            sizeof initialState);
        std::unique_ptr<SharedObjectHold> hold =
            SharedObjectHold::Open(sharedName, sharedKind, create, sizeof(State), initialBytes, nullptr);
        if (!hold) return nullptr;
        // The last error left by the open is saved here and restored once the object is built,
        // because mapping and allocating may change it on the way.
        const DWORD status = GetLastError();
        MappedRegion view(hold->Fd(), sizeof(State), PROT_READ | PROT_WRITE);
        if (!view.IsValid()) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        auto object = std::make_shared<Object>(std::move(hold), std::move(view));
        SetLastError(status);
        return object;
    };
    // The cast is unchecked and relies on the result being an object of the kind passed in.
    return std::static_pointer_cast<Object>(sys::detail::OpenNamedObject(sharedName, kind, make, existed));
}

HANDLE InsertNamedHandle(std::shared_ptr<KernelObject> object, bool existed) {
    // A null object goes straight back, leaving the last error set by the failed open for the
    // caller.
    if (!object) return nullptr;
    HANDLE handle = InsertHandle(std::move(object));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL SetEventState(HANDLE handle, bool signalled) {
    std::shared_ptr<EventObject> event = ObjectFromHandle<EventObject>(handle, ObjectKind::Event);
    if (!event) return FALSE;
    // The change and the wake share one hold of the lock. A waiter keeps that lock from its last
    // test until it blocks, so a signal cannot slip in between unnoticed.
    auto lock = WaitHub::Lock();
    event->SetSignalled(signalled);
    if (signalled) WaitHub::Wake(*event);
    return TRUE;
}

// The first object, by index, that satisfies the wait, taken; or, with waitAll, all of them taken at once.
std::optional<DWORD> TrySatisfy(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
                                DWORD tid) {
    bool abandoned = false;
    if (!waitAll) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->TryTake(tid, &abandoned)) {
                // With index 2 the result is WAIT_OBJECT_0 + 2, or WAIT_ABANDONED_0 + 2 for an
                // abandoned mutex. Objects after the first success are left untouched.
                return static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
            }
        }
        return std::nullopt;
    }
    // This first pass takes nothing, so an incomplete set usually ends the attempt without
    // disturbing any object.
    if (!std::all_of(objects.begin(), objects.end(),
                     [&](const auto& object) { return object->IsReady(tid); })) {
        return std::nullopt;
    }
    std::optional<DWORD> firstAbandoned;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // If the object at index 2 fails, those at 1 and 0 are given back, so a failed attempt
        // holds on to nothing while it waits.
        if (!objects[i]->TryTake(tid, &abandoned)) {
            // Another process took an object since it looked ready: give back what this wait took.
            while (i-- > 0) objects[i]->Untake(tid);
            return std::nullopt;
        }
        // Only the lowest abandoned index is reported. The flag is reset after each object so that
        // it does not carry over to the next one.
        if (abandoned && !firstAbandoned) firstAbandoned = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
        abandoned = false;
    }
    return firstAbandoned.value_or(WAIT_OBJECT_0);
}

DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;  // held until after the hub's lock is let go
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<KernelObject> object = ObjectFromHandle(handles[i]);
        if (!object || !object->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Duplicates are found by object, so two handles to one object count as well. An
        // auto-reset event listed twice could never be taken twice in one attempt. Waiting for any
        // one object has no such conflict and allows them.
        if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }

    const DWORD tid = GetCurrentThreadId();
    const bool external =
        std::any_of(objects.begin(), objects.end(), [](const auto& object) { return object->IsExternal(); });
    const bool timed = milliseconds != INFINITE;
    // A fixed deadline keeps early wakes from lengthening the wait. With 0 milliseconds it has
    // already been reached, so the objects are tried and WAIT_TIMEOUT follows without blocking.
    const std::uint64_t deadline = timed ? sys::Clock::NowMs() + milliseconds : 0;

    auto lock = WaitHub::Lock();
    // The uncontended case returns here, before the waiter is set up and listed.
    if (std::optional<DWORD> result = TrySatisfy(objects, waitAll, tid)) return *result;
    HubWaiter waiter;
    std::vector<KernelObject*> listed;
    listed.reserve(objects.size());
    for (const auto& object : objects) listed.push_back(object.get());
    const WaitHub::Listing listing(waiter, listed);
    for (;;) {
        // A wake is only a hint, since another thread may have taken the object first; each round
        // therefore tests everything again.
        if (std::optional<DWORD> result = TrySatisfy(objects, waitAll, tid)) return *result;
        // Left empty, this sets no limit on the sleep, and only a wake ends it.
        std::optional<std::uint64_t> realMs;
        if (external) realMs = kExternalPollMs;
        if (timed) {
            // The sleep is the shorter of the poll interval and the time left: on a named object
            // with 10 ms to go it is 4 ms, with 2 ms to go it is 2 ms.
            const std::uint64_t now = sys::Clock::NowMs();
            if (now >= deadline) return WAIT_TIMEOUT;
            // A driven clock moves only by Advance, which wakes the hub; a real one needs a timed sleep.
            if (!sys::Clock::IsDriven()) realMs = std::min(realMs.value_or(deadline - now), deadline - now);
        }
        WaitHub::Block(lock, waiter, realMs);
    }
}

}  // namespace

namespace sys::detail {

void AbandonMutexesOfThisThread() {
    t_ownedMutexes.AbandonAll();
}

}  // namespace sys::detail

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (!name || !*name) {
        // Clears the last error, so a caller testing for ERROR_ALREADY_EXISTS after creation does
        // not see an old value.
        SetLastError(ERROR_SUCCESS);
        return InsertHandle(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
    }
    bool existed = false;
    const EventState initial{initialState ? 1u : 0u, manualReset ? 1u : 0u};
    auto event = OpenNamedSyncObject<EventObject>(name, ObjectKind::Event, SharedObjectHold::Kind::Event,
                                                  true, initial, &existed);
    return InsertNamedHandle(std::move(event), existed);
}

HANDLE OpenEvent(DWORD, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    // With create false, the empty EventState only fills the parameter; the reset mode comes from
    // the mapped state.
    auto event = OpenNamedSyncObject<EventObject>(name, ObjectKind::Event, SharedObjectHold::Kind::Event,
                                                  false, EventState{}, &existed);
    return InsertNamedHandle(std::move(event), false);
}

// Releases every waiter of a manual-reset event until it is reset, but a single one for an
// auto-reset event, whose signal is used up by the take.
BOOL SetEvent(HANDLE event) {
    return SetEventState(event, true);
}

BOOL ResetEvent(HANDLE event) {
    return SetEventState(event, false);
}

HANDLE CreateMutex(void*, BOOL initialOwner, LPCWSTR name) {
    std::shared_ptr<MutexObject> mutex;
    bool existed = false;
    if (!name || !*name) {
        mutex = std::make_shared<MutexObject>();
    } else {
        mutex = OpenNamedSyncObject<MutexObject>(name, ObjectKind::Mutex, SharedObjectHold::Kind::Mutex, true,
                                                 MutexState{}, &existed);
        // Returning here keeps the take below from using a null mutex.
        if (!mutex) return nullptr;
    }
    // An existing mutex is opened, never taken: the flag is for its creator.
    if (initialOwner && !existed) {
        bool abandoned = false;
        auto lock = WaitHub::Lock();
        mutex->TryTake(GetCurrentThreadId(), &abandoned);
    }
    return InsertNamedHandle(std::move(mutex), existed);
}

HANDLE OpenMutex(DWORD, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    auto mutex = OpenNamedSyncObject<MutexObject>(name, ObjectKind::Mutex, SharedObjectHold::Kind::Mutex,
                                                  false, MutexState{}, &existed);
    return InsertNamedHandle(std::move(mutex), false);
}

BOOL ReleaseMutex(HANDLE handle) {
    std::shared_ptr<MutexObject> mutex = ObjectFromHandle<MutexObject>(handle, ObjectKind::Mutex);
    if (!mutex) return FALSE;
    bool released = false;
    {
        auto lock = WaitHub::Lock();
        released = mutex->Release(GetCurrentThreadId());
        // Also runs after a nested release that leaves the mutex owned; the woken waiters test
        // again and go back to sleep.
        if (released) WaitHub::Wake(*mutex);
    }
    if (!released) {
        // Set after the lock is let go, and covers both a free mutex and one owned by another
        // thread.
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForObjects(1, &handle, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    return WaitForObjects(count, handles, waitAll != FALSE, milliseconds);
}

// Returns the new value, so going from 4 to 5 gives 5. InterlockedExchangeAdd returns the old one.
LONG InterlockedIncrement(volatile LONG* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
    // On failure the builtin stores the value found into comparand; on success comparand is that value
    // already.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // With 7 in the target, a comparand of 7 stores the new value and returns 7; a comparand of 5
    // stores nothing and also returns 7. The caller detects success by comparing the result with
    // its comparand.
    return comparand;
}

// Adding 3 to 5 stores 8 and returns 5.
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

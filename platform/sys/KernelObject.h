// The machinery behind HANDLE, private to platform/sys: reference-counted kernel objects, the handle table
// that turns handle values into objects, the wait hub that every waiting thread sleeps on, and this process's
// table of named objects. Any thread.
//
// A handle value is a number that is never reused within a process, so a closed or made-up handle is
// recognised and refused (ERROR_INVALID_HANDLE) instead of reaching freed memory. Each handle holds one
// reference to its object; an object may also be held by a running thread, a mapped view or a wait in
// progress.
//
// Waits: the state of every waitable object of this process is guarded by one mutex (the hub). A blocked wait
// is listed with each object it waits on; whoever changes an object's state wakes the waits listed with that
// object (WaitHub::Wake), and only they look again, so a thread that waits on its own event sleeps through
// every other thread's signals. Objects whose state other processes can change (named events and mutexes,
// processes) cannot wake the hub, so waits on them also look again every few ms.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace sys::detail {

struct HubWaiter;

enum class ObjectKind : std::uint32_t {
    Event = 1,
    Mutex = 2,
    FileMapping = 3,
    Thread = 4,
    Process = 5,
};

class KernelObject {
public:
    explicit KernelObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    // The shared-memory name of a named object ("" for a local one).
    const std::string& SharedName() const { return m_sharedName; }

    // The wait interface; the hub's lock is held for every call but IsWaitable. An object that cannot be
    // waited on (a file mapping) keeps the defaults.
    virtual bool IsWaitable() const { return false; }
    // True when another process can change the object's state without waking this process's hub.
    virtual bool IsExternal() const { return false; }
    // Whether a wait by thread tid would be satisfied now, without taking anything. May be optimistic for
    // external objects (TryTake then fails).
    virtual bool IsReady(DWORD /*tid*/) { return false; }
    // Satisfies a wait by thread tid when the object allows it: consumes an auto-reset event, takes a mutex.
    // Sets *abandoned when a mutex is taken over from a holder that died.
    virtual bool TryTake(DWORD /*tid*/, bool* /*abandoned*/) { return false; }
    // Gives back what TryTake took, for a wait on all objects that could not take the rest.
    virtual void Untake(DWORD /*tid*/) {}

private:
    friend std::shared_ptr<KernelObject> OpenNamedObject(
        const std::string&, ObjectKind, const std::function<std::shared_ptr<KernelObject>()>&, bool*);
    friend class WaitHub;
    const ObjectKind m_kind;
    std::string m_sharedName;
    std::vector<HubWaiter*> m_waiters;  // the waits blocked on this object; under the hub's lock
};

// A new handle to the object (never null for a non-null object).
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> ObjectFromHandle(HANDLE handle);
void SetInvalidHandleError();

// The object behind a handle when it is of the given kind, or null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> ObjectFromHandle(HANDLE handle, ObjectKind kind) {
    std::shared_ptr<KernelObject> object = ObjectFromHandle(handle);
    if (!object) return nullptr;
    if (object->Kind() != kind) {
        SetInvalidHandleError();
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

// Finds this process's object for the shared name, or makes one with make (which opens or creates the shared
// object and returns null with the last error set when it cannot). *existed tells whether the object already
// existed, here or in another process (make reports the latter by SetLastError(ERROR_ALREADY_EXISTS) before
// it returns). An object of another kind under the name fails with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> OpenNamedObject(const std::string& sharedName, ObjectKind kind,
                                              const std::function<std::shared_ptr<KernelObject>()>& make,
                                              bool* existed);

// One wait in progress: the thread sleeps on its own condition.
struct HubWaiter {
    std::condition_variable wake;
    std::vector<KernelObject*> objects;
};

class WaitHub {
public:
    static std::unique_lock<std::mutex> Lock();
    // Lists waiter with each of objects (and with the hub, for WakeAll) until the returned guard goes; the
    // hub is locked throughout.
    class Listing {
    public:
        Listing(HubWaiter& waiter, const std::vector<KernelObject*>& objects);
        ~Listing();
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;

    private:
        HubWaiter& m_waiter;
    };
    // Blocks with the hub locked until a state of one of the waiter's objects changes or the clock moves, or
    // for at most realMs of real time when given.
    static void Block(std::unique_lock<std::mutex>& lock, HubWaiter& waiter,
                      std::optional<std::uint64_t> realMs);
    // Tells the waits on object to look again; call with the hub locked, after changing its state.
    static void Wake(KernelObject& object);
    // Tells every blocked wait to look again (the clock moved); call with the hub locked.
    static void WakeAll();
    // Blocks until at least count threads are blocked in Block, or realTimeoutMs has passed; true when they
    // are.
    static bool WaitForBlocked(std::size_t count, std::uint32_t realTimeoutMs);
};

// Releases the mutexes the calling thread still owns, marking them abandoned; runs when a thread ends.
void AbandonMutexesOfThisThread();

}  // namespace sys::detail

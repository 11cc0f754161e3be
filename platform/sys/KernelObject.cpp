#include "platform/sys/KernelObject.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/sys/Sync.h"

namespace sys::detail {
namespace {

// Handle values start well away from null and INVALID_HANDLE_VALUE and step by 4 as Windows handles do; at
// one handle per nanosecond the 64-bit counter would last centuries, so values are never reused.
class HandleTable {
public:
    HANDLE Insert(std::shared_ptr<KernelObject> object) {
        std::lock_guard lock(m_mutex);
        const std::uintptr_t value = m_next;
        m_next += 4;
        m_objects.emplace(value, std::move(object));
        return reinterpret_cast<HANDLE>(value);
    }

    std::shared_ptr<KernelObject> Find(HANDLE handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == m_objects.end() ? nullptr : it->second;
    }

    // The handle's reference, moved out so that the object is released outside the table's lock.
    std::shared_ptr<KernelObject> Remove(HANDLE handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == m_objects.end()) return nullptr;
        std::shared_ptr<KernelObject> object = std::move(it->second);
        m_objects.erase(it);
        return object;
    }

private:
    std::mutex m_mutex;
    std::uintptr_t m_next = 0x1000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> m_objects;
};

HandleTable& Handles() {
    static HandleTable* table = new HandleTable;  // never destroyed: threads may close handles during exit
    return *table;
}

// This process's named objects by shared name, so that a second create or open in the same process reaches
// the same object (and the same hold on the shared object) as Windows does.
struct NamedTable {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<KernelObject>> objects;
};

NamedTable& Named() {
    static NamedTable* table = new NamedTable;
    return *table;
}

struct Hub {
    std::mutex mutex;
    std::vector<HubWaiter*> waiters;  // every wait in progress
    std::condition_variable blockedChanged;
    std::size_t blocked = 0;
};

Hub& TheHub() {
    static Hub* hub = new Hub;
    return *hub;
}

}  // namespace

KernelObject::~KernelObject() {
    if (m_sharedName.empty()) return;
    NamedTable& table = Named();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(m_sharedName);
    if (it != table.objects.end() && it->second.expired()) table.objects.erase(it);
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    return Handles().Insert(std::move(object));
}

std::shared_ptr<KernelObject> ObjectFromHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object = Handles().Find(handle);
    if (!object) SetInvalidHandleError();
    return object;
}

void SetInvalidHandleError() {
    SetLastError(ERROR_INVALID_HANDLE);
}

std::shared_ptr<KernelObject> OpenNamedObject(const std::string& sharedName, ObjectKind kind,
                                              const std::function<std::shared_ptr<KernelObject>()>& make,
                                              bool* existed) {
    NamedTable& table = Named();
    // Declared before the lock: when another thread closes its last handle meanwhile, this becomes the last
    // reference, and the object's destructor takes the table's lock.
    std::shared_ptr<KernelObject> found;
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(sharedName);
    if (it != table.objects.end() && (found = it->second.lock())) {
        if (found->Kind() != kind) {
            SetInvalidHandleError();
            return nullptr;
        }
        *existed = true;
        SetLastError(ERROR_ALREADY_EXISTS);
        return found;
    }
    SetLastError(ERROR_SUCCESS);
    std::shared_ptr<KernelObject> object = make();
    if (!object) return nullptr;
    *existed = GetLastError() == ERROR_ALREADY_EXISTS;
    object->m_sharedName = sharedName;
    table.objects[sharedName] = object;
    return object;
}

std::unique_lock<std::mutex> WaitHub::Lock() {
    return std::unique_lock(TheHub().mutex);
}

WaitHub::Listing::Listing(HubWaiter& waiter, const std::vector<KernelObject*>& objects) : m_waiter(waiter) {
    waiter.objects = objects;
    for (KernelObject* object : objects) object->m_waiters.push_back(&waiter);
    TheHub().waiters.push_back(&waiter);
}

WaitHub::Listing::~Listing() {
    auto unlist = [&](std::vector<HubWaiter*>& list) {
        const auto it = std::find(list.begin(), list.end(), &m_waiter);
        if (it != list.end()) list.erase(it);
    };
    for (KernelObject* object : m_waiter.objects) unlist(object->m_waiters);
    unlist(TheHub().waiters);
}

void WaitHub::Block(std::unique_lock<std::mutex>& lock, HubWaiter& waiter,
                    std::optional<std::uint64_t> realMs) {
    Hub& hub = TheHub();
    ++hub.blocked;
    hub.blockedChanged.notify_all();
    if (realMs) {
        waiter.wake.wait_for(lock, std::chrono::milliseconds(*realMs));
    } else {
        waiter.wake.wait(lock);
    }
    --hub.blocked;
}

void WaitHub::Wake(KernelObject& object) {
    for (HubWaiter* waiter : object.m_waiters) waiter->wake.notify_one();
}

void WaitHub::WakeAll() {
    for (HubWaiter* waiter : TheHub().waiters) waiter->wake.notify_one();
}

bool WaitHub::WaitForBlocked(std::size_t count, std::uint32_t realTimeoutMs) {
    Hub& hub = TheHub();
    std::unique_lock lock(hub.mutex);
    return hub.blockedChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                       [&] { return hub.blocked >= count; });
}

}  // namespace sys::detail

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<sys::detail::KernelObject> object = sys::detail::Handles().Remove(handle);
    if (!object) {
        sys::detail::SetInvalidHandleError();
        return FALSE;
    }
    return TRUE;
}

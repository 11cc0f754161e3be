#include "platform/sys/FileMapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/sys/CutViewGuard.h"
#include "platform/sys/KernelObject.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/OsHandles.h"

using sys::detail::KernelObject;
using sys::detail::MappedRegion;
using sys::detail::ObjectKind;
using sys::detail::SharedObjectHold;
using sys::detail::UniqueFd;

namespace {

class MappingObject final : public KernelObject {
public:
    // An unnamed mapping over an anonymous memory file.
    MappingObject(UniqueFd memory, std::uint64_t size, bool writable)
        : KernelObject(ObjectKind::FileMapping),
          m_memory(std::move(memory)),
          m_size(size),
          m_writable(writable) {}
    // A named mapping.
    MappingObject(std::unique_ptr<SharedObjectHold> hold, bool writable)
        : KernelObject(ObjectKind::FileMapping),
          m_hold(std::move(hold)),
          m_size(m_hold->Size()),
          m_writable(writable) {}

    int Fd() const { return m_hold ? m_hold->Fd() : m_memory.Get(); }
    std::uint64_t Size() const { return m_size; }
    // The size of the memory behind the mapping now: a peer may have shrunk a named object after we opened
    // it.
    std::uint64_t CurrentSize() const {
        if (m_hold) return m_hold->CurrentSize();
        return m_size;
    }
    bool IsWritable() const { return m_writable.load(); }
    void AllowWrites() { m_writable.store(true); }

private:
    std::unique_ptr<SharedObjectHold> m_hold;
    UniqueFd m_memory;
    const std::uint64_t m_size;
    // Whether views may be written: some create or open in this process asked for it.
    std::atomic<bool> m_writable;
};

// Every mapped view by the address handed out. A view holds its mapping, as on Windows, where closing the
// mapping's handle leaves the views (and so the named object) in place until they are unmapped.
struct View {
    MappedRegion region;
    std::shared_ptr<MappingObject> mapping;
};

struct ViewTable {
    std::mutex mutex;
    std::map<const void*, View> views;
};

ViewTable& Views() {
    static ViewTable* table = new ViewTable;  // never destroyed: views may outlive static destruction
    return *table;
}

}  // namespace

HANDLE CreateFileMapping(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name) {
    const std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    if (file != INVALID_HANDLE_VALUE || size == 0 ||
        (protect != PAGE_READWRITE && protect != PAGE_READONLY) ||
        size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool writable = protect == PAGE_READWRITE;

    if (!name || !*name) {
        UniqueFd memory(::memfd_create("mapping", MFD_CLOEXEC));
        if (!memory.IsValid() || ::ftruncate(memory.Get(), static_cast<off_t>(size)) != 0) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        SetLastError(ERROR_SUCCESS);
        return sys::detail::InsertHandle(std::make_shared<MappingObject>(std::move(memory), size, writable));
    }

    const std::string sharedName = sys::SharedObjectName(name);
    if (sharedName.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    bool existed = false;
    auto make = [&]() -> std::shared_ptr<KernelObject> {
        auto hold =
            SharedObjectHold::Open(sharedName, SharedObjectHold::Kind::FileMapping, true, size, {}, nullptr);
        if (!hold) return nullptr;
        const DWORD status = GetLastError();
        auto mapping = std::make_shared<MappingObject>(std::move(hold), writable);
        SetLastError(status);
        return mapping;
    };
    auto object = std::static_pointer_cast<MappingObject>(
        sys::detail::OpenNamedObject(sharedName, ObjectKind::FileMapping, make, &existed));
    if (!object) return nullptr;
    if (object->Size() < size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (writable) object->AllowWrites();
    HANDLE handle = sys::detail::InsertHandle(std::move(object));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenFileMapping(DWORD access, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string sharedName = sys::SharedObjectName(name);
    if (sharedName.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    const bool writable = (access & FILE_MAP_WRITE) != 0;
    bool existed = false;
    auto make = [&]() -> std::shared_ptr<KernelObject> {
        auto hold =
            SharedObjectHold::Open(sharedName, SharedObjectHold::Kind::FileMapping, false, 0, {}, nullptr);
        if (!hold) return nullptr;
        return std::make_shared<MappingObject>(std::move(hold), writable);
    };
    auto object = std::static_pointer_cast<MappingObject>(
        sys::detail::OpenNamedObject(sharedName, ObjectKind::FileMapping, make, &existed));
    if (!object) return nullptr;
    if (writable) object->AllowWrites();
    SetLastError(ERROR_SUCCESS);
    return sys::detail::InsertHandle(std::move(object));
}

void* MapViewOfFile(HANDLE mappingHandle, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                    std::size_t bytes) {
    auto mapping = sys::detail::ObjectFromHandle<MappingObject>(mappingHandle, ObjectKind::FileMapping);
    if (!mapping) return nullptr;
    const bool write = (access & FILE_MAP_WRITE) != 0;
    if (write && !mapping->IsWritable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The size on record is checked against the object as it is now: another process of ours could have cut
    // it, and touching pages past its end would fault.
    struct stat info {};
    if (::fstat(mapping->Fd(), &info) != 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    const std::uint64_t size = std::min(mapping->Size(), static_cast<std::uint64_t>(info.st_size));
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    if (offset >= size || bytes > size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uint64_t length = bytes != 0 ? bytes : size - offset;
    // mmap wants a page-aligned offset; the view starts inside the first page.
    const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t lead = offset % pageSize;
    MappedRegion region(mapping->Fd(), static_cast<std::size_t>(length + lead),
                        write ? PROT_READ | PROT_WRITE : PROT_READ, static_cast<off_t>(offset - lead));
    if (!region.IsValid()) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    void* view = static_cast<char*>(region.Address()) + lead;
    // A named object is shared with other processes, any of which may shrink it under the view.
    if (!mapping->SharedName().empty())
        (void)sys::detail::GuardView(region.Address(), region.Length(), write);
    ViewTable& table = Views();
    std::lock_guard lock(table.mutex);
    table.views.emplace(view, View{std::move(region), std::move(mapping)});
    return view;
}

BOOL UnmapViewOfFile(const void* view) {
    View removed;  // unmapped, and its mapping let go, after the table's lock
    {
        ViewTable& table = Views();
        std::lock_guard lock(table.mutex);
        auto it = table.views.find(view);
        if (it == table.views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        sys::detail::UnguardView(it->second.region.Address());
        removed = std::move(it->second);
        table.views.erase(it);
    }
    return TRUE;
}

namespace sys {

std::uint64_t GetMappingSize(HANDLE mapping) {
    auto object = detail::ObjectFromHandle<MappingObject>(mapping, detail::ObjectKind::FileMapping);
    return object ? std::min(object->Size(), object->CurrentSize()) : 0;
}

bool IsViewWhole(const void* view) {
    ViewTable& table = Views();
    std::lock_guard lock(table.mutex);
    auto it = table.views.find(view);
    return it != table.views.end() && !detail::IsCut(it->second.region.Address());
}

bool IsMappingNameCurrent(HANDLE mapping) {
    auto object = detail::ObjectFromHandle<MappingObject>(mapping, detail::ObjectKind::FileMapping);
    if (!object) return false;
    if (object->SharedName().empty()) return true;
    return NameRefersTo(object->SharedName(), object->Fd());
}

}  // namespace sys

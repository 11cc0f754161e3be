#include "platform/sys/NamedObjects.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"

namespace sys {
namespace {

constexpr std::size_t kMaxNameLength = 255;  // NAME_MAX of the shared-memory folder, for "<name>.lck"
constexpr std::string_view kLockSuffix = ".lck";
constexpr std::string_view kNamespacePrefixes[] = {"Global\\", "Global/", "Local\\", "Local/"};

// The lock object's only content: what kind of object the name belongs to.
struct LockRecord {
    std::uint32_t magic;
    std::uint32_t kind;
};
constexpr std::uint32_t kLockMagic = 0x4B4C5856;  // "VXLK"

// Byte ranges locked: the lifetime lock on the lock object, and a named mutex's ownership on the object.
constexpr off_t kLifetimeByte = 0;
constexpr off_t kOwnershipByte = 0;

// Bounds the retries when the lock object found was being removed as it was opened.
constexpr int kMaxOpenAttempts = 100;

std::string WithoutSlashes(std::string text) {
    for (char& c : text) {
        if (c == '/' || c == '\\') c = '_';
    }
    return text;
}

// An open-file-description lock on one byte: it belongs to the open file, not the process, so two opens in
// one process exclude each other, and a shared lock turns exclusive (and back) without being dropped in
// between.
bool SetByteLock(int fd, short type, off_t offset, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Only a regular file of this user is used; one of ours that others may read or write (made under a wide
// umask, or changed since) is narrowed to the user first.
bool IsOwnRegularFile(int fd, struct stat* info) {
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || info->st_uid != ::geteuid()) return false;
    return (info->st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0;
}

// A lock object that its last holder removed while we opened it: its lock protects nothing any more.
bool IsRemoved(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) != 0 || info.st_nlink == 0;
}

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// Starts the object afresh under a lock object this process holds exclusively: records the kind, replaces
// whatever a dead run left under the name, and fills in the first bytes. The last error is set on failure.
detail::UniqueFd CreateFresh(const std::string& name, int lockFd, std::uint32_t kind, std::uint64_t size,
                             std::string_view initialBytes) {
    const LockRecord record{kLockMagic, kind};
    if (::fchmod(lockFd, 0600) != 0 || ::ftruncate(lockFd, sizeof record) != 0 ||
        !WriteAll(lockFd, &record, sizeof record, 0)) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    ::shm_unlink(name.c_str());
    detail::UniqueFd object(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!object.IsValid()) {
        // A leftover that could not be removed belongs to another user.
        SetLastErrorFromErrno(errno == EEXIST ? EACCES : errno);
        return {};
    }
    // The memory is reserved now, as a page-file mapping is committed when created, so that a full
    // shared-memory folder fails here instead of faulting on first touch.
    int err = 0;
    if (::fchmod(object.Get(), 0600) != 0 || ::ftruncate(object.Get(), static_cast<off_t>(size)) != 0) {
        err = errno;
    } else {
        err = ::posix_fallocate(object.Get(), 0, static_cast<off_t>(size));
        if (err == 0 && !initialBytes.empty() &&
            !WriteAll(object.Get(), initialBytes.data(), initialBytes.size(), 0)) {
            err = errno;
        }
    }
    if (err != 0) {
        ::shm_unlink(name.c_str());
        if (err == ENOSPC) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        } else {
            SetLastErrorFromErrno(err);
        }
        return {};
    }
    return object;
}

// Every hold of this process, so that a normal exit can remove the objects it was the last to hold: a process
// that ends without closing its handles leaves nothing behind, as on Windows. A process that is killed leaves
// its objects until the next creator of the name starts them afresh.
struct HoldRegistry {
    std::mutex mutex;
    std::set<detail::SharedObjectHold*> holds;
};

HoldRegistry& Holds() {
    static HoldRegistry* registry = [] {
        std::atexit(detail::RemoveHeldObjectsForExit);
        return new HoldRegistry;
    }();
    return *registry;
}

}  // namespace

const std::string& NamespacePrefix() {
    static const std::string prefix = [] {
        const char* ns = std::getenv("VEXA_NS");
        return ns ? WithoutSlashes(ns) : std::string();
    }();
    return prefix;
}

std::string SharedObjectName(LPCWSTR name) {
    if (!name) return {};
    std::string text = text::WideToUtf8(name);
    for (std::string_view prefix : kNamespacePrefixes) {
        if (text.starts_with(prefix)) {
            text.erase(0, prefix.size());
            break;
        }
    }
    if (text.empty()) return {};
    // The shared-memory folder is common to every user of the machine: the user's id in each name keeps one
    // user's objects from meeting (or being blocked by) another's.
    text = NamespacePrefix() + WithoutSlashes(std::move(text));
    if (text == "." || text == "..") return {};
    text += ".u" + std::to_string(::geteuid());
    if (text.size() + kLockSuffix.size() > kMaxNameLength) return {};
    return "/" + text;
}

bool NameRefersTo(const std::string& sharedName, int fd) {
    struct stat held {};
    if (fd < 0 || ::fstat(fd, &held) != 0) return false;
    detail::UniqueFd named(::shm_open(sharedName.c_str(), O_RDONLY, 0));
    struct stat now {};
    if (!named.IsValid() || ::fstat(named.Get(), &now) != 0) return false;
    return now.st_dev == held.st_dev && now.st_ino == held.st_ino;
}

namespace detail {

std::unique_ptr<SharedObjectHold> SharedObjectHold::Open(const std::string& sharedName, Kind kind,
                                                         bool create, std::uint64_t size,
                                                         std::string_view initialBytes, bool* created) {
    if (created) *created = false;
    const std::string lockName = sharedName + std::string(kLockSuffix);
    const auto kindValue = static_cast<std::uint32_t>(kind);
    if (kind == Kind::FileMapping) {
        bool foreignFailed = false;
        if (auto foreign = OpenForeignMapping(sharedName, lockName, size, &foreignFailed)) return foreign;
        if (foreignFailed) return nullptr;
    }
    for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
        UniqueFd lock(::shm_open(lockName.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600));
        if (!lock.IsValid()) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        struct stat info {};
        if (!IsOwnRegularFile(lock.Get(), &info)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }

        if (SetByteLock(lock.Get(), F_WRLCK, kLifetimeByte, false)) {
            if (IsRemoved(lock.Get())) continue;
            // Nobody holds the name: whatever lies under it was left by processes that died.
            if (!create) {
                ::shm_unlink(sharedName.c_str());
                ::shm_unlink(lockName.c_str());
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            UniqueFd object = CreateFresh(sharedName, lock.Get(), kindValue, size, initialBytes);
            if (!object.IsValid()) {
                const DWORD error = GetLastError();
                ::shm_unlink(lockName.c_str());
                SetLastError(error);
                return nullptr;
            }
            // Turning the exclusive lock into a shared one is atomic for these locks: no other creator can
            // slip in between and start the object afresh again.
            if (!SetByteLock(lock.Get(), F_RDLCK, kLifetimeByte, false)) {
                SetLastErrorFromErrno(errno);
                return nullptr;
            }
            if (created) *created = true;
            SetLastError(ERROR_SUCCESS);
            return std::unique_ptr<SharedObjectHold>(
                new SharedObjectHold(sharedName, std::move(object), std::move(lock), size));
        }
        if (errno != EAGAIN && errno != EACCES) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }

        // Held by someone. A creator or a last closer holds it exclusively for a moment; wait that out.
        if (!SetByteLock(lock.Get(), F_RDLCK, kLifetimeByte, true)) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        if (IsRemoved(lock.Get())) continue;
        LockRecord record{};
        if (::pread(lock.Get(), &record, sizeof record, 0) != static_cast<ssize_t>(sizeof record) ||
            record.magic != kLockMagic || record.kind != kindValue) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        UniqueFd object(::shm_open(sharedName.c_str(), O_RDWR, 0));
        if (!object.IsValid()) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        if (!IsOwnRegularFile(object.Get(), &info)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        auto actualSize = static_cast<std::uint64_t>(info.st_size);
        if (actualSize == 0) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        if (actualSize < size) {
            if (kind != Kind::FileMapping || !create) {
                SetLastError(ERROR_INVALID_DATA);
                return nullptr;
            }
            // A driver that comes back asking for a larger picture finds the mapping its predecessor made,
            // still held by the program. Growing it in place keeps every view the holders have valid (they
            // keep the size they opened, and see the new one when they open it anew). posix_fallocate never
            // shrinks, so two creators growing at once end with the larger size.
            const int err = ::posix_fallocate(object.Get(), 0, static_cast<off_t>(size));
            if (err != 0) {
                if (err == ENOSPC) {
                    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                } else {
                    SetLastErrorFromErrno(err);
                }
                return nullptr;
            }
            if (::fstat(object.Get(), &info) != 0) {
                SetLastErrorFromErrno(errno);
                return nullptr;
            }
            actualSize = static_cast<std::uint64_t>(info.st_size);
        }
        SetLastError(ERROR_ALREADY_EXISTS);
        return std::unique_ptr<SharedObjectHold>(
            new SharedObjectHold(sharedName, std::move(object), std::move(lock), actualSize));
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

// A mapping made by a program outside this layer (a driver written from the protocol alone) has no lock
// object. It is opened as it stands and never removed by us: its maker owns its lifetime. Null with *failed
// false when the name is not such a mapping; null with *failed true (last error set) when it is one that
// cannot be used.
std::unique_ptr<SharedObjectHold> SharedObjectHold::OpenForeignMapping(const std::string& sharedName,
                                                                       const std::string& lockName,
                                                                       std::uint64_t size, bool* failed) {
    *failed = false;
    {
        UniqueFd lockProbe(::shm_open(lockName.c_str(), O_RDONLY, 0));
        if (lockProbe.IsValid() || errno != ENOENT) return nullptr;
    }
    UniqueFd object(::shm_open(sharedName.c_str(), O_RDWR, 0));
    if (!object.IsValid()) return nullptr;
    *failed = true;
    struct stat info {};
    if (!IsOwnRegularFile(object.Get(), &info)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const auto actualSize = static_cast<std::uint64_t>(info.st_size);
    if (actualSize == 0 || actualSize < size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    *failed = false;
    SetLastError(ERROR_ALREADY_EXISTS);
    return std::unique_ptr<SharedObjectHold>(
        new SharedObjectHold(sharedName, std::move(object), UniqueFd(), actualSize));
}

SharedObjectHold::SharedObjectHold(std::string name, UniqueFd object, UniqueFd lock, std::uint64_t size)
    : m_name(std::move(name)),
      m_object(std::move(object)),
      m_lock(std::move(lock)),
      m_size(size),
      m_process(::getpid()) {
    HoldRegistry& holds = Holds();
    std::lock_guard registryLock(holds.mutex);
    holds.holds.insert(this);
}

SharedObjectHold::~SharedObjectHold() {
    {
        HoldRegistry& holds = Holds();
        std::lock_guard registryLock(holds.mutex);
        holds.holds.erase(this);
    }
    RemoveIfLast();
}

void SharedObjectHold::RemoveIfLast() {
    // A child forked from the process that opened the hold shares its locks; the objects are not its to
    // remove.
    if (::getpid() != m_process || !m_lock.IsValid()) return;
    // Only the last holder can take the lock exclusively; the others let go of their shared lock on close.
    // A name that another process removed and made anew names that process's object now: it stays.
    if (SetByteLock(m_lock.Get(), F_WRLCK, kLifetimeByte, false) && !IsRemoved(m_lock.Get())) {
        if (NameRefersTo(m_name, m_object.Get())) ::shm_unlink(m_name.c_str());
        const std::string lockName = m_name + std::string(kLockSuffix);
        if (NameRefersTo(lockName, m_lock.Get())) ::shm_unlink(lockName.c_str());
    }
}

std::uint64_t SharedObjectHold::CurrentSize() const {
    struct stat info {};
    return ::fstat(m_object.Get(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

bool SharedObjectHold::TryLockObject() {
    return SetByteLock(m_object.Get(), F_WRLCK, kOwnershipByte, false);
}

void SharedObjectHold::UnlockObject() {
    SetByteLock(m_object.Get(), F_UNLCK, kOwnershipByte, false);
}

void RemoveHeldObjectsForExit() {
    HoldRegistry& holds = Holds();
    std::lock_guard lock(holds.mutex);
    for (SharedObjectHold* hold : holds.holds) hold->RemoveIfLast();
}

}  // namespace detail
}  // namespace sys

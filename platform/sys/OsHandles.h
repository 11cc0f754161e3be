// Owners of raw POSIX resources inside the platform layer: a file descriptor and a memory mapping, each
// released when its owner goes. Used by platform/sys only. An owner belongs to whoever holds it; no locking
// of its own.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <utility>

namespace sys::detail {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    int Release() { return std::exchange(m_fd, -1); }
    // Closes now and reports the result, for writers that must know the data were accepted.
    int Close() { return ::close(Release()); }
    void Reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

class MappedRegion {
public:
    MappedRegion() = default;
    // Maps length bytes of fd from offset (a multiple of the page size); IsValid() tells whether it worked.
    MappedRegion(int fd, std::size_t length, int protection, off_t offset = 0) {
        void* address = ::mmap(nullptr, length, protection, MAP_SHARED, fd, offset);
        if (address != MAP_FAILED) {
            m_address = address;
            m_length = length;
        }
    }
    ~MappedRegion() { Reset(); }
    MappedRegion(MappedRegion&& other) noexcept
        : m_address(std::exchange(other.m_address, nullptr)), m_length(std::exchange(other.m_length, 0)) {}
    MappedRegion& operator=(MappedRegion&& other) noexcept {
        if (this != &other) {
            Reset();
            m_address = std::exchange(other.m_address, nullptr);
            m_length = std::exchange(other.m_length, 0);
        }
        return *this;
    }
    MappedRegion(const MappedRegion&) = delete;
    MappedRegion& operator=(const MappedRegion&) = delete;

    bool IsValid() const { return m_address != nullptr; }
    void* Address() const { return m_address; }
    std::size_t Length() const { return m_length; }
    void Reset() {
        if (m_address) ::munmap(m_address, m_length);
        m_address = nullptr;
        m_length = 0;
    }

private:
    void* m_address = nullptr;
    std::size_t m_length = 0;
};

}  // namespace sys::detail

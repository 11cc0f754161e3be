/*
 * Owns one AF_UNIX stream descriptor per object and builds blocking, bounded and non-blocking
 * transfers over it. Listen and Connect turn the path into an address first and hand out the
 * socket after the last setup step; on an earlier return the local object's destructor closes the
 * descriptor. Descriptors stay in blocking mode: a call that must not wait passes MSG_DONTWAIT for
 * itself alone and leaves the waiting to poll. Nothing here takes a lock, so keeping two writers'
 * bytes apart is up to the callers.
 */
#include "platform/sys/UnixSocket.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/base/LastError.h"

namespace sys {

namespace {

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 bytes pass and 108
    // are refused, since a shortened path would name another file.
    if (path.empty() || path.size() >= sizeof(address->sun_path)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

UnixSocket::~UnixSocket() {
    if (m_fd >= 0) ::close(m_fd);
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
UnixSocket::UnixSocket(UnixSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
    // Without this check a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

UnixSocket UnixSocket::Listen(const std::string& path) {
    sockaddr_un address;
    if (!MakeAddress(path, &address)) return {};
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsValid()) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    // Only a socket file may be replaced: a stale one of a dead process that had this process's id.
    struct stat info {};
    // lstat judges a symbolic link itself, so a link to a socket is refused as well. The unlink is
    // needed because bind fails on any existing file, even when nobody listens on it.
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return {};
        }
        ::unlink(path.c_str());
    }
    // The mode is narrowed before listen: until then connects are refused, so no client can queue
    // up while the file still has the wider mode bind gave it.
    if (::bind(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(socket.m_fd, 16) != 0) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    return socket;
}

UnixSocket UnixSocket::Connect(const std::string& path, bool* refused, int timeoutMs) {
    if (refused) *refused = false;
    sockaddr_un address;
    if (!MakeAddress(path, &address)) return {};
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsValid()) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    // A local connect waits for room in the listener's queue for as long as the send time-out lets it, and
    // then fails with EAGAIN; the time-out goes again before the socket is handed out. (Zero would mean no
    // limit, hence at least a millisecond.)
    const bool bounded = timeoutMs >= 0;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
    const auto setSendTimeout = [&](int ms) {
        const timeval limit{ms / 1000, (ms % 1000) * 1000};
        return ::setsockopt(socket.m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
    };
    if (bounded && !setSendTimeout(timeoutMs > 0 ? timeoutMs : 1)) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    int r;
    do {
        r = ::connect(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // A missing file or a time-out leaves this false; IsAbandoned relies on the difference.
        if (refused) *refused = errno == ECONNREFUSED;
        if (bounded && (errno == EAGAIN || errno == EINPROGRESS)) {
            SetLastError(ERROR_TIMEOUT);
        } else {
            SetLastErrorFromErrno(errno);
        }
        return {};
    }
    // SO_SNDTIMEO would also limit later sends, and WriteAll would then fail on a slow reader.
    // Zero restores waiting without limit.
    if (bounded && !setSendTimeout(0)) {
        SetLastErrorFromErrno(errno);
        return {};
    }
    return socket;
}

UnixSocket UnixSocket::Accept() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) return UnixSocket(fd);
        // ECONNABORTED concerns one client that left before it was accepted, so the listener
        // carries on. Other errors, such as the one after Shutdown, end the loop.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        SetLastErrorFromErrno(errno);
        return {};
    }
}

bool UnixSocket::ReadAll(void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::recv(m_fd, bytes, size, 0);
        // The stream may end midway through the buffer; the bytes stored so far stay there, but
        // their count is not reported.
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

ssize_t UnixSocket::ReadSome(void* data, std::size_t size, int timeoutMs) {
    for (;;) {
        pollfd entry{m_fd, POLLIN, 0};
        const int r = ::poll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            SetLastErrorFromErrno(errno);
            return -1;
        }
        if (r == 0) {
            SetLastError(ERROR_TIMEOUT);
            return -1;
        }
        // Should the data be gone after poll reported it, MSG_DONTWAIT yields EAGAIN and the loop
        // polls again, where a plain recv could block past the time-out.
        const ssize_t n = ::recv(m_fd, data, size, MSG_DONTWAIT);
        if (n >= 0) return n;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        SetLastErrorFromErrno(errno);
        return -1;
    }
}

bool UnixSocket::WriteAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The limit applies to each stall, not to the whole call: with 1000 ms, a peer that makes room
// every 900 ms keeps the write going. Zero fails at the first full buffer; a negative value waits
// without limit.
bool UnixSocket::WriteAllWithin(const void* data, std::size_t size, int stallTimeoutMs) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(m_fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                SetLastErrorFromErrno(errno);
                return false;
            }
            pollfd entry{m_fd, POLLOUT, 0};
            int r;
            do {
                r = ::poll(&entry, 1, stallTimeoutMs);
            } while (r < 0 && errno == EINTR);
            if (r == 0) {
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            if (r < 0) {
                SetLastErrorFromErrno(errno);
                return false;
            }
            // poll also returns for a hang-up or socket error; the repeated send then reports the
            // actual error.
            continue;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

UnixSocket::TryResult UnixSocket::TryWriteAll(const void* data, std::size_t size, int restStallTimeoutMs) {
    if (size == 0) return TryResult::Done;
    ssize_t n;
    do {
        n = ::send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? TryResult::WouldBlock : TryResult::Failed;
    // If 30 of 100 bytes went out, the rest starts at offset 30 with 70 left. From here WouldBlock
    // is no longer possible: a caller repeating the whole buffer would send the first 30 twice.
    const auto* rest = static_cast<const char*>(data) + n;
    const std::size_t left = size - static_cast<std::size_t>(n);
    const bool written =
        restStallTimeoutMs < 0 ? WriteAll(rest, left) : WriteAllWithin(rest, left, restStallTimeoutMs);
    return written ? TryResult::Done : TryResult::Failed;
}

bool UnixSocket::WaitReadable(int timeoutMs) {
    pollfd entry{m_fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&entry, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        // The end of the stream counts as readable too, so after true a read may still find no
        // bytes.
        return r > 0;
    }
}

void UnixSocket::Shutdown() {
    // The descriptor is shut down but not closed, so its number cannot be reused while another
    // thread is blocked on it; the destructor closes it.
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

bool UnixSocket::PeerCredentials(uid_t* uid, pid_t* pid) const {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return false;
    }
    if (uid) *uid = credentials.uid;
    if (pid) *pid = credentials.pid;
    return true;
}

// Probes by connecting, so a live listener sees a real connection that closes at once. Files that
// are missing or not sockets give false.
bool UnixSocket::IsAbandoned(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    bool refused = false;
    const UnixSocket probe = Connect(path, &refused);
    return !probe.IsValid() && refused;
}

// Works on a descriptor it does not own and leaves it open. *pid is written even when the user
// differs, while false may also mean that nothing could be read, so use it only after true.
bool PeerHasUid(int fd, uid_t expectedUid, pid_t* pid) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return false;
    }
    if (pid) *pid = credentials.pid;
    return credentials.uid == expectedUid;
}

}  // namespace sys
